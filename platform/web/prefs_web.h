#pragma once
// The browser's store: the page's localStorage, one item per key under the prefix
// "riderduel.prefs:" (other items of the same site are never read or touched). The keys are the
// SQLite store's keys; a value is tagged with its kind so that it reads back as it was written:
//   "i:<decimal>"  a 32-bit integer          "s:<text>"  a string of valid UTF-8 without NUL
//   "x:<hex>"      any other string, byte by byte (two lower-case hex digits a byte)
// localStorage.setItem is synchronous: once a write returns true a reload of the page reads it.
// A full quota or a storage that refuses the write returns false after an error naming the key,
// the store and the browser's reason, as the SQLite store does for a failing disk.
//
// A stored item that is not one of these forms (edited by hand, say) is left in storage as it is,
// not loaded, and named in an error.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/prefs/prefs_backend.h"

namespace rd::web {

// The stored form of a value, and back. Decode returns false for a malformed item.
std::string EncodeStoredValue(const PrefsValue& value);
bool DecodeStoredValue(std::string_view stored, PrefsValue& out);

class WebStoragePrefsBackend final : public PrefsBackend {
public:
    static constexpr const char* kPrefix = "riderduel.prefs:";

    // The page's storage, or null with `reason` set when the browser refuses it (private
    // modes, storage switched off, sandboxed frames).
    static std::unique_ptr<WebStoragePrefsBackend> Open(std::string& reason);

    PrefsEntries LoadAll() override;
    bool Write(std::string_view key, const PrefsValue& value) override;
    bool Erase(std::string_view key) override;
    bool EraseAll() override;
    std::string Describe() const override { return "the browser's localStorage"; }

    // Called after each refused change (with the browser's reason); the page shows its notice.
    std::function<void(const std::string& reason)> onRefused;

private:
    WebStoragePrefsBackend() = default;
    bool Refused(const char* action, std::string_view key, const std::string& reason);
};

// The store for a page: the browser's storage, or when it is blocked a memory store, an error
// saying that nothing will be kept, and `onUnkept` called with a sentence for the player.
// `onUnkept` is also called when a later write is refused.
std::unique_ptr<PrefsBackend> OpenPageStore(std::function<void(const std::string&)> onUnkept);

}  // namespace rd::web
