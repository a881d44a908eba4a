/*
 * One process-wide slot holds the receiver of screen requests, and `Current()` fills it with a
 * plain recorder whenever it is empty. After a null `Set`, the next `Current()` therefore starts
 * with empty lists.
 */
#include "game/shared/screen_requests.h"

#include "engine/core/log.h"

namespace riderduel {

namespace {
std::unique_ptr<ScreenRequests>& Slot() {
    static std::unique_ptr<ScreenRequests> slot;
    return slot;
}
}  // namespace

void ScreenRequests::UICreatePrefabs(int index) {
    screens.push_back(index);
    rd::Log::WarningOnce("screen manager not built yet: screen requests are recorded, not shown");
}

void ScreenRequests::UIPopupCreatePrefabs(int index) {
    popups.push_back(index);
    rd::Log::WarningOnce("screen manager not built yet: popup requests are recorded, not shown");
}

ScreenRequests& ScreenRequests::Current() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<ScreenRequests>();
    return *slot;
}

// The replaced object is destroyed here, so references taken earlier from `Current()` must not be
// kept.
void ScreenRequests::Set(std::unique_ptr<ScreenRequests> requests) {
    Slot() = std::move(requests);
}

}  // namespace riderduel
