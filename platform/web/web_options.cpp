/*
 * Turns a page address's query into an argument list like a command line's. `QueryToArgs` cuts the
 * query into parameters, decodes each one and looks its name up among the page's runner flags and
 * the game's own. Known flags become arguments, unknown names are collected as ignored, and the
 * first malformed parameter ends the work with an error.
 */
#include "platform/web/web_options.h"

namespace rd::web {
namespace {

struct PageFlag {
    std::string name;  // without the dashes
    bool takesValue;
};
// The runner's flags a page can be given. The others name files, windows or frame budgets that
// a page does not have.
const PageFlag kRunnerFlags[] = {
    {"seed", true},
    {"dt", true},
    {"safe-area", true},
    {"collector", true},
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// False on a broken %XX escape.
bool Decode(std::string_view in, std::string& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // An escape cut off by the end of the text gives -1 and fails like a bad digit. "%41"
            // gives 4 * 16 + 1 = 65, 'A'.
            int hi = i + 1 < in.size() ? HexDigit(in[i + 1]) : -1;
            int lo = i + 2 < in.size() ? HexDigit(in[i + 2]) : -1;
            if (hi < 0 || lo < 0) return false;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return true;
}

// The runner's flags are searched first, so they win over a game flag of the same name. Game flags
// are declared with their dashes and take a value when they have a value name.
bool FindFlag(const std::string& name, const std::vector<GameFlag>& gameFlags, PageFlag& out) {
    for (const PageFlag& f : kRunnerFlags) {
        if (name == f.name) {
            out = f;
            return true;
        }
    }
    for (const GameFlag& f : gameFlags) {
        if (f.name == "--" + name) {
            out = {name, !f.valueName.empty()};
            return true;
        }
    }
    return false;
}

}  // namespace

QueryArgs QueryToArgs(std::string_view query, const std::vector<GameFlag>& gameFlags) {
    QueryArgs out;
    while (!query.empty()) {
        size_t amp = query.find('&');
        std::string_view part = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (part.empty()) continue;
        size_t eq = part.find('=');
        bool hasValue = eq != std::string_view::npos;
        std::string name, value;
        // Split before decoding, so an escaped separator stays in the value: "a=x%3Dy" gives
        // "x=y". Without '=', `eq` is npos and the whole part is the name.
        if (!Decode(part.substr(0, eq), name) ||
            (hasValue && !Decode(part.substr(eq + 1), value))) {
            out.error = "the address parameter '" + std::string(part) + "' has a broken %-escape";
            return out;
        }
        PageFlag found;
        if (name.empty() || name[0] == '-' || !FindFlag(name, gameFlags, found)) {
            out.ignored.push_back(name);
            continue;
        }
        if (!found.takesValue) {
            // "duel", "duel=" and "duel=1" all add `--duel`; "duel=0" adds nothing.
            if (value.empty() || value == "1" || value == "true") {
                out.args.push_back("--" + name);
            } else if (value != "0" && value != "false") {
                out.error = "the address parameter '" + name +
                            "' is on or off (nothing, 1, true, 0 or false), got '" + value + "'";
                return out;
            }
            continue;
        }
        out.args.push_back("--" + name);
        // "seed=3" becomes two arguments, `--seed` and `3`; "seed=" still passes an empty one.
        if (hasValue) out.args.push_back(value);  // a missing value is ParseArgs' to name
    }
    return out;
}

}  // namespace rd::web
