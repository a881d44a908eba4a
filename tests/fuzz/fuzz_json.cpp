// The JSON reader on arbitrary bytes: never a crash, an error with a place inside the text, and
// a document that parses writes compact text that parses back to the same document.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/data/json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    rd::JsonParse p = rd::Json::Parse(text);
    if (!p.ok()) {
        if (p.error.offset > size || p.error.message.empty()) std::abort();
        return 0;
    }
    const std::string written = p.value.Write();
    rd::JsonParse again = rd::Json::Parse(written);
    if (!again.ok() || !(again.value == p.value) || again.value.Write() != written) std::abort();
    return 0;
}
