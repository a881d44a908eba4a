/*
 * Builds the collector's JSON by appending to one string: CollectorBatchJson writes the enclosing
 * array and the commas, AppendCollectorEvent one object per event, and AppendEventFields the
 * members in the middle of that object.
 */
#include "engine/services/analytics_batch.h"

#include "engine/data/json.h"

namespace rd {

// The text starts with a comma, so the caller must already have written a member of the object.
void AppendEventFields(std::string& out, const AnalyticsEvent& e) {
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
}

void AppendCollectorEvent(std::string& out, const AnalyticsEvent& e) {
    out += "{\"device\":";
    JsonText::AppendQuoted(out, e.userId.empty() ? "unknown" : e.userId);
    out += ",\"run\":";
    JsonText::AppendQuoted(out, e.runId.empty() ? "none" : e.runId);
    out += ",\"seq\":";
    JsonText::AppendInt(out, e.sequence);
    out += ",\"time\":";
    JsonText::AppendDouble(out, e.unixTime);
    AppendEventFields(out, e);
    out += ",\"durationMs\":";
    // Any negative duration goes out as -1; 0 stays 0.
    JsonText::AppendInt(out, e.durationMs < 0 ? -1 : e.durationMs);
    out += "}";
}

std::string CollectorBatchJson(const std::vector<AnalyticsEvent>& events) {
    std::string out = "{\"events\":[";
    // No events gives {"events":[]}.
    for (size_t i = 0; i < events.size(); ++i) {
        if (i) out += ",";
        AppendCollectorEvent(out, events[i]);
    }
    return out + "]}";
}

}  // namespace rd
