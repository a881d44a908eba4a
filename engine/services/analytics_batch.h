#pragma once
// Events as the collector takes them (`POST /v1/events`): {"events": [{...}, ...]} with the
// install id as "device", the run id as "run" and the event's number in its run as "seq".
// An empty id would be refused: such events go as "unknown" (device) and "none" (run).
#include <string>
#include <vector>

#include "engine/services/analytics.h"

namespace rd {

// The event's own members, `,"kind":…,"action":…,"subject":…,"detail":…,"amount":…`, shared by
// the collector's form and the page's stored ring record.
void AppendEventFields(std::string& out, const AnalyticsEvent& e);
void AppendCollectorEvent(std::string& out, const AnalyticsEvent& e);
std::string CollectorBatchJson(const std::vector<AnalyticsEvent>& events);

}  // namespace rd
