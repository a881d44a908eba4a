/*
 * Shows a hit for a moment in two independent ways. Spawn builds a root with box sparks and one
 * flash sphere beneath it and schedules its removal; Update then moves, shrinks and fades them by
 * game time until the root goes. The highlight instead tints the renderers of an existing item and
 * remembers each one's own colour, which Restore puts back on expiry or destruction. Both keep
 * references that they test before use, since the objects may go first.
 */
#include "game/riders/hit_spark.h"

#include <cmath>

#include "engine/math/scalar.h"

namespace riderduel {

using rd::Color;
using rd::SceneObject;
using rd::Vec3;

namespace {
// Spread evenly over a sphere (golden-angle spiral), so no random draw disturbs a seeded run.
Vec3 SparkDirection(int i, int count) {
    // Heights are taken at the middle of equal bands, so no spark points exactly at a pole: for a
    // count of 4 they are 0.75, 0.25, -0.25 and -0.75.
    const float y = 1 - 2 * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
    const float r = std::sqrt(std::max(0.0f, 1 - y * y));
    const float a = 2.39996323f * static_cast<float>(i);
    // Lifted a little: sparks that fly up read better than those that dive into the ground.
    return Vec3{r * std::cos(a), y * 0.7f + 0.3f, r * std::sin(a)}.normalized();
}
constexpr float kGravity = 9.8f;  // metres per second squared
}  // namespace

HitSpark* HitSpark::Spawn(Vec3 at, Color color, int count) {
    rd::World& world = rd::World::Current();
    SceneObject* root = world.CreateObject("HitSpark");
    root->transform()->SetPosition(at);
    auto* spark = root->AddComponent<HitSpark>();
    for (int i = 0; i < count; ++i) {
        SceneObject* go = world.CreateObject("Spark", root->transform());
        go->transform()->SetPosition(at);
        auto* mr = go->AddComponent<rd::MeshRenderer>();
        mr->kind = rd::PrimitiveKind::Box;
        mr->size = {kSparkSize, kSparkSize, kSparkSize};
        mr->material = {"Spark", color};
        mr->castShadow = false;
        // Speeds cycle through 3, 5.5 and 8 metres per second, so neighbours on the spiral
        // separate and the burst has depth.
        const float speed = 3.0f + 2.5f * static_cast<float>(i % 3);
        spark->sparks_.push_back({go->transform(), SparkDirection(i, count) * speed});
    }
    SceneObject* flash = world.CreateObject("Flash", root->transform());
    flash->transform()->SetPosition(at);
    auto* mr = flash->AddComponent<rd::MeshRenderer>();
    mr->kind = rd::PrimitiveKind::Sphere;
    mr->size = {1, 1, 1};
    mr->material = {"Flash", Color{1, 1, 0.85f, 0.85f}};
    mr->castShadow = false;
    // Matches Update's formula at age 0 (0.9 * 0.2 = 0.18), so the flash doesn't jump in size on
    // its first update.
    flash->transform()->SetLocalScale(Vec3{0.2f, 0.2f, 0.2f} * kFlashSize);
    spark->flash_ = mr;
    // The same span drives the shrink in Update, so the sparks reach size zero just as the root
    // and its children are removed.
    rd::Destroy(root, kLifetime);
    return spark;
}

void HitSpark::Update() {
    const float dt = rd::Time::delta;
    age_ += dt;
    const float shrink = rd::Clamp01(1 - age_ / kLifetime);
    for (Spark& s : sparks_) {
        rd::Transform* t = s.transform.get();
        if (!t) continue;
        s.velocity.y -= kGravity * dt;
        t->SetPosition(t->position() + s.velocity * dt);
        t->SetLocalScale(Vec3{1, 1, 1} * shrink);
    }
    if (rd::MeshRenderer* flash = flash_.get()) {
        // Halfway, at age 0.09, k is 0.5: the flash is 0.9 * 0.6 = 0.54 wide with alpha 0.425. At
        // 1 it is switched off while the sparks fly on.
        const float k = rd::Clamp01(age_ / kFlashSeconds);
        flash->sceneObject()->SetActivated(k < 1);
        flash->transform()->SetLocalScale(Vec3{1, 1, 1} * (kFlashSize * (0.2f + 0.8f * k)));
        flash->material.color.a = 0.85f * (1 - k);
    }
}

void ItemHighlight::Light(SceneObject& item) {
    auto* h = item.GetComponent<ItemHighlight>();
    if (!h) h = item.AddComponent<ItemHighlight>();
    h->age_ = 0;
    // An item still lit only has its clock restarted. Recording again would store the tint as the
    // item's own colour, and Restore would then leave it tinted.
    if (h->lit_.empty()) h->LightRenderers();
}

void ItemHighlight::LightRenderers() {
    for (rd::MeshRenderer* mr : FindAllInChildren<rd::MeshRenderer>()) {
        lit_.push_back({mr, mr->material.color});
        Color c = Color::Lerp(mr->material.color, Tint, 0.75f);
        // The blend covers the colour alone; a see-through part keeps its own alpha.
        c.a = mr->material.color.a;
        mr->material.color = c;
    }
}

void ItemHighlight::Update() {
    age_ += rd::Time::delta;
    if (age_ < Seconds) return;
    Restore();
    rd::Destroy(this);
}

void ItemHighlight::OnDestroy() {
    // Covers a highlight that ends before its time; after a normal expiry the list is already
    // empty and this does nothing.
    Restore();
}

void ItemHighlight::Restore() {
    for (Lit& l : lit_)
        if (rd::MeshRenderer* mr = l.renderer.get()) mr->material.color = l.own;
    lit_.clear();
}

}  // namespace riderduel
