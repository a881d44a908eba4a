/*
 * Creates a named object, places it and attaches a configured `MeshRenderer`; segments, rings and
 * shadow casting keep their defaults, and the returned pointer allows further changes.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/world.h"

namespace rd {

MeshRenderer* AddPrimitive(World& world, const char* name, PrimitiveKind kind, Vec3 size,
                           Vec3 position, Color color, bool isStatic) {
    SceneObject* go = world.CreateObject(name);
    go->transform()->SetPosition(position);
    auto* r = go->AddComponent<MeshRenderer>();
    r->kind = kind;
    r->size = size;
    r->material.color = color;
    r->isStatic = isStatic;
    return r;
}

}  // namespace rd
