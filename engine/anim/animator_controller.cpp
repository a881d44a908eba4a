/*
 * Looks up a controller's parts by name, reports inconsistencies between them and builds
 * controllers in code. Parts refer to each other by name only, so the builder accepts them in any
 * order and Problems() is where the names are matched up. Calls that shape a transition act on the
 * one added last, so their place in the chain matters. Build() returns a copy of what was gathered
 * and does not run the checks.
 */
#include "engine/anim/animator_controller.h"

#include <cassert>
#include <cmath>

#include "engine/core/log.h"

namespace rd {

namespace {

// Returns the first match, so a later item with a duplicate name cannot be reached by name. No
// match gives -1.
template <class T>
int FindByName(const std::vector<T>& items, const std::string& name) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].name == name) return static_cast<int>(i);
    return -1;
}

// The index counts from 0 in listed order and tells apart transitions that join the same two
// states.
std::string Describe(const AnimatorTransition& t, size_t index) {
    return Str("transition ", index, " (", t.from.empty() ? "any state" : t.from, " -> ", t.to,
               ")");
}

}  // namespace

int AnimatorController::FindParameter(const std::string& n) const {
    return FindByName(parameters, n);
}
int AnimatorController::FindState(const std::string& n) const {
    return FindByName(states, n);
}
int AnimatorController::FindClip(const std::string& n) const {
    return FindByName(clips, n);
}

// Collects every problem instead of stopping at the first, and changes nothing. The Animator logs
// the list and does its own filtering of transitions.
std::vector<std::string> AnimatorController::Problems() const {
    std::vector<std::string> out;
    auto problem = [&](const std::string& text) {
        out.push_back(Str("controller '", name, "': ", text));
    };
    if (states.empty()) problem("has no states");
    if (!defaultState.empty() && FindState(defaultState) < 0)
        problem(Str("default state '", defaultState, "' does not exist"));
    for (const AnimationClip& c : clips)
        if (std::string p = c.Check(); !p.empty()) problem(p);
    // An empty clip name is valid: the state then animates nothing.
    for (const AnimatorState& s : states)
        if (!s.clip.empty() && FindClip(s.clip) < 0)
            problem(Str("state '", s.name, "' plays unknown clip '", s.clip, "'"));
    for (size_t i = 0; i < transitions.size(); ++i) {
        const AnimatorTransition& t = transitions[i];
        // An empty source means any state, so it is not looked up. The target has no such special
        // case.
        if (!t.from.empty() && FindState(t.from) < 0)
            problem(Str(Describe(t, i), " starts from unknown state '", t.from, "'"));
        if (FindState(t.to) < 0)
            problem(Str(Describe(t, i), " goes to unknown state '", t.to, "'"));
        // Such a transition would hold on its first test; the Animator leaves it out.
        if (t.conditions.empty() && !t.hasExitTime)
            problem(Str(Describe(t, i), " has neither a condition nor an exit time"));
        if (!std::isfinite(t.duration) || t.duration < 0 || !std::isfinite(t.exitTime))
            problem(Str(Describe(t, i), " has a duration or exit time that is not a number >= 0"));
        for (const AnimatorCondition& c : t.conditions) {
            int p = FindParameter(c.parameter);
            if (p < 0) {
                problem(Str(Describe(t, i), " tests unknown parameter '", c.parameter, "'"));
                // The type check below indexes by `p`, so an unknown parameter has to stop here.
                continue;
            }
            bool trigger = parameters[static_cast<size_t>(p)].type == ParameterType::Trigger;
            // Triggers accept only Triggered, and bools only IsTrue or IsFalse. When("Win", true)
            // on a trigger is reported as testing trigger 'Win' as a bool.
            if (trigger != (c.mode == ConditionMode::Triggered))
                problem(Str(Describe(t, i), " tests ", trigger ? "trigger" : "bool", " '",
                            c.parameter, "' as a ", trigger ? "bool" : "trigger"));
        }
    }
    return out;
}

ControllerBuilder::ControllerBuilder(std::string name) {
    controller_.name = std::move(name);
}

ControllerBuilder& ControllerBuilder::Bool(const std::string& name, bool defaultValue) {
    controller_.parameters.push_back({name, ParameterType::Bool, defaultValue});
    return *this;
}

ControllerBuilder& ControllerBuilder::Trigger(const std::string& name) {
    controller_.parameters.push_back({name, ParameterType::Trigger, false});
    return *this;
}

ControllerBuilder& ControllerBuilder::Clip(AnimationClip clip) {
    controller_.clips.push_back(std::move(clip));
    return *this;
}

// The first state added is the one played at the start, because the builder leaves `defaultState`
// empty.
ControllerBuilder& ControllerBuilder::State(const std::string& name, const std::string& clip,
                                            float speed) {
    controller_.states.push_back({name, clip, speed});
    return *this;
}

// Until shaped further, the transition has a 0.1 second fade, no exit time and no conditions, so
// it needs When(), WhenTriggered() or ExitTime() to be usable.
ControllerBuilder& ControllerBuilder::Transition(const std::string& from, const std::string& to) {
    AnimatorTransition t;
    t.from = from;
    t.to = to;
    controller_.transitions.push_back(std::move(t));
    return *this;
}

ControllerBuilder& ControllerBuilder::FromAnyState(const std::string& to) {
    return Transition("", to);
}

// Needs an earlier Transition() or FromAnyState() call. The reference holds only until the next
// transition is added.
AnimatorTransition& ControllerBuilder::Last() {
    assert(!controller_.transitions.empty() && "start a transition before shaping it");
    return controller_.transitions.back();
}

// Each call adds a condition and all of them must hold, so two calls mean "and".
ControllerBuilder& ControllerBuilder::When(const std::string& parameter, bool value) {
    Last().conditions.push_back(
        {parameter, value ? ConditionMode::IsTrue : ConditionMode::IsFalse});
    return *this;
}

ControllerBuilder& ControllerBuilder::WhenTriggered(const std::string& parameter) {
    Last().conditions.push_back({parameter, ConditionMode::Triggered});
    return *this;
}

ControllerBuilder& ControllerBuilder::ExitTime(float normalizedTime) {
    // `exitTime` is ignored unless this flag is set, so the two are set together. ExitTime(1)
    // allows leaving after one pass of the clip.
    Last().hasExitTime = true;
    Last().exitTime = normalizedTime;
    return *this;
}

// A later call replaces the earlier value; 0 switches states without a fade.
ControllerBuilder& ControllerBuilder::Duration(float seconds) {
    Last().duration = seconds;
    return *this;
}

}  // namespace rd
