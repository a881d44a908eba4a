// Font files from arbitrary bytes: never a crash or a read past the bytes; a refused file names
// itself in the error; an accepted one has an atlas and a drawable fallback.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/ui/font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    // A small bake keeps each input quick; the checks do not depend on the size.
    auto font = rd::Font::FromBytes(std::vector<uint8_t>(data, data + size), "fuzz.ttf", error, 8);
    if (!font) {
        if (error.find("fuzz.ttf") == std::string::npos) std::abort();
        return 0;
    }
    if (!font->atlas()) std::abort();
    (void)font->MeasureWidth("Ag\xc4\x9f\xd0\x96?", 12);
    return 0;
}
