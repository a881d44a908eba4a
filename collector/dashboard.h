#pragma once
// The dashboard page: charts drawn here as SVG, each with its table of the same numbers beneath.
// Every text from the database is escaped (subjects and placements come from devices).
#include <string>

#include "collector/event_store.h"

namespace collector {

// `engine`: "sqlite" or "postgresql"; `now`: seconds since 1970, for the page's time stamp.
std::string RenderDashboard(const DashboardData& data, const std::string& engine, double now);
// The page for a missing (`given` false) or wrong token.
std::string DashboardRefusal(bool given);
// `s` with & < > " ' as character references.
std::string HtmlEscape(const std::string& s);

}  // namespace collector
