// The collector's batch reader on arbitrary bytes: never a crash, and either a batch of 1 to
// 1,000 events that all pass the limits, or one line of reason and no events.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "collector/event_batch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view body(reinterpret_cast<const char*>(data), size);
    collector::BatchParse p = collector::ParseBatch(body, 1767312000);
    if (!p.ok()) {
        if (!p.events.empty() || p.error.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    if (p.events.empty() || p.events.size() > collector::kMaxBatchEvents) std::abort();
    for (const collector::CollectedEvent& e : p.events) {
        if (e.device != p.events.front().device || e.seq < 1) std::abort();
        if (e.subject.size() > collector::kMaxText || e.detail.size() > collector::kMaxText)
            std::abort();
        if (e.device.empty() || e.device.size() > collector::kMaxIdLength) std::abort();
    }
    return 0;
}
