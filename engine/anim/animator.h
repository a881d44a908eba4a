#pragma once
// Animator: plays an AnimatorController on the bones below its object. Every frame in the
// animation phase (after AfterUpdate, before IK) it advances the current state, takes the first
// transition whose conditions hold, cross-fades, samples the clips and writes the bones' local
// rotations and positions. Every bone a clip of the controller animates is written every frame
// (with its pose at binding time where the playing clips do not key it), so IK always starts
// from a fresh animated pose.
//
// Parameters are set by name. A name the controller does not have, or a bool set as a trigger
// (and the other way round), is a warning logged once per controller and name, never a crash.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace rd {

class Transform;

class Animator final : public Component {
public:
    float speed = 1;  // multiplies every state's playback speed

    // The controller comes from code, or from a document through AnimatorSource.
    template <class V>
    void fields(V& v) {
        v("speed", speed);
    }

    // Starts the controller's default state at time 0; parameters take their defaults.
    // A controller with problems logs each one as an error; the faulty parts are left out.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return controller_.get(); }

    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;

    // Jumps to a state at once (no cross-fade), from its start.
    void Play(const std::string& state);
    // The state playing (the source while a cross-fade runs); empty without a controller.
    const std::string& currentState() const;
    // The state being faded in, or empty.
    const std::string& nextState() const;
    bool isInTransition() const { return fading_; }
    // Seconds the current state has played (scaled by the speeds).
    float stateTime() const { return current_.time; }
    // Puts the current state at `seconds` of its play (a replay resuming a recorded moment).
    void SetStateTime(float seconds) { current_.time = seconds; }

    // Advances by `deltaSeconds` of game time and poses the bones (the animation phase calls it).
    void Evaluate(float deltaSeconds);

    void OnEnabled() override;
    void OnDisabled() override;

private:
    struct Playing {
        int state = -1;
        float time = 0;  // seconds
    };
    struct Transition {
        int from = -1;  // -1: any state
        int to = -1;
        std::vector<std::pair<int, ConditionMode>> conditions;
        const AnimatorTransition* source = nullptr;
    };
    struct Bone {
        Ref<Transform> transform;
        Vec3 restPosition;
        Quat restRotation;
        bool rotation = false, position = false;  // channels some clip keys
    };
    struct Channel {
        int bone;
        const BoneTrack* track;
    };

    int Parameter(const std::string& name, ParameterType type) const;
    void Bind();
    bool Holds(const Transition& t) const;
    void TryTransitions();
    void Take(const Transition& t);
    float NormalizedTime(const Playing& p) const;
    void Pose();
    void SampleInto(const Playing& p, std::vector<Vec3>& positions,
                    std::vector<Quat>& rotations) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<char> values_;    // one per parameter
    std::vector<int> stateClip_;  // per state: clip index or -1
    std::vector<Transition> transitions_;
    std::vector<Bone> bones_;
    std::vector<std::vector<Channel>> clipChannels_;  // per clip
    bool bound_ = false;
    Playing current_, next_;
    bool fading_ = false;
    float fadeElapsed_ = 0, fadeDuration_ = 0;  // seconds
    std::vector<Vec3> posA_, posB_;
    std::vector<Quat> rotA_, rotB_;
};

}  // namespace rd
