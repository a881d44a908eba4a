#pragma once
// On a rider's body part: when the part is hidden (or destroyed), the model pieces listed with
// it are hidden too.
#include <vector>

#include "engine/core/engine.h"

namespace riderduel {

class CharacterTriggerDisable : public rd::Component {
public:
    std::vector<rd::Ref<rd::SceneObject>> meshRenderer;

    template <class V>
    void fields(V& v) {
        v("meshRenderer", meshRenderer);
    }

    void OnDisabled() override;
};

}  // namespace riderduel
