// The store's pending-unlock record from arbitrary stored text: never a crash; a refusal leaves
// the record as it was; an accepted one is within its size and writes text that reads back to
// itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/data/fields.h"
#include "game/rewards/store_records.h"

namespace {

void CheckPending(const std::string& text) {
    riderduel::PendingUnlock pending;
    const std::string before = rd::WriteJson(pending);
    const std::string error = riderduel::ParsePendingUnlock(text, pending);
    if (!error.empty()) {
        if (rd::WriteJson(pending) != before) std::abort();
        return;
    }
    if (text.size() > riderduel::kMaxPendingUnlockBytes) std::abort();
    riderduel::PendingUnlock again;
    const std::string written = rd::WriteJson(pending);
    if (!riderduel::ParsePendingUnlock(written, again).empty() || rd::WriteJson(again) != written)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CheckPending(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
