#pragma once
// A picture for an Image: a texture and the part of it to show.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/screen.h"
#include "engine/data/fields.h"
#include "engine/render/texture.h"

namespace rd {

struct Sprite;
void LoadNamedPicture(Sprite& sprite);

struct Sprite {
    TextureHandle texture;  // null: no picture (a plain colour quad)
    // Part of the texture, 0..1, v = 0 at the top row.
    Rect uv{0, 0, 1, 1};
    std::string name;

    explicit operator bool() const { return texture != nullptr; }

    // In documents a sprite is the asset path of its picture ("Sprites/Loadouts/Axe"), read
    // with the whole texture shown.
    template <class V>
    void fields(V& v) {
        v("name", name);
        if constexpr (std::is_same_v<V, JsonFieldReader<Sprite>>) LoadNamedPicture(*this);
    }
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

// Loads the picture at the asset path `sprite.name` when the sprite has none yet; an empty name
// clears it. A missing or undecodable picture is logged and leaves a plain colour quad.
void LoadNamedPicture(Sprite& sprite);

}  // namespace rd
