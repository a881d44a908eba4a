#pragma once
// The engine's own components under the type names documents use:
//
//   {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [0.2, 0.2, 1.4]}}
//
// Animator controllers live in documents of their own (an AnimatorController record: parameters,
// clips with their keyed bone tracks, states and transitions) that an AnimatorSource on the
// animator's object names by asset path:
//
//   {"type": "Animator"}, {"type": "AnimatorSource", "fields": {"controller": "Animations/Horse"}}
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/animator_controller.h"
#include "engine/core/component.h"

namespace rd {

// Registers every engine component a document may hold. Calling it again is harmless.
void RegisterEngineComponents();

// Gives the Animator on its own object the controller read from the document at `controller`
// when it wakes. Documents are read once per path and shared.
class AnimatorSource final : public Component {
public:
    std::string controller;  // asset path of an AnimatorController document

    template <class V>
    void fields(V& v) {
        v("controller", controller);
    }

    void Awake() override;
};

// The controller document at `path` (cached), or null with the reason in `error` and the log.
// A controller whose parts have problems is refused.
std::shared_ptr<const AnimatorController> LoadAnimatorController(std::string_view path,
                                                                 std::string* error = nullptr);

}  // namespace rd
