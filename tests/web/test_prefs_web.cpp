// The browser store's own code under node, against a localStorage stand-in that behaves like a
// browser's (storage_stand_in.js): what each value kind is stored as, reading back after a
// "reload" (a second backend on the same storage), a full quota, blocked storage, an item edited
// by hand, and the game's store (Prefs) keeping a refused change until the storage takes it.
// Built with em++ for node; gtest is not built for emscripten, so the checks are plain.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "platform/web/prefs_web.h"

// clang-format off
EM_JS(void, rd_test_storage, (const char* op, const char* a, const char* b), {
    var s = globalThis.rdTestStorage, o = UTF8ToString(op), x = UTF8ToString(a), y = UTF8ToString(b);
    if (o === "clear") { s.items.clear(); s.control.quota = Infinity; s.control.blocked = false; s.control.failWith = null; }
    else if (o === "set") s.items.set(x, y);
    else if (o === "quota") s.control.quota = Number(x);
    else if (o === "blocked") s.control.blocked = x === "1";
    else if (o === "failWith") s.control.failWith = x || null;
});

EM_JS(char*, rd_test_item, (const char* key), {
    var v = globalThis.rdTestStorage.items.get(UTF8ToString(key));
    var text = v === undefined ? "<none>" : v;
    var size = lengthBytesUTF8(text) + 1, p = _malloc(size);
    stringToUTF8(text, p, size);
    return p;
});
// clang-format on

namespace {

using rd::PrefsEntries;
using rd::PrefsValue;
using rd::web::WebStoragePrefsBackend;

int failures = 0;

// Counts and prints a failure and goes on, so one run reports as many broken checks as it can
// reach.
void Check(bool ok, const std::string& what) {
    if (ok) return;
    ++failures;
    std::printf("FAILED: %s\n", what.c_str());
}

// Copies the text before freeing the buffer that rd_test_item allocated, so callers never hold the
// raw pointer.
std::string Item(const std::string& key) {
    char* p = rd_test_item(key.c_str());
    std::string s = p;
    std::free(p);
    return s;
}

void Storage(const char* op, const std::string& a = "", const std::string& b = "") {
    rd_test_storage(op, a.c_str(), b.c_str());
}

// Names the kind along with the value, so a failure message tells the number 5 from the text "5".
// Whatever is not an int32_t is read as a string.
std::string Show(const PrefsValue& v) {
    if (const int32_t* n = std::get_if<int32_t>(&v)) return "int " + std::to_string(*n);
    return "string '" + std::get<std::string>(v) + "'";
}

// A store that does not open counts as a failed check and comes back null; the callers then leave
// their test early instead of using it.
std::unique_ptr<WebStoragePrefsBackend> OpenOrFail() {
    std::string reason;
    auto store = WebStoragePrefsBackend::Open(reason);
    Check(store != nullptr, "the stand-in storage opens (" + reason + ")");
    return store;
}

// Checks the text form in both directions. Integers are stored behind "i:", valid UTF-8 text
// behind "s:", and other bytes as lowercase hex behind "x:", so the three bytes 00 ff 41 become
// "x:00ff41". No storage is needed, since only the encoder and decoder run.
void StoredForms() {
    struct Case {
        PrefsValue value;
        const char* stored;
    };
    // The length is given because the first byte is a NUL, which would otherwise end the string at
    // once.
    const std::string bytes("\x00\xff\x41", 3);
    const Case cases[] = {
        {int32_t{0}, "i:0"},
        {int32_t{-5}, "i:-5"},
        {INT32_MAX, "i:2147483647"},
        {INT32_MIN, "i:-2147483648"},
        {std::string(), "s:"},
        {std::string("Türkçe ve Русский"), "s:Türkçe ve Русский"},
        {std::string("{\"level\":3}\nline"), "s:{\"level\":3}\nline"},
        {bytes, "x:00ff41"},                        // NUL and a lone 0xFF
        {std::string("\xc3\x28"), "x:c328"},        // a broken two-byte sequence
        {std::string("\xed\xa0\x80"), "x:eda080"},  // a UTF-16 surrogate, not UTF-8
        {std::string("\xe0\x80\xaf"), "x:e080af"},  // an overlong '/'
        {std::string("\xf0\x9f\x90\x8e horse"), "s:\xf0\x9f\x90\x8e horse"},
    };
    for (const Case& c : cases) {
        std::string stored = rd::web::EncodeStoredValue(c.value);
        Check(stored == c.stored,
              Show(c.value) + " is stored as '" + c.stored + "', got '" + stored + "'");
        PrefsValue back;
        // The comparison covers the kind as well as the content: "i:0" must come back as an
        // integer, not as text.
        Check(rd::web::DecodeStoredValue(stored, back) && back == c.value,
              Show(c.value) + " reads back as itself");
    }
    // Each entry breaks one rule. 2147483648 is one above the largest int32_t and -2147483649 one
    // below the smallest; "x:0" has half a byte; "x:AB" uses capitals, which the encoder does not
    // write; "s" lacks the colon, while "s:" is a valid empty string.
    const char* malformed[] = {
        "",     "5",    "i:",  "i:abc", "i:12x", "i:2147483648", "i:-2147483649",
        "i: 5", "i:+5", "x:0", "x:zz",  "x:AB",  "q:text",       "s"};
    for (const char* m : malformed) {
        PrefsValue out;
        Check(!rd::web::DecodeStoredValue(m, out),
              std::string("'") + m + "' is not a stored value");
    }
}

void ReadBackAfterReload() {
    Storage("clear");
    // These two items lie outside the "riderduel.prefs:" prefix. Loading must not return them and
    // erasing everything must leave them in place.
    Storage("set", "other.site:score", "7");
    Storage("set", "riderduel.device-id", "0123456789abcdef0123456789abcdef");
    // The entries are chosen to be awkward: text outside ASCII, bytes with a NUL in the middle,
    // and a key with a colon, the character that also ends the store's own prefix.
    PrefsEntries written = {
        {"MONEY", int32_t{250}},
        {"PlayerData", std::string("{\"name\":\"Åsa\"}")},
        {"raw", std::string("\x01\x00\x02", 3)},
        {"key with spaces / and : colons", int32_t{-1}},
    };
    {
        // The inner scope ends the first store, so the second can get the values only from the
        // storage.
        auto store = OpenOrFail();
        if (!store) return;
        for (auto& [k, v] : written) Check(store->Write(k, v), "writes " + k);
        Check(store->Write("MONEY", std::string("now text")), "a string replaces an int");
        // Keeps the expected entries in step with the overwrite, which changed the kind of the
        // value and not just its content.
        written["MONEY"] = std::string("now text");
    }
    auto again = OpenOrFail();
    if (!again) return;
    // Equality of the whole set also shows that the two foreign items were not taken for the
    // game's values.
    Check(again->LoadAll() == written, "a second store on the same storage reads every value back");
    Check(again->Erase("raw") && Item("riderduel.prefs:raw") == "<none>", "erase removes the item");
    Check(again->EraseAll(), "erase all");
    Check(again->LoadAll().empty(), "erase all leaves none of the game's values");
    Check(Item("other.site:score") == "7", "another site's item is never touched");
    Check(Item("riderduel.device-id").size() == 32, "the device id outlives erasing the values");
}

void FullQuota() {
    Storage("clear");
    auto store = OpenOrFail();
    if (!store) return;
    std::vector<std::string> refusals;
    store->onRefused = [&](const std::string& reason) { refusals.push_back(reason); };
    // The notice callback is already in place here, so the single notice expected later also
    // proves that a successful write sends none.
    Check(store->Write("MONEY", int32_t{10}), "a small write fits");
    // The quota shrinks only after the first value is stored. The next one is 100 characters long
    // and cannot fit in 40, whatever else is there.
    Storage("quota", "40");
    rd::Log::Capture log;
    Check(!store->Write("PlayerData", std::string(100, 'a')), "a write past the quota is refused");
    Check(log.Contains(rd::LogLevel::Error,
                       "cannot write \"PlayerData\" in the store the browser's localStorage (the "
                       "storage quota is full)"),
          "the error names the key, the store and the full quota");
    Check(refusals.size() == 1, "the page is told once per refused write");
    Check(Item("riderduel.prefs:MONEY") == "i:10", "the earlier value is kept");
    Check(Item("riderduel.prefs:PlayerData") == "<none>", "nothing half-written is left");
}

// Follows one change through Prefs. The storage refuses it, Prefs goes on serving it from the run
// and counts it as unsaved, and Save writes it once the quota allows.
void RefusedWriteKeptUntilSaved() {
    Storage("clear");
    int unkept = 0;
    rd::Prefs::SetBackend(rd::web::OpenPageStore([&](const std::string&) { ++unkept; }));
    Storage("quota", "30");
    {
        // The refusal is expected to log an error, so a capture takes it for just this call.
        rd::Log::Capture quiet;
        // The value alone is 64 characters against a quota of 30, so it is refused even though the
        // storage is empty.
        Check(!rd::Prefs::SetString("PlayerData", std::string(64, 'b')),
              "Prefs reports the refusal");
    }
    Check(rd::Prefs::GetString("PlayerData") == std::string(64, 'b'), "the run keeps the value");
    Check(rd::Prefs::unsavedChanges() == 1 && unkept == 1, "one unsaved change, one notice");
    Storage("quota", "1000");
    // No second SetString is made: Save has to retry the change that Prefs kept, and the count of
    // unsaved changes must drop back to zero.
    Check(rd::Prefs::Save() && rd::Prefs::unsavedChanges() == 0,
          "Save stores it once there is room");
    Check(Item("riderduel.prefs:PlayerData") == "s:" + std::string(64, 'b'), "the item is stored");
    // Prefs is shared by the whole program and its backend holds a callback that refers to the
    // local counter, so it is closed before that counter goes out of scope.
    rd::Prefs::Close();
}

// Covers a refusal that has nothing to do with space. The log must then give the error's own name
// and message rather than speak of a full quota.
void OtherStorageErrors() {
    Storage("clear");
    auto store = OpenOrFail();
    if (!store) return;
    Storage("failWith", "SecurityError");
    rd::Log::Capture log;
    Check(!store->Write("MONEY", int32_t{1}), "a write the browser refuses fails");
    Check(log.Contains(rd::LogLevel::Error, "(SecurityError: the test refuses this write)"),
          "the error carries the browser's reason");
    Storage("failWith", "");
    // The same store and the same value are used again, so one refusal must not put the store out
    // of action.
    Check(store->Write("MONEY", int32_t{1}), "the next write goes through");
}

// Looks at blocked storage on two levels. Open gives null and a reason, and leaves the choice to
// its caller; OpenPageStore turns the same failure into a memory store, a logged error and one
// notice for the player.
void BlockedStorage() {
    Storage("clear");
    Storage("blocked", "1");
    std::string reason;
    Check(WebStoragePrefsBackend::Open(reason) == nullptr && reason.find("SecurityError") == 0,
          "blocked storage gives no store, with the browser's reason: " + reason);
    std::vector<std::string> notices;
    rd::Log::Capture log;
    auto store = rd::web::OpenPageStore([&](const std::string& s) { notices.push_back(s); });
    Check(store && store->Describe() == "memory", "the game goes on with a memory store");
    Check(log.Contains(rd::LogLevel::Error, "storage is blocked (SecurityError"),
          "the error says the storage is blocked and why");
    // The size is tested first, so the notice is read only when there is one.
    Check(notices.size() == 1 && notices[0].find("will not be kept") != std::string::npos,
          "the player gets one sentence saying progress will not be kept");
    Storage("blocked", "0");
}

void HandEditedItems() {
    Storage("clear");
    // "lots" has no kind prefix and so cannot be decoded. The well-formed item beside it shows
    // that one bad entry does not spoil the rest of the load.
    Storage("set", "riderduel.prefs:MONEY", "lots");
    Storage("set", "riderduel.prefs:LevelCurrentIndex", "i:3");
    auto store = OpenOrFail();
    if (!store) return;
    // The capture starts after the store has opened, so the error looked for below has to come
    // from LoadAll.
    rd::Log::Capture log;
    PrefsEntries loaded = store->LoadAll();
    // The size is compared before the lookup, because [] on a standard map adds a missing key and
    // would change the count.
    Check(loaded.size() == 1 && loaded["LevelCurrentIndex"] == PrefsValue(int32_t{3}),
          "the well-formed item is read");
    Check(log.Contains(rd::LogLevel::Error,
                       "the item \"MONEY\" in the browser's localStorage is not a stored value"),
          "the malformed item is named");
    // Loading only reports the bad item; it neither erases it nor writes a default over it.
    Check(Item("riderduel.prefs:MONEY") == "lots", "the malformed item is left as it was");
}

}  // namespace

// The console log is off because many tests provoke errors on purpose. Every test that uses the
// storage starts with "clear", which also lifts any quota, block or forced error left by the one
// before, so a test that returns early does not upset the next.
int main() {
    rd::Log::SetConsole(false);
    StoredForms();
    ReadBackAfterReload();
    FullQuota();
    RefusedWriteKeptUntilSaved();
    OtherStorageErrors();
    BlockedStorage();
    HandEditedItems();
    std::printf("%s: %d failed checks\n", failures ? "FAILED" : "passed", failures);
    return failures ? 1 : 0;
}
