// Stored records read from arbitrary text: never a crash; a refused document leaves the record
// as it was; an accepted one writes text that reads back to the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/data/fields.h"
#include "engine/data/fields_read.h"
#include "game/catalogue/level_records.h"
#include "game/shared/player_data.h"

namespace {

template <class T>
void Check(std::string_view text) {
    T record{};
    const std::string before = rd::WriteJson(record);
    rd::ReadResult r = rd::ReadJsonText(text, record, "fuzz");
    const std::string after = rd::WriteJson(record);
    if (!r) {
        if (after != before || r.error.empty()) std::abort();
        return;
    }
    T again{};
    if (!rd::ReadJsonText(after, again, "fuzz") || rd::WriteJson(again) != after) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Check<riderduel::PlayerData>(text);
    Check<riderduel::LevelControl>(text);
    return 0;
}
