// The store's dataset from arbitrary stored text: never a crash; a refusal leaves the dataset
// as it was; an accepted one keeps the limits and writes text that reads back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/data/fields.h"
#include "game/rewards/store_records.h"

namespace {

void CheckDataset(const std::string& text) {
    riderduel::Stores stores;
    stores.categories.resize(1);
    const std::string before = rd::WriteJson(stores);
    const std::string error = riderduel::ParseStoreDocument(text, stores);
    if (!error.empty()) {
        if (rd::WriteJson(stores) != before) std::abort();
        return;
    }
    using Limits = riderduel::StoreLimits;
    if (stores.categories.size() > Limits::kMaxCategories) std::abort();
    for (const riderduel::Category& c : stores.categories) {
        if (c.items.size() > Limits::kMaxItemsPerCategory) std::abort();
        if (c.CategoryName.size() > Limits::kMaxNameBytes) std::abort();
    }
    const std::string written = rd::WriteJson(stores);
    riderduel::Stores again;
    if (!riderduel::ParseStoreDocument(written, again).empty() || rd::WriteJson(again) != written)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckDataset(text);
    return 0;
}
