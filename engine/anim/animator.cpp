/*
 * Runs a controller's state machine and writes the blended result to bones. SetController() turns
 * names into indices, the first Evaluate() after it binds tracks to transforms, and each
 * Evaluate() then advances time, tries transitions and poses. `next_` and the fade times matter
 * only while `fading_` is set. Compiled transitions and channels point into the controller, which
 * `controller_` keeps alive, so a new controller requires both to be rebuilt.
 */
#include "engine/anim/animator.h"

#include <algorithm>

#include "engine/anim/animation_system.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace rd {

namespace {
const std::string kNone;
}

void Animator::OnEnabled() {
    world().System<AnimationSystem>().Add(this);
}

void Animator::OnDisabled() {
    if (AnimationSystem* s = world().FindSystem<AnimationSystem>()) s->Remove(this);
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    values_.clear();
    stateClip_.clear();
    transitions_.clear();
    // Makes the next Evaluate() bind again, since the old channels belong to the previous
    // controller.
    bound_ = false;
    fading_ = false;
    current_ = next_ = {};
    if (!controller_) return;
    const AnimatorController& c = *controller_;
    for (const std::string& p : c.Problems())
        Log::Error(Str("Animator on '", sceneObject()->name, "': ", p));

    // Stays parallel to the controller's parameters, so a parameter index also serves here.
    // Triggers start unset whatever their default says.
    for (const AnimatorParameter& p : c.parameters)
        values_.push_back(p.type == ParameterType::Bool && p.defaultValue ? 1 : 0);
    // An unknown clip name also gives -1, so such a state still plays but shows the rest pose.
    for (const AnimatorState& s : c.states)
        stateClip_.push_back(s.clip.empty() ? -1 : c.FindClip(s.clip));
    for (const AnimatorTransition& t : c.transitions) {
        Transition compiled;
        compiled.source = &t;
        compiled.from = t.from.empty() ? -1 : c.FindState(t.from);
        compiled.to = c.FindState(t.to);
        // An unknown source state gives -1 just as an empty one does, so the name is tested too;
        // otherwise a misspelled source would act as "any state".
        bool usable = compiled.to >= 0 && (t.from.empty() || compiled.from >= 0) &&
                      (!t.conditions.empty() || t.hasExitTime);
        for (const AnimatorCondition& cond : t.conditions) {
            int p = c.FindParameter(cond.parameter);
            bool trigger =
                p >= 0 && c.parameters[static_cast<size_t>(p)].type == ParameterType::Trigger;
            // One unknown parameter, or one tested as the wrong type, drops the whole transition.
            // Holds() and Take() can therefore index `values_` without a check.
            usable = usable && p >= 0 && trigger == (cond.mode == ConditionMode::Triggered);
            compiled.conditions.push_back({p, cond.mode});
        }
        if (usable) transitions_.push_back(std::move(compiled));
    }
    int first = c.defaultState.empty() ? 0 : c.FindState(c.defaultState);
    // An unknown default state falls back to the first one. With no states, -1 makes Evaluate()
    // return early.
    current_.state = c.states.empty() ? -1 : std::max(first, 0);
}

// Returns the parameter's index, or -1 after a warning if the name or type does not fit. Setters
// then do nothing and getters return false.
int Animator::Parameter(const std::string& name, ParameterType type) const {
    if (!controller_) {
        Log::WarningOnce(Str("Animator on '", sceneObject()->name,
                             "' has no controller; parameter '", name, "' ignored"));
        return -1;
    }
    int p = controller_->FindParameter(name);
    if (p < 0) {
        Log::WarningOnce(
            Str("Animator: controller '", controller_->name, "' has no parameter '", name, "'"));
        return -1;
    }
    if (controller_->parameters[static_cast<size_t>(p)].type != type) {
        Log::WarningOnce(Str("Animator: parameter '", name, "' of controller '", controller_->name,
                             "' is not a ", type == ParameterType::Bool ? "bool" : "trigger"));
        return -1;
    }
    return p;
}

void Animator::SetBool(const std::string& name, bool value) {
    if (int p = Parameter(name, ParameterType::Bool); p >= 0)
        values_[static_cast<size_t>(p)] = value;
}

bool Animator::GetBool(const std::string& name) const {
    int p = Parameter(name, ParameterType::Bool);
    return p >= 0 && values_[static_cast<size_t>(p)];
}

// The trigger stays set until a transition that tests it is taken, ResetTrigger() clears it or the
// controller is set anew. One set during a cross-fade thus waits for the fade to end.
void Animator::SetTrigger(const std::string& name) {
    if (int p = Parameter(name, ParameterType::Trigger); p >= 0)
        values_[static_cast<size_t>(p)] = 1;
}

void Animator::ResetTrigger(const std::string& name) {
    if (int p = Parameter(name, ParameterType::Trigger); p >= 0)
        values_[static_cast<size_t>(p)] = 0;
}

bool Animator::IsTriggerSet(const std::string& name) const {
    int p = Parameter(name, ParameterType::Trigger);
    return p >= 0 && values_[static_cast<size_t>(p)];
}

void Animator::Play(const std::string& state) {
    if (!controller_) return;
    int s = controller_->FindState(state);
    if (s < 0) {
        Log::WarningOnce(
            Str("Animator: controller '", controller_->name, "' has no state '", state, "'"));
        return;
    }
    // Parameters and waiting triggers are kept, and the bones change only at the next Evaluate().
    current_ = {s, 0};
    fading_ = false;
}

const std::string& Animator::currentState() const {
    if (!controller_ || current_.state < 0) return kNone;
    return controller_->states[static_cast<size_t>(current_.state)].name;
}

const std::string& Animator::nextState() const {
    // `next_` keeps its old state after a fade ends, so `fading_` decides here.
    if (!controller_ || !fading_) return kNone;
    return controller_->states[static_cast<size_t>(next_.state)].name;
}

// Resolves each track's path to a transform once and records that bone's current local pose as its
// rest pose. Tracks of different clips that reach the same transform share one Bone, so two clips
// keying one pelvis give one bone and two channels.
void Animator::Bind() {
    bound_ = true;
    bones_.clear();
    // Indexed like the controller's clips. A clip that fails Check() keeps an empty list, so its
    // states show the rest pose.
    clipChannels_.assign(controller_->clips.size(), {});
    for (size_t c = 0; c < controller_->clips.size(); ++c) {
        const AnimationClip& clip = controller_->clips[c];
        if (!clip.Check().empty()) continue;  // reported when the controller was set
        for (const BoneTrack& track : clip.tracks) {
            Transform* t = track.path.empty() ? transform() : transform()->Find(track.path);
            if (!t) {
                Log::WarningOnce(Str("Animator on '", sceneObject()->name, "': clip '", clip.name,
                                     "' animates '", track.path, "', which is not below it"));
                continue;
            }
            auto it = std::find_if(bones_.begin(), bones_.end(),
                                   [t](const Bone& b) { return b.transform.get() == t; });
            if (it == bones_.end()) {
                bones_.push_back({t, t->localPosition(), t->localRotation()});
                // The push may move the storage, which would invalidate an older iterator.
                it = bones_.end() - 1;
            }
            // Gathered over all clips, because Pose() writes only flagged channels. A bone with
            // rotation keys alone keeps whatever position other code gives it.
            it->rotation |= !track.rotations.empty();
            it->position |= !track.positions.empty();
            clipChannels_[c].push_back({static_cast<int>(it - bones_.begin()), &track});
        }
    }
}

bool Animator::Holds(const Transition& t) const {
    for (auto [p, mode] : t.conditions) {
        bool v = values_[static_cast<size_t>(p)];
        if (mode == ConditionMode::IsFalse ? v : !v) return false;
    }
    // The time is not wrapped, so an exit time of 2.5 on a looped clip waits for two and a half
    // passes. For any-state transitions it is the current state's time that counts.
    return !t.source->hasExitTime || NormalizedTime(current_) >= t.source->exitTime;
}

float Animator::NormalizedTime(const Playing& p) const {
    int clip = stateClip_[static_cast<size_t>(p.state)];
    float d = clip < 0 ? 0 : controller_->clips[static_cast<size_t>(clip)].Duration();
    // A state without a clip, or with one of no duration, counts as finished, so exit times up to
    // 1 pass at once.
    return d > 0 ? p.time / d : 1.0f;
}

void Animator::TryTransitions() {
    // Any-state transitions first, then the current state's own, each in listed order.
    for (int pass = 0; pass < 2; ++pass)
        for (const Transition& t : transitions_) {
            bool anyState = t.from < 0;
            if (anyState != (pass == 0)) continue;
            if (!anyState && t.from != current_.state) continue;
            // Otherwise a bool that stays true would restart its target state again and again.
            if (anyState && t.to == current_.state && !t.source->canTransitionToSelf) continue;
            if (!Holds(t)) continue;
            Take(t);
            return;
        }
}

// Resets only the triggers this transition tests, then starts the target at time 0. With no fade
// duration the switch completes here, so the Pose() of the same Evaluate() already shows the new
// state.
void Animator::Take(const Transition& t) {
    for (auto [p, mode] : t.conditions)
        if (mode == ConditionMode::Triggered) values_[static_cast<size_t>(p)] = 0;
    next_ = {t.to, 0};
    fadeDuration_ = t.source->duration;
    fadeElapsed_ = 0;
    fading_ = true;
    if (fadeDuration_ <= 0) {
        current_ = next_;
        fading_ = false;
    }
}

void Animator::Evaluate(float dt) {
    if (!controller_ || current_.state < 0) return;
    if (!bound_) Bind();
    auto advance = [&](Playing& p) {
        p.time += dt * speed * controller_->states[static_cast<size_t>(p.state)].speed;
    };
    advance(current_);
    if (fading_) {
        advance(next_);
        // The fade follows the animator's speed but not the speeds of the two states.
        fadeElapsed_ += dt * speed;
        if (fadeElapsed_ >= fadeDuration_) {
            // The target keeps the time it gained while fading in: after a 0.2 second fade at
            // normal speeds it goes on from about 0.2, not from 0.
            current_ = next_;
            fading_ = false;
        }
    }
    // A running fade is not interrupted by other transitions. When one ends, the new state's
    // transitions are tested in the same call, and at most one is taken.
    if (!fading_) TryTransitions();
    Pose();
}

void Animator::SampleInto(const Playing& p, std::vector<Vec3>& positions,
                          std::vector<Quat>& rotations) const {
    positions.resize(bones_.size());
    rotations.resize(bones_.size());
    // Starting from the rest pose lets a fade blend back to it for bones that only one of the two
    // clips keys.
    for (size_t i = 0; i < bones_.size(); ++i) {
        positions[i] = bones_[i].restPosition;
        rotations[i] = bones_[i].restRotation;
    }
    int clip = stateClip_[static_cast<size_t>(p.state)];
    if (clip < 0) return;
    float t = controller_->clips[static_cast<size_t>(clip)].ClipTime(p.time);
    for (const Channel& ch : clipChannels_[static_cast<size_t>(clip)]) {
        auto b = static_cast<size_t>(ch.bone);
        if (!ch.track->rotations.empty()) rotations[b] = SampleRotation(ch.track->rotations, t);
        if (!ch.track->positions.empty()) positions[b] = SamplePosition(ch.track->positions, t);
    }
}

void Animator::Pose() {
    SampleInto(current_, posA_, rotA_);
    float w = 0;
    if (fading_) {
        SampleInto(next_, posB_, rotB_);
        // With 0.05 of 0.2 seconds elapsed, the next state weighs 0.25.
        w = fadeDuration_ > 0 ? fadeElapsed_ / fadeDuration_ : 1.0f;
    }
    for (size_t i = 0; i < bones_.size(); ++i) {
        Transform* t = bones_[i].transform.get();
        // A bone whose reference has become null is skipped but keeps its slot, since channels
        // refer to bones by index.
        if (!t) continue;
        if (bones_[i].rotation)
            t->SetLocalRotation(fading_ ? Quat::Lerp(rotA_[i], rotB_[i], w) : rotA_[i]);
        if (bones_[i].position)
            t->SetLocalPosition(fading_ ? Vec3::Lerp(posA_[i], posB_[i], w) : posA_[i]);
    }
}

}  // namespace rd
