#include "engine/render/trail_renderer.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/math/scalar.h"

namespace rd {
namespace {

Color Tint(Color c, Color m) {
    return {c.r * m.r, c.g * m.g, c.b * m.b, c.a * m.a};
}

}  // namespace

void TrailRenderer::Sample(double now) {
    while (!points_.empty() && now - points_.front().born >= time) points_.pop_front();
    if (!emitting) return;
    Vec3 here = transform()->position();
    if (points_.size() >= 2 &&
        Vec3::Distance(points_[points_.size() - 2].position, here) < minVertexDistance) {
        // Too close to the last laid-down point: the head follows the object instead.
        points_.back() = {here, now};
        return;
    }
    points_.push_back({here, now});
}

int TrailRenderer::AppendRibbon(Vec3 eye, double now, std::vector<TrailVertex>& out) const {
    if (points_.size() < 2 || time <= 0) return 0;
    const size_t n = points_.size();
    // Points where the path hardly bends add triangles and nothing to see: keep the ends and
    // every point where the direction since the last kept one turns by more than this.
    constexpr float kMinBendCos = 0.9976f;  // cos 4 degrees
    std::vector<size_t>& kept = keptScratch_;
    kept.clear();
    kept.push_back(0);
    for (size_t i = 1; i + 1 < n; ++i) {
        Vec3 sofar = (points_[i].position - points_[kept.back()].position).normalized();
        Vec3 ahead = (points_[i + 1].position - points_[i].position).normalized();
        if (Vec3::Dot(sofar, ahead) < kMinBendCos) kept.push_back(i);
    }
    kept.push_back(n - 1);

    TrailVertex previousLeft{}, previousRight{};
    int triangles = 0;
    for (size_t k = 0; k < kept.size(); ++k) {
        const Point& p = points_[kept[k]];
        Vec3 prev = points_[kept[k > 0 ? k - 1 : k]].position;
        Vec3 next = points_[kept[k + 1 < kept.size() ? k + 1 : k]].position;
        Vec3 tangent = (next - prev).normalized();
        Vec3 side = Vec3::Cross(tangent, (eye - p.position).normalized()).normalized();
        float age = Clamp01(static_cast<float>((now - p.born) / time));
        float halfWidth = Lerp(startWidth, endWidth, age) * 0.5f;
        Color color = Tint(Color::Lerp(startColor, endColor, age), material.color);
        TrailVertex left{p.position - side * halfWidth, color, {age, 0}};
        TrailVertex right{p.position + side * halfWidth, color, {age, 1}};
        if (k > 0) {
            out.insert(out.end(), {previousLeft, previousRight, right, previousLeft, right, left});
            triangles += 2;
        }
        previousLeft = left;
        previousRight = right;
    }
    return triangles;
}

}  // namespace rd
