/*
 * Converts a graphic's local points to screen vertices and appends them with their indices, each
 * draw command covering one unbroken run of the index list.
 */
#include "engine/ui/ui_mesh.h"

namespace rd {

uint32_t UiMesh::Vertex(Vec2 local, Vec2 uv, Color color) {
    Vec3 w = matrix_.MultiplyPoint3x4({local.x, local.y, 0});
    color.a *= alpha_;
    list_.vertices.push_back({{w.x, w.y}, uv, color});
    return static_cast<uint32_t>(list_.vertices.size() - 1);
}

void UiMesh::Use(const TextureHandle& texture) {
    auto& cmds = list_.commands;
    // A command with a clip is not extended, so later triangles do not inherit that clip.
    if (!cmds.empty() && cmds.back().texture == texture && !cmds.back().clip) return;
    UiDrawCommand cmd;
    cmd.texture = texture;
    cmd.firstIndex = static_cast<uint32_t>(list_.indices.size());
    cmds.push_back(cmd);
}

void UiMesh::Triangle(uint32_t a, uint32_t b, uint32_t c) {
    list_.indices.push_back(a);
    list_.indices.push_back(b);
    list_.indices.push_back(c);
    // Needs an earlier Use(), because back() on an empty command list is undefined.
    list_.commands.back().indexCount += 3;
}

void UiMesh::Quad(const Vec2 pos[4], const Vec2 uv[4], Color color, const TextureHandle& texture) {
    Use(texture);
    uint32_t i0 = Vertex(pos[0], uv[0], color);
    uint32_t i1 = Vertex(pos[1], uv[1], color);
    uint32_t i2 = Vertex(pos[2], uv[2], color);
    uint32_t i3 = Vertex(pos[3], uv[3], color);
    // Both triangles share the diagonal from corner 0 to corner 2, so four vertices serve six
    // indices.
    Triangle(i0, i1, i2);
    Triangle(i0, i2, i3);
}

}  // namespace rd
