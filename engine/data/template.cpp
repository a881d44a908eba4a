// Building instances: from a parsed template, or by copying a live object tree.
#include "engine/data/template.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

namespace rd {

namespace {

// Turns the ordinal of a Ref field into the object built for its target node. next_ only moves
// forward, so each component needs a new binder. Both vectors are held by reference and must
// outlive it.
class NodeBinder final : public RefBinder {
public:
    NodeBinder(const std::vector<std::pair<size_t, int>>& refs,
               const std::vector<SceneObject*>& made)
        : refs_(refs), made_(made) {}
    SceneObject* Target(size_t ordinal) override {
        // Bindings are sorted by ordinal and the walk asks in ascending order.
        while (next_ < refs_.size() && refs_[next_].first < ordinal) ++next_;
        if (next_ < refs_.size() && refs_[next_].first == ordinal)
            return made_[refs_[next_].second];
        // A Ref field with no stored binding gets no target.
        return nullptr;
    }

private:
    const std::vector<std::pair<size_t, int>>& refs_;
    const std::vector<SceneObject*>& made_;
    size_t next_ = 0;
};

World& WorldFor(Transform* parent) {
    return parent ? parent->sceneObject()->world() : World::Current();
}

// Sets world placement on an already parented root. A value not given leaves that part of the
// local placement as it was.
void Place(SceneObject* root, std::optional<Vec3> position, std::optional<Quat> rotation) {
    Transform* t = root->transform();
    if (position && rotation)
        t->SetPositionAndRotation(*position, *rotation);
    else if (position)
        t->SetPosition(*position);
    else if (rotation)
        t->SetRotation(*rotation);
}

}  // namespace

// Works in two passes, because a reference may lead to a node later in the document: first all
// objects and components are made, then references are bound. The batch stays open across both
// passes and the placement of the roots.
std::vector<SceneObject*> Template::Build(World& world, Transform* parent,
                                          std::optional<Vec3> position,
                                          std::optional<Quat> rotation) const {
    world.BeginBatch();
    std::vector<SceneObject*> made(nodes_.size());
    std::vector<Component*> parts;
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const Node& n = nodes_[i];
        // Nodes are stored with parents before children, so made[n.parent] is already filled in.
        SceneObject* go =
            world.CreateObject(n.name, n.parent < 0 ? parent : made[n.parent]->transform());
        made[i] = go;
        go->tag = n.tag;
        go->layer = n.layer;
        Transform* t = go->transform();
        t->SetLocalPosition(n.position);
        t->SetLocalRotation(n.rotation);
        t->SetLocalScale(n.scale);
        if (!n.active) go->SetActivated(false);
        for (const Part& p : n.parts) {
            std::unique_ptr<Component> c = p.type->make();
            // The pattern is shared by all instances and is only read; each instance gets its own
            // component with the fields copied over.
            p.type->copy(*p.pattern, *c);
            if (!p.enabled) c->SetEnabled(false);
            parts.push_back(go->AddComponent(std::move(c)));
        }
    }
    size_t k = 0;
    for (const Node& n : nodes_)
        for (const Part& p : n.parts) {
            // parts was filled by the same nested loops, so k runs in step with them. The
            // increment has to come before the continue, or a component without references would
            // shift the pairing for all that follow.
            Component* c = parts[k++];
            if (p.refs.empty()) continue;
            NodeBinder binder(p.refs, made);
            p.type->bind(*c, binder);
        }
    std::vector<SceneObject*> roots;
    for (int r : roots_) {
        // Children were placed relative to their parents, so they move along with the root. When
        // there are several roots, each gets the same position and rotation.
        Place(made[r], position, rotation);
        roots.push_back(made[r]);
    }
    world.EndBatch();
    return roots;
}

// Needs a template with at least one root, since front() on an empty vector is undefined. All
// roots are built, but only the first is returned.
SceneObject* CreateInstance(const Template& t, Transform* parent) {
    return t.Build(WorldFor(parent), parent).front();
}

SceneObject* CreateInstance(const Template& t, Vec3 position, Quat rotation, Transform* parent) {
    return t.Build(WorldFor(parent), parent, position, rotation).front();
}

namespace {

// __cxa_demangle returns a malloc'ed buffer, so the text is copied into out before it is freed. If
// demangling fails, the mangled name is used.
std::string TypeName(const Component& c) {
    const char* mangled = typeid(c).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && plain ? plain : mangled;
    std::free(plain);
    return out;
}

// Copies one object and then its children, recording each original and its copy in map and each
// new component in made. References still lead to the originals afterwards; the caller remaps
// them.
SceneObject* CopyTree(const SceneObject* from, Transform* parent, ObjectMap& map,
                      std::vector<std::pair<const ComponentType*, Component*>>& made) {
    World& world = from->world();
    SceneObject* go = world.CreateObject(from->name, parent);
    go->tag = from->tag;
    go->layer = from->layer;
    const Transform* ft = from->transform();
    Transform* t = go->transform();
    t->SetLocalPosition(ft->localPosition());
    t->SetLocalRotation(ft->localRotation());
    t->SetLocalScale(ft->localScale());
    if (!from->activated()) go->SetActivated(false);
    map[from] = go;
    map[ft] = t;
    for (const auto& c : from->components()) {
        // The new object already has its own transform, whose local values were set above, so the
        // original's is not copied as a component.
        if (c.get() == ft || c->destroyRequested()) continue;
        const ComponentType* type = ComponentRegistry::Of(*c);
        if (!type) {
            Log::Error(Str("CreateInstance: a component of type '", TypeName(*c), "' on '",
                           from->name, "' is not registered and is not copied"));
            continue;
        }
        std::unique_ptr<Component> copy = type->make();
        type->copy(*c, *copy);
        if (!c->enabled()) copy->SetEnabled(false);
        Component* added = go->AddComponent(std::move(copy));
        map[c.get()] = added;
        made.emplace_back(type, added);
    }
    for (Transform* child : ft->children())
        if (!child->sceneObject()->destroyRequested()) CopyTree(child->sceneObject(), t, map, made);
    return go;
}

SceneObject* CloneTree(const SceneObject* original, Transform* parent, std::optional<Vec3> position,
                       std::optional<Quat> rotation) {
    if (!original) return nullptr;
    World& world = original->world();
    world.BeginBatch();
    ObjectMap map;
    std::vector<std::pair<const ComponentType*, Component*>> made;
    SceneObject* root = CopyTree(original, parent, map, made);
    // Runs only after the whole tree is copied, because a component may refer to an object or
    // component that is copied after it.
    for (auto& [type, c] : made) type->remap(*c, map);
    // Local values alone would misplace a copy that loses its parent. With the original at local
    // (1, 0, 0) under an unrotated, unscaled parent at (10, 0, 0), the copy would land at (1, 0,
    // 0) and not at (11, 0, 0). Scale stays the local one.
    if (!parent && !position && !rotation) {
        position = original->transform()->position();
        rotation = original->transform()->rotation();
    }
    Place(root, position, rotation);
    world.EndBatch();
    return root;
}

}  // namespace

SceneObject* CreateInstance(const SceneObject* original, Transform* parent) {
    return CloneTree(original, parent, {}, {});
}

SceneObject* CreateInstance(const SceneObject* original, Vec3 position, Quat rotation,
                            Transform* parent) {
    return CloneTree(original, parent, position, rotation);
}

}  // namespace rd
