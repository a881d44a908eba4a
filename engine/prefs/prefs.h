#pragma once
// The persistent key-value store the game keeps its settings, coins and progress in.
//
// A key holds one value at a time: a 32-bit signed integer or a string. Writing one kind replaces
// the other; reading a key as the kind it does not hold gives the missing value (0 or "", or the
// default the caller names). Reads come from memory. Every write goes through to the backend at
// once and returns true only when the backend has made it durable; a write the backend refuses
// still serves the rest of the run from memory, is logged as an error, and is retried by `Save`.
//
// Main thread only. Until a backend is set, values live in memory (`MemoryPrefsBackend`).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/prefs/prefs_backend.h"

namespace rd {

class Prefs {
public:
    static bool SetInt(std::string_view key, int32_t value);
    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    static bool SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static bool HasKey(std::string_view key);
    static bool DeleteKey(std::string_view key);
    static bool DeleteAll();

    // Retries the changes the backend refused; true when nothing is left unsaved. With every
    // write already committed (the usual case) it does nothing.
    static bool Save();
    // Changes the backend has refused and not yet taken on a retry.
    static int unsavedChanges();
    // Calls `Save` when changes are unsaved and `retrySeconds` have passed since the last try
    // (`now` in seconds of real time); true when it saved them all. Every world calls it at the
    // end of each frame.
    static bool RetryDue(double now);
    static inline double retrySeconds = 1.0;

    // Closes the current store (after a last `Save`) and reads every value from `backend`
    // (null: a fresh memory backend).
    static void SetBackend(std::unique_ptr<PrefsBackend> backend);
    // Closes the current store cleanly and leaves an empty memory store in its place. Changes
    // still unsaved get a last try that waits up to `closeLockWaitMs` for a lock another program
    // holds; what is still refused is lost, and one error line names the store and the keys.
    // Call at every exit of the program.
    static void Close();
    // Milliseconds the last try at closing waits for another program's lock (once, not per key).
    static inline int closeLockWaitMs = 2000;
    // Where the values live: "memory" or the file path.
    static std::string location();
};

}  // namespace rd
