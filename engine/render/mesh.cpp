/*
 * Turns a `PrimitiveDesc` into a triangle mesh and derives the keys under which equal descriptions
 * share one. `BuildPrimitive` clamps the description, picks a shape function by kind and measures
 * the bounds of the result. The shape functions compute positions and outward normals and pass
 * them to a `Builder`, which appends vertices and settles the winding. They work in half extents,
 * so each solid is centred on the origin. The text key and the numeric id are computed from the
 * description alone, without building anything.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/math/scalar.h"

namespace rd {
namespace {

// Smallest full size per axis, in metres. It also keeps the radii above zero, which the normal
// calculations divide by.
constexpr float kMinSize = 0.001f;
constexpr int kDefaultSegments = 16;
constexpr int kDefaultRings = 8;

// One table serves both directions, name to kind and kind to name, so a new kind needs a single
// row here and a case in `BuildPrimitive`.
struct NamedKind {
    PrimitiveKind kind;
    const char* name;
};
constexpr NamedKind kKinds[] = {
    {PrimitiveKind::Box, "box"},         {PrimitiveKind::Sphere, "sphere"},
    {PrimitiveKind::Capsule, "capsule"}, {PrimitiveKind::Cylinder, "cylinder"},
    {PrimitiveKind::Cone, "cone"},       {PrimitiveKind::Wedge, "wedge"},
    {PrimitiveKind::Plane, "plane"},
};

// Appends to a mesh it does not own, so the mesh must outlive it. Every vertex gets the same
// colour.
class Builder {
public:
    Builder(MeshData& mesh, Color color) : mesh_(mesh), color_(color) {}

    uint32_t Vertex(Vec3 p, Vec3 n) {
        mesh_.vertices.push_back({p, n.normalized(), color_});
        return static_cast<uint32_t>(mesh_.vertices.size() - 1);
    }
    // Orients the triangle so that its face normal agrees with its vertex normals (which are
    // built pointing out of the solid); the winding rule then holds whatever order came in.
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        const auto& v = mesh_.vertices;
        Vec3 face = Vec3::Cross(v[b].position - v[a].position, v[c].position - v[a].position);
        Vec3 outward = v[a].normal + v[b].normal + v[c].normal;
        if (Vec3::Dot(face, outward) < 0) std::swap(b, c);
        mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
    }
    // Corners must go round the face in either direction; a crossed order would make the two
    // triangles overlap instead of sharing the diagonal a-c.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    // A flat face from corner positions in order around it.
    void FlatQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
        // C++ leaves the order of these four calls open, so the vertices may be stored in any
        // order. Each returned index still belongs to its own corner, so the face is the same.
        Quad(Vertex(a, n), Vertex(b, n), Vertex(c, n), Vertex(d, n));
    }
    void FlatTriangle(Vec3 a, Vec3 b, Vec3 c, Vec3 n) {
        Triangle(Vertex(a, n), Vertex(b, n), Vertex(c, n));
    }

private:
    MeshData& mesh_;
    Color color_;
};

// Point on an ellipse of radii (rx, rz) at angle `a` (radians) about +y.
Vec3 Around(float rx, float rz, float a, float y) {
    return {rx * std::cos(a), y, rz * std::sin(a)};
}
// Outward normal of an elliptic cylinder wall at angle `a`.
Vec3 WallNormal(float rx, float rz, float a) {
    // Dividing by the radii gives the ellipse's true normal, not the direction from the centre.
    // With rx = 2, rz = 1 at 45 degrees it is about (0.35, 0.71) before normalising, leaning
    // towards the flatter z side.
    return Vec3{std::cos(a) / rx, 0, std::sin(a) / rz}.normalized();
}

void BuildBox(Builder& b, Vec3 h) {
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            Vec3 n{};
            n[axis] = sign;
            // The other two axes in cyclic order: for axis 1 (y), u is 2 (z) and v is 0 (x). Both
            // signs use the same corner order, and `Triangle` flips the face that comes out
            // inward. Faces share no vertices, which keeps the edges hard: 24 vertices in all.
            int u = (axis + 1) % 3, v = (axis + 2) % 3;
            Vec3 corner[4];
            const float us[4] = {-1, 1, 1, -1}, vs[4] = {-1, -1, 1, 1};
            for (int i = 0; i < 4; ++i) {
                corner[i][axis] = sign * h[axis];
                corner[i][u] = us[i] * h[u];
                corner[i][v] = vs[i] * h[v];
            }
            b.FlatQuad(corner[0], corner[1], corner[2], corner[3], n);
        }
    }
}

// A single face at y = 0 with no underside; `h.y` is not used.
void BuildPlane(Builder& b, Vec3 h) {
    b.FlatQuad({-h.x, 0, -h.z}, {h.x, 0, -h.z}, {h.x, 0, h.z}, {-h.x, 0, h.z}, Vec3::up());
}

void BuildWedge(Builder& b, Vec3 h) {
    // Rises from the front bottom edge (z = -h.z) to the top of the back face (z = +h.z).
    Vec3 fl{-h.x, -h.y, -h.z}, fr{h.x, -h.y, -h.z};
    Vec3 bl{-h.x, -h.y, h.z}, br{h.x, -h.y, h.z};
    Vec3 tl{-h.x, h.y, h.z}, tr{h.x, h.y, h.z};
    b.FlatQuad(fl, fr, br, bl, Vec3::down());
    b.FlatQuad(bl, br, tr, tl, Vec3::forward());
    // The slope runs along (0, 2 * h.y, 2 * h.z), and this normal is perpendicular to it: 4 * h.y
    // * h.z - 4 * h.z * h.y = 0.
    b.FlatQuad(fl, fr, tr, tl, Vec3{0, 2 * h.z, -2 * h.y}.normalized());
    b.FlatTriangle(fl, bl, tl, Vec3::left());
    b.FlatTriangle(fr, br, tr, Vec3::right());
}

// A flat cap of an elliptic ring at height y, facing up (+1) or down (-1).
void Cap(Builder& b, float rx, float rz, float y, float facing, int segments) {
    Vec3 n{0, facing, 0};
    // Caps get their own vertices because their normals differ from the side's at the same
    // positions.
    uint32_t centre = b.Vertex({0, y, 0}, n);
    std::vector<uint32_t> ring;
    for (int i = 0; i < segments; ++i)
        ring.push_back(b.Vertex(Around(rx, rz, 2 * kPi * i / segments, y), n));
    for (int i = 0; i < segments; ++i) b.Triangle(centre, ring[i], ring[(i + 1) % segments]);
}

void BuildCylinder(Builder& b, Vec3 h, int segments) {
    std::vector<uint32_t> bottom, top;
    for (int i = 0; i < segments; ++i) {
        float a = 2 * kPi * i / segments;
        Vec3 n = WallNormal(h.x, h.z, a);
        bottom.push_back(b.Vertex(Around(h.x, h.z, a, -h.y), n));
        top.push_back(b.Vertex(Around(h.x, h.z, a, h.y), n));
    }
    // The modulo joins the last segment to the first, so the seam needs no duplicate vertices.
    for (int i = 0; i < segments; ++i) {
        int j = (i + 1) % segments;
        b.Quad(bottom[i], bottom[j], top[j], top[i]);
    }
    Cap(b, h.x, h.z, h.y, 1, segments);
    Cap(b, h.x, h.z, -h.y, -1, segments);
}

void BuildCone(Builder& b, Vec3 h, int segments) {
    // Apex on top. Each side triangle gets its own apex vertex so its normal leans correctly.
    float slope = h.y * 2;
    for (int i = 0; i < segments; ++i) {
        float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
        float mid = (a0 + a1) / 2;
        // Tilts the wall normal up by the cone's lean. For h = (0.5, 1, 0.5), slope is 2 and r is
        // 0.5, so the normal is 2 outward to 0.5 up, perpendicular to a side that goes 0.5 in over
        // a rise of 2.
        auto sideNormal = [&](float a) {
            Vec3 w = WallNormal(h.x, h.z, a);
            float r = Vec2{h.x * std::cos(a), h.z * std::sin(a)}.magnitude();
            return Vec3{w.x * slope, r, w.z * slope}.normalized();
        };
        uint32_t p0 = b.Vertex(Around(h.x, h.z, a0, -h.y), sideNormal(a0));
        uint32_t p1 = b.Vertex(Around(h.x, h.z, a1, -h.y), sideNormal(a1));
        uint32_t apex = b.Vertex({0, h.y, 0}, sideNormal(mid));
        b.Triangle(p0, p1, apex);
    }
    Cap(b, h.x, h.z, -h.y, -1, segments);
}

// A latitude/longitude solid: spheres (straight = 0) and capsules (a straight wall of
// 2 * straight between the hemispheres). Radii rx, ry, rz of the round parts.
void BuildRound(Builder& b, Vec3 r, float straight, int segments, int rings) {
    struct Latitude {
        float theta;   // from the top pole, radians
        float offset;  // y shift of this ring
    };
    std::vector<Latitude> lats;
    // The poles are left out, since each is a single vertex added below. With 8 rings this gives 7
    // latitudes, or 8 when the equator is doubled.
    for (int i = 1; i < rings; ++i) {
        float theta = kPi * i / rings;
        if (2 * i == rings && straight > 0) {
            // The equator ring is doubled: the band between the copies is the straight wall.
            lats.push_back({theta, straight});
            lats.push_back({theta, -straight});
            continue;
        }
        lats.push_back({theta, 2 * i < rings ? straight : -straight});
    }
    auto point = [&](float theta, float a, float offset) {
        Vec3 unit{std::sin(theta) * std::cos(a), std::cos(theta), std::sin(theta) * std::sin(a)};
        Vec3 p{unit.x * r.x, unit.y * r.y + offset, unit.z * r.z};
        // Normal of the ellipsoid, by the same division as in `WallNormal`; `Vertex` brings it to
        // unit length. The offset does not enter, so both equator copies get the same normals and
        // the wall between them shades straight.
        Vec3 n{unit.x / r.x, unit.y / r.y, unit.z / r.z};
        return std::pair{p, n};
    };
    uint32_t top = b.Vertex({0, r.y + straight, 0}, Vec3::up());
    std::vector<std::vector<uint32_t>> grid;
    for (const Latitude& lat : lats) {
        std::vector<uint32_t> ring;
        for (int s = 0; s < segments; ++s) {
            auto [p, n] = point(lat.theta, 2 * kPi * s / segments, lat.offset);
            ring.push_back(b.Vertex(p, n));
        }
        grid.push_back(std::move(ring));
    }
    uint32_t bottom = b.Vertex({0, -r.y - straight, 0}, Vec3::down());
    for (int s = 0; s < segments; ++s) {
        int t = (s + 1) % segments;
        // `front` and `back` need at least one latitude, hence the minimum of 2 rings. With
        // exactly 2 they are the same ring, unless the equator is doubled.
        b.Triangle(top, grid.front()[s], grid.front()[t]);
        b.Triangle(bottom, grid.back()[s], grid.back()[t]);
        for (size_t k = 0; k + 1 < grid.size(); ++k)
            b.Quad(grid[k][s], grid[k][t], grid[k + 1][t], grid[k + 1][s]);
    }
}

}  // namespace

// The match is exact and case-sensitive; `out` is left untouched when it fails.
bool ParsePrimitiveKind(std::string_view name, PrimitiveKind& out) {
    for (const NamedKind& k : kKinds) {
        if (name == k.name) {
            out = k.kind;
            return true;
        }
    }
    return false;
}

const char* PrimitiveKindName(PrimitiveKind kind) {
    for (const NamedKind& k : kKinds)
        if (k.kind == kind) return k.name;
    return "?";
}

MeshData BuildPrimitive(const PrimitiveDesc& desc) {
    MeshData mesh;
    mesh.name = PrimitiveKey(desc);
    Vec3 h = Vec3::Max(desc.size, Vec3{kMinSize, kMinSize, kMinSize}) * 0.5f;
    // Zero and negative counts take the default, while 1 and 2 are raised to 3.
    int segments = desc.segments > 0 ? std::max(desc.segments, 3) : kDefaultSegments;
    int rings = desc.rings > 0 ? std::max(desc.rings, 2) : kDefaultRings;
    Builder b(mesh, desc.color);
    switch (desc.kind) {
        case PrimitiveKind::Box:
            BuildBox(b, h);
            break;
        case PrimitiveKind::Plane:
            BuildPlane(b, h);
            break;
        case PrimitiveKind::Wedge:
            BuildWedge(b, h);
            break;
        case PrimitiveKind::Cylinder:
            BuildCylinder(b, h, segments);
            break;
        case PrimitiveKind::Cone:
            BuildCone(b, h, segments);
            break;
        case PrimitiveKind::Sphere:
            BuildRound(b, h, 0, segments, rings);
            break;
        case PrimitiveKind::Capsule: {
            // The caps' height is limited by the narrower radius and by half the height. Size (1,
            // 2, 1) gives capY 0.5 and straight 0.5, reaching y = 1 as asked; size (1, 1, 1)
            // leaves no wall and gives a sphere.
            float capY = std::min(std::min(h.x, h.z), h.y);
            // An odd ring count is rounded up, 5 to 6, because only an even one has a latitude on
            // the equator to split for the wall.
            BuildRound(b, {h.x, capY, h.z}, h.y - capY, segments, rings + rings % 2);
            break;
        }
    }
    assert(!mesh.vertices.empty());
    // Measured from the vertices, not taken from the size: a round shape with few segments may not
    // reach its box on every side.
    mesh.boundsMin = mesh.boundsMax = mesh.vertices.front().position;
    for (const MeshVertex& v : mesh.vertices) {
        mesh.boundsMin = Vec3::Min(mesh.boundsMin, v.position);
        mesh.boundsMax = Vec3::Max(mesh.boundsMax, v.position);
    }
    return mesh;
}

std::string PrimitiveKey(const PrimitiveDesc& d) {
    char buf[160];
    // Uses the description as given, before clamping: segments 0 and 16 build the same cylinder
    // but have different keys. The default description gives "box 1,1,1 s0 r0 c1,1,1,1".
    std::snprintf(buf, sizeof buf, "%s %.4g,%.4g,%.4g s%d r%d c%.3g,%.3g,%.3g,%.3g",
                  PrimitiveKindName(d.kind), d.size.x, d.size.y, d.size.z, d.segments, d.rings,
                  d.color.r, d.color.g, d.color.b, d.color.a);
    return buf;
}

PrimitiveId PrimitiveIdOf(const PrimitiveDesc& d) {
    // Rounds to nearest, so 0.2 m gives 2000 even if the product lands slightly below it.
    auto tenthMm = [](float metres) { return static_cast<int>(std::lround(metres * 1e4f)); };
    auto thousandths = [](float c) { return static_cast<int>(std::lround(c * 1e3f)); };
    PrimitiveId id;
    id.kind = static_cast<int>(d.kind);
    id.size[0] = tenthMm(d.size.x);
    id.size[1] = tenthMm(d.size.y);
    id.size[2] = tenthMm(d.size.z);
    id.segments = d.segments;
    id.rings = d.rings;
    id.color[0] = thousandths(d.color.r);
    id.color[1] = thousandths(d.color.g);
    id.color[2] = thousandths(d.color.b);
    id.color[3] = thousandths(d.color.a);
    return id;
}

size_t PrimitiveIdHash::operator()(const PrimitiveId& id) const {
    // FNV-1a over the ten numbers.
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](int v) {
        // The unsigned cast stops a negative number from being sign-extended over the upper 32
        // bits.
        h ^= static_cast<uint32_t>(v);
        h *= 1099511628211ull;
    };
    mix(id.kind);
    for (int v : id.size) mix(v);
    mix(id.segments);
    mix(id.rings);
    for (int v : id.color) mix(v);
    // Folds the high half into the low one, so its bits still count where `size_t` has 32 bits.
    return static_cast<size_t>(h ^ (h >> 32));
}

}  // namespace rd
