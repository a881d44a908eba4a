#pragma once
// A value between minValue and maxValue shown by a fill rectangle (stretched from the start edge
// to the value) and an optional handle at the value; dragging on the slider sets the value from
// the pointer position along the track (the handle's parent rectangle, else the fill's parent,
// else the slider's own).
#include <functional>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_rect.h"

namespace rd {

enum class SliderDirection { LeftToRight = 0, RightToLeft, BottomToTop, TopToBottom };

class Slider final : public Selectable {
public:
    Ref<UiRect> fillRect;
    Ref<UiRect> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    // Written freely by code; clamped into [minValue, maxValue] at every layout.
    float value = 0;

    template <class V>
    void fields(V& v) {
        selectableFields(v);
        v("fillRect", fillRect);
        v("handleRect", handleRect);
        v("direction", direction);
        v("minValue", minValue);
        v("maxValue", maxValue);
        v("wholeNumbers", wholeNumbers);
        v("value", value);
    }

    float normalizedValue() const;
    // Sets the value (clamped, rounded with wholeNumbers) and tells the listeners if it changed.
    void SetValue(float v);
    void SetNormalizedValue(float n);
    // Called with the new value whenever the pointer or SetValue changes it.
    void AddValueListener(std::function<void(float)> listener);

    // Puts the fill and handle anchors at the current value (the UI system calls it each layout).
    void UpdateVisuals();

    void OnPointerDown(Vec2 screen) override { DragTo(screen); }
    void OnDrag(Vec2 screen) override { DragTo(screen); }

private:
    float Clamped(float v) const;
    void DragTo(Vec2 screen);
    std::vector<std::function<void(float)>> listeners_;
};

}  // namespace rd
