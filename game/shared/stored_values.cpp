/*
 * Reads stored settings defensively, so that one damaged value costs the player only that value.
 * Both readers first settle whether the key exists and then whether it holds text or an integer,
 * because the two kinds are repaired differently. Text that cannot be used goes through
 * `KeepAside` before its key is overwritten, and the log lines quote it only through
 * `EscapedPrefix`. A repair is written back, so the same damage is not reported on each read.
 */
#include "game/shared/stored_values.h"

#include <cerrno>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"

namespace riderduel {

using namespace rd;

std::string UnreadableKey(std::string_view key) {
    return std::string(key) + ".unreadable";
}

std::string KeepAside(std::string_view key, const std::string& text) {
    const std::string base = UnreadableKey(key);
    for (int n = 1;; ++n) {
        std::string aside = n == 1 ? base : Str(base, ".", n);
        // Stops at the first free name or at one already holding this same text, so repeated
        // damage with one text reuses its slot, while a different text moves on to the next
        // number.
        if (Prefs::HasKey(aside) && Prefs::GetString(aside) != text) continue;
        Prefs::SetString(aside, text);
        return aside;
    }
}

bool StoredAsText(std::string_view key) {
    // An integer reads back as itself whatever the default; text reads as either default.
    return Prefs::HasKey(key) && Prefs::GetInt(key, 1) == 1 && Prefs::GetInt(key, 2) == 2;
}

namespace {

bool ParseWhole(const std::string& text, long long& out) {
    // Twenty characters are enough for the longest 64-bit value, sign included.
    if (text.empty() || text.size() > 20) return false;
    char* end = nullptr;
    // `strtoll` reports overflow only through `errno` and never clears it, so an old error would
    // otherwise refuse a good number.
    errno = 0;
    long long v = std::strtoll(text.c_str(), &end, 10);
    // The end check refuses trailing characters: "12" gives 12, "12abc" is refused.
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}

}  // namespace

int32_t ReadStoredInt(std::string_view key, int32_t missing, int32_t fallback, int32_t min,
                      int32_t max) {
    if (!Prefs::HasKey(key)) return missing;
    if (!StoredAsText(key)) {
        int32_t v = Prefs::GetInt(key);
        if (v >= min && v <= max) return v;
        Log::Error(
            Str("stored \"", key, "\" is ", v, ", outside ", min, "..", max, "; using ", fallback));
        Prefs::SetInt(key, fallback);
        return fallback;
    }
    std::string text = Prefs::GetString(key);
    long long number = 0;
    if (ParseWhole(text, number) && number >= min && number <= max) {
        // The range test runs on 64 bits, before the cast, so "4294967297" is refused and does not
        // wrap round to 1.
        Log::Warning(Str("stored \"", key, "\" holds the text \"", EscapedPrefix(text),
                         "\" where an integer belongs; storing it as the integer ", number));
        Prefs::SetInt(key, static_cast<int32_t>(number));
        return static_cast<int32_t>(number);
    }
    // Must come before `SetInt`, which overwrites the only other copy of the text.
    const std::string aside = KeepAside(key, text);
    Log::Error(Str("stored \"", key, "\" holds the text \"", EscapedPrefix(text), "\" (",
                   text.size(), " bytes) where an integer in ", min, "..", max,
                   " belongs; kept aside under \"", aside, "\", using ", fallback));
    Prefs::SetInt(key, fallback);
    return fallback;
}

std::string ReadStoredText(std::string_view key, const std::string& missing,
                           const std::string& fallback, bool (*valid)(const std::string&)) {
    if (!Prefs::HasKey(key)) return missing;
    std::string found;
    if (StoredAsText(key)) {
        const std::string text = Prefs::GetString(key);
        if (valid(text)) return text;
        const std::string aside = KeepAside(key, text);
        found = Str("the text \"", EscapedPrefix(text), "\" (", text.size(),
                    " bytes), kept aside under \"", aside, "\"");
    } else {
        // An integer is not kept aside; the log line is its only trace.
        found = Str("the integer ", Prefs::GetInt(key));
    }
    Log::Error(Str("stored \"", key, "\" holds ", found, ", not a value it can have; using \"",
                   EscapedPrefix(fallback), "\""));
    // With the key deleted, the next read returns `missing` and logs nothing.
    if (fallback.empty()) {
        Prefs::DeleteKey(key);
    } else {
        Prefs::SetString(key, fallback);
    }
    return fallback;
}

std::string EscapedPrefix(std::string_view text, size_t limit) {
    static const char* const kHex = "0123456789abcdef";
    std::string out;
    size_t shown = text.size() < limit ? text.size() : limit;
    for (size_t i = 0; i < shown; ++i) {
        // Unsigned, so that bytes from 0x80 up give table indexes from 0 to 15. A double quote,
        // 0x22, comes out as \x22.
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    if (shown < text.size()) out += "...";
    return out;
}

}  // namespace riderduel
