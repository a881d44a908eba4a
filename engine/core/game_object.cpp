/*
 * Builds each object around a Transform placed first in its component list, and tells the world
 * when a component is attached or the object's activation in the hierarchy changes.
 */
#include "engine/core/game_object.h"

#include "engine/core/world.h"

namespace rd {

GameObject::GameObject(World& world, std::string name_) : name(std::move(name_)), world_(&world) {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->gameObject_ = this;
    // The Transform skips Attach, so OnComponentAttached isn't called for it and its flags are set
    // by hand.
    t->awoken_ = t->started_ = true;
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (!t->gameObject()->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf_) return;
    bool was = activeInHierarchy();
    activeSelf_ = active;
    bool now = activeInHierarchy();
    // Under an inactive parent both values are false, so nothing is propagated.
    if (was != now) world_->PropagateActivation(this, now);
}

Component* GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    world_->OnComponentAttached(raw);
    return raw;
}

}  // namespace rd
