#pragma once
// A small, hand-countable history of two installs, shared by the store, server and dashboard
// tests. What the dashboard must show for it is written out where it is checked.
#include <string>
#include <vector>

#include "collector/event_batch.h"

namespace collector_test {

constexpr double kDay0 = 1767225600;  // 2026-01-01 00:00 UTC

struct SeedLog {
    std::string device, run;
    double time = 0;  // of the last event; each next one comes 5 s later
    int64_t seq = 0;
    std::vector<collector::CollectedEvent> events = {};
    SeedLog& Add(const std::string& kind, const std::string& action, const std::string& subject,
                 const std::string& detail = "", double amount = 0, int64_t durationMs = -1) {
        time += 5;
        events.push_back(
            {device, run, ++seq, time, kind, action, subject, detail, amount, durationMs});
        return *this;
    }
};

// Install A plays on day 0 (and once on day 1); install B on day 1. Subjects are the game's
// level counter (0 is level 1); a win or fail is reported after the counter has moved on, as
// the game does.
inline std::vector<collector::CollectedEvent> SeedA() {
    SeedLog a{"dev-a", "run-1", kDay0 + 3600};
    a.Add("progression", "Start", "0")
        .Add("progression", "Complete", "1")
        .Add("resource", "Source", "TireMoney", "Default level-win", 50)
        .Add("ad", "Show", "Get2x", "RewardedVideo local-rewarded-video", 0, 30000)
        .Add("progression", "Start", "1")
        .Add("progression", "Fail", "1")
        .Add("ad", "FailedShow", "Get2x", "RewardedVideo local-rewarded-video skipped")
        .Add("progression", "Start", "1")
        .Add("progression", "Complete", "2")
        .Add("ad", "FailedShow", "NextLevel", "RewardedVideo local-rewarded-video not-ready")
        .Add("resource", "Sink", "TireMoney", "Default unlock", 20);
    a.time = kDay0 + 86400 + 60;
    a.Add("design", "", "menu:open");
    return a.events;
}

inline std::vector<collector::CollectedEvent> SeedB() {
    SeedLog b{"dev-b", "run-7", kDay0 + 86400 + 7200};
    b.Add("progression", "Start", "0").Add("progression", "Fail", "0");
    b.Add("progression", "Start", "0").Add("progression", "Complete", "1");
    for (int level = 1; level <= 3; ++level)
        b.Add("progression", "Start", std::to_string(level))
            .Add("progression", "Complete", std::to_string(level + 1));
    b.Add("progression", "Start", "4");
    return b.events;
}

inline std::vector<collector::CollectedEvent> Slice(const std::vector<collector::CollectedEvent>& v,
                                                    size_t from, size_t to) {
    return {v.begin() + long(std::min(from, v.size())), v.begin() + long(std::min(to, v.size()))};
}

}  // namespace collector_test
