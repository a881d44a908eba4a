#pragma once
// CPU-side textures shared by the UI toolkit (sprites, the font atlas) and the renderer, which
// uploads each one when it is first drawn and again whenever its version changes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rd {

struct TextureData {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, first row at the top
    // Or, with rgba empty, a coverage mask: width * height bytes of white's alpha (text).
    std::vector<uint8_t> alpha;
    // When set, the renderer frees the pixels once the GPU holds them (so they are not kept
    // twice) and calls this to have them made again should it need them once more (another GL
    // context). Without it the pixels stay.
    std::function<void(TextureData&)> remake;
    unsigned version = 1;  // bump after changing the pixels
    std::string name;      // for messages
    bool linearFilter = true;
};

using TextureHandle = std::shared_ptr<TextureData>;

}  // namespace rd
