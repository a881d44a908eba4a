#pragma once
// A screen that is not built yet (the store, the chest reward): its title and a button back to
// the main menu, so the road of a duel never ends in a dead screen.
#include "engine/core/engine.h"

namespace riderduel {

class UIPlaceholder : public rd::Component {
public:
    void UIChange(int index);
};

}  // namespace riderduel
