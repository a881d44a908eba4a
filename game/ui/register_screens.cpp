/*
 * Binds the screen manager, its screens and the duel replay to the component registry by name,
 * then wires their button handlers; a type and its string must agree, because the string is the
 * key it is registered under.
 */
#include "game/ui/register_screens.h"

#include "engine/data/component_registry.h"
#include "game/ui/duel_replay.h"
#include "game/ui/screens.h"
#include "game/ui/ui_screen_handlers.h"

namespace riderduel {

void RegisterScreenComponents() {
    using rd::ComponentRegistry;
    ComponentRegistry::Register<UIManager>("UIManager");
    ComponentRegistry::Register<UIMainMenu>("UIMainMenu");
    ComponentRegistry::Register<UIPopupSettings>("UIPopupSettings");
    ComponentRegistry::Register<UILevelSuccess>("UILevelSuccess");
    ComponentRegistry::Register<UILevelFailed>("UILevelFailed");
    ComponentRegistry::Register<DuelReplay>("DuelReplay");
    RegisterScreenHandlers();
    DuelReplay::RegisterButtonHandlers();
}

}  // namespace riderduel
