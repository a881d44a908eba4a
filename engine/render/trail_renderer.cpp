#include "engine/render/trail_renderer.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/math/mathf.h"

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
    std::vector<Vec3> left(n), right(n);
    std::vector<Color> colors(n);
    std::vector<float> along(n);
    for (size_t i = 0; i < n; ++i) {
        const Point& p = points_[i];
        Vec3 prev = points_[i > 0 ? i - 1 : i].position;
        Vec3 next = points_[i + 1 < n ? i + 1 : i].position;
        Vec3 tangent = (next - prev).normalized();
        Vec3 side = Vec3::Cross(tangent, (eye - p.position).normalized()).normalized();
        float age = Mathf::Clamp01(static_cast<float>((now - p.born) / time));
        float halfWidth = Mathf::Lerp(startWidth, endWidth, age) * 0.5f;
        left[i] = p.position - side * halfWidth;
        right[i] = p.position + side * halfWidth;
        colors[i] = Tint(Color::Lerp(startColor, endColor, age), material.color);
        along[i] = age;
    }
    int triangles = 0;
    for (size_t i = 0; i + 1 < n; ++i) {
        TrailVertex a{left[i], colors[i], {along[i], 0}}, b{right[i], colors[i], {along[i], 1}};
        TrailVertex c{right[i + 1], colors[i + 1], {along[i + 1], 1}};
        TrailVertex d{left[i + 1], colors[i + 1], {along[i + 1], 0}};
        out.insert(out.end(), {a, b, c, a, c, d});
        triangles += 2;
    }
    return triangles;
}

}  // namespace rd
