/*
 * Decides whether a string is an accepted key name, by rule for letters, digits and function keys
 * and by table for the rest. The hint text is built from the same table, so a key added there
 * shows up in both.
 */
#include "engine/input/key_names.h"

#include "engine/core/log.h"

namespace rd {
namespace {

constexpr const char* kNamedKeys[] = {
    "space",     "return", "escape",    "backspace",  "tab",        "left",        "right",
    "up",        "down",   "left ctrl", "right ctrl", "left shift", "right shift", "left alt",
    "right alt", "delete", "insert",    "home",       "end",        "page up",     "page down",
    "enter",     "-",      "=",         ",",          ".",          "/",
};

}  // namespace

bool IsKeyName(std::string_view name) {
    // Upper-case letters fail here, and single signs such as "-" go on to the table.
    if (name.size() == 1 &&
        ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9')))
        return true;
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f') {
        int n = 0;
        for (char c : name.substr(1)) {
            if (c < '0' || c > '9') return false;
            n = n * 10 + (c - '0');
        }
        // The first digit test turns away "f0" and "f01"; "f13" fails the range.
        return name[1] != '0' && n >= 1 && n <= 12;
    }
    for (const char* k : kNamedKeys)
        if (name == k) return true;
    return false;
}

std::string KeyNamesHint() {
    std::string hint = "a..z, 0..9, f1..f12";
    for (const char* k : kNamedKeys) hint += Str(", ", k);
    return hint;
}

}  // namespace rd
