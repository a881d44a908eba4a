#include "platform/web/analytics_web.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/data/json.h"
#include "engine/services/analytics_batch.h"

// clang-format off
// Writes one item: 0 when it went through, else 1 with the browser's reason kept for
// rd_analytics_error. The browser's exceptions never cross into the game.
EM_JS(int, rd_analytics_set, (const char* key, const char* value), {
    try {
        globalThis.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 0;
    } catch (e) {
        var quota = e && (e.name === "QuotaExceededError" || e.code === 22 || e.code === 1014);
        globalThis.rdAnalyticsError = quota ? "the storage quota is full"
            : ((e && e.name ? e.name + ": " : "") + (e && e.message ? e.message : String(e)));
        return 1;
    }
});

EM_JS(char*, rd_analytics_error, (), {
    var text = globalThis.rdAnalyticsError || "unknown storage error";
    var size = lengthBytesUTF8(text) + 1, p = _malloc(size);
    stringToUTF8(text, p, size);
    return p;
});

// The item under `key` (malloc'd), or null when there is none or storage cannot be read.
EM_JS(char*, rd_analytics_get, (const char* key), {
    try {
        var v = globalThis.localStorage.getItem(UTF8ToString(key));
        if (v === null) return 0;
        var size = lengthBytesUTF8(v) + 1, p = _malloc(size);
        stringToUTF8(v, p, size);
        return p;
    } catch (e) {
        return 0;
    }
});
// The ring as the outbox: sends the oldest unsent events (at most 100) to `url` + "/v1/events"
// and, once the collector answered 200, removes them and moves "sent" on. An empty `url` means
// the page's own origin when the collector served the page (its cookie). Runs between
// frames (requestIdleCallback), or at once with a keepalive request when the page is hidden.
// Failures wait (doubling from 1 s up to a minute, with jitter, or the Retry-After given).
EM_JS(void, rd_analytics_send, (const char* urlText, int keepalive, int capacity), {
    var S = globalThis.rdAnalyticsSender || (globalThis.rdAnalyticsSender =
        {busy: false, nextAt: 0, backoff: 0, sent: 0, failures: 0, warned: {}});
    var warnOnce = function(key, text) {
        if (S.warned[key]) return;
        S.warned[key] = true;
        console.warn(text);
    };
    var base = UTF8ToString(urlText);
    // A page the collector serves carries its cookie: its own origin takes the events.
    if (!base && typeof document !== "undefined" &&
        String(document.cookie).indexOf("riderduel_collector=same-origin") >= 0)
        base = location.origin;
    if (!base) return;
    // The page being hidden is the last chance: it goes even while a send is out or waits (the
    // collector stores an event once however often it comes).
    if (!keepalive && (S.busy || Date.now() < S.nextAt)) return;
    S.busy = true;
    var fail = function(retryAfter) {
        S.failures++;
        S.backoff = S.backoff ? Math.min(60000, S.backoff * 2) : 1000;
        var wait = S.backoff * (0.5 + Math.random());
        var ra = parseInt(retryAfter || "", 10);
        if (ra > 0) wait = Math.max(wait, ra * 1000);
        S.nextAt = Date.now() + wait;
    };
    // Each send's synchronous part (reading the ring, starting the request) is timed for the
    // figures: `runs` keeps [ms, idle ms the browser offered before, idle ms left after].
    var run = function(deadline) {
        var t0 = performance.now();
        var idleBefore = deadline && deadline.timeRemaining ? deadline.timeRemaining() : -1;
        var timed = function() {
            var ms = performance.now() - t0;
            S.longestMs = Math.max(S.longestMs || 0, ms);
            S.runs = S.runs || [];
            if (S.runs.length < 200)
                S.runs.push([ms, idleBefore, deadline && deadline.timeRemaining ?
                             deadline.timeRemaining() : -1]);
        };
        try {
            var P = "riderduel.analytics:", ls = globalThis.localStorage;
            var next = parseInt(ls.getItem(P + "next") || "0", 10) || 0;
            var sent = parseInt(ls.getItem(P + "sent") || "0", 10) || 0;
            var first = Math.max(sent, next - capacity);
            if (first > sent)
                warnOnce("dropped", "analytics: more than " + capacity +
                         " events waited to be sent; the oldest were dropped");
            var items = [], kept = [], n;
            for (n = first; n < next && items.length < 100; n++) {
                var text = ls.getItem(P + (n % capacity));
                if (text === null) continue;
                var e;
                try { e = JSON.parse(text); } catch (x) { continue; }
                items.push({device: e.userId || "unknown", run: e.run || "none", seq: e.sequence,
                            time: e.unixTime, kind: e.kind, action: e.action || "",
                            subject: e.subject || "", detail: e.detail || "",
                            amount: e.amount || 0,
                            durationMs: e.durationMs === undefined ? -1 : e.durationMs});
                kept.push([n, text]);
            }
            var upto = n;
            var acknowledge = function() {
                kept.forEach(function(k) {
                    var key = P + (k[0] % capacity);
                    if (ls.getItem(key) === k[1]) ls.removeItem(key);
                });
                var now = parseInt(ls.getItem(P + "sent") || "0", 10) || 0;
                if (upto > now) ls.setItem(P + "sent", String(upto));
            };
            if (!items.length) {
                acknowledge();
                S.busy = false;
                timed();
                return;
            }
            while (base.length && base.charAt(base.length - 1) === "/") base = base.slice(0, -1);
            fetch(base + "/v1/events", {
                method: "POST", body: JSON.stringify({events: items}), keepalive: !!keepalive,
                // A simple request: no preflight when the collector is on another origin.
                headers: {"Content-Type": "text/plain"}, cache: "no-store", credentials: "omit"
            }).then(function(r) {
                var refused = r.status >= 400 && r.status < 500 && r.status !== 408 &&
                              r.status !== 429;
                if (r.status === 200 || refused) {
                    if (refused)
                        warnOnce("refused", "analytics: the collector refused " + items.length +
                                 " events (" + r.status + "); they are not sent again");
                    acknowledge();
                    S.sent += r.status === 200 ? items.length : 0;
                    S.backoff = 0;
                    S.nextAt = 0;
                } else {
                    fail(r.headers.get("Retry-After"));
                }
            }).catch(function() { fail(null); }).finally(function() { S.busy = false; });
            timed();
        } catch (x) {
            S.busy = false;
        }
    };
    // In the browser's idle time after a frame, so a send never holds the next frame back.
    if (keepalive)
        run(null);
    else if (globalThis.requestIdleCallback)
        requestIdleCallback(run, {timeout: 2000});
    else
        setTimeout(run, 0);
});

// Sharing switched off: every event of the ring goes, sent or not.
EM_JS(void, rd_analytics_clear, (), {
    try {
        var ls = globalThis.localStorage, doomed = [];
        for (var i = 0; i < ls.length; i++) {
            var k = ls.key(i);
            if (k && k.indexOf("riderduel.analytics:") === 0) doomed.push(k);
        }
        doomed.forEach(function(k) { ls.removeItem(k); });
    } catch (e) {
    }
});
// clang-format on

namespace rd::web {
namespace {

// Writes done in one Poll are batched: at most one batch a second.
constexpr double kFlushSeconds = 1.0;
// The outbox is offered to the collector this often (and when the page is hidden).
constexpr double kSendSeconds = 5.0;

std::string Key(const std::string& suffix) {
    return std::string(WebAnalyticsSink::kPrefix) + suffix;
}

// The item under `key`; false when there is none.
bool Get(const std::string& key, std::string& out) {
    char* p = rd_analytics_get(key.c_str());
    if (!p) return false;
    out = p;
    std::free(p);
    return true;
}

long long StoredCount() {
    std::string text;
    if (!Get(Key("next"), text)) return 0;
    char* end = nullptr;
    long long n = std::strtoll(text.c_str(), &end, 10);
    // Edited by hand or cut short: start the ring over rather than write at a wrong place.
    if (end == text.c_str() || *end != 0 || n < 0) {
        Log::Warning(Str("analytics: ", Key("next"), " holds \"", text,
                         "\", not a count; the stored events start over"));
        return 0;
    }
    return n;
}

std::string Reason() {
    char* text = rd_analytics_error();
    std::string s = text ? text : "unknown storage error";
    std::free(text);
    return s;
}

}  // namespace

std::string AnalyticsEventJson(const AnalyticsEvent& e) {
    std::string out = "{\"sequence\":";
    JsonText::AppendInt(out, e.sequence);
    out += ",\"unixTime\":";
    JsonText::AppendDouble(out, e.unixTime);
    out += ",\"userId\":";
    JsonText::AppendQuoted(out, e.userId);
    out += ",\"run\":";
    JsonText::AppendQuoted(out, e.runId);
    AppendEventFields(out, e);
    if (e.durationMs >= 0) {
        out += ",\"durationMs\":";
        JsonText::AppendInt(out, e.durationMs);
    }
    out += "}";
    return out;
}

WebAnalyticsSink::WebAnalyticsSink(int capacity, size_t maxQueued)
    : capacity_(capacity > 0 ? capacity : 1), maxQueued_(maxQueued > 0 ? maxQueued : 1) {}

void WebAnalyticsSink::Append(const AnalyticsEvent& event) {
    if (!upload_.share) return;
    queue_.push_back(AnalyticsEventJson(event));
    // Only while storage refuses can the queue grow past a second's events: keep the newest.
    while (queue_.size() > maxQueued_) queue_.pop_front();
}

void WebAnalyticsSink::Poll() {
    if (upload_.share && Time::realTime - lastSend_ >= kSendSeconds) {
        lastSend_ = Time::realTime;
        rd_analytics_send(upload_.collectorUrl.c_str(), 0, capacity_);
    }
    if (!storing_ || queue_.empty()) return;
    if (Time::realTime - lastFlush_ < kFlushSeconds) return;
    Flush();
}

void WebAnalyticsSink::SetUpload(const AnalyticsUpload& upload) {
    upload_ = upload;
    if (!upload.share) {
        queue_.clear();
        rd_analytics_clear();
        next_ = -1;
    }
}

void WebAnalyticsSink::SendNow() {
    Flush();
    if (upload_.share) rd_analytics_send(upload_.collectorUrl.c_str(), 1, capacity_);
}

bool WebAnalyticsSink::Flush() {
    lastFlush_ = Time::realTime;
    if (!storing_) return false;
    if (next_ < 0) next_ = StoredCount();
    while (!queue_.empty()) {
        long long slot = next_ % capacity_;
        std::string count = std::to_string(next_ + 1);
        if (rd_analytics_set(Key(std::to_string(slot)).c_str(), queue_.front().c_str()) ||
            rd_analytics_set(Key("next").c_str(), count.c_str())) {
            storing_ = false;
            Log::Warning(Str("analytics: the browser's localStorage refused an event (", Reason(),
                             "); events are kept in memory only from now on (the last ", maxQueued_,
                             ")"));
            return false;
        }
        ++next_;
        queue_.pop_front();
    }
    return true;
}

std::vector<std::string> ReadStoredAnalytics(int capacity) {
    std::vector<std::string> out;
    if (capacity <= 0) return out;
    long long next = StoredCount();
    long long first = next > capacity ? next - capacity : 0;
    for (long long n = first; n < next; ++n) {
        std::string item;
        if (Get(Key(std::to_string(n % capacity)), item)) out.push_back(item);
    }
    return out;
}

}  // namespace rd::web
