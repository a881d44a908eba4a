#pragma once
// A control that runs `onClick` when the pointer is pressed and released on it. Pressing on one
// button and releasing on another (or off every button) clicks neither.
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace rd {

class Button final : public Selectable {
public:
    UiEvent onClick;

    template <class V>
    void fields(V& v) {
        selectableFields(v);
        v("onClick", onClick);
    }

    void OnPointerUp(Vec2, bool releasedOverThis) override {
        if (releasedOverThis && IsInteractable()) onClick.Invoke();
    }
};

}  // namespace rd
