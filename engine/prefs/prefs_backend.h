#pragma once
// Where `Prefs` keeps its values between runs. A backend only persists: `Prefs` holds every value
// in memory and writes each change through, so a backend is read once, when it becomes the store.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace rd {

// One stored value: a 32-bit signed integer or a string (bytes, usually UTF-8).
using PrefsValue = std::variant<int32_t, std::string>;
using PrefsEntries = std::map<std::string, PrefsValue, std::less<>>;

class PrefsBackend {
public:
    virtual ~PrefsBackend() = default;

    // Every stored entry.
    virtual PrefsEntries LoadAll() = 0;
    // Each returns true only once the change is durable; on false it has logged why.
    virtual bool Write(std::string_view key, const PrefsValue& value) = 0;
    virtual bool Erase(std::string_view key) = 0;
    virtual bool EraseAll() = 0;
    // The last writes before closing: each may wait up to `lockWaitMs` for another program to let
    // go of the storage, and one that is still refused is not logged (the caller says in one line
    // what was not kept).
    virtual void BeginClosing(int lockWaitMs) { (void)lockWaitMs; }
    // Releases the storage; no call follows.
    virtual void Close() {}
    // Where the values live, for log lines: "memory" or a file path.
    virtual std::string Describe() const = 0;
};

}  // namespace rd
