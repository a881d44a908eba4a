#include "engine/render/screen_tint.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rd {
namespace {

// Whether indices [at, at + 6) of `list` are two triangles of one colour exactly tiling an
// axis-aligned rectangle that contains the whole drawable. Sets `color` on success.
bool CoversScreen(const UiDrawList& list, uint32_t at, int width, int height, Color& color) {
    if (at + 6 > list.indices.size()) return false;
    uint32_t corners[6];
    for (int k = 0; k < 6; ++k) {
        corners[k] = list.indices[at + k];
        if (corners[k] >= list.vertices.size()) return false;
    }
    const Color c = list.vertices[corners[0]].color;
    constexpr float kFar = std::numeric_limits<float>::infinity();
    float x0 = kFar, y0 = kFar, x1 = -kFar, y1 = -kFar;
    for (uint32_t v : corners) {
        const UiVertex& u = list.vertices[v];
        if (!(u.color == c)) return false;
        x0 = std::min(x0, u.position.x), x1 = std::max(x1, u.position.x);
        y0 = std::min(y0, u.position.y), y1 = std::max(y1, u.position.y);
    }
    if (x0 > 0 || y0 > 0 || x1 < static_cast<float>(width) || y1 < static_cast<float>(height))
        return false;
    // Each triangle on three different corners of the rectangle, and the two leaving out
    // opposite corners: then they are the two halves either side of one diagonal.
    int omitted[2];
    for (int t = 0; t < 2; ++t) {
        unsigned seen = 0;
        for (int k = 0; k < 3; ++k) {
            Vec2 p = list.vertices[corners[t * 3 + k]].position;
            if ((p.x != x0 && p.x != x1) || (p.y != y0 && p.y != y1)) return false;
            seen |= 1u << ((p.x == x1 ? 1 : 0) | (p.y == y1 ? 2 : 0));
        }
        if (__builtin_popcount(seen) != 3) return false;
        omitted[t] = __builtin_ctz(~seen & 15u);
    }
    if ((omitted[0] ^ omitted[1]) != 3) return false;
    color = c;
    return true;
}

}  // namespace

ScreenTint FoldScreenTint(const UiDrawList& list, int width, int height) {
    ScreenTint tint;
    if (width <= 0 || height <= 0) return tint;
    for (const UiDrawCommand& cmd : list.commands) {
        if (cmd.indexCount == 0) continue;
        // A textured or clipped command is not a plain cover.
        if (cmd.texture || cmd.clip) return tint;
        uint32_t used = 0;
        Color c;
        while (used + 6 <= cmd.indexCount &&
               CoversScreen(list, cmd.firstIndex + used, width, height, c)) {
            float a = std::clamp(c.a, 0.0f, 1.0f);
            tint.keep *= 1 - a;
            tint.add = {tint.add.r * (1 - a) + std::clamp(c.r, 0.0f, 1.0f) * a,
                        tint.add.g * (1 - a) + std::clamp(c.g, 0.0f, 1.0f) * a,
                        tint.add.b * (1 - a) + std::clamp(c.b, 0.0f, 1.0f) * a, 0};
            used += 6;
            tint.skippedIndices += 6;
        }
        if (used < cmd.indexCount) return tint;
    }
    return tint;
}

}  // namespace rd
