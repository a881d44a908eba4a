#pragma once
// The base of controls the pointer presses (Button, Slider). While the pointer holds a control
// down its target graphic shows `pressedColor`; a control that cannot be used shows
// `disabledColor`. A control is usable when it is enabled, active, `interactable`, and no
// CanvasGroup above it has `interactable` off.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vec.h"
#include "engine/ui/graphic.h"

namespace rd {

class Selectable : public Component {
public:
    bool interactable = true;
    // The graphic the colours tint; null: the first Graphic on this object.
    Ref<Graphic> targetGraphic;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool IsInteractable() const;
    // Held down by the pointer right now (and the pointer is over it).
    bool isPressed() const { return pressed_ && pointerInside_; }

    // Pointer events from the UI system; positions are screen pixels, y up.
    virtual void OnPointerDown(Vec2) {}
    virtual void OnDrag(Vec2) {}
    virtual void OnPointerUp(Vec2, bool /*releasedOverThis*/) {}

protected:
    template <class V>
    void selectableFields(V& v) {
        v("interactable", interactable);
        v("targetGraphic", targetGraphic);
        v("normalColor", normalColor);
        v("pressedColor", pressedColor);
        v("disabledColor", disabledColor);
    }

private:
    friend class UiSystem;
    Graphic* ResolveTarget() const;
    void ApplyTint();

    bool pressed_ = false;
    bool pointerInside_ = false;
};

}  // namespace rd
