#pragma once
// The screen manager's request calls, as the match flow and the screens make them. The screen
// manager itself arrives later; until then `ScreenRequests::Current()` records every request and
// says once in the log that no screen is shown. The duel mode puts its own in place.
#include <memory>
#include <vector>

#include "game/shared/ui_prefab_names.h"

namespace riderduel {

class ScreenRequests {
public:
    virtual ~ScreenRequests() = default;
    // Asks for the full screen `index` (a UIPrefabNames value).
    virtual void UICreatePrefabs(int index);
    // Asks for the popup `index`.
    virtual void UIPopupCreatePrefabs(int index);

    // Every request, oldest first.
    std::vector<int> screens;
    std::vector<int> popups;

    static ScreenRequests& Current();
    // Null restores the recording stand-in.
    static void Set(std::unique_ptr<ScreenRequests> requests);
};

}  // namespace riderduel
