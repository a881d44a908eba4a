// The script parser on arbitrary text: never a crash; a refused script names FILE:LINE and keeps
// no command; an accepted one holds only finite numbers inside the parser's limits.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/run/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    rd::Script script;
    std::string error;
    if (!rd::ParseScript(text, "fuzz.rdscript", script, error)) {
        if (error.rfind("fuzz.rdscript:", 0) != 0 || !script.commands.empty()) std::abort();
        return 0;
    }
    auto bad = [](float v) { return !std::isfinite(v) || std::fabs(v) > 1e6f; };
    for (const rd::ScriptCommand& c : script.commands) {
        if (c.line < 1 || bad(c.seconds) || c.seconds < 0) std::abort();
        if (bad(c.from.x) || bad(c.from.y) || bad(c.to.x) || bad(c.to.y)) std::abort();
    }
    return 0;
}
