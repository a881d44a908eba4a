#pragma once
// Appends UI triangles to a draw list. Points come in a graphic's local space (canvas units) and
// leave through its world matrix as screen pixels; consecutive triangles with the same texture
// share one draw command.
#include "engine/math/mat4.h"
#include "engine/render/ui_draw_list.h"

namespace rd {

class UiMesh {
public:
    explicit UiMesh(UiDrawList& list) : list_(list) {}

    // The world matrix and alpha multiplier of the graphic being built.
    void Begin(const Mat4& localToWorld, float alpha) {
        matrix_ = localToWorld;
        alpha_ = alpha;
    }
    // Adds a vertex and returns its index; use with Triangle() after Use().
    uint32_t Vertex(Vec2 local, Vec2 uv, Color color);
    // Selects the texture of the triangles that follow (null: plain colour).
    void Use(const TextureHandle& texture);
    void Triangle(uint32_t a, uint32_t b, uint32_t c);
    // Corners counter-clockwise from bottom-left, with their uvs.
    void Quad(const Vec2 pos[4], const Vec2 uv[4], Color color, const TextureHandle& texture);

    UiDrawList& list() { return list_; }

private:
    UiDrawList& list_;
    Mat4 matrix_;
    float alpha_ = 1;
};

}  // namespace rd
