#include "platform/web/analytics_web.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/data/json.h"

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
// clang-format on

namespace rd::web {
namespace {

// Writes done in one Poll are batched: at most one batch a second.
constexpr double kFlushSeconds = 1.0;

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
    out += ",\"kind\":";
    JsonText::AppendQuoted(out, e.kind);
    out += ",\"action\":";
    JsonText::AppendQuoted(out, e.action);
    out += ",\"subject\":";
    JsonText::AppendQuoted(out, e.subject);
    out += ",\"detail\":";
    JsonText::AppendQuoted(out, e.detail);
    out += ",\"amount\":";
    JsonText::AppendDouble(out, e.amount);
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
    queue_.push_back(AnalyticsEventJson(event));
    // Only while storage refuses can the queue grow past a second's events: keep the newest.
    while (queue_.size() > maxQueued_) queue_.pop_front();
}

void WebAnalyticsSink::Poll() {
    if (!storing_ || queue_.empty()) return;
    if (Time::realTime - lastFlush_ < kFlushSeconds) return;
    Flush();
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
