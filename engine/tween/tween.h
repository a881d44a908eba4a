#pragma once
// Tweens: values animated from a start to an end over a duration with an easing.
//
//   Tween& tweens = world.System<Tween>();
//   tweens.MoveAxis(rider->transform(), Axis::X, meet.x, 7).SetEase(Ease::OutQuad);
//   tweens.Scale(chest, {1.2f, 1.2f, 1.2f}, 0.3f).OnComplete([=] { ShowPanel(); });
//   tweens.Float([=] { return fill->amount; }, [=](float v) { fill->amount = v; }, 0, 10)
//       .SetEase(Ease::Linear)
//       .SetTarget(fill);
//   tweens.TimeScale(0.5f, 0);           // written at the next tween update
//   tweens.Kill(rider);                  // the charge stops where it is, no callbacks
//
// Timing, so that tweens agree with routine waits: every tween advances in the world's tween
// phase (after routines, before AfterUpdate) by the frame's game time (Time::delta), or by the
// frame's real time with `Clock::Real`. A tween created while the clock reads t
//   - starts at its first tween update: that update reads the start value (getter, current
//     position or scale) unless an explicit start was given. The first update is in the same
//     frame when the tween is made before the tween phase (Update, routines), otherwise next frame;
//   - reaches its end value, exactly, at the first tween update whose clock reads >= t + seconds,
//     then runs its completion callback. A duration of 0 (or less) therefore ends at the first
//     tween update, whatever the time scale; a game-time tween with a duration does not advance
//     while Time::timeScale is 0.
// A tween with a target ends silently (no final value, no callback) once its target is destroyed;
// Kill() ends tweens without completing them.
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/routine.h"
#include "engine/core/world.h"
#include "engine/math/vec.h"
#include "engine/tween/ease.h"

namespace rd {

enum class Axis { X, Y, Z };

class Tween;

// A weak handle on one tween; outlives it safely. The setters return the handle for chaining
// and do nothing once the tween has ended; set them right after creation, before the tween's
// first update.
class TweenHandle {
public:
    TweenHandle() = default;
    // True until the tween completed, was killed or lost its target.
    bool active() const;
    // Ends the tween where it stands, without its callback. Does nothing once it has ended.
    void Kill();

    // The curve (kDefaultEase, OutQuad, unless set).
    TweenHandle& SetEase(Ease ease);
    // Clock::Game (the default) is scaled by Time::timeScale; Clock::Real ignores it.
    TweenHandle& SetClock(Clock clock);
    // Runs once, after the end value has been written (not when killed or when the target died).
    TweenHandle& OnComplete(std::function<void()> callback);
    // For float tweens: the object the setter writes into. The tween ends silently when that
    // object is destroyed and is ended by Kill(object) or Kill of its SceneObject. Transform
    // tweens have their Transform as target from the start.
    TweenHandle& SetTarget(Object* target);

private:
    friend class Tween;
    struct Entry;
    explicit TweenHandle(std::weak_ptr<Entry> e) : entry_(std::move(e)) {}
    std::weak_ptr<Entry> entry_;
};

class Tween final : public WorldSystem {
public:
    explicit Tween(World& world);
    ~Tween() override;

    // A float written through `setter`, from the value `getter` returns at the first update.
    TweenHandle Float(std::function<float()> getter, std::function<void(float)> setter, float to,
                      float seconds);
    // A float written through `setter`, from the explicit start `from`.
    TweenHandle FloatFrom(float from, std::function<void(float)> setter, float to, float seconds);
    // World position, to `to` (world units).
    TweenHandle Move(Transform* transform, Vec3 to, float seconds);
    // One axis of the world position; the other two are left as they are each frame, so tweens
    // of different axes of one object run side by side.
    TweenHandle MoveAxis(Transform* transform, Axis axis, float to, float seconds);
    // Position relative to the parent.
    TweenHandle MoveLocal(Transform* transform, Vec3 to, float seconds);
    // Local scale.
    TweenHandle Scale(Transform* transform, Vec3 to, float seconds);
    // Time::timeScale, linearly from its value at the first update. Real time by default, so the
    // change does not stretch (or, towards 0, freeze) its own tween.
    TweenHandle TimeScale(float to, float seconds, Clock clock = Clock::Real);

    // Ends, without completing, every tween of `object`: given a SceneObject or its Transform,
    // the tweens of that Transform and every tween whose target is the SceneObject or one of its
    // components; given another component or object, the tweens whose target is exactly it.
    // Returns how many were ended.
    int Kill(Object* object);
    // Tweens neither completed nor ended.
    size_t activeCount() const;

    // The tween phase of the frame (the world calls it through its hook).
    void Update();

private:
    using Entry = TweenHandle::Entry;
    TweenHandle Add(std::shared_ptr<Entry> entry, float seconds, Object* target);
    TweenHandle AddVec3(Transform* transform, std::function<Vec3(Transform*)> read,
                        std::function<void(Transform*, Vec3)> write, Vec3 to, float seconds);

    World& world_;
    int hook_ = 0;
    std::vector<std::shared_ptr<Entry>> entries_;
};

// The tween system of the current world.
inline Tween& Tweens() {
    return World::Current().System<Tween>();
}

}  // namespace rd
