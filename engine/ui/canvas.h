#pragma once
// A screen-space canvas: the root of a UI tree, covering the whole screen. Canvases are drawn
// after the 3D scene in `sortingOrder` (lower first, so higher lies on top), equal orders in
// hierarchy order. A canvas inside another canvas is part of it unless it sets
// `overrideSorting`, which makes it a separate layer sorted with the root canvases.
//
// CanvasGroup: an alpha multiplier and raycast / interaction switches for a subtree.
#include "engine/core/component.h"
#include "engine/core/screen.h"

namespace rd {

class Canvas final : public Component {
public:
    int sortingOrder = 0;
    bool overrideSorting = false;

    template <class V>
    void fields(V& v) {
        v("sortingOrder", sortingOrder);
        v("overrideSorting", overrideSorting);
    }

    // True for a canvas that is not inside another canvas.
    bool isRootCanvas() const;
    // The canvas this one belongs to for drawing: itself when root or overriding, else the
    // nearest enclosing canvas that is.
    const Canvas* drawRoot() const;
    // Screen pixels covered: the whole screen for a screen-space canvas.
    Rect pixelRect() const;
    // Screen pixels per canvas unit (from a ResolutionScaler on the root canvas, else 1).
    float scaleFactor() const;

    void OnWake() override;
};

class CanvasGroup final : public Component {
public:
    // Multiplies the alpha of everything below, 0..1.
    float alpha = 1;
    // False: nothing below takes input (controls stay visible).
    bool interactable = true;
    // False: nothing below is hit by the pointer, so presses pass through to what lies beneath.
    bool blocksRaycasts = true;

    template <class V>
    void fields(V& v) {
        v("alpha", alpha);
        v("interactable", interactable);
        v("blocksRaycasts", blocksRaycasts);
    }
};

}  // namespace rd
