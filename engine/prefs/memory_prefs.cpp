/*
 * Edits a map held in memory, so each change succeeds, returns true and leaves Prefs nothing to
 * retry.
 */
#include "engine/prefs/memory_prefs.h"

namespace rd {

bool MemoryPrefsBackend::Write(std::string_view key, const PrefsValue& value) {
    auto it = entries_.find(key);
    // A std::string key is built just for a new entry.
    if (it == entries_.end()) {
        entries_.emplace(std::string(key), value);
    } else {
        it->second = value;
    }
    return true;
}

bool MemoryPrefsBackend::Erase(std::string_view key) {
    auto it = entries_.find(key);
    if (it != entries_.end()) entries_.erase(it);
    return true;
}

bool MemoryPrefsBackend::EraseAll() {
    entries_.clear();
    return true;
}

}  // namespace rd
