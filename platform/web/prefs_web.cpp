/*
 * Keeps typed preference values as tagged strings in the page's localStorage, through small
 * JavaScript calls that turn a browser exception into a return code and a kept reason. A write
 * checks the key, encodes the value and hands both over as C strings; loading fetches one packed
 * buffer, walks it and decodes item by item. The last exception and its text live on globalThis,
 * so a reason has to be fetched right after the call that failed. Refused writes and erasures meet
 * in one method that logs, notifies and returns false. The opening function picks this store or
 * one in memory.
 */
#include "platform/web/prefs_web.h"

#include <emscripten/emscripten.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/utf8.h"
#include "engine/prefs/memory_prefs.h"

// Each storage call returns 0 when it went through, else 1 with the browser's reason kept for
// rd_storage_error: the browser's exceptions (QuotaExceededError, SecurityError) never cross into
// the game.
// clang-format off
EM_JS(int, rd_storage_fail, (), {
    var e = globalThis.rdStorageException;
    var quota = e && (e.name === "QuotaExceededError" || e.code === 22 || e.code === 1014);
    globalThis.rdStorageError = quota ? "the storage quota is full"
        : ((e && e.name ? e.name + ": " : "") + (e && e.message ? e.message : String(e)));
    return 1;
});

// The text is copied into a malloc'd buffer that the C++ caller must free. The extra byte holds
// the closing NUL.
EM_JS(char*, rd_storage_error, (), {
    var text = globalThis.rdStorageError || "unknown storage error";
    var size = lengthBytesUTF8(text) + 1;
    var p = _malloc(size);
    stringToUTF8(text, p, size);
    return p;
});

// Merely touching localStorage can throw when the browser blocks it, so the access sits inside the
// try. The item read is ignored; the call only has to go through.
EM_JS(int, rd_storage_probe, (), {
    try {
        var s = globalThis.localStorage;
        // Thrown so that a missing storage takes the same path as a refusing one and gets a reason
        // too.
        if (!s) throw new Error("the browser offers no localStorage");
        s.getItem("riderduel.prefs:");
        return 0;
    } catch (e) {
        globalThis.rdStorageException = e;
        return rd_storage_fail();
    }
});

EM_JS(int, rd_storage_set, (const char* key, const char* value), {
    try {
        globalThis.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 0;
    } catch (e) {
        globalThis.rdStorageException = e;
        return rd_storage_fail();
    }
});

// Removing a key that is not there is no error in localStorage, so it also returns 0.
EM_JS(int, rd_storage_remove, (const char* key), {
    try {
        globalThis.localStorage.removeItem(UTF8ToString(key));
        return 0;
    } catch (e) {
        globalThis.rdStorageException = e;
        return rd_storage_fail();
    }
});

// The items whose keys start with `prefix` as one buffer of NUL-terminated strings: key (prefix
// removed), item, key, item, ..., then an empty string. Null when storage cannot be read.
EM_JS(char*, rd_storage_list, (const char* prefix), {
    try {
        var s = globalThis.localStorage, pre = UTF8ToString(prefix), parts = [];
        for (var i = 0; i < s.length; ++i) {
            var k = s.key(i);
            if (k !== null && k.indexOf(pre) === 0) parts.push(k.substring(pre.length), s.getItem(k));
        }
        // Starts at 1 for the closing empty string. One item "a" holding "i:5" needs 1 + 2 + 4 = 7
        // bytes.
        var size = 1;
        parts.forEach(function (p) { size += lengthBytesUTF8(p) + 1; });
        var buffer = _malloc(size), at = buffer;
        parts.forEach(function (p) {
            stringToUTF8(p, at, size - (at - buffer));
            at += lengthBytesUTF8(p) + 1;
        });
        // This second NUL in a row is what ends the readers' loops; without it they would run past
        // the buffer.
        HEAPU8[at] = 0;
        return buffer;
    } catch (e) {
        globalThis.rdStorageException = e;
        rd_storage_fail();
        return 0;
    }
});
// clang-format on

namespace rd::web {
namespace {

// "" when the storage call went through, else the browser's reason.
std::string Reason(int failed) {
    // Callers take an empty string as success, so the failing path has to yield some text.
    if (!failed) return "";
    char* text = rd_storage_error();
    std::string s = text ? text : "unknown storage error";
    std::free(text);
    return s;
}

// Text the JS side can carry unchanged: valid UTF-8 without NUL (JS strings hold UTF-16; a
// broken sequence would come back as U+FFFD).
bool IsPlainText(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        size_t n = Utf8SequenceLength(s, i);
        // A zero length marks a broken sequence. A NUL is valid UTF-8 but would cut the text
        // short, as it crosses to JavaScript as a C string.
        if (n == 0 || s[i] == 0) return false;
        i += n;
    }
    return true;
}

// Takes lower-case digits only, as the encoder writes them; -1 makes the decoder reject the whole
// item.
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Keeps a log line short: past 64 bytes the text is cut and its full size is given.
std::string ForLog(std::string_view key) {
    constexpr size_t kMax = 64;
    if (key.size() <= kMax) return Str('"', key, '"');
    return Str('"', key.substr(0, kMax), "\"... (", key.size(), " bytes)");
}

}  // namespace

std::string EncodeStoredValue(const PrefsValue& value) {
    if (const int32_t* n = std::get_if<int32_t>(&value)) return "i:" + std::to_string(*n);
    const std::string& s = std::get<std::string>(value);
    if (IsPlainText(s)) return "s:" + s;
    static const char* kDigits = "0123456789abcdef";
    std::string out = "x:";
    for (unsigned char c : s) {
        // High half first: byte 0x1f becomes "1f".
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

bool DecodeStoredValue(std::string_view stored, PrefsValue& out) {
    if (stored.size() < 2 || stored[1] != ':') return false;
    std::string_view body = stored.substr(2);
    switch (stored[0]) {
        case 'i': {
            // The longest 32-bit integer, "-2147483648", has 11 characters.
            if (body.empty() || body.size() > 11) return false;
            std::string digits(body);
            char* end = nullptr;
            errno = 0;
            long long v = std::strtoll(digits.c_str(), &end, 10);
            // strtoll by itself would skip leading spaces and accept a plus sign, so the first
            // character is checked too. A character left over, as in "12a", fails on *end.
            if (errno || *end || v < INT32_MIN || v > INT32_MAX ||
                !(digits[0] == '-' || (digits[0] >= '0' && digits[0] <= '9')))
                return false;
            out = static_cast<int32_t>(v);
            return true;
        }
        case 's':
            out = std::string(body);
            return true;
        case 'x': {
            if (body.size() % 2) return false;
            std::string bytes;
            for (size_t i = 0; i < body.size(); i += 2) {
                int hi = Hex(body[i]), lo = Hex(body[i + 1]);
                if (hi < 0 || lo < 0) return false;
                // "1f" gives 1 * 16 + 15 = 31.
                bytes += static_cast<char>(hi * 16 + lo);
            }
            // Assigned only once all the digits have passed, so a malformed item leaves the
            // caller's value untouched.
            out = std::move(bytes);
            return true;
        }
        default:
            return false;
    }
}

std::unique_ptr<WebStoragePrefsBackend> WebStoragePrefsBackend::Open(std::string& reason) {
    reason = Reason(rd_storage_probe());
    if (!reason.empty()) return nullptr;
    // The constructor is private, which std::make_unique could not reach.
    return std::unique_ptr<WebStoragePrefsBackend>(new WebStoragePrefsBackend());
}

PrefsEntries WebStoragePrefsBackend::LoadAll() {
    PrefsEntries entries;
    char* list = rd_storage_list(kPrefix);
    if (!list) {
        Log::Error(Str("Prefs: cannot read ", Describe(), "; the game starts without its values"));
        return entries;
    }
    const char* at = list;
    while (*at) {
        std::string key = at;
        // Steps over the key and its NUL to the item, which may itself be empty without ending the
        // loop.
        at += key.size() + 1;
        std::string stored = at;
        at += stored.size() + 1;
        PrefsValue value;
        if (!DecodeStoredValue(stored, value)) {
            Log::Error(Str("Prefs: the item ", ForLog(key), " in ", Describe(),
                           " is not a stored value (", ForLog(stored.substr(0, 40)),
                           "); it is left as it is and not read"));
            continue;
        }
        entries[key] = std::move(value);
    }
    std::free(list);
    return entries;
}

// Returns false in every case, so a caller can report and fail in one statement. An empty key
// leaves the name out of the message.
bool WebStoragePrefsBackend::Refused(const char* action, std::string_view key,
                                     const std::string& reason) {
    Log::Error(Str("Prefs: cannot ", action, key.empty() ? "" : " ", key.empty() ? "" : ForLog(key),
                   " in the store ", Describe(), " (", reason, ")"));
    if (onRefused) onRefused(reason);
    return false;
}

bool WebStoragePrefsBackend::Write(std::string_view key, const PrefsValue& value) {
    std::string name(key);
    if (!IsPlainText(name)) return Refused("write", key, "the key is not text");
    std::string stored = EncodeStoredValue(value);
    std::string reason = Reason(rd_storage_set((kPrefix + name).c_str(), stored.c_str()));
    return reason.empty() ? true : Refused("write", key, reason);
}

bool WebStoragePrefsBackend::Erase(std::string_view key) {
    std::string name(key);
    if (!IsPlainText(name)) return true;  // never written: nothing stored under it
    std::string reason = Reason(rd_storage_remove((kPrefix + name).c_str()));
    return reason.empty() ? true : Refused("erase", key, reason);
}

// Works from a list of keys taken beforehand, so removals cannot shift the storage's indexes under
// the walk. It stops at the first refusal, and keys removed before that stay removed.
bool WebStoragePrefsBackend::EraseAll() {
    char* list = rd_storage_list(kPrefix);
    if (!list) return Refused("erase", {}, "every value: the storage cannot be read");
    std::vector<std::string> keys;
    for (const char* at = list; *at;) {
        keys.emplace_back(at);
        at += keys.back().size() + 1;
        // Skips the value; only the keys are needed here.
        at += std::string_view(at).size() + 1;
    }
    std::free(list);
    for (const std::string& key : keys) {
        std::string reason = Reason(rd_storage_remove((kPrefix + key).c_str()));
        if (!reason.empty()) return Refused("erase", key, reason);
    }
    return true;
}

std::unique_ptr<PrefsBackend> OpenPageStore(std::function<void(const std::string&)> onUnkept) {
    constexpr const char* kUnkept =
        "This browser does not let the game keep its data: progress and coins will not be kept.";
    std::string reason;
    std::unique_ptr<WebStoragePrefsBackend> store = WebStoragePrefsBackend::Open(reason);
    if (!store) {
        Log::Error(Str("Prefs: the browser's storage is blocked (", reason,
                       "); values changed in this run will not be kept"));
        if (onUnkept) onUnkept(kUnkept);
        return std::make_unique<MemoryPrefsBackend>();
    }
    // The callback is captured by copy because the store outlives this call. The browser's reason
    // goes to the log, and the player gets a fixed sentence.
    store->onRefused = [onUnkept](const std::string&) {
        if (onUnkept) onUnkept("The browser's storage refused a save: progress may not be kept.");
    };
    Log::Info(Str("Prefs: the store is ", store->Describe()));
    return store;
}

}  // namespace rd::web
