/*
 * Builds the dashboard page as one HTML string and keeps no state between calls. RenderDashboard
 * writes five sections; in each, a loop over the store's rows fills the chart's categories and
 * series in step, so an index means the same category in both, and collects the table's cells.
 * BarChart turns the series into inline SVG, Table prints the cells and Section wraps the two.
 * Text is escaped in these helpers as it enters the markup, so callers pass it plain and must not
 * escape it first.
 */
#include "collector/dashboard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>

namespace collector {
namespace {

// One colour of bars: values[i] belongs to category i. The colour goes into the markup unescaped,
// so it must be a constant from this code and not text from the database.
struct Series {
    std::string name, color;
    std::vector<double> values;
};

std::string Fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// Takes a share from 0 to 1, not a percentage: 0.375 gives "37.5%".
std::string Percent(double share) {
    return Fixed(share * 100, 1) + "%";
}

// The reverse of DayOf, in UTC: day 31 gives "1970-02-01". gmtime_r fills the caller's own tm, so
// threads do not share a buffer.
std::string DayText(int64_t day) {
    std::time_t t = static_cast<std::time_t>(day * 86400);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
    return buf;
}

// A grouped bar chart: one group per category, one bar per series; the value axis starts at 0.
std::string BarChart(const std::string& label, const std::vector<std::string>& categories,
                     const std::vector<Series>& series, const std::string& unit = "") {
    // Units of the viewBox, which the style scales to the page. The margins leave a plot of 644 by
    // 182. The viewBox text below repeats 720 and 260 and must change with them.
    const double width = 720, height = 260, left = 64, right = 12, top = 34, bottom = 44;
    double maxValue = 0;
    for (const Series& s : series)
        for (double v : s.values) maxValue = std::max(maxValue, v);
    // With no values or only zeros, log10 would give minus infinity, so the axis gets a top of 1.
    if (maxValue <= 0) maxValue = 1;
    // A round top for the axis: 1, 2 or 5 times a power of ten.
    double step = std::pow(10, std::floor(std::log10(maxValue)));
    // For a maximum of 37 the step is 10; 10 and 20 are too low, so the axis ends at 50. The
    // factor 10 serves maxima above five steps: 70 gives 100.
    double axis = step;
    for (double f : {1.0, 2.0, 5.0, 10.0})
        if (step * f >= maxValue) {
            axis = step * f;
            break;
        }
    const double plotW = width - left - right, plotH = height - top - bottom;
    std::string svg = "<svg class=\"chart\" viewBox=\"0 0 720 260\" role=\"img\" aria-label=\"" +
                      HtmlEscape(label) + "\">";
    for (int i = 0; i <= 4; ++i) {
        // SVG's y grows downward: the value 0 lies at y 216 and the top of the axis at y 34.
        double y = top + plotH - plotH * i / 4;
        double v = axis * i / 4;
        svg += "<line x1=\"" + Fixed(left, 0) + "\" x2=\"" + Fixed(width - right, 0) + "\" y1=\"" +
               Fixed(y, 1) + "\" y2=\"" + Fixed(y, 1) + "\" class=\"grid\"/>";
        svg += "<text x=\"" + Fixed(left - 6, 0) + "\" y=\"" + Fixed(y + 4, 1) +
               "\" class=\"tick\" text-anchor=\"end\">" +
               (v == std::floor(v) ? Fixed(v, 0) : Fixed(v, 2)) + unit + "</text>";
    }
    // At least one group, so that an empty chart does not divide by zero.
    const size_t n = std::max<size_t>(categories.size(), 1);
    const double groupW = plotW / double(n);
    // The bars of a group share 80% of its width, which leaves 10% free on either side. With 60
    // days and one series a group is 10.7 units wide and a bar 8.6.
    const double barW = std::max(1.0, groupW * 0.8 / double(std::max<size_t>(series.size(), 1)));
    // Labels would overlap past ~30 groups: every k-th one is written.
    const size_t every = std::max<size_t>(1, (categories.size() + 29) / 30);
    for (size_t c = 0; c < categories.size(); ++c) {
        double gx = left + groupW * double(c) + groupW * 0.1;
        for (size_t k = 0; k < series.size(); ++k) {
            // A series shorter than the categories is drawn as 0 at its end.
            double v = c < series[k].values.size() ? series[k].values[c] : 0;
            double h = plotH * v / axis;
            svg += "<rect x=\"" + Fixed(gx + barW * double(k), 1) + "\" y=\"" +
                   Fixed(top + plotH - h, 1) + "\" width=\"" + Fixed(barW * 0.92, 1) +
                   "\" height=\"" + Fixed(h, 1) + "\" fill=\"" + series[k].color + "\"><title>" +
                   HtmlEscape(categories[c] + " " + series[k].name + ": " + Fixed(v, 1)) +
                   "</title></rect>";
        }
        // Up to 30 categories are all labelled; 31 to 60 get a label on every second one, counted
        // from the first.
        if (c % every == 0)
            svg += "<text x=\"" + Fixed(left + groupW * (double(c) + 0.5), 1) + "\" y=\"" +
                   Fixed(height - bottom + 20, 0) + "\" class=\"tick\" text-anchor=\"middle\">" +
                   HtmlEscape(categories[c].substr(0, 16)) + "</text>";
    }
    // The width of the text is not known here, so the next entry starts after an estimate of 9
    // units a byte plus 28 for the swatch and gaps: "starts" takes 82 units and its neighbour
    // begins at 146.
    double lx = left;
    for (const Series& s : series) {
        svg += "<rect x=\"" + Fixed(lx, 0) + "\" y=\"8\" width=\"14\" height=\"14\" fill=\"" +
               s.color + "\"/><text x=\"" + Fixed(lx + 18, 0) + "\" y=\"20\" class=\"legend\">" +
               HtmlEscape(s.name) + "</text>";
        lx += 28 + 9.0 * double(s.name.size());
    }
    svg += "</svg>";
    return svg;
}

// Rows are not padded, so each needs as many cells as `head`. Without rows, one cell spans the
// columns and says so.
std::string Table(const std::vector<std::string>& head,
                  const std::vector<std::vector<std::string>>& rows) {
    std::string t = "<table><thead><tr>";
    for (const std::string& h : head) t += "<th>" + HtmlEscape(h) + "</th>";
    t += "</tr></thead><tbody>";
    if (rows.empty())
        t += "<tr><td colspan=\"" + std::to_string(head.size()) + "\">no events yet</td></tr>";
    for (const auto& row : rows) {
        t += "<tr>";
        for (const std::string& cell : row) t += "<td>" + HtmlEscape(cell) + "</td>";
        t += "</tr>";
    }
    return t + "</tbody></table>";
}

// Escapes the title but not `id` or `body`: the id must be a plain literal, and the body is markup
// whose texts BarChart and Table have already escaped.
std::string Section(const std::string& id, const std::string& title, const std::string& body) {
    return "<section id=\"" + id + "\"><h2>" + HtmlEscape(title) + "</h2>" + body + "</section>";
}

// The class names here are the ones BarChart and RenderDashboard write, so a rename has to be made
// in both places.
const char* kStyle =
    "body{font-family:system-ui,sans-serif;margin:0 auto;max-width:760px;padding:12px;"
    "color:#1d2433;background:#f6f7fb}h1{font-size:1.4em}h2{font-size:1.1em;margin:1.6em 0 .4em}"
    "section{background:#fff;border-radius:10px;padding:10px 14px;box-shadow:0 1px 3px #0002;"
    "margin-bottom:14px;overflow-x:auto}.chart{width:100%;height:auto}.grid{stroke:#e3e6ee}.tick{"
    "font-size:15px;"
    "fill:#5b6478}.legend{font-size:16px;fill:#1d2433}table{border-collapse:collapse;width:100%;"
    "font-size:13px;margin-top:6px}th,td{text-align:right;padding:3px 6px;border-bottom:1px solid "
    "#e3e6ee}th:first-child,td:first-child{text-align:left}.summary{color:#5b6478}";

const char* kStarts = "#7a8bb0";
const char* kWins = "#2e9e5b";
const char* kFails = "#d9534f";

}  // namespace

// Works in one pass, so the ampersand of a reference it has just written is not escaped again.
// Both quotes are replaced because the result also goes into attribute values such as aria-label.
std::string HtmlEscape(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Fixed text in both cases: the token that was sent is not repeated in the page.
std::string DashboardRefusal(bool given) {
    return std::string(
               "<!doctype html><html><head><meta charset=\"utf-8\"><title>riderduel "
               "analytics</title></head><body><h1>riderduel analytics</h1><p id=\"refused\">") +
           (given ? "That dashboard token is not the right one."
                  : "This dashboard needs its token: open /?token=TOKEN (the collector printed "
                    "it at its first start).") +
           "</p></body></html>";
}

std::string RenderDashboard(const DashboardData& d, const std::string& engine, double now) {
    std::string html =
        "<!doctype html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
        "content=\"width=device-width,initial-scale=1\"><title>riderduel analytics</title><style>";
    html += kStyle;
    std::time_t t = static_cast<std::time_t>(now);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M UTC", &tm);
    html +=
        "</style></head><body><h1>riderduel analytics</h1><p class=\"summary\" id=\"summary\">" +
        std::to_string(d.events) + " events from " + std::to_string(d.devices) + " installs · " +
        HtmlEscape(engine) + " · " + stamp + "</p>";

    {
        std::vector<std::string> cats;
        Series starts{"starts", kStarts, {}}, wins{"wins", kWins, {}}, fails{"fails", kFails, {}};
        std::vector<std::vector<std::string>> rows;
        for (const LevelRow& l : d.levels) {
            cats.push_back(l.level);
            starts.values.push_back(double(l.starts));
            wins.values.push_back(double(l.wins));
            fails.values.push_back(double(l.fails));
            // Starts without a result stay out of the win rate: 10 starts, 3 wins and 1 fail give
            // 75.0%. With no win or fail there is nothing to divide by, and the cell shows a dash.
            double decided = double(l.wins + l.fails);
            rows.push_back({l.level, std::to_string(l.starts), std::to_string(l.wins),
                            std::to_string(l.fails),
                            decided > 0 ? Percent(double(l.wins) / decided) : "-",
                            l.firstWins > 0 ? Fixed(l.meanAttempts, 2) : "-"});
        }
        html += Section(
            "levels", "Levels: starts, wins and fails",
            BarChart("starts, wins and fails per level", cats, {starts, wins, fails}) +
                Table({"level", "starts", "wins", "fails", "win rate", "attempts to first win"},
                      rows));
    }
    {
        std::vector<std::string> cats;
        Series offered{"offered", kStarts, {}}, finished{"watched to the end", kWins, {}},
            skipped{"skipped", "#f0ad4e", {}}, noFill{"no fill", "#9b59b6", {}},
            failed{"failed", kFails, {}};
        std::vector<std::vector<std::string>> rows;
        for (const AdRow& a : d.ads) {
            cats.push_back(a.placement);
            offered.values.push_back(double(a.offered));
            finished.values.push_back(double(a.finished));
            skipped.values.push_back(double(a.skipped));
            noFill.values.push_back(double(a.noFill));
            failed.values.push_back(double(a.failed));
            rows.push_back({a.placement, std::to_string(a.offered), std::to_string(a.finished),
                            std::to_string(a.skipped), std::to_string(a.noFill),
                            std::to_string(a.failed),
                            a.finished > 0 ? Fixed(a.meanViewMs / 1000.0, 1) + " s" : "-"});
        }
        html += Section("ads", "Rewarded videos per placement",
                        BarChart("rewarded videos per placement", cats,
                                 {offered, finished, skipped, noFill, failed}) +
                            Table({"placement", "offered", "watched to the end", "skipped",
                                   "no fill", "failed", "mean viewing time"},
                                  rows));
    }
    {
        std::vector<std::string> cats;
        Series earned{"earned", kWins, {}}, spent{"spent", kFails, {}};
        std::vector<std::vector<std::string>> rows;
        std::map<std::string, size_t> at;
        for (const CoinRow& c : d.coins) {
            // Earning and spending of one item share a category, so their bars stand side by side.
            // TireMoney items go by their bare name; other currencies are put in front of the
            // item.
            std::string key = c.currency == "TireMoney" ? c.item : c.currency + " " + c.item;
            // A new category gets a 0 in both series at once, which keeps them as long as `cats`.
            // The amount is then added to one of them, at the index kept in `at`.
            if (!at.count(key)) {
                at[key] = cats.size();
                cats.push_back(key);
                earned.values.push_back(0);
                spent.values.push_back(0);
            }
            (c.flow == "Source" ? earned : spent).values[at[key]] += c.amount;
            // The table is not merged: an item both earned and spent has two rows here but one
            // category in the chart.
            rows.push_back({c.flow == "Source" ? "earned" : "spent", c.currency, c.item,
                            Fixed(c.amount, 0), std::to_string(c.events)});
        }
        html += Section("coins", "Coins earned and spent",
                        BarChart("coins earned and spent", cats, {earned, spent}) +
                            Table({"flow", "currency", "item", "amount", "events"}, rows));
    }
    {
        std::vector<std::string> cats;
        Series devices{"active installs", kStarts, {}};
        std::vector<std::vector<std::string>> rows;
        for (const DayRow& day : d.days) {
            // Drops the year to fit under a narrow group: 1970-02-01 becomes 02-01.
            cats.push_back(DayText(day.day).substr(5));
            devices.values.push_back(double(day.devices));
            rows.push_back(
                {DayText(day.day), std::to_string(day.devices), std::to_string(day.events)});
        }
        html += Section("days", "Active installs per day (UTC)",
                        BarChart("active installs per day", cats, {devices}) +
                            Table({"day", "active installs", "events"}, rows));
    }
    {
        std::vector<std::string> cats;
        Series share{"share of installs", kWins, {}};
        std::vector<std::vector<std::string>> rows;
        for (const ReachRow& r : d.reach) {
            cats.push_back("level " + std::to_string(r.level));
            // The chart's axis is in percent, so the share is multiplied here, while Percent does
            // its own multiplying for the table.
            share.values.push_back(r.share * 100);
            rows.push_back({std::to_string(r.level), std::to_string(r.devices), Percent(r.share)});
        }
        html += Section("reach", "Installs reaching levels 2, 5, 10 and 24",
                        BarChart("share of installs reaching a level", cats, {share}, "%") +
                            Table({"level", "installs", "share"}, rows));
    }
    return html + "</body></html>";
}

}  // namespace collector
