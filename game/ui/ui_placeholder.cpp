/*
 * Passes a screen number on to the current `ScreenRequests`.
 */
#include "game/ui/ui_placeholder.h"

#include "game/ui/screen_requests.h"

namespace riderduel {

void UIPlaceholder::UIChange(int index) {
    ScreenRequests::Current().UICreatePrefabs(index);
}

}  // namespace riderduel
