#pragma once
// A trigger volume along the track: the player's rider entering it switches the match to slow
// time (`NormalTimeActive` false) or back to normal time (true).
#include "engine/core/engine.h"

namespace riderduel {

class ColliderTimeScale : public rd::Component {
public:
    bool NormalTimeActive = false;

    template <class V>
    void fields(V& v) {
        v("NormalTimeActive", NormalTimeActive);
    }

    void OnTriggerBegin(rd::Collider& other) override;
};

}  // namespace riderduel
