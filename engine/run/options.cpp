/*
 * Turns command-line arguments into RunOptions, checking each value as it is read, and builds the
 * matching help text. ParseArgs walks the arguments once, tries the built-in options before the
 * game's own flags, and stops at the first error with a message for the user. The small parsers
 * accept a text only as a whole and leave their outputs alone on failure. The safe area is checked
 * last, because it depends on the final window size.
 */
#include "engine/run/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

namespace rd {

namespace {

bool ParseInt(const std::string& s, long long& out) {
    // An empty text has to be refused here: strtoll would return 0 with end at the terminator,
    // which looks like success.
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    // errno catches numbers too large for long long, and the end test catches trailing text, so
    // "12x" fails. Leading spaces and a sign pass, which is why callers test the range themselves.
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}

bool ParseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(s.c_str(), &end);
    // strtod also reads words such as "inf" and "nan" without an error, so those are refused
    // separately.
    if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool ParseSize(const std::string& s, int& w, int& h) {
    // Splits at the first 'x'. In "720x1280x2" the second part is "1280x2", which ParseInt
    // refuses.
    size_t x = s.find('x');
    if (x == std::string::npos) return false;
    long long a, b;
    if (!ParseInt(s.substr(0, x), a) || !ParseInt(s.substr(x + 1), b)) return false;
    // The range also makes the casts to int below lossless.
    if (a < 64 || b < 64 || a > 16384 || b > 16384) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

ParseResult Fail(std::string msg) {
    return {false, std::move(msg)};
}

// Returns a pointer into the caller's vector, valid while that vector is unchanged, or null for an
// unknown name. With duplicate names the first one wins.
const GameFlag* FindFlag(const std::vector<GameFlag>& flags, const std::string& name) {
    for (const GameFlag& f : flags)
        if (f.name == name) return &f;
    return nullptr;
}

}  // namespace

bool ParseSafeArea(const std::string& text, int width, int height, Rect& out, std::string& error) {
    double v[4];
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        // The first three numbers must end at a comma and the fourth takes all the rest. Too few
        // numbers fail on the missing comma; with five, as in "0,0,10,10,5", the last piece is
        // "10,5" and does not parse.
        size_t comma = i < 3 ? text.find(',', start) : text.size();
        if (comma == std::string::npos || !ParseDouble(text.substr(start, comma - start), v[i])) {
            error = "--safe-area needs X,Y,W,H in pixels, got '" + text + "'";
            return false;
        }
        start = comma + 1;
    }
    // In a 720x1280 window "0,60,720,1200" fits, as 60 + 1200 = 1260, while "0,100,720,1200"
    // reaches 1300 and is refused. Touching the edge is allowed.
    if (v[0] < 0 || v[1] < 0 || v[2] <= 0 || v[3] <= 0 || v[0] + v[2] > width ||
        v[1] + v[3] > height) {
        error = "--safe-area '" + text + "' must be a non-empty rectangle inside the " +
                std::to_string(width) + "x" + std::to_string(height) + " window";
        return false;
    }
    out = {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]),
           static_cast<float>(v[3])};
    return true;
}

std::string GameFlagValues::Value(const std::string& name, const std::string& fallback) const {
    // A flag stored with an empty value yields that empty string; the fallback is for flags that
    // were not stored at all.
    auto it = values_.find(name);
    return it == values_.end() ? fallback : it->second;
}

namespace {

// "  --name VALUE" padded to the help column, as the runner's own lines are.
std::string UsageLine(const std::string& flag, const std::string& help) {
    constexpr size_t kHelpColumn = 22;
    std::string line = "  " + flag;
    // "  --frames N" is 12 characters and gets 10 spaces. A flag that reaches or passes the column
    // still gets one space, so it does not run into its help.
    line += line.size() < kHelpColumn ? std::string(kHelpColumn - line.size(), ' ') : " ";
    return line + help + "\n";
}

}  // namespace

// Accepts the word "none" or an http or https address with something after the scheme. The scheme
// is matched in lower case.
bool ValidCollectorUrl(const std::string& url) {
    if (url == "none") return true;
    if (url.size() > 256) return false;
    std::string rest;
    if (url.starts_with("http://"))
        rest = url.substr(7);
    else if (url.starts_with("https://"))
        rest = url.substr(8);
    else
        return false;
    if (rest.empty() || rest[0] == '/') return false;
    // Reading the bytes as unsigned matters: as negative chars, those above 0x7f would count as
    // below a space and be refused.
    for (unsigned char c : rest)
        if (c <= ' ' || c == 0x7f || c == '"' || c == '\\' || c == '<' || c == '>') return false;
    return true;
}

std::string UsageText(const std::vector<GameFlag>& gameFlags) {
    std::string text =
        "usage: riderduel [options]\n"
        "  --headless          no window and no sound (same game, same frame order)\n"
        "  --frames N          stop after N frames\n"
        "  --dt S              fixed frame step in seconds (deterministic runs)\n"
        "  --seed N            seed of the shared random source\n"
        "  --store PATH        the persistent store file (':memory:' keeps nothing)\n"
        "  --log PATH          also write the log to PATH\n"
        "  --size WxH          window size in pixels (default 720x1280)\n"
        "  --script FILE       run an automation script through the input path\n"
        "  --screenshot PATH   write a PNG of the last frame\n"
        "  --shots DIR         the folder of a script's relative screenshot paths\n"
        "                      (default: the executable's folder)\n"
        "  --assets DIR        the assets root (default: next to the executable)\n"
        "  --safe-area X,Y,W,H simulate a safe area in pixels\n"
        "  --collector URL     send analytics to this collector (kept; 'none' stops)\n";
    // A flag with no value name is a switch, so its name is shown alone.
    for (const GameFlag& f : gameFlags)
        text += UsageLine(f.valueName.empty() ? f.name : f.name + " " + f.valueName, f.help);
    return text + "  --help              this text\n";
}

// Options are written into o as they are read, so after a failure it may hold those that came
// before the bad one.
ParseResult ParseArgs(const std::vector<std::string>& args, RunOptions& o,
                      const std::vector<GameFlag>& gameFlags) {
    std::set<std::string> seen;
    std::map<std::string, std::string> groupTaken;  // group -> the flag that took it
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A flag given twice is refused: which of the two was meant cannot be known.
        const std::string name = a == "-h" ? "--help" : a;
        // Option values do not pass through this test, since reading one moves i past it. Mapping
        // -h to --help makes the two spellings count as one flag.
        if (name.rfind("--", 0) == 0 && !seen.insert(name).second)
            return Fail(name + " is given twice");
        if (const GameFlag* flag = FindFlag(gameFlags, a); flag && !flag->group.empty()) {
            // The first flag of a group claims it, and a later one finds that claim, so the
            // message can name both.
            auto [it, fresh] = groupTaken.emplace(flag->group, a);
            if (!fresh) return Fail(it->second + " and " + a + " cannot be used together");
        }
        // Moves i onto the next argument and takes it as it stands, even if it starts with dashes.
        // When nothing follows, v stays empty and the error message quotes ''.
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) return false;
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--frames") {
            long long n;
            if (!value(v) || !ParseInt(v, n) || n < 0)
                return Fail("--frames needs a whole number of frames >= 0, got '" + v + "'");
            o.frames = n;
        } else if (a == "--dt") {
            double d;
            // Zero is excluded and one second is included: "0" fails, "1" passes.
            if (!value(v) || !ParseDouble(v, d) || d <= 0 || d > 1)
                return Fail("--dt needs seconds in (0, 1], got '" + v + "'");
            o.dt = d;
        } else if (a == "--seed") {
            long long n;
            if (!value(v) || !ParseInt(v, n) || n < 0)
                return Fail("--seed needs a whole number >= 0, got '" + v + "'");
            // n is not negative here, so the cast keeps its value.
            o.seed = static_cast<unsigned long long>(n);
        } else if (a == "--store") {
            if (!value(v) || v.empty()) return Fail("--store needs a path");
            o.storePath = v;
        } else if (a == "--log") {
            if (!value(v) || v.empty()) return Fail("--log needs a path");
            o.logPath = v;
        } else if (a == "--size") {
            // Writes straight into o, which is fine because ParseSize sets width and height only
            // when both are valid.
            if (!value(v) || !ParseSize(v, o.width, o.height))
                return Fail("--size needs WxH in pixels (64..16384), got '" + v + "'");
        } else if (a == "--script") {
            if (!value(v) || v.empty()) return Fail("--script needs a file");
            o.scriptPath = v;
        } else if (a == "--screenshot") {
            if (!value(v) || v.empty()) return Fail("--screenshot needs a path");
            o.screenshotPath = v;
        } else if (a == "--shots") {
            if (!value(v) || v.empty()) return Fail("--shots needs a folder");
            o.shotsDir = v;
        } else if (a == "--assets") {
            if (!value(v) || v.empty()) return Fail("--assets needs a folder");
            o.assetsDir = v;
        } else if (a == "--collector") {
            if (!value(v) || !ValidCollectorUrl(v))
                return Fail("--collector needs http://host[:port] or 'none', got '" + v + "'");
            o.collectorUrl = v;
        } else if (a == "--safe-area") {
            if (!value(v) || v.empty()) return Fail("--safe-area needs X,Y,W,H");
            // Kept as text for now; the rectangle is checked once the window size is final.
            o.safeArea = v;
        } else if (const GameFlag* flag = FindFlag(gameFlags, a)) {
            if (flag->valueName.empty()) {
                // For a switch, being stored is the information, so its value is empty.
                o.game.Set(a, "");
                continue;
            }
            if (!value(v)) return Fail(a + " needs " + flag->valueName);
            // The check returns its complaint as text, and an empty text means the value is
            // accepted. A flag without a check takes any value.
            std::string problem = flag->check ? flag->check(v) : std::string();
            if (!problem.empty()) return Fail(problem);
            o.game.Set(a, v);
        } else {
            return Fail("unknown option '" + a + "'");
        }
    }
    // Checked after the loop: --size may come after --safe-area.
    Rect area;
    std::string error;
    // Run for its verdict alone: area is dropped, and o keeps the text. Without --size, the width
    // and height that o came in with are the limits.
    if (!o.safeArea.empty() && !ParseSafeArea(o.safeArea, o.width, o.height, area, error))
        return Fail(error);
    return {};
}

}  // namespace rd
