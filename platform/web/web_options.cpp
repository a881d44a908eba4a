#include "platform/web/web_options.h"

namespace rd::web {
namespace {

struct PageFlag {
    const char* name;
    bool takesValue;
};
// The flags a page can be given. The rest of the desktop's flags name files, windows or frame
// budgets that a page does not have.
constexpr PageFlag kPageFlags[] = {
    {"duel", false},
    {"seed", true},
    {"dt", true},
    {"safe-area", true},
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

const PageFlag* FindFlag(const std::string& name) {
    for (const PageFlag& f : kPageFlags)
        if (name == f.name) return &f;
    return nullptr;
}

}  // namespace

QueryArgs QueryToArgs(std::string_view query) {
    QueryArgs out;
    while (!query.empty()) {
        size_t amp = query.find('&');
        std::string_view part = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (part.empty()) continue;
        size_t eq = part.find('=');
        bool hasValue = eq != std::string_view::npos;
        std::string name, value;
        if (!Decode(part.substr(0, eq), name) ||
            (hasValue && !Decode(part.substr(eq + 1), value))) {
            out.error = "the address parameter '" + std::string(part) + "' has a broken %-escape";
            return out;
        }
        const PageFlag* flag = FindFlag(name);
        if (!flag) {
            out.ignored.push_back(name);
            continue;
        }
        if (!flag->takesValue) {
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
        if (hasValue) out.args.push_back(value);  // a missing value is ParseArgs' to name
    }
    return out;
}

}  // namespace rd::web
