// The template parser on arbitrary text, with every engine component registered so their fields
// are read too: never a crash; a refused document says where.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/data/template.h"
#include "engine/register_components.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool registered = [] {
        rd::RegisterEngineComponents();
        return true;
    }();
    (void)registered;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    rd::TemplateParse p = rd::Template::ParseText(text, "fuzz.json");
    if (!p.value && p.error.rfind("fuzz.json", 0) != 0) std::abort();
    return 0;
}
