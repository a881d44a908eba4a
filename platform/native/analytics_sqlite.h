#pragma once
// The analytics file: every event the game sends is appended to the table `events` of a SQLite
// file of its own ("analytics.sqlite3" in the data folder), by a writer thread, so a call from
// the game only queues the event (microseconds). The writer commits what has queued every
// `flushSeconds` or as soon as `batchSize` events wait.
//
// A locked or unwritable file: the events stay queued (up to `maxQueued`; beyond that the oldest
// are dropped and counted), the writer tries again every `retrySeconds`, and the main thread logs
// one warning naming the file and why (and one line when writing works again). Closing writes
// what is queued if it can, else logs how many events were lost.
//
// With a collector set (SetUpload), the file is also the outbox: the writer thread sends the
// oldest waiting events in batches of `sendBatch` (every `sendSeconds`, or at once when that many
// wait) and deletes them only once the collector answered 200. Unreachable, 429 or 503: the
// events stay and the writer tries again later (doubling waits from `retrySeconds` up to a
// minute, with jitter, or the Retry-After it was given). A batch the collector refuses (4xx) is
// kept in the file, marked, and not sent again. More than `maxOutbox` waiting: the oldest are
// dropped, with one warning. Sharing switched off: what waits is deleted and nothing new is kept.
//
// Schema (PRAGMA user_version 2):
//   events(id INTEGER PRIMARY KEY, time TEXT (UTC, ISO 8601 with milliseconds), user_id TEXT,
//          kind TEXT, action TEXT, subject TEXT, detail TEXT, amount REAL,
//          duration_ms INTEGER (NULL when the event has none), seq INTEGER (order in its run),
//          run TEXT (the run's random id; NULL in files from before), upload INTEGER (0: waits
//          to be sent or kept when no collector is set, 2: refused by the collector))
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/services/analytics.h"

struct sqlite3;
namespace httplib {
class Client;
}

namespace rd {

struct AnalyticsFileDesc {
    std::string path;
    float flushSeconds = 0.25f;
    float retrySeconds = 1.0f;
    size_t batchSize = 256;
    size_t maxQueued = 10000;
    size_t sendBatch = 100;
    float sendSeconds = 5.0f;
    size_t maxOutbox = 20000;
};

// What the writer thread has sent, for tests and the bench.
struct AnalyticsSendStats {
    size_t batchesSent = 0;    // answered 200
    size_t eventsSent = 0;     // in those batches
    size_t failures = 0;       // unreachable, 429, 5xx
    size_t refused = 0;        // events the collector refused (4xx), kept marked in the file
    size_t outboxDropped = 0;  // oldest events dropped past maxOutbox
};

class AnalyticsFile : public AnalyticsSink {
public:
    explicit AnalyticsFile(AnalyticsFileDesc desc);
    ~AnalyticsFile() override;
    AnalyticsFile(const AnalyticsFile&) = delete;
    AnalyticsFile& operator=(const AnalyticsFile&) = delete;

    void Append(const AnalyticsEvent& event) override;
    void Poll() override;
    void SetUpload(const AnalyticsUpload& upload) override;

    // Waits (up to `seconds` of real time) until everything queued is written; false if not.
    bool Flush(float seconds = 5);
    size_t queued() const;
    size_t dropped() const;
    const std::string& path() const { return desc_.path; }
    AnalyticsSendStats sendStats() const;
    // Events in the file waiting to be sent (writer's count after its last look; -1 unknown).
    long long outbox() const;
    // Waits (up to `seconds`) until the outbox is empty; false if not.
    bool WaitSent(float seconds);

private:
    void Run();
    bool Write(std::deque<AnalyticsEvent>& batch, std::string& error);
    bool Open(std::string& error);
    void Close();
    // Writer thread, unlocked. Sends what waits while the collector takes it.
    void SendWaiting(const AnalyticsUpload& upload, bool now);
    bool SendOnce(const AnalyticsUpload& upload, bool& more);
    void Purge();
    void TrimOutbox();
    void Backoff(double retryAfterSeconds, const std::string& why);

    AnalyticsFileDesc desc_;
    ::sqlite3* db_ = nullptr;  // writer thread only
    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<AnalyticsEvent> queue_;
    size_t writing_ = 0;  // events taken by the writer and not yet committed
    size_t dropped_ = 0;
    bool stop_ = false;
    bool flushNow_ = false;   // Flush asks the writer not to wait for its period
    bool failing_ = false;    // the last write failed
    std::string failure_;     // why, for the main thread's warning
    bool warned_ = false;     // the main thread has said so
    bool recovered_ = false;  // writing works again after a failure
    AnalyticsUpload upload_;  // as last set
    bool purge_ = false;      // sharing was switched off: the writer deletes the outbox
    AnalyticsSendStats stats_;
    long long outbox_ = -1;
    std::string sendWarning_;  // for the main thread, once
    bool trimWarned_ = false;
    // Writer thread only:
    double nextSendAt_ = 0;  // steady seconds; before it nothing is tried
    double lastSendAt_ = -1e9;
    double backoff_ = 0;       // seconds of the last wait after a failure; 0 after a success
    size_t sendBatchNow_ = 0;  // halved on 413
    size_t writtenSinceSend_ = 0;
    bool reachWarned_ = false, badUrlWarned_ = false;
    std::unique_ptr<httplib::Client> client_;
    std::string clientOrigin_;
    std::thread writer_;
};

// The analytics sink of a run: next to the store file (`--store PATH`), in the data folder when
// the store is the default one, and none (memory only) for `--store :memory:`.
std::unique_ptr<AnalyticsFile> OpenRunAnalytics(const std::string& storePath);

}  // namespace rd
