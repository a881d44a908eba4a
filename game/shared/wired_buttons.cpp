/*
 * Finds buttons by the method name in their click wiring and uses that to show or hide the link
 * buttons. Several buttons wired to one method are switched together.
 */
#include "game/shared/wired_buttons.h"

namespace riderduel {

std::vector<rd::Button*> ButtonsWiredTo(const rd::SceneObject& root, std::string_view method) {
    std::vector<rd::Button*> found;
    for (rd::Button* button : root.FindAllInChildren<rd::Button>(true)) {
        for (const rd::UiCall& call : button->onClick.calls) {
            if (call.method != method) continue;
            found.push_back(button);
            // A button wired twice to the method is listed once.
            break;
        }
    }
    return found;
}

void ShowOnlyButtonsWithLinks(const rd::SceneObject& root,
                              std::initializer_list<LinkButton> links) {
    for (const LinkButton& entry : links) {
        // A null link hides the button just as an empty one does.
        const bool usable = entry.link && !entry.link->empty();
        for (rd::Button* button : ButtonsWiredTo(root, entry.method))
            button->sceneObject()->SetActivated(usable);
    }
}

}  // namespace riderduel
