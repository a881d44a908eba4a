#pragma once
// Buttons found by what their layout wires them to, so that code can change a control the
// screen's fields do not name (the chest screen's random opening, the link buttons) without
// depending on where the layout puts it.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/button.h"

namespace riderduel {

// Every button under `root` (inactive ones too) with a wired call to `method`.
std::vector<rd::Button*> ButtonsWiredTo(const rd::SceneObject& root, std::string_view method);

// A button that would open a link: the method it is wired to and the designers' link it opens.
struct LinkButton {
    std::string_view method;
    const std::string* link;  // null: no stored values to read it from
};

// Shows each link button whose link is set and hides each whose link is empty, so that no button
// on screen does nothing when tapped.
void ShowOnlyButtonsWithLinks(const rd::SceneObject& root, std::initializer_list<LinkButton> links);

}  // namespace riderduel
