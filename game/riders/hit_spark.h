#pragma once
// A hit a player can see. `HitSpark` throws a ring of bright sparks and a short flash at a
// contact point; `ItemHighlight` lights up the striking item for a moment. Every spark has the
// same shape, so a burst of sparks draws as one instanced call, the flash as one more.
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"

namespace riderduel {

class HitSpark : public rd::Component {
public:
    // A new spark burst of `count` sparks at world `at` (metres), removed when it has faded.
    static HitSpark* Spawn(rd::Vec3 at, rd::Color color, int count);

    void Update() override;

    static constexpr float kLifetime = 0.45f;      // seconds of game time
    static constexpr float kFlashSeconds = 0.18f;  // game time
    static constexpr float kSparkSize = 0.12f;     // metres, edge of one spark
    static constexpr float kFlashSize = 0.9f;      // metres, the flash's widest diameter

private:
    struct Spark {
        rd::Ref<rd::Transform> transform;
        rd::Vec3 velocity;  // metres per second, world
    };
    std::vector<Spark> sparks_;
    rd::Ref<rd::MeshRenderer> flash_;
    float age_ = 0;
};

// On an item's root: its renderers are lit towards a bright tint for `Seconds` of game time,
// then get their own colours back.
class ItemHighlight : public rd::Component {
public:
    float Seconds = 0.4f;
    rd::Color Tint{1.0f, 0.97f, 0.55f, 1};

    // Lights `item` up (again, from the start, when it already is).
    static void Light(rd::SceneObject& item);

    void Update() override;
    void OnDestroy() override;

private:
    void LightRenderers();
    void Restore();
    struct Lit {
        rd::Ref<rd::MeshRenderer> renderer;
        rd::Color own;
    };
    std::vector<Lit> lit_;
    float age_ = 0;
};

}  // namespace riderduel
