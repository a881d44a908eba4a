#pragma once
// Animator controllers from documents: an AnimatorController record (parameters, clips with their
// keyed bone tracks, states and transitions) in a document of its own, named by asset path from
// an AnimatorSource on the animator's object:
//
//   {"type": "Animator"}, {"type": "AnimatorSource", "fields": {"controller": "Animations/Horse"}}
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/animator_controller.h"
#include "engine/core/component.h"

namespace rd {

// Gives the Animator on its own object the controller read from the document at `controller`
// when it wakes.
class AnimatorSource final : public Component {
public:
    std::string controller;  // asset path of an AnimatorController document

    template <class V>
    void fields(V& v) {
        v("controller", controller);
    }

    void OnWake() override;
};

// The controller document at `path`, or null with the reason in `error` and the log. A controller
// whose parts have problems is refused. The parsed controller lives with its asset: animators
// that use it share it, and once nothing holds the asset `Assets::UnloadUnused` lets both go.
std::shared_ptr<const AnimatorController> LoadAnimatorController(std::string_view path,
                                                                 std::string* error = nullptr);

}  // namespace rd
