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
// Schema (PRAGMA user_version 1):
//   events(id INTEGER PRIMARY KEY, time TEXT (UTC, ISO 8601 with milliseconds), user_id TEXT,
//          kind TEXT, action TEXT, subject TEXT, detail TEXT, amount REAL,
//          duration_ms INTEGER (NULL when the event has none), seq INTEGER (order in its run))
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/services/analytics.h"

struct sqlite3;

namespace rd {

struct AnalyticsFileDesc {
    std::string path;
    float flushSeconds = 0.25f;
    float retrySeconds = 1.0f;
    size_t batchSize = 256;
    size_t maxQueued = 10000;
};

class AnalyticsFile : public AnalyticsSink {
public:
    explicit AnalyticsFile(AnalyticsFileDesc desc);
    ~AnalyticsFile() override;
    AnalyticsFile(const AnalyticsFile&) = delete;
    AnalyticsFile& operator=(const AnalyticsFile&) = delete;

    void Append(const AnalyticsEvent& event) override;
    void Poll() override;

    // Waits (up to `seconds` of real time) until everything queued is written; false if not.
    bool Flush(float seconds = 5);
    size_t queued() const;
    size_t dropped() const;
    const std::string& path() const { return desc_.path; }

private:
    void Run();
    bool Write(std::deque<AnalyticsEvent>& batch, std::string& error);
    bool Open(std::string& error);
    void Close();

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
    std::thread writer_;
};

// The analytics sink of a run: next to the store file (`--store PATH`), in the data folder when
// the store is the default one, and none (memory only) for `--store :memory:`.
std::unique_ptr<AnalyticsFile> OpenRunAnalytics(const std::string& storePath);

}  // namespace rd
