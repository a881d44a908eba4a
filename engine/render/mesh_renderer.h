#pragma once
// Draws a procedural primitive at its object's transform. Renderers with equal shapes share one
// mesh and are drawn together in one instanced draw call; static ones are merged into a single
// world-space batch (they are expected not to move; moving one rebuilds the batch).
#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace rd {

class MeshRenderer : public Component {
public:
    PrimitiveKind kind = PrimitiveKind::Box;
    Vec3 size{1, 1, 1};  // metres, the primitive's bounding box before the transform's scale
    int segments = 0;    // 0: the kind's default
    int rings = 0;       // 0: the kind's default
    Material material;
    bool castShadow = true;  // a soft blob on the ground under moving objects
    bool isStatic = false;

    template <class V>
    void fields(V& v) {
        v("kind", kind);
        v("size", size);
        v("segments", segments);
        v("rings", rings);
        v("material", material);
        v("castShadow", castShadow);
        v("isStatic", isStatic);
    }

    // The shape alone (white vertices): the material colour is applied per instance.
    PrimitiveDesc shape() const { return {kind, size, segments, rings, Color::white()}; }
};

class World;

// A new root object named `name` at world `position` drawing one coloured primitive.
MeshRenderer* AddPrimitive(World& world, const char* name, PrimitiveKind kind, Vec3 size,
                           Vec3 position, Color color, bool isStatic = false);

}  // namespace rd
