/*
 * Builds the line segments that show how far held weapons reach while the player poses.
 * ReachGuideLines first drops items that are gone, inactive or broken, then adds an arc and a
 * reach line for each player weapon that is long enough. Opponent weapons get only a reach line,
 * shifted from their own lane to beside the player's rider. Everything is recomputed from current
 * transforms on each call and nothing is kept between calls.
 */
#include "game/riders/reach_guides.h"

#include "engine/physics/collider.h"
#include "game/riders/ai_character_controller.h"
#include "game/riders/character_ik_controller.h"
#include "game/riders/player_controller.h"
#include "game/riders/weapon.h"

namespace riderduel {

using rd::Quat;
using rd::SceneObject;
using rd::Vec3;

// Adds half the box's depth to the zone's z offset: a zone at z 1.0 with a box 0.8 deep reaches
// 1.4. Without a box the zone's own position is the end.
float ItemReach(const SceneObject& item) {
    const rd::Transform* zone = item.transform()->Find("Intact/StrikeZone");
    if (!zone) return 0;
    const auto* box = zone->sceneObject()->GetComponent<rd::BoxCollider>();
    const float half = box ? box->size.z / 2 : 0;
    return zone->localPosition().z + half;
}

namespace {

// An item with no Weapon component counts as whole; only a Weapon marked broken rules it out.
const SceneObject* Whole(const rd::Ref<SceneObject>& item) {
    const SceneObject* go = item.get();
    if (!go || go->destroyRequested() || !go->activeInTree()) return nullptr;
    const Weapon* w = go->GetComponent<Weapon>();
    return w && w->isBroken ? nullptr : go;
}

// Lines are a pixel wide: a guide is a 5 x 5 bundle of strands 5 mm apart across the view,
// about 4 px at the posing camera's 5.6 m.
void Strand(std::vector<rd::DebugLine>& out, Vec3 a, Vec3 b, rd::Color c) {
    // Offsets run from -0.01 to 0.01 m in x and y, so each strand costs 25 lines. Both ends shift
    // equally, which keeps the lines parallel.
    for (int i = -2; i <= 2; ++i)
        for (int j = -2; j <= 2; ++j) {
            const Vec3 o{0.005f * static_cast<float>(i), 0.005f * static_cast<float>(j), 0};
            out.push_back({a + o, b + o, c});
        }
}

void PlayerItemGuide(std::vector<rd::DebugLine>& out, const SceneObject& item,
                     const ReachGuideLook& look) {
    const float reach = ItemReach(item);
    if (reach < look.minReach) return;
    const rd::Transform& t = *item.transform();
    const Vec3 grip = t.position();
    const Quat posed = t.rotation();
    const Vec3 e = t.eulerAngles();
    const SwingStep swing = SwingOf(e.x, e.y);
    Vec3 previous = grip + posed * (Vec3::forward() * reach);
    // Starts at 1 because `previous` already holds the unswung tip. With 12 segments f runs from
    // 1/12 to 1, and spokes fall at steps 3, 6, 9 and 12.
    for (int i = 1; i <= look.arcSegments; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(look.arcSegments);
        // Multiplying the swing on the left applies it after the posed rotation, so the axis is
        // not turned along with the item.
        const Quat turned = Quat::AngleAxis(swing.degrees * f, swing.axis) * posed;
        const Vec3 tip = grip + turned * (Vec3::forward() * reach);
        Strand(out, previous, tip, look.player);
        // Faint spokes fill the swept sector, so a swing across the lanes reads in depth too.
        if (i % 3 == 0) out.push_back({grip, tip, look.sweep});
        previous = tip;
    }
    // After the loop `previous` is the fully swung tip, so this line shows the reach at the end of
    // the swing.
    Strand(out, grip, previous, look.player);
}

}  // namespace

std::vector<rd::DebugLine> ReachGuideLines(const PlayerController& player,
                                           const AICharacterController* opponent,
                                           const ReachGuideLook& look) {
    std::vector<rd::DebugLine> out;
    for (const auto* item : {&player.weapon1Temp, &player.weapon2Temp})
        if (const SceneObject* go = Whole(*item)) PlayerItemGuide(out, *go, look);
    if (!opponent) return out;
    const Vec3 theirRoot = opponent->transform()->position();
    const Vec3 besideMe = player.transform()->position() + Vec3{look.passAhead, 0, look.passGap};
    for (const auto* item : {&opponent->weapon1Temp, &opponent->weapon2Temp}) {
        const SceneObject* go = Whole(*item);
        if (!go) continue;
        const float reach = ItemReach(*go);
        if (reach < look.minReach) continue;
        const rd::Transform& t = *go->transform();
        // Keeps the grip's offset from its own rider and changes only the origin: a grip 0.3 m
        // along x from their root lands 1.1 m along x from the player's root with the default
        // passAhead of 0.8.
        const Vec3 grip = t.position() - theirRoot + besideMe;
        Strand(out, grip, grip + t.rotation() * (Vec3::forward() * reach), look.opponent);
    }
    return out;
}

}  // namespace riderduel
