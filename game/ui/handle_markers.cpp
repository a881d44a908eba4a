/*
 * Redraws the handle markers' colours, sizes and joining lines from the rig's current state on
 * each call. One index ties a marker to its handle and view in the rig and to its line and look
 * here, so these lists must keep the same order. Lines are built on first need and reused by later
 * calls, while the looks are rebuilt each time.
 */
#include "game/ui/handle_markers.h"

#include <cmath>

#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "game/riders/character_ik_controller.h"
#include "game/riders/rig_point.h"

namespace riderduel {

using rd::Color;
using rd::SceneObject;
using rd::Vec2;

namespace {
Color KindColour(const CharacterIKController& rig, size_t i) {
    const rd::Transform* handle =
        i < rig.targetObjects.size() ? rig.targetObjects[i].get() : nullptr;
    const RigPoint* point = handle ? handle->sceneObject()->GetComponent<RigPoint>() : nullptr;
    // A handle the rig lacks, or one without a RigPoint, falls back to the limb colour.
    if (!point) return HandleMarkers::kLimb;
    switch (point->rigPoints) {
        case RigPoints::LeftWeapon:
        case RigPoints::RightWeapon:
            return HandleMarkers::kItem;
        case RigPoints::Body:
            return HandleMarkers::kBody;
        default:
            return HandleMarkers::kLimb;
    }
}
// The marker's own picture: its first child ("Dot"), else the marker itself.
rd::Image* DotOf(SceneObject& marker) {
    for (rd::Transform* child : marker.transform()->children())
        if (auto* img = child->sceneObject()->GetComponent<rd::Image>()) return img;
    return marker.GetComponent<rd::Image>();
}
}  // namespace

SceneObject* HandleMarkers::LineFor(size_t i, SceneObject& marker) {
    if (lines_.size() <= i) lines_.resize(i + 1);
    // An emptied reference counts as no line, so a new one is built in the same slot.
    if (SceneObject* existing = lines_[i].get()) return existing;
    rd::Transform* parent = marker.transform()->parent();
    SceneObject* go = rd::World::Current().CreateObject("HandleLine", parent);
    go->transform()->SetSiblingIndex(0);  // beneath every marker
    auto* rect = go->AddComponent<rd::UiRect>();
    rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
    // With the pivot in the middle of the left end, position, rotation and width all act from the
    // marker outwards, so the far end lands on the handle.
    rect->pivot = {0, 0.5f};
    rect->sizeDelta = {0, kLineWidth};
    auto* img = go->AddComponent<rd::Image>();
    img->raycastTarget = false;
    img->color = kLine;
    lines_[i] = go;
    return go;
}

void HandleMarkers::Update(const CharacterIKController& rig,
                           const std::vector<rd::Ref<SceneObject>>& markers) {
    const auto& views = rig.markerViews();
    const int held = rig.draggedHandle();
    // A null marker keeps this default look: scale 1 and no line.
    looks_.assign(markers.size(), Look{});
    for (size_t i = 0; i < markers.size(); ++i) {
        SceneObject* marker = markers[i].get();
        if (!marker) continue;
        const bool shown = i < views.size() && views[i].shown;
        const bool pressed = static_cast<int>(i) == held;
        const bool stopped = pressed && rig.dragStopped();
        Look& look = looks_[i];
        look.dot = stopped ? kStopped : KindColour(rig, i);
        look.scale = pressed ? kPressedScale : 1;
        if (rd::Image* dot = DotOf(*marker)) dot->color = look.dot;
        marker->transform()->SetLocalScale({look.scale, look.scale, 1});

        SceneObject* line = LineFor(i, *marker);
        const Vec2 from = shown ? views[i].marker : Vec2{};
        const Vec2 d = shown ? views[i].handle - from : Vec2{};
        const float pixels = d.magnitude();
        // A marker right over its handle needs no line.
        look.lineShown = shown && pixels > 10;
        look.line = stopped ? kFingerLine : kLine;
        line->SetActivated(look.lineShown);
        if (!look.lineShown) continue;
        // The distance is in pixels but the width is in canvas units: 120 pixels at a canvas scale
        // of 1.5 give a width of 80. The floor keeps the division away from zero.
        const float canvasScale = std::max(1e-3f, line->transform()->parent()->lossyScale().x);
        line->transform()->SetPosition({from.x, from.y, line->transform()->position().z});
        // The angle is turned from radians into degrees: a handle straight above its marker, d =
        // (0, 50), gives 90.
        line->transform()->SetLocalEulerAngles({0, 0, std::atan2(d.y, d.x) * 57.2957795f});
        if (auto* rect = line->GetComponent<rd::UiRect>())
            rect->sizeDelta = {pixels / canvasScale, kLineWidth};
        if (auto* img = line->GetComponent<rd::Image>()) img->color = look.line;
    }
}

}  // namespace riderduel
