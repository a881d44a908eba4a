#pragma once
// The local analytics service: the game's events go to a sink (the native platform appends them
// to a SQLite file of their own off the frame; tests and the web keep them in memory), and the
// last ones are kept in `recent()` for inspection.
//
//   Analytics& a = Analytics::Get();
//   a.SetCustomId("device-1");
//   a.Initialize();
//   a.Send({.kind = "progression", .action = "Start", .subject = "7"});
//   a.StartTimer("Get2x"); ... a.PauseTimer("Get2x"); a.ResumeTimer("Get2x"); ...
//   long long ms = a.StopTimer("Get2x");
//
// Timers run on the frame loop's real clock (Time::realTime), so slow motion does not
// stretch them and a paused, unstepped game does not count. Main thread only; a sink does its
// own threading.
#include <map>
#include <string>

#include "engine/services/recent.h"

namespace rd {

struct AnalyticsEvent {
    std::string kind;           // "progression", "ad", "design", "resource", "social"
    std::string action;         // progression status, ad action, resource flow, ...
    std::string subject;        // level, placement or reward id, event id, currency
    std::string detail;         // ad type and ad service, resource item type and id, ...
    double amount = 0;          // resource amount
    long long durationMs = -1;  // an ad view's duration; -1: none
    // Filled in by Send:
    std::string userId;
    std::string runId;       // random, one per run of the game (a collector's key with userId)
    double unixTime = 0;     // seconds since 1970, UTC
    long long sequence = 0;  // 1, 2, ... in the order sent in this run
};

// Where and whether a sink sends its events on (to the collector, `POST /v1/events`).
struct AnalyticsUpload {
    std::string collectorUrl;  // "http://host:port"; empty: nothing is sent
    bool share = true;         // the player's "Share play statistics" switch
};

class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    // A sink that can send: start, change or stop sending. `share` false also deletes what
    // waits to be sent, and events appended from then on are not kept for sending.
    virtual void SetUpload(const AnalyticsUpload&) {}
    // Must return at once (a few microseconds): the write happens elsewhere.
    virtual void Append(const AnalyticsEvent& event) = 0;
    // Main thread, once a frame: lets the sink report (log) what its writer found.
    virtual void Poll() {}
};

class Analytics {
public:
    static Analytics& Get();

    // Not owned; null: events are only kept in `recent()`.
    void SetSink(AnalyticsSink* sink) {
        sink_ = sink;
        if (sink_) sink_->SetUpload(upload_);
    }
    AnalyticsSink* sink() const { return sink_; }

    void SetCustomId(const std::string& userId);
    const std::string& customId() const { return userId_; }
    void Initialize();
    // A random id made when the service is (re)made: 16 hex digits.
    const std::string& runId() const { return runId_; }

    // The collector address given on the command line ("" when none), for the game to weigh
    // against its stored setting.
    void SetCollectorFlag(const std::string& url) { collectorFlag_ = url; }
    const std::string& collectorFlag() const { return collectorFlag_; }
    // Kept and handed to the sink (now and when one is set later).
    void SetUpload(const AnalyticsUpload& upload);
    const AnalyticsUpload& upload() const { return upload_; }

    // Stamps the event with the user id, the time and its sequence number and hands it on.
    void Send(AnalyticsEvent event);

    // Named timers. Starting a running timer starts it again from 0; pausing, resuming or
    // stopping one that does not exist does nothing (stop returns 0).
    void StartTimer(const std::string& key);
    void PauseTimer(const std::string& key);
    void ResumeTimer(const std::string& key);
    long long StopTimer(const std::string& key);
    bool HasTimer(const std::string& key) const { return timers_.count(key) > 0; }

    void Poll();

    const Recent<AnalyticsEvent, 512>& recent() const { return recent_; }
    // Every call by name, oldest first ("SetCustomId", "Initialize", "StartTimer Get2x", ...).
    const Recent<std::string>& calls() const { return calls_; }
    // Forgets ids, timers and what was recorded (a new run id); keeps the sink, the upload
    // setting and the collector flag.
    void Reset();

private:
    struct Timer {
        double startedAt = 0;  // Time::realTime when it last ran on
        double banked = 0;     // seconds run before the last pause
        bool paused = false;
    };
    AnalyticsSink* sink_ = nullptr;
    std::string userId_;
    std::string runId_ = NewRunId();
    std::string collectorFlag_;
    AnalyticsUpload upload_;
    static std::string NewRunId();
    bool initialized_ = false;
    long long sequence_ = 0;
    std::map<std::string, Timer> timers_;
    Recent<AnalyticsEvent, 512> recent_;
    Recent<std::string> calls_;
};

}  // namespace rd
