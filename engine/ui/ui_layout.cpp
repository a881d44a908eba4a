/*
 * Walks a canvas's object tree from the top down, turning anchors into rectangles and Transform
 * positions. Each node is placed in its parent's finished rectangle and then hands its own
 * rectangle, with the origin at its pivot, to its children.
 */
#include "engine/ui/ui_layout.h"

#include "engine/core/scene_object.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_rect.h"

namespace rd {

void UiLayout::LayoutRootCanvas(Canvas& canvas) {
    const float s = canvas.scaleFactor();
    const Rect px = canvas.pixelRect();
    Transform* t = canvas.transform();
    const Vec3 centre{px.x + px.width * 0.5f, px.y + px.height * 0.5f, 0};
    if (t->position() != centre) t->SetPosition(centre);
    const Vec3 scale{s, s, 1};
    if (t->localScale() != scale) t->SetLocalScale(scale);
    // The screen in canvas units around its centre: 1920 by 1080 pixels at scale 2 gives {-480,
    // -270, 960, 540}.
    const Rect rect{-px.width * 0.5f / s, -px.height * 0.5f / s, px.width / s, px.height / s};
    if (UiRect* rt = canvas.GetComponent<UiRect>()) {
        rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
        rt->sizeDelta = {rect.width, rect.height};
        rt->rect_ = rect;
        Vec3 lp = t->localPosition();
        rt->lastLocal_ = {lp.x, lp.y};
        rt->synced_ = true;
    }
    LayoutChildren(t, rect);
}

void UiLayout::LayoutChildren(Transform* t, const Rect& rect) {
    SceneObject* go = t->sceneObject();
    // Slider and grid act before the loop over the children, because they set up what the
    // children's own placement then reads.
    if (Slider* slider = go->GetComponent<Slider>()) slider->UpdateVisuals();
    GridLayout* grid = go->GetComponent<GridLayout>();
    if (grid && !grid->enabled()) grid = nullptr;
    if (grid) grid->Arrange(rect);
    for (Transform* child : t->children()) LayoutNode(child, rect, grid != nullptr);
}

void UiLayout::LayoutNode(Transform* t, const Rect& parentRect, bool placedByGroup) {
    const Vec3 lp = t->localPosition();
    UiRect* rt = t->sceneObject()->GetComponent<UiRect>();
    if (!rt) {
        // A plain object inside the UI passes its parent's rectangle on, seen from its origin.
        LayoutChildren(
            t, {parentRect.x - lp.x, parentRect.y - lp.y, parentRect.width, parentRect.height});
        return;
    }
    if (!rt->synced_) {
        rt->lastLocal_ = {lp.x, lp.y};
        rt->synced_ = true;
    }
    const Vec2 local{lp.x, lp.y};
    // A Transform that differs from the last written position was moved by other code. With the
    // reference at x 10 and the object moved to 50, anchoredPosition becomes 40 and Place returns
    // 50 again. Children of an enabled grid skip this, so such a move is not adopted.
    if (!placedByGroup && local != rt->lastLocal_)
        rt->anchoredPosition = local - rt->AnchorReference(parentRect);
    const UiRect::Placement p = rt->Place(parentRect);
    if (p.pivotPosition != local) t->SetLocalPosition({p.pivotPosition.x, p.pivotPosition.y, lp.z});
    // Remembered so that the next layout can tell an outside move from its own write.
    rt->lastLocal_ = p.pivotPosition;
    rt->rect_ = p.rect;
    LayoutChildren(t, p.rect);
}

}  // namespace rd
