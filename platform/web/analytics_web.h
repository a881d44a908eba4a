#pragma once
// The page's analytics sink: events go to an append-only ring in localStorage under the prefix
// "riderduel.analytics:", apart from the store's items, so a designer can read them from the
// browser's storage panel or with ReadStoredAnalytics.
//   "riderduel.analytics:next"  the count of events ever written (decimal); the ring holds the
//                               last `capacity` of them
//   "riderduel.analytics:<n>"   slot n = sequence % capacity: one event as a JSON object
// Append only queues (the frame never waits on storage); Poll writes what is queued at most once
// a second, and Flush at once (the page calls it when it is hidden). The slot is written before
// the count, so an interrupted write loses at most the oldest event, never a counted one.
// A full quota or a storage that refuses: one warning naming the reason, and from then on the
// events stay in memory only (the last `maxQueued`).
//
// The ring is also the outbox: with a collector (SetUpload, or the page's own origin when the
// collector served the page), the oldest unsent events go out every few seconds and when the page
// is hidden (a keepalive request), by an async fetch between frames; only events the collector
// acknowledged are removed ("riderduel.analytics:sent" counts them). Sharing switched off
// deletes the ring and keeps nothing new.
#include <deque>
#include <string>
#include <vector>

#include "engine/services/analytics.h"

namespace rd::web {

// One event as stored: a JSON object with the event's fields.
std::string AnalyticsEventJson(const AnalyticsEvent& e);

class WebAnalyticsSink final : public AnalyticsSink {
public:
    static constexpr const char* kPrefix = "riderduel.analytics:";

    explicit WebAnalyticsSink(int capacity = 2048, size_t maxQueued = 4096);

    void Append(const AnalyticsEvent& event) override;
    void Poll() override;
    void SetUpload(const AnalyticsUpload& upload) override;
    // Writes every queued event now; false when storage refused (the events stay queued).
    bool Flush();
    // Flush, then offers the outbox with a request that outlives the page (page hidden).
    void SendNow();

    bool storing() const { return storing_; }
    size_t queued() const { return queue_.size(); }
    int capacity() const { return capacity_; }

private:
    int capacity_;
    size_t maxQueued_;
    std::deque<std::string> queue_;
    long long next_ = -1;  // events written so far; -1 until read from storage
    bool storing_ = true;
    double lastFlush_ = 0;  // Time::realTime of the last write
    double lastSend_ = -1e9;
    AnalyticsUpload upload_;
};

// The stored events, oldest first (as JSON objects); empty when there are none or storage
// cannot be read.
std::vector<std::string> ReadStoredAnalytics(int capacity = 2048);

}  // namespace rd::web
