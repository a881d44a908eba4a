#pragma once
// A batch of analytics events as a device posts it, read and checked in full before anything of
// it is stored:
//
//   {"events": [{"device": "d-3f2a", "run": "r-91c0", "seq": 1, "time": 1767312000.25,
//                "kind": "progression", "action": "Start", "subject": "3",
//                "detail": "", "amount": 0, "durationMs": -1}, ...]}
//
// `device` is the random install id, `run` a random id of one run of the game on that install,
// `seq` the event's number in its run (1, 2, ...): the three name an event across retries.
// All events of a batch come from one device. `detail`, `amount` and `durationMs` may be left
// out (empty, 0, none). Any other member, a wrong type, a string over kMaxText bytes or with
// control characters, an unknown kind or action, a time outside the window or a second device
// refuses the whole batch with one line naming the event and the member.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace collector {

constexpr size_t kMaxBatchBytes = 1 << 20;
constexpr size_t kMaxBatchEvents = 1000;
constexpr size_t kMaxText = 256;
constexpr size_t kMaxIdLength = 64;
// Events may wait on a device that plays offline for a long time; clocks drift a little ahead.
constexpr double kMaxEventAgeSeconds = 400.0 * 86400;
constexpr double kMaxEventAheadSeconds = 86400;

struct CollectedEvent {
    std::string device, run;
    int64_t seq = 0;
    double time = 0;  // seconds since 1970, UTC, as the device saw it
    std::string kind, action, subject, detail;
    double amount = 0;
    int64_t durationMs = -1;  // -1: none
};

struct BatchParse {
    std::vector<CollectedEvent> events;
    std::string error;      // one line; empty when the batch is good
    bool tooLarge = false;  // over kMaxBatchEvents (answered 413)
    bool ok() const { return error.empty(); }
};

// `now`: the collector's clock, seconds since 1970.
BatchParse ParseBatch(std::string_view body, double now);

// The day (UTC, days since 1970) of a time in seconds since 1970.
int64_t DayOf(double unixSeconds);

}  // namespace collector
