#pragma once
// What the UI toolkit hands the renderer each frame: screen-space triangles in pixels (origin
// bottom-left, y up), grouped into commands that share one texture and clip rectangle. Commands
// are drawn in order, so later ones lie on top.
#include <cstdint>
#include <vector>

#include "engine/core/screen.h"
#include "engine/math/vec.h"
#include "engine/render/texture.h"

namespace rd {

struct UiVertex {
    Vec2 position;  // pixels
    Vec2 uv;        // 0..1, v = 0 at the top row of the texture
    Color color;
};

struct UiDrawCommand {
    TextureHandle texture;  // null: plain colour
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    bool clip = false;
    Rect clipRect;  // pixels, used when clip is true
};

struct UiDrawList {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiDrawCommand> commands;
    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
};

}  // namespace rd
