/*
 * Keeps a value in its range, shows it through the anchors of the fill and handle, and turns a
 * pointer position back into a value. A drag becomes a share of the track, passes through
 * SetValue, which tells the listeners, and ends in UpdateVisuals; SetValue alone moves neither
 * part.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/math/scalar.h"

namespace rd {

float Slider::Clamped(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // Clamping would let NaN through, so it is replaced first; either infinity also becomes the
    // lower end.
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::normalizedValue() const {
    // Equal ends would divide by zero. A range that runs downwards still works: from 10 to 0, a
    // value of 8 gives -2 / -10 = 0.2.
    return maxValue == minValue ? 0 : Clamp01((Clamped(value) - minValue) / (maxValue - minValue));
}

void Slider::SetValue(float v) {
    float nv = Clamped(v);
    if (nv == value) return;
    value = nv;
    // Calls run over a copy, so a listener may add another without upsetting the loop.
    auto listeners = listeners_;
    for (auto& l : listeners) l(value);
}

void Slider::SetNormalizedValue(float n) {
    SetValue(minValue + (maxValue - minValue) * Clamp01(n));
}

void Slider::AddValueListener(std::function<void(float)> listener) {
    listeners_.push_back(std::move(listener));
}

void Slider::UpdateVisuals() {
    // Written directly, so correcting an out-of-range value here does not call the listeners.
    value = Clamped(value);
    const float n = normalizedValue();
    const bool horizontal =
        direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    const bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    // Reversed directions measure from the far end: at 0.25 the handle sits at 0.75 and the fill
    // spans 0.75 to 1.
    const float at = reversed ? 1 - n : n;
    if (UiRect* fill = fillRect.get()) {
        float lo = reversed ? at : 0, hi = reversed ? 1 : at;
        fill->anchorMin = horizontal ? Vec2{lo, 0} : Vec2{0, lo};
        fill->anchorMax = horizontal ? Vec2{hi, 1} : Vec2{1, hi};
    }
    if (UiRect* handle = handleRect.get()) {
        handle->anchorMin = horizontal ? Vec2{at, 0} : Vec2{0, at};
        handle->anchorMax = horizontal ? Vec2{at, 1} : Vec2{1, at};
    }
}

void Slider::DragTo(Vec2 screen) {
    if (!IsInteractable()) return;
    const UiRect* track = nullptr;
    // The anchors are shares of the parent's rectangle, so the pointer is measured against the
    // handle's parent, then the fill's, then the slider itself.
    for (UiRect* part : {handleRect.get(), fillRect.get()}) {
        if (!part || !part->transform()->parent()) continue;
        track = part->transform()->parent()->sceneObject()->GetComponent<UiRect>();
        if (track) break;
    }
    if (!track) track = GetComponent<UiRect>();
    Vec2 local;
    if (!track || !track->ScreenToLocal(screen, local)) return;
    const Rect r = track->rect();
    const bool horizontal =
        direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    float n = horizontal ? (r.width > 0 ? (local.x - r.x) / r.width : 0)
                         : (r.height > 0 ? (local.y - r.y) / r.height : 0);
    n = Clamp01(n);
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom)
        n = 1 - n;
    SetNormalizedValue(n);
    UpdateVisuals();
}

}  // namespace rd
