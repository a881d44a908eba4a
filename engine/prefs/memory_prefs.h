#pragma once
// A backend that keeps nothing beyond the run: the default store, `--store :memory:` and tests.
#include "engine/prefs/prefs_backend.h"

namespace rd {

class MemoryPrefsBackend final : public PrefsBackend {
public:
    MemoryPrefsBackend() = default;
    // Starts with `entries`, as if an earlier run had stored them.
    explicit MemoryPrefsBackend(PrefsEntries entries) : entries_(std::move(entries)) {}

    PrefsEntries LoadAll() override { return entries_; }
    bool Write(std::string_view key, const PrefsValue& value) override;
    bool Erase(std::string_view key) override;
    bool EraseAll() override;
    std::string Describe() const override { return "memory"; }

private:
    PrefsEntries entries_;
};

}  // namespace rd
