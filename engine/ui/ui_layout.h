#pragma once
// Lays out one root canvas: its Transform goes to the screen centre scaled by the canvas scale
// factor, then every UiRect below gets its rectangle and Transform local position (see
// rect_transform.h for how moves of the Transform are kept).
namespace rd {

class Canvas;
struct Rect;
class Transform;

class UiLayout {
public:
    static void LayoutRootCanvas(Canvas& canvas);

private:
    static void LayoutChildren(Transform* t, const Rect& rect);
    static void LayoutNode(Transform* t, const Rect& parentRect, bool placedByGroup);
};

}  // namespace rd
