/*
 * Turns a string into coloured rectangles by letting stb_easy_font lay it out as quads, then
 * scaling and flipping each one into screen space. The backdrop and the glyphs go into the shared
 * vertex and index lists and are drawn by one command.
 */
#include "platform/shared/debug_text.h"

#include <stb/stb_easy_font.h>

#include <algorithm>
#include <vector>

#include "engine/core/screen.h"

namespace rd {
namespace {

constexpr float kScale = 2;    // font pixels to screen pixels
constexpr float kMargin = 12;  // pixels from the top-left corner
constexpr float kPadding = 8;  // pixels of background around the text

void Rectangle(UiDrawList& out, float x0, float y0, float x1, float y1, Color c) {
    // Taken before the pushes, so indices stay right in a list already in use: with 4 vertices
    // present they are 4, 5, 6, 4, 6, 7.
    uint32_t base = static_cast<uint32_t>(out.vertices.size());
    out.vertices.push_back({{x0, y0}, {0, 0}, c});
    out.vertices.push_back({{x1, y0}, {0, 0}, c});
    out.vertices.push_back({{x1, y1}, {0, 0}, c});
    out.vertices.push_back({{x0, y1}, {0, 0}, c});
    out.indices.insert(out.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

void PaintDebugText(const std::string& text, UiDrawList& out) {
    struct QuadVertex {
        float x, y, z;
        unsigned char color[4];
    };
    // Room for 1000 quads of four vertices; stb drops what does not fit, so very long text is cut
    // short.
    std::vector<QuadVertex> quads(4 * 1000);
    // stb takes a non-const char pointer, hence the copy.
    std::string copy = text;
    int count = stb_easy_font_print(0, 0, copy.data(), nullptr, quads.data(),
                                    static_cast<int>(quads.size() * sizeof(QuadVertex)));
    const float top = static_cast<float>(Screen::height) - kMargin;
    const float width = stb_easy_font_width(copy.data()) * kScale;
    const float height = stb_easy_font_height(copy.data()) * kScale;
    uint32_t first = static_cast<uint32_t>(out.indices.size());
    Rectangle(out, kMargin - kPadding, top - height - kPadding, kMargin + width + kPadding,
              top + kPadding, {0, 0, 0, 0.6f});
    // The font's y grows downwards from the text's top edge.
    for (int q = 0; q < count; ++q) {
        const QuadVertex* v = &quads[static_cast<size_t>(q) * 4];
        float x0 = kMargin + v[0].x * kScale, x1 = kMargin + v[2].x * kScale;
        // With top at 1268, font y 0 and 1 give 1268 and 1266, so min and max below restore the
        // order.
        float y0 = top - v[0].y * kScale, y1 = top - v[2].y * kScale;
        Rectangle(out, std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1),
                  {0.9f, 1.0f, 0.6f, 1});
    }
    UiDrawCommand cmd;
    cmd.firstIndex = first;
    cmd.indexCount = static_cast<uint32_t>(out.indices.size()) - first;
    out.commands.push_back(cmd);
}

}  // namespace rd
