/*
 * Answers the geometric questions of collision for spheres, capsules and boxes: bounds, nearest
 * surface point, overlap, ray hits and contact points. Most pair tests reduce to QueryPoint, which
 * gives a signed distance (negative inside) and an outward normal, because a sphere is a point
 * with a radius and a capsule is a segment with one. Box pairs use separating axes for overlap and
 * corner tests for contacts. The functions keep no state, and contacts go into a caller's array
 * that must have room for them.
 */
#include "engine/physics/shapes.h"

#include <algorithm>
#include <cmath>

namespace rd {
namespace {

constexpr float kTiny = 1e-7f;

Vec3 Abs(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

void BoxAxes(const Shape& s, Vec3 axes[3]) {
    axes[0] = s.rotation * Vec3::right();
    axes[1] = s.rotation * Vec3::up();
    axes[2] = s.rotation * Vec3::forward();
}

// Bits 0, 1 and 2 of the index choose the sign along x, y and z, so corner 5 (binary 101) is +x,
// -y, +z.
void BoxCorners(const Shape& s, Vec3 out[8]) {
    Vec3 ax[3];
    BoxAxes(s, ax);
    for (int i = 0; i < 8; ++i) {
        float sx = (i & 1) ? 1.0f : -1.0f, sy = (i & 2) ? 1.0f : -1.0f, sz = (i & 4) ? 1.0f : -1.0f;
        out[i] = s.center + ax[0] * (sx * s.halfExtents.x) + ax[1] * (sy * s.halfExtents.y) +
                 ax[2] * (sz * s.halfExtents.z);
    }
}

SurfacePoint SphereSurface(Vec3 c, float r, Vec3 p) {
    Vec3 d = p - c;
    float len = d.magnitude();
    // At the exact centre no direction is nearest, so up is used to avoid a division by zero. The
    // distance is then -r.
    Vec3 n = len > kTiny ? d / len : Vec3::up();
    return {c + n * r, n, len - r};
}

// The segment parameter whose point lies nearest to (or deepest inside) a box. The signed
// distance to a convex shape is convex along a line, so a golden-section search converges.
float DeepestOnSegment(const Shape& box, Vec3 a, Vec3 b) {
    float lo = 0, hi = 1;
    constexpr float g = 0.6180340f;
    // The two probes start at 0.382 and 0.618. The golden ratio lets one probe be reused after
    // each cut: if the left one is lower, hi becomes 0.618, the old 0.382 becomes the right probe
    // and only 0.236 needs a new query.
    float x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    float f1 = QueryPoint(box, Vec3::LerpUnclamped(a, b, x1)).distance;
    float f2 = QueryPoint(box, Vec3::LerpUnclamped(a, b, x2)).distance;
    // Each pass keeps 0.618 of the interval, so 24 passes narrow it to about 0.00001 of the
    // segment.
    for (int i = 0; i < 24; ++i) {
        if (f1 < f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - g * (hi - lo);
            f1 = QueryPoint(box, Vec3::LerpUnclamped(a, b, x1)).distance;
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + g * (hi - lo);
            f2 = QueryPoint(box, Vec3::LerpUnclamped(a, b, x2)).distance;
        }
    }
    float t = (lo + hi) * 0.5f;
    // The ends are often the answer (a capsule lying on a face); the search only approaches them.
    float ft = QueryPoint(box, Vec3::LerpUnclamped(a, b, t)).distance;
    float fa = QueryPoint(box, a).distance, fb = QueryPoint(box, b).distance;
    // Ties go to an end, and to a before b, so a segment lying evenly along a face gives 0.
    if (fa <= ft && fa <= fb) return 0;
    if (fb <= ft) return 1;
    return t;
}

// Two boxes are apart exactly when some axis separates their projections. The candidates are the
// three face axes of each box and the nine cross products of their edges. Touching boxes count as
// overlapping.
bool BoxBoxOverlap(const Shape& a, const Shape& b) {
    Vec3 A[3], B[3];
    BoxAxes(a, A);
    BoxAxes(b, B);
    Vec3 d = b.center - a.center;
    auto separated = [&](Vec3 axis) {
        // Parallel edges give a cross product near zero, which separates nothing; the face axes
        // cover that case. The other axes need no normalising, since both sides of the comparison
        // scale with the axis length.
        if (axis.sqrMagnitude() < 1e-10f) return false;
        float ra = a.halfExtents.x * std::fabs(Vec3::Dot(A[0], axis)) +
                   a.halfExtents.y * std::fabs(Vec3::Dot(A[1], axis)) +
                   a.halfExtents.z * std::fabs(Vec3::Dot(A[2], axis));
        float rb = b.halfExtents.x * std::fabs(Vec3::Dot(B[0], axis)) +
                   b.halfExtents.y * std::fabs(Vec3::Dot(B[1], axis)) +
                   b.halfExtents.z * std::fabs(Vec3::Dot(B[2], axis));
        return std::fabs(Vec3::Dot(d, axis)) > ra + rb;
    };
    for (int i = 0; i < 3; ++i)
        if (separated(A[i]) || separated(B[i])) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (separated(Vec3::Cross(A[i], B[j]))) return false;
    return true;
}

// Solves the ray's quadratic with a leading coefficient of 1, so the direction must be unit
// length. Origin 5 metres before the centre and radius 1: bb = -5, cc = 24, disc = 1, so t = 4.
bool RaySphere(Vec3 c, float r, const Ray& ray, float& t, Vec3& n) {
    Vec3 m = ray.origin - c;
    float cc = Vec3::Dot(m, m) - r * r;
    if (cc <= 0) return false;  // starts inside
    float bb = Vec3::Dot(m, ray.direction);
    // The origin is outside here, so a ray heading away from the centre cannot reach the sphere.
    if (bb > 0) return false;
    float disc = bb * bb - cc;
    if (disc < 0) return false;
    t = -bb - std::sqrt(disc);
    n = (ray.GetPoint(t) - c).normalized();
    return true;
}

// Works in the box's own axes, where the box is the overlap of three slabs. The ray is inside the
// box from the latest slab entry (tmin) to the earliest slab exit (tmax), and misses when the
// entry comes after the exit.
bool RayBox(const Shape& s, const Ray& ray, float& t, Vec3& n) {
    Quat inv = Quat::Inverse(s.rotation);
    Vec3 o = inv * (ray.origin - s.center), d = inv * ray.direction;
    float tmin = -kInfinity, tmax = kInfinity;
    int axis = -1;
    float sign = 1;
    for (int i = 0; i < 3; ++i) {
        float h = s.halfExtents[i];
        // A ray parallel to a slab never crosses its faces, so it either misses outright or is not
        // limited by this axis. Skipping it also avoids dividing by nearly zero.
        if (std::fabs(d[i]) < kTiny) {
            if (o[i] < -h || o[i] > h) return false;
            continue;
        }
        float t1 = (-h - o[i]) / d[i], t2 = (h - o[i]) / d[i];
        // The low face is entered first when travelling in the positive direction, so its normal
        // is -1; the swap means the ray comes from the high side. With h = 1, o = -3 and d = 1,
        // entry is at 2, exit at 4 and the normal is -1.
        float s1 = -1;
        if (t1 > t2) {
            std::swap(t1, t2);
            s1 = 1;
        }
        if (t1 > tmin) {
            tmin = t1;
            axis = i;
            sign = s1;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    // An entry at or before zero means the origin is in or on the box, or the box lies behind it.
    if (axis < 0 || tmin <= 0) return false;  // starts inside
    Vec3 local;
    local[axis] = sign;
    t = tmin;
    n = s.rotation * local;
    return true;
}

// Treats the capsule as two end spheres and a cylinder and keeps the nearest entry. A ray that
// starts inside hits nothing, as with the other shapes.
bool RayCapsule(const Shape& s, const Ray& ray, float& t, Vec3& n) {
    if ((ray.origin - ClosestPointOnSegment(s.a, s.b, ray.origin)).sqrMagnitude() <=
        s.radius * s.radius)
        return false;
    bool hit = false;
    float best = kInfinity;
    Vec3 bestN;
    float tt;
    Vec3 nn;
    if (RaySphere(s.a, s.radius, ray, tt, nn) && tt < best) best = tt, bestN = nn, hit = true;
    if (RaySphere(s.b, s.radius, ray, tt, nn) && tt < best) best = tt, bestN = nn, hit = true;
    Vec3 axis = s.b - s.a;
    float len = axis.magnitude();
    if (len > kTiny) {
        Vec3 u = axis / len;
        Vec3 m = ray.origin - s.a;
        // Removing the part along the axis turns the cylinder into a circle, so only sideways
        // motion and offset enter the quadratic.
        Vec3 dp = ray.direction - u * Vec3::Dot(ray.direction, u);
        Vec3 mp = m - u * Vec3::Dot(m, u);
        float qa = Vec3::Dot(dp, dp), qb = 2 * Vec3::Dot(dp, mp);
        float qc = Vec3::Dot(mp, mp) - s.radius * s.radius;
        float disc = qb * qb - 4 * qa * qc;
        // A ray along the axis has almost no sideways motion (qa near 0) and can enter only
        // through an end sphere.
        if (qa > kTiny && disc >= 0) {
            float tc = (-qb - std::sqrt(disc)) / (2 * qa);
            float along = Vec3::Dot(m + ray.direction * tc, u);
            // The quadratic describes an endless cylinder, so the hit must also lie between the
            // two segment ends.
            if (tc > 0 && along >= 0 && along <= len && tc < best) {
                Vec3 p = ray.GetPoint(tc);
                best = tc;
                bestN = (p - (s.a + u * along)).normalized();
                hit = true;
            }
        }
    }
    if (hit) t = best, n = bestN;
    return hit;
}

// The normal points out of b towards the sphere, and the contact is the sphere's deepest point.
// Radius 0.5 with the centre 0.3 from the surface gives a depth of 0.2. Mere touching gives no
// contact, although Overlap counts it.
int SphereAgainst(Vec3 c, float r, const Shape& b, ContactPoint* out) {
    SurfacePoint q = QueryPoint(b, c);
    float depth = r - q.distance;
    if (depth <= 0) return 0;
    out[0] = {c - q.normal * r, q.normal, depth};
    return 1;
}

// Collide's normals point from b towards a. When the helpers run with the shapes swapped, their
// normals must be reversed.
int Flip(int n, ContactPoint* out) {
    for (int i = 0; i < n; ++i) out[i].normal = -out[i].normal;
    return n;
}

// Replaces the capsule by up to three spheres along its segment, so out needs room for three
// contacts. Both ends are tested so that a capsule lying flat rests on two points; against a
// sphere the one nearest point is enough.
int CapsuleAgainst(const Shape& a, const Shape& b, ContactPoint* out) {
    Vec3 centres[3];
    int k = 0;
    if (b.type == ShapeType::Sphere) {
        centres[k++] = ClosestPointOnSegment(a.a, a.b, b.center);
    } else {
        centres[k++] = a.a;
        centres[k++] = a.b;
        Vec3 mid;
        if (b.type == ShapeType::Capsule) {
            Vec3 other;
            ClosestSegmentPoints(a.a, a.b, b.a, b.b, mid, other);
        } else {
            mid = Vec3::LerpUnclamped(a.a, a.b, DeepestOnSegment(b, a.a, a.b));
        }
        // A middle sphere within a quarter radius of an end would nearly repeat that end's
        // contact, so it is dropped.
        float minGap = a.radius * 0.25f;
        if ((mid - a.a).magnitude() > minGap && (mid - a.b).magnitude() > minGap)
            centres[k++] = mid;
    }
    int n = 0;
    for (int i = 0; i < k; ++i) n += SphereAgainst(centres[i], a.radius, b, out + n);
    return n;
}

// Adds one contact for each corner of the first box strictly inside the second, eight at most. The
// flip flag keeps normals pointing the same way whichever box supplies the corners.
int BoxCornersInside(const Shape& corners, const Shape& body, ContactPoint* out, bool flip) {
    Vec3 c[8];
    BoxCorners(corners, c);
    int n = 0;
    for (Vec3 p : c) {
        SurfacePoint q = QueryPoint(body, p);
        if (q.distance >= 0) continue;
        out[n++] = {p, flip ? -q.normal : q.normal, -q.distance};
    }
    return n;
}

}  // namespace

Shape Shape::Sphere(Vec3 c, float r) {
    Shape s;
    s.type = ShapeType::Sphere;
    s.center = c;
    s.radius = r;
    return s;
}

Shape Shape::Capsule(Vec3 a, Vec3 b, float r) {
    Shape s;
    s.type = ShapeType::Capsule;
    s.a = a;
    s.b = b;
    s.center = (a + b) * 0.5f;
    s.radius = r;
    return s;
}

Shape Shape::Box(Vec3 c, Quat rot, Vec3 halfExtents) {
    Shape s;
    s.type = ShapeType::Box;
    s.center = c;
    s.rotation = rot;
    s.halfExtents = halfExtents;
    return s;
}

Aabb Bounds(const Shape& s) {
    switch (s.type) {
        case ShapeType::Sphere: {
            Vec3 r{s.radius, s.radius, s.radius};
            return {s.center - r, s.center + r};
        }
        case ShapeType::Capsule: {
            Vec3 r{s.radius, s.radius, s.radius};
            return {Vec3::Min(s.a, s.b) - r, Vec3::Max(s.a, s.b) + r};
        }
        case ShapeType::Box: {
            Vec3 ax[3];
            BoxAxes(s, ax);
            // Each world extent sums what the three turned axes contribute. A cube with half
            // extents of 1, turned 45 degrees about y, reaches 1.414 along x and z and 1 along y.
            Vec3 e = Abs(ax[0]) * s.halfExtents.x + Abs(ax[1]) * s.halfExtents.y +
                     Abs(ax[2]) * s.halfExtents.z;
            return {s.center - e, s.center + e};
        }
    }
    return {};
}

// Positions turn about the origin of the shape's space before the move, so s must be given
// relative to the body, not in world space.
Shape Transformed(const Shape& s, Vec3 position, Quat rotation) {
    // Only what the type reads is moved (this runs for every moving shape every sub-step).
    Shape o = s;
    o.center = position + rotation * s.center;
    if (s.type == ShapeType::Box) o.rotation = rotation * s.rotation;
    if (s.type == ShapeType::Capsule) {
        o.a = position + rotation * s.a;
        o.b = position + rotation * s.b;
    }
    return o;
}

SurfacePoint QueryPoint(const Shape& s, Vec3 p) {
    switch (s.type) {
        case ShapeType::Sphere:
            return SphereSurface(s.center, s.radius, p);
        case ShapeType::Capsule:
            return SphereSurface(ClosestPointOnSegment(s.a, s.b, p), s.radius, p);
        case ShapeType::Box:
            break;
    }
    // An unturned box (the ground, most level geometry) skips the three rotations: turning by
    // the identity gives back the same vector, so the answer is the same.
    const bool turned = !(s.rotation.x == 0 && s.rotation.y == 0 && s.rotation.z == 0);
    auto toWorld = [&](Vec3 v) { return turned ? s.rotation * v : v; };
    Vec3 local = turned ? Quat::Inverse(s.rotation) * (p - s.center) : p - s.center;
    const Vec3& h = s.halfExtents;
    // The surface counts as inside, so the outside branch has a nonzero offset to divide by.
    bool inside =
        std::fabs(local.x) <= h.x && std::fabs(local.y) <= h.y && std::fabs(local.z) <= h.z;
    if (!inside) {
        // Clamping to the box gives the nearest point on a face, edge or corner, and the normal is
        // the direction from there to p.
        Vec3 q{std::clamp(local.x, -h.x, h.x), std::clamp(local.y, -h.y, h.y),
               std::clamp(local.z, -h.z, h.z)};
        Vec3 diff = local - q;
        float dist = diff.magnitude();
        return {s.center + toWorld(q), toWorld(diff / dist), dist};
    }
    // From inside, the nearest exit is through the face with the smallest gap. Half extents (1, 2,
    // 3) and local point (0.5, 0, 0) leave gaps 0.5, 2 and 3, so the normal is +x and the distance
    // -0.5. Equal gaps keep the earlier axis.
    int axis = 0;
    float best = h.x - std::fabs(local.x);
    for (int i = 1; i < 3; ++i) {
        float gap = h[i] - std::fabs(local[i]);
        if (gap < best) best = gap, axis = i;
    }
    Vec3 n, q = local;
    n[axis] = local[axis] >= 0 ? 1.0f : -1.0f;
    q[axis] = n[axis] * h[axis];
    return {s.center + toWorld(q), toWorld(n), -best};
}

bool Overlap(const Shape& a, const Shape& b) {
    if (a.type == ShapeType::Box && b.type == ShapeType::Box) return BoxBoxOverlap(a, b);
    // With box pairs handled above, b is not a box here, so the swapped call cannot swap back.
    if (a.type == ShapeType::Box) return Overlap(b, a);
    if (a.type == ShapeType::Sphere) return QueryPoint(b, a.center).distance <= a.radius;
    // a is a capsule
    switch (b.type) {
        case ShapeType::Sphere:
            return QueryPoint(a, b.center).distance <= b.radius;
        case ShapeType::Capsule: {
            Vec3 c1, c2;
            // Two capsules overlap when their segments come within the sum of the radii; comparing
            // squares saves a square root.
            ClosestSegmentPoints(a.a, a.b, b.a, b.b, c1, c2);
            float r = a.radius + b.radius;
            return (c1 - c2).sqrMagnitude() <= r * r;
        }
        case ShapeType::Box: {
            Vec3 p = Vec3::LerpUnclamped(a.a, a.b, DeepestOnSegment(b, a.a, a.b));
            return QueryPoint(b, p).distance <= a.radius;
        }
    }
    return false;
}

bool RaycastShape(const Shape& s, const Ray& ray, float maxDistance, float& distance,
                  Vec3& normal) {
    float t = 0;
    Vec3 n;
    bool hit = false;
    switch (s.type) {
        case ShapeType::Sphere:
            hit = RaySphere(s.center, s.radius, ray, t, n);
            break;
        case ShapeType::Capsule:
            hit = RayCapsule(s, ray, t, n);
            break;
        case ShapeType::Box:
            hit = RayBox(s, ray, t, n);
            break;
    }
    // A hit exactly at maxDistance counts. On a miss, distance and normal keep the caller's
    // values.
    if (!hit || t > maxDistance) return false;
    distance = t;
    normal = n;
    return true;
}

// Returns the number of contacts written. Two boxes can give up to 16, eight corners from each, so
// out must hold that many.
int Collide(const Shape& a, const Shape& b, ContactPoint* out) {
    switch (a.type) {
        case ShapeType::Sphere:
            return SphereAgainst(a.center, a.radius, b, out);
        case ShapeType::Capsule:
            return CapsuleAgainst(a, b, out);
        case ShapeType::Box:
            break;
    }
    if (b.type == ShapeType::Sphere) return Flip(SphereAgainst(b.center, b.radius, a, out), out);
    if (b.type == ShapeType::Capsule) return Flip(CapsuleAgainst(b, a, out), out);
    int n = BoxCornersInside(a, b, out, false);
    return n + BoxCornersInside(b, a, out + n, true);
}

// Treats the ground as a level plane with everything below it solid, so normals are simply up. At
// most one contact comes from a sphere, two from a capsule and eight from a box.
int CollideGround(const Shape& a, float height, ContactPoint* out) {
    auto sphere = [&](Vec3 c, float r, ContactPoint* o) {
        // Radius 0.5 with the centre 0.3 above the ground sinks 0.2.
        float depth = r - (c.y - height);
        if (depth <= 0) return 0;
        *o = {{c.x, c.y - r, c.z}, Vec3::up(), depth};
        return 1;
    };
    switch (a.type) {
        case ShapeType::Sphere:
            return sphere(a.center, a.radius, out);
        case ShapeType::Capsule: {
            int n = sphere(a.a, a.radius, out);
            return n + sphere(a.b, a.radius, out + n);
        }
        case ShapeType::Box:
            break;
    }
    Vec3 c[8];
    BoxCorners(a, c);
    int n = 0;
    for (Vec3 p : c)
        if (p.y < height) out[n++] = {p, Vec3::up(), height - p.y};
    return n;
}

Vec3 ClosestPointOnSegment(Vec3 a, Vec3 b, Vec3 p) {
    Vec3 ab = b - a;
    float len2 = ab.sqrMagnitude();
    // A segment this short is treated as a point, which avoids dividing by a length near zero.
    if (len2 < kTiny) return a;
    float t = std::clamp(Vec3::Dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

// Finds s and t, the fractions along each segment where the two come closest. The first branches
// handle segments that have shrunk to a point, where a or e would be a zero divisor.
void ClosestSegmentPoints(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, Vec3& c1, Vec3& c2) {
    Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = Vec3::Dot(d1, d1), e = Vec3::Dot(d2, d2), f = Vec3::Dot(d2, r);
    float s = 0, t = 0;
    if (a <= kTiny && e <= kTiny) {
        c1 = p1;
        c2 = p2;
        return;
    }
    if (a <= kTiny) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        float c = Vec3::Dot(d1, r);
        if (e <= kTiny) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = Vec3::Dot(d1, d2), denom = a * e - b * b;
            // Parallel segments have no single closest pair, so s starts at 0 and t follows from
            // it.
            s = denom > kTiny ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // If t falls off the second segment it is pinned to that end, and s must be worked out
            // again for the pinned point, or the pair would no longer be closest.
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

}  // namespace rd
