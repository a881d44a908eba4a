/*
 * Builds objects around their own Transform, hands new components to the world, which wakes them,
 * and passes on a change of active state only when the object's state in the whole tree really
 * changed.
 */
#include "engine/core/scene_object.h"

#include "engine/core/world.h"

namespace rd {

SceneObject::SceneObject(World& world, std::string name_) : name(std::move(name_)), world_(&world) {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->sceneObject_ = this;
    // Set by hand because this component skips Attach, so the world never wakes or updates it.
    t->awoken_ = t->started_ = true;
    components_.push_back(std::move(t));
}

SceneObject::~SceneObject() = default;

bool SceneObject::activeInTree() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (!t->sceneObject()->activated_) return false;
    return true;
}

void SceneObject::SetActivated(bool active) {
    if (active == activated_) return;
    bool was = activeInTree();
    activated_ = active;
    bool now = activeInTree();
    if (was != now) world_->PropagateActivation(this, now);
}

Component* SceneObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->sceneObject_ = this;
    components_.push_back(std::move(c));
    world_->OnComponentAttached(raw);
    return raw;
}

}  // namespace rd
