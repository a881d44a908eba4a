/*
 * Runs a control's listeners and then its wired calls, looking each method name up in one handler
 * table shared by all events. A wired call that fails is logged and the rest still run.
 */
#include "engine/ui/ui_event.h"

#include <map>

#include "engine/core/log.h"

namespace rd {

namespace {
std::map<std::string, UiEvent::Handler>& Handlers() {
    // Created on first use, so handlers can be registered during static initialisation in other
    // files.
    static std::map<std::string, UiEvent::Handler> handlers;
    return handlers;
}
}  // namespace

void UiEvent::RegisterHandler(const std::string& method, Handler handler) {
    // Registering a name again replaces its earlier handler.
    Handlers()[method] = std::move(handler);
}

void UiEvent::ClearHandlers() {
    Handlers().clear();
}

void UiEvent::Invoke() const {
    // A listener may change this event (or destroy its control): run over copies.
    std::vector<std::function<void()>> listeners = listeners_;
    std::vector<UiCall> wired = calls;
    for (auto& l : listeners)
        if (l) l();
    for (const UiCall& call : wired) {
        SceneObject* target = call.target.get();
        if (!target || target->destroyRequested()) {
            Log::Error(Str("UI call '", call.method, "': its target object is gone"));
            continue;
        }
        auto it = Handlers().find(call.method);
        if (it == Handlers().end()) {
            Log::Error(Str("UI call '", call.method, "' on '", target->name,
                           "': no handler of that name is registered"));
            continue;
        }
        // Copied because the handler may register or clear handlers itself, which could destroy
        // the stored function while it runs.
        Handler handler = it->second;
        if (!handler(*target, call.argument))
            Log::Error(Str("UI call '", call.method, "' on '", target->name, "' with argument '",
                           call.argument, "': the target cannot take it"));
    }
}

}  // namespace rd
