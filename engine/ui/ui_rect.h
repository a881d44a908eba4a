#pragma once
// The rectangle of a UI object, laid out inside its parent's rectangle by anchors.
//
// Units are canvas units: screen pixels divided by the canvas's scale factor. The UI system lays
// every canvas out once before input handling and once before drawing. It writes the object's
// Transform local position (the pivot, relative to the parent's pivot) from the anchors; when
// somebody else has moved the Transform since (a tween, a script setting a world position), the
// move wins and becomes the new `anchoredPosition`. Rotation and scale stay the Transform's own.
// A screen-space canvas's root sits at the screen centre scaled by the canvas scale factor, so a
// UI object's Transform world position is its pivot in screen pixels (y up).
#include "engine/core/component.h"
#include "engine/core/screen.h"
#include "engine/math/vec.h"

namespace rd {

class UiRect final : public Component {
public:
    // Corners of the anchor box as fractions of the parent rectangle, (0, 0) bottom-left.
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    // The point the object is placed and scaled about, as a fraction of its own rectangle.
    Vec2 pivot{0.5f, 0.5f};
    // Pivot offset from the anchor reference point, canvas units.
    Vec2 anchoredPosition{};
    // Size beyond the anchor box, canvas units (the size itself when both anchors meet).
    Vec2 sizeDelta{100, 100};

    template <class V>
    void fields(V& v) {
        v("anchorMin", anchorMin);
        v("anchorMax", anchorMax);
        v("pivot", pivot);
        v("anchoredPosition", anchoredPosition);
        v("sizeDelta", sizeDelta);
    }

    // Where a rectangle with these settings goes inside `parentRect` (both relative to their own
    // pivots, canvas units): the pivot position in the parent's space and the own local rectangle.
    struct Placement {
        Vec2 pivotPosition;
        Rect rect;
    };
    Placement Place(const Rect& parentRect) const;
    // The anchor reference point: where the pivot lies when anchoredPosition is zero.
    Vec2 AnchorReference(const Rect& parentRect) const;

    // The own rectangle from the last layout, local space (canvas units, origin at the pivot).
    Rect rect() const { return rect_; }
    // The four corners in screen pixels (bottom-left, top-left, top-right, bottom-right) through
    // the Transform's current world matrix.
    void GetWorldCorners(Vec2 out[4]) const;
    // Axis-aligned bounds of the world corners, screen pixels.
    Rect worldRect() const;
    Vec2 worldCenter() const;
    // Screen pixel -> own local space (canvas units, origin at the pivot). False when the
    // Transform cannot be inverted (scale 0).
    bool ScreenToLocal(Vec2 screenPixel, Vec2& local) const;

    // Stretch to cover the parent exactly.
    void FillParent();

    void OnWake() override;

private:
    friend class UiLayout;
    Rect rect_{-50, -50, 100, 100};
    Vec2 lastLocal_{};  // the Transform local position the layout last wrote (or found)
    bool synced_ = false;
};

}  // namespace rd
