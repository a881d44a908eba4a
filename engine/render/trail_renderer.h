#pragma once
// A ribbon left behind a moving object. Points are laid down as the object moves (at most one
// per `minVertexDistance`), live `time` seconds of game time, and the ribbon narrows from
// `startWidth` to `endWidth` and fades from `startColor` to `endColor` from newest to oldest.
// Enabling the component starts a fresh trail.
#include <deque>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"

namespace rd {

struct TrailVertex {
    Vec3 position;  // world metres
    Color color;
    Vec2 uv;  // x along the ribbon (0 newest), y across (0..1)
};

class TrailRenderer : public Component {
public:
    float time = 0.5f;         // seconds of game time a point lives
    float startWidth = 0.15f;  // metres at the object
    float endWidth = 0;        // metres at the oldest point
    Color startColor = Color::white();
    Color endColor{1, 1, 1, 0};
    float minVertexDistance = 0.05f;  // metres between laid-down points
    bool emitting = true;
    Material material;  // multiplies the fade colours

    template <class V>
    void fields(V& v) {
        v("time", time);
        v("startWidth", startWidth);
        v("endWidth", endWidth);
        v("startColor", startColor);
        v("endColor", endColor);
        v("minVertexDistance", minVertexDistance);
        v("emitting", emitting);
        v("material", material);
    }

    void OnEnabled() override { Clear(); }
    void Clear() { points_.clear(); }

    // Lays down the object's current position at game time `now` and drops expired points.
    void Sample(double now);
    // Appends the ribbon as triangles (three vertices each) facing `eye` (world metres).
    // Returns the number of triangles added.
    int AppendRibbon(Vec3 eye, double now, std::vector<TrailVertex>& out) const;
    size_t pointCount() const { return points_.size(); }

private:
    struct Point {
        Vec3 position;
        double born;  // game time
    };
    std::deque<Point> points_;  // oldest first
    mutable std::vector<size_t> keptScratch_;
};

}  // namespace rd
