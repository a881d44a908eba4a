/*
 * Turns encoded image bytes or raw pixels into a Sprite that owns a share of its texture.
 * LoadNamedPicture gets the bytes from Assets and hands them to FromImageBytes, which decodes them
 * and ends in FromPixels. The stb_image code is compiled here as static functions without file
 * access, so it decodes from memory only.
 */
#include "engine/ui/sprite.h"

#include <climits>
#include <memory>

#include "engine/core/log.h"
#include "engine/data/assets.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>

namespace rd {

Sprite Sprite::FromImageBytes(const uint8_t* bytes, size_t size, const std::string& name,
                              std::string& error) {
    if (!bytes || size == 0) {
        error = Str("image '", name, "': no data");
        return {};
    }
    // stb_image takes the length as an int, so a larger size would not survive the cast below.
    if (size > static_cast<size_t>(INT_MAX)) {
        error = Str("image '", name, "': ", size, " bytes is too large");
        return {};
    }
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for RGBA output whatever the file holds, which the w * h * 4 copy relies
    // on.
    stbi_uc* pixels = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &channels, 4);
    if (!pixels) {
        error = Str("image '", name, "': cannot decode (", stbi_failure_reason(), ")");
        return {};
    }
    std::vector<uint8_t> rgba(pixels, pixels + static_cast<size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return FromPixels(w, h, std::move(rgba), name);
}

Sprite Sprite::FromPixels(int width, int height, std::vector<uint8_t> rgba,
                          const std::string& name) {
    auto tex = std::make_shared<TextureData>();
    tex->width = width;
    tex->height = height;
    tex->rgba = std::move(rgba);
    tex->name = name;
    Sprite s;
    s.texture = std::move(tex);
    s.name = name;
    return s;
}

void LoadNamedPicture(Sprite& sprite) {
    if (sprite.name.empty()) {
        sprite.texture = nullptr;
        return;
    }
    // FromPixels stores the name on the texture, so a matching name means the picture is already
    // loaded, while a changed name loads again.
    if (sprite.texture && sprite.texture->name == sprite.name) return;
    std::string error;
    auto asset = Assets::Load(sprite.name, &error);
    if (!asset) return;  // Assets has logged why
    const std::vector<uint8_t>& bytes = asset->bytes();
    Sprite loaded = Sprite::FromImageBytes(bytes.data(), bytes.size(), sprite.name, error);
    if (!loaded) {
        Log::Error(error);
        sprite.texture = nullptr;
        return;
    }
    sprite.texture = std::move(loaded.texture);
    sprite.uv = Rect{0, 0, 1, 1};
}

}  // namespace rd
