#include "engine/tween/tween.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace rd {

namespace {
// Floating-point slack when comparing elapsed time with a duration, in seconds (as routines do).
constexpr double kClockSlack = 1e-6;

// The object a target belongs to for Kill(): a component's SceneObject, or the object itself.
Object* OwnerOf(Object* target) {
    if (auto* c = dynamic_cast<Component*>(target)) return c->sceneObject();
    return target;
}

bool Gone(const Ref<Object>& ref) {
    Object* o = ref.get();
    return !o || o->destroyRequested();
}
}  // namespace

struct TweenHandle::Entry {
    std::function<void()> begin;             // reads the start value
    std::function<void(float, bool)> apply;  // writes the value at an eased fraction; true: the end
    std::function<void()> onComplete;
    bool hasTarget = false;
    Ref<Object> target;
    Ref<Object> owner;    // the target's SceneObject (or the target itself)
    double duration = 0;  // seconds
    double elapsed = 0;   // seconds on the tween's clock
    Ease ease = kDefaultEase;
    Clock clock = Clock::Game;
    long long createdFrame = 0;
    bool started = false;
    bool ended = false;
};

bool TweenHandle::active() const {
    auto e = entry_.lock();
    return e && !e->ended;
}

void TweenHandle::Kill() {
    if (auto e = entry_.lock()) e->ended = true;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (auto e = entry_.lock(); e && !e->ended) e->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::SetClock(Clock clock) {
    if (auto e = entry_.lock(); e && !e->ended) e->clock = clock;
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
    if (auto e = entry_.lock(); e && !e->ended) e->onComplete = std::move(callback);
    return *this;
}

TweenHandle& TweenHandle::SetTarget(Object* target) {
    auto e = entry_.lock();
    if (!e || e->ended) return *this;
    e->hasTarget = target != nullptr;
    e->target = Ref<Object>(target);
    e->owner = Ref<Object>(target ? OwnerOf(target) : nullptr);
    return *this;
}

Tween::Tween(World& world) : world_(world) {
    hook_ = world_.AddHook(Phase::Tweens, "Tween", [this] { Update(); });
}

Tween::~Tween() {
    world_.RemoveHook(hook_);
}

TweenHandle Tween::Add(std::shared_ptr<Entry> e, float seconds, Object* target) {
    // NaN and negative durations from designer data behave as 0: end at the next update.
    e->duration = seconds > 0 ? seconds : 0;
    e->createdFrame = Time::frame;
    entries_.push_back(e);
    TweenHandle handle(e);
    if (target) handle.SetTarget(target);
    return handle;
}

TweenHandle Tween::Float(std::function<float()> getter, std::function<void(float)> setter, float to,
                         float seconds) {
    assert(getter && setter);
    auto e = std::make_shared<Entry>();
    auto from = std::make_shared<float>(0.0f);
    e->begin = [from, getter = std::move(getter)] { *from = getter(); };
    e->apply = [from, to, setter = std::move(setter)](float k, bool end) {
        setter(end ? to : *from + (to - *from) * k);
    };
    return Add(std::move(e), seconds, nullptr);
}

TweenHandle Tween::FloatFrom(float from, std::function<void(float)> setter, float to,
                             float seconds) {
    return Float([from] { return from; }, std::move(setter), to, seconds);
}

TweenHandle Tween::AddVec3(Transform* t, std::function<Vec3(Transform*)> read,
                           std::function<void(Transform*, Vec3)> write, Vec3 to, float seconds) {
    assert(t);
    auto e = std::make_shared<Entry>();
    auto from = std::make_shared<Vec3>();
    // The transform is alive whenever these run: Update checks the target first.
    e->begin = [t, from, read] { *from = read(t); };
    e->apply = [t, from, to, write = std::move(write)](float k, bool end) {
        write(t, end ? to : Vec3::LerpUnclamped(*from, to, k));
    };
    return Add(std::move(e), seconds, t);
}

TweenHandle Tween::Move(Transform* t, Vec3 to, float seconds) {
    return AddVec3(
        t, [](Transform* x) { return x->position(); },
        [](Transform* x, Vec3 v) { x->SetPosition(v); }, to, seconds);
}

TweenHandle Tween::MoveLocal(Transform* t, Vec3 to, float seconds) {
    return AddVec3(
        t, [](Transform* x) { return x->localPosition(); },
        [](Transform* x, Vec3 v) { x->SetLocalPosition(v); }, to, seconds);
}

TweenHandle Tween::Scale(Transform* t, Vec3 to, float seconds) {
    return AddVec3(
        t, [](Transform* x) { return x->localScale(); },
        [](Transform* x, Vec3 v) { x->SetLocalScale(v); }, to, seconds);
}

TweenHandle Tween::MoveAxis(Transform* t, Axis axis, float to, float seconds) {
    assert(t);
    const int i = static_cast<int>(axis);
    auto e = std::make_shared<Entry>();
    auto from = std::make_shared<float>(0.0f);
    e->begin = [t, from, i] { *from = t->position()[i]; };
    // The other axes are read back each time: another tween may be moving them.
    e->apply = [t, from, to, i](float k, bool end) {
        Vec3 p = t->position();
        p[i] = end ? to : *from + (to - *from) * k;
        t->SetPosition(p);
    };
    return Add(std::move(e), seconds, t);
}

TweenHandle Tween::TimeScale(float to, float seconds, Clock clock) {
    return Float([] { return Time::timeScale; }, [](float v) { Time::timeScale = v; }, to, seconds)
        .SetEase(Ease::Linear)
        .SetClock(clock);
}

int Tween::Kill(Object* object) {
    if (!object) return 0;
    const bool wholeObject = dynamic_cast<SceneObject*>(object) != nullptr ||
                             dynamic_cast<Transform*>(object) != nullptr;
    Object* key = wholeObject ? OwnerOf(object) : object;
    int n = 0;
    for (auto& e : entries_) {
        if (e->ended || !e->hasTarget) continue;
        Object* match = wholeObject ? e->owner.get() : e->target.get();
        if (match != key) continue;
        e->ended = true;
        ++n;
    }
    return n;
}

size_t Tween::activeCount() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->ended; }));
}

void Tween::Update() {
    const long long frame = Time::frame;
    // Tweens made by callbacks during this phase wait for the next one; entries are shared so a
    // callback that adds tweens (and grows the list) cannot invalidate the one being run.
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        std::shared_ptr<Entry> e = entries_[i];
        if (e->ended) continue;
        if (e->hasTarget && (Gone(e->target) || Gone(e->owner))) {
            e->ended = true;
            continue;
        }
        double dt = e->clock == Clock::Real ? Time::realDelta : Time::delta;
        if (!e->started) {
            e->started = true;
            // Made earlier in this frame: the frame's time had passed before it existed.
            if (e->createdFrame == frame) dt = 0;
            e->begin();
            if (e->ended) continue;  // the getter killed it
        }
        e->elapsed += dt;
        const bool done = e->elapsed + kClockSlack >= e->duration;
        const float k =
            done ? 1.0f : Evaluate(e->ease, static_cast<float>(e->elapsed / e->duration));
        e->apply(k, done);
        if (!done || e->ended) continue;  // a setter may kill its own tween
        e->ended = true;
        if (auto cb = std::move(e->onComplete)) cb();
    }
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->ended; }),
        entries_.end());
}

}  // namespace rd
