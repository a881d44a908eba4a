/*
 * Does the anchor arithmetic that places a rectangle in its parent and converts between its local
 * space and screen pixels. Place is a pure calculation from the anchor fields, while the corner,
 * bounds and centre queries use the stored rect_ with the Transform's current matrix, so they are
 * as fresh as the last layout.
 */
#include "engine/ui/ui_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"

namespace rd {

namespace {
Vec2 Mix(Vec2 a, Vec2 b, Vec2 t) {
    return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}
}  // namespace

// The pivot also picks the point between the two anchors: with a parent from x 0 to 200, anchors
// at 0.25 and 0.75 and pivot 0.5, lo is 50, hi is 150 and the reference is 100.
Vec2 UiRect::AnchorReference(const Rect& parent) const {
    Vec2 origin{parent.x, parent.y};
    Vec2 size{parent.width, parent.height};
    Vec2 lo = origin + Vec2{anchorMin.x * size.x, anchorMin.y * size.y};
    Vec2 hi = origin + Vec2{anchorMax.x * size.x, anchorMax.y * size.y};
    return Mix(lo, hi, pivot);
}

UiRect::Placement UiRect::Place(const Rect& parent) const {
    Vec2 box{(anchorMax.x - anchorMin.x) * parent.width,
             (anchorMax.y - anchorMin.y) * parent.height};
    // sizeDelta may be negative to inset a stretched box: a 100 wide box with -20 is 80 wide, and
    // with pivot 0.5 its local x starts at -40.
    Vec2 size = box + sizeDelta;
    Placement p;
    p.pivotPosition = AnchorReference(parent) + anchoredPosition;
    p.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    return p;
}

void UiRect::GetWorldCorners(Vec2 out[4]) const {
    const Mat4& m = transform()->localToWorldMatrix();
    const Rect& r = rect_;
    const Vec3 local[4] = {{r.x, r.y, 0},
                           {r.x, r.y + r.height, 0},
                           {r.x + r.width, r.y + r.height, 0},
                           {r.x + r.width, r.y, 0}};
    for (int i = 0; i < 4; ++i) {
        Vec3 w = m.MultiplyPoint3x4(local[i]);
        out[i] = {w.x, w.y};
    }
}

Rect UiRect::worldRect() const {
    Vec2 c[4];
    GetWorldCorners(c);
    // Scans all four corners because under rotation any of them can be the extreme one.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x);
        x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y);
        y1 = std::max(y1, c[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Vec2 UiRect::worldCenter() const {
    Vec2 c[4];
    GetWorldCorners(c);
    // The midpoint of opposite corners is the centre whatever the pivot or rotation.
    return (c[0] + c[2]) * 0.5f;
}

bool UiRect::ScreenToLocal(Vec2 screenPixel, Vec2& local) const {
    const Mat4& m = transform()->localToWorldMatrix();
    // A near-zero determinant means a flattened matrix with no usable inverse; `local` is left
    // untouched.
    if (std::fabs(m.determinant3x3()) < 1e-12f) return false;
    Vec3 p = m.inverse().MultiplyPoint3x4({screenPixel.x, screenPixel.y, 0});
    local = {p.x, p.y};
    return true;
}

// Works with any pivot, which is left as it is: the reference point and the rectangle's offset
// shift by the same amount and cancel out.
void UiRect::FillParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {};
    sizeDelta = {};
}

void UiRect::OnWake() {
    // What the Transform holds now (from a template, or set in code before the first layout)
    // counts as already laid out; only later moves of the Transform override the anchors.
    Vec3 p = transform()->localPosition();
    lastLocal_ = {p.x, p.y};
    synced_ = true;
}

}  // namespace rd
