/*
 * Passes game events to an optional sink while keeping the latest in memory, and measures named
 * timers on the real clock. Send stamps each event with the user id held at that moment, so
 * SetCustomId has to come before the first event that should carry it. Initialize only sets a flag
 * and records the call; Send and the timers do not check it.
 */
#include "engine/services/analytics.h"

#include <chrono>
#include <cmath>
#include <random>

#include "engine/core/time.h"

namespace rd {

Analytics& Analytics::Get() {
    static Analytics service;
    return service;
}

std::string Analytics::NewRunId() {
    std::random_device device;
    static const char* hex = "0123456789abcdef";
    std::string id;
    // Each draw gives its low four bits as one hex digit, so the id holds 64 bits.
    for (int i = 0; i < 16; ++i) id += hex[device() & 15];
    return id;
}

void Analytics::SetUpload(const AnalyticsUpload& upload) {
    upload_ = upload;
    calls_.push_back("SetUpload " + upload.collectorUrl + (upload.share ? " share" : " off"));
    if (sink_) sink_->SetUpload(upload_);
}

void Analytics::SetCustomId(const std::string& userId) {
    userId_ = userId;
    calls_.push_back("SetCustomId " + userId);
}

void Analytics::Initialize() {
    initialized_ = true;
    calls_.push_back("Initialize");
}

void Analytics::Send(AnalyticsEvent event) {
    event.userId = userId_;
    event.runId = runId_;
    event.unixTime =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    event.sequence = ++sequence_;
    // The sink has to get the event first: the next line moves its strings away.
    if (sink_) sink_->Append(event);
    recent_.push_back(std::move(event));
}

void Analytics::StartTimer(const std::string& key) {
    calls_.push_back("StartTimer " + key);
    timers_[key] = Timer{Time::realTime, 0, false};
}

void Analytics::PauseTimer(const std::string& key) {
    calls_.push_back("PauseTimer " + key);
    auto it = timers_.find(key);
    if (it == timers_.end() || it->second.paused) return;
    it->second.banked += Time::realTime - it->second.startedAt;
    it->second.paused = true;
}

void Analytics::ResumeTimer(const std::string& key) {
    calls_.push_back("ResumeTimer " + key);
    auto it = timers_.find(key);
    if (it == timers_.end() || !it->second.paused) return;
    it->second.startedAt = Time::realTime;
    it->second.paused = false;
}

long long Analytics::StopTimer(const std::string& key) {
    calls_.push_back("StopTimer " + key);
    auto it = timers_.find(key);
    if (it == timers_.end()) return 0;
    const Timer& t = it->second;
    // Start at 10 s, pause at 12, resume at 20, stop at 21.5: 2 banked + 1.5 running = 3500 ms.
    double seconds = t.banked + (t.paused ? 0 : Time::realTime - t.startedAt);
    timers_.erase(it);
    return static_cast<long long>(std::llround(std::max(0.0, seconds) * 1000));
}

void Analytics::Poll() {
    if (sink_) sink_->Poll();
}

// The assignment overwrites every member, so what must outlive it is copied out first. Numbering
// restarts at 1 under the new run id.
void Analytics::Reset() {
    AnalyticsSink* keep = sink_;
    AnalyticsUpload upload = upload_;
    std::string flag = collectorFlag_;
    *this = Analytics();
    sink_ = keep;
    upload_ = upload;
    collectorFlag_ = flag;
}

}  // namespace rd
