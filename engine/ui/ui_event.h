#pragma once
// What a control does when used: code listeners plus handlers wired in a layout. A wired call
// names a method and the object it acts on; the game registers each method name once with
// UiEvent::RegisterHandler (for example "SetFightButton" finds the screen component on the
// target and calls it), so a layout never names code directly.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace rd {

struct UiCall {
    Ref<SceneObject> target;
    std::string method;
    std::string argument;  // "" for methods without one; "3" for UIChange(3)

    template <class V>
    void fields(V& v) {
        v("target", target);
        v("method", method);
        v("argument", argument);
    }
};

class UiEvent {
public:
    // Runs a wired method on `target`; false when the target does not have what it needs.
    using Handler = std::function<bool(SceneObject& target, const std::string& argument)>;

    std::vector<UiCall> calls;

    template <class V>
    void fields(V& v) {
        v("calls", calls);
    }

    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    // Calls the listeners in the order added, then the wired calls in order. A wired call whose
    // target is gone or whose method is unknown logs an error naming both and is skipped.
    void Invoke() const;

    static void RegisterHandler(const std::string& method, Handler handler);
    static void ClearHandlers();

private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace rd
