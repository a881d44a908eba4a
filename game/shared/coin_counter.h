#pragma once
// The coin balance as every screen shows it: one reading of the stored coins, one way of writing
// a count into a screen's coin text (a layout may lack the text).
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "game/shared/app_value_controller.h"

namespace riderduel {

// The stored coins; 0 while no AppValueController lives (a screen shown on its own).
inline int ShownCoins() {
    return AppValueController::Instance ? AppValueController::Instance->MONEY.value() : 0;
}

inline void ShowCoins(const rd::Ref<rd::Text>& text, int coins) {
    if (rd::Text* t = text.get()) t->text = rd::Str(coins);
}

inline void ShowBalance(const rd::Ref<rd::Text>& text) {
    ShowCoins(text, ShownCoins());
}

}  // namespace riderduel
