/*
 * Forwards a component's requests to its scene object and that object's world. Enable changes go
 * to the world, and routines go to the world's scheduler with this component recorded as their
 * owner.
 */
#include "engine/core/component.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace rd {

Component::~Component() = default;

Transform* Component::transform() const {
    return sceneObject_->transform();
}
World& Component::world() const {
    return sceneObject_->world();
}

bool Component::isActiveAndEnabled() const {
    return onEnabled_;
}

// The flag alone changes before the component is awoken, after its destruction is requested, or
// when enabling under an inactive object.
void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!sceneObject_ || !awoken_ || destroyRequested()) return;
    if (on && sceneObject_->activeInTree())
        world().EnableComponent(this);
    else if (!on)
        world().DisableComponent(this);
}

bool Component::HasTag(const std::string& tag) const {
    return sceneObject_->tag == tag;
}

RoutineHandle Component::StartRoutine(Routine routine, std::string name) {
    if (!sceneObject_->activeInTree()) {
        Log::Warning(Str("Routine '", name, "' couldn't be started because the object '",
                         sceneObject_->name, "' is inactive"));
        return {};
    }
    return world().routines().Start(this, std::move(routine), std::move(name));
}

void Component::StopRoutine(const RoutineHandle& handle) {
    RoutineState* s = handle.state();
    // An ended routine gives a null state, and one owned by another component is left running.
    if (s && s->owner == this) world().routines().Stop(s);
}

void Component::StopAllRoutines() {
    world().routines().StopAllOf(this);
}

}  // namespace rd
