#pragma once
// A picture for an Image: a texture and the part of it to show.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/screen.h"
#include "engine/render/texture.h"

namespace rd {

struct Sprite {
    TextureHandle texture;  // null: no picture (a plain colour quad)
    // Part of the texture, 0..1, v = 0 at the top row.
    Rect uv{0, 0, 1, 1};
    std::string name;

    explicit operator bool() const { return texture != nullptr; }
    // Pixel size of the shown part (0 without a texture).
    float pixelWidth() const { return texture ? uv.width * texture->width : 0; }
    float pixelHeight() const { return texture ? uv.height * texture->height : 0; }

    // Decodes PNG (or any format stb_image reads) bytes. On failure returns an empty sprite and
    // sets `error` to a message naming `name`.
    static Sprite FromImageBytes(const uint8_t* bytes, size_t size, const std::string& name,
                                 std::string& error);
    // A sprite over raw RGBA pixels (width * height * 4 bytes, first row at the top).
    static Sprite FromPixels(int width, int height, std::vector<uint8_t> rgba,
                             const std::string& name);
};

}  // namespace rd
