#pragma once
// Procedural primitive meshes with vertex colours, built on the CPU (no GL here).
//
// Every primitive is centred on its local origin and fits its `size` box (metres): x width,
// y height, z depth. Triangles are wound so that Cross(b - a, c - a) points out of the solid,
// which reads clockwise on screen in our left-handed space; the renderer culls the other side.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vec.h"

namespace rd {

enum class PrimitiveKind { Box, Sphere, Capsule, Cylinder, Cone, Wedge, Plane };

// "box", "sphere", ... (the names used by documents). Unknown names give false.
bool ParsePrimitiveKind(std::string_view name, PrimitiveKind& out);
const char* PrimitiveKindName(PrimitiveKind kind);

struct MeshVertex {
    Vec3 position;  // metres, object space
    Vec3 normal;    // unit length
    Color color;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle
    Vec3 boundsMin, boundsMax;      // object space
    std::string name;

    size_t triangleCount() const { return indices.size() / 3; }
};

using MeshHandle = std::shared_ptr<const MeshData>;

// What a primitive looks like. Zero-initialised segments mean "the kind's default".
struct PrimitiveDesc {
    PrimitiveKind kind = PrimitiveKind::Box;
    Vec3 size{1, 1, 1};  // metres: the primitive's bounding box
    int segments = 0;    // around the axis for round kinds (default 16, at least 3)
    int rings = 0;       // pole to pole for spheres and capsule caps (default 8, at least 2)
    Color color = Color::white();

    bool operator==(const PrimitiveDesc&) const = default;
};

// Builds the mesh. Sizes are clamped to at least 1 mm so a mesh never degenerates.
MeshData BuildPrimitive(const PrimitiveDesc& desc);

// A stable text key: equal descriptions give equal keys (for sharing one GPU mesh).
std::string PrimitiveKey(const PrimitiveDesc& desc);

// The same description as whole numbers (sizes in 0.1 mm, colour channels in 1/1000), so that
// descriptions a float's last bits apart share one mesh. A map key made without formatting text:
// the renderer looks one up for every drawn object every frame.
struct PrimitiveId {
    int kind = 0;
    int size[3] = {};
    int segments = 0, rings = 0;
    int color[4] = {};
    bool operator==(const PrimitiveId&) const = default;
};
PrimitiveId PrimitiveIdOf(const PrimitiveDesc& desc);
struct PrimitiveIdHash {
    size_t operator()(const PrimitiveId& id) const;
};

}  // namespace rd
