#pragma once
// Animator controllers: parameters, states that each play a clip, and transitions between them.
// Plain records (strings, floats, vectors) that code or a document reader fills, plus a builder.
//
//   AnimatorController horse = ControllerBuilder("Horse")
//       .Bool("Run").Bool("Death").Trigger("Win")
//       .Clip(idle).Clip(gallop)
//       .State("Idle", "idle").State("Run", "gallop")
//       .Transition("Idle", "Run").When("Run", true).Duration(0.2f)
//       .Transition("Run", "Idle").When("Run", false)
//       .FromAnyState("Win").WhenTriggered("Win")
//       .Build();
#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"

namespace rd {

enum class ParameterType { Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Bool;
    bool defaultValue = false;  // bools only

    template <class V>
    void fields(V& v) {
        v("name", name);
        v("type", type);
        v("defaultValue", defaultValue);
    }
};

enum class ConditionMode {
    IsTrue,     // bool parameter is true
    IsFalse,    // bool parameter is false
    Triggered,  // trigger parameter is set; taking the transition resets it
};

struct AnimatorCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::IsTrue;

    template <class V>
    void fields(V& v) {
        v("parameter", parameter);
        v("mode", mode);
    }
};

struct AnimatorTransition {
    std::string from;  // a state name; empty: from any state
    std::string to;
    std::vector<AnimatorCondition> conditions;  // all must hold
    bool hasExitTime = false;
    float exitTime = 1;     // normalised time of the source state (1 = one pass of its clip)
    float duration = 0.1f;  // seconds of cross-fade
    bool canTransitionToSelf = false;  // any-state transitions only

    template <class V>
    void fields(V& v) {
        v("from", from);
        v("to", to);
        v("conditions", conditions);
        v("hasExitTime", hasExitTime);
        v("exitTime", exitTime);
        v("duration", duration);
        v("canTransitionToSelf", canTransitionToSelf);
    }
};

struct AnimatorState {
    std::string name;
    std::string clip;  // the name of a clip in the controller; empty: a state that animates nothing
    float speed = 1;   // playback speed multiplier

    template <class V>
    void fields(V& v) {
        v("name", name);
        v("clip", clip);
        v("speed", speed);
    }
};

struct AnimatorController {
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimationClip> clips;
    std::vector<AnimatorState> states;
    std::string defaultState;  // empty: the first state
    // Tested in order; any-state transitions before those of the current state.
    std::vector<AnimatorTransition> transitions;

    template <class V>
    void fields(V& v) {
        v("name", name);
        v("parameters", parameters);
        v("clips", clips);
        v("states", states);
        v("defaultState", defaultState);
        v("transitions", transitions);
    }

    int FindParameter(const std::string& name) const;
    int FindState(const std::string& name) const;
    int FindClip(const std::string& name) const;
    // Every problem found, each naming the controller and the part at fault.
    std::vector<std::string> Problems() const;
};

class ControllerBuilder {
public:
    explicit ControllerBuilder(std::string name);
    ControllerBuilder& Bool(const std::string& name, bool defaultValue = false);
    ControllerBuilder& Trigger(const std::string& name);
    ControllerBuilder& Clip(AnimationClip clip);
    ControllerBuilder& State(const std::string& name, const std::string& clip, float speed = 1);
    // Starts a transition; the calls below until the next one shape it.
    ControllerBuilder& Transition(const std::string& from, const std::string& to);
    ControllerBuilder& FromAnyState(const std::string& to);
    ControllerBuilder& When(const std::string& boolParameter, bool value);
    ControllerBuilder& WhenTriggered(const std::string& triggerParameter);
    ControllerBuilder& ExitTime(float normalizedTime);
    ControllerBuilder& Duration(float seconds);
    AnimatorController Build() const { return controller_; }

private:
    AnimatorTransition& Last();
    AnimatorController controller_;
};

}  // namespace rd
