#include "engine/prefs/prefs.h"

#include <functional>
#include <set>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/prefs/memory_prefs.h"

namespace rd {
namespace {

struct State {
    std::unique_ptr<PrefsBackend> backend;
    // Mirrors what the backend holds, plus the changes in `unsaved`.
    PrefsEntries values;
    // Keys whose last change the backend refused: present in `values` means write, absent erase.
    std::set<std::string, std::less<>> unsaved;
    // A DeleteAll the backend refused: the backend may still hold keys `values` does not.
    bool clearUnsaved = false;
};

State& state() {
    static State s;
    return s;
}

PrefsBackend& backend() {
    State& s = state();
    if (!s.backend) s.backend = std::make_unique<MemoryPrefsBackend>();
    return *s.backend;
}

bool Store(std::string_view key, PrefsValue value) {
    State& s = state();
    auto it = s.values.find(key);
    if (it == s.values.end()) {
        it = s.values.emplace(std::string(key), std::move(value)).first;
    } else {
        it->second = std::move(value);
    }
    bool ok = backend().Write(key, it->second);
    auto pending = s.unsaved.find(key);
    if (ok && pending != s.unsaved.end()) s.unsaved.erase(pending);
    if (!ok && pending == s.unsaved.end()) s.unsaved.emplace(key);
    return ok;
}

}  // namespace

bool Prefs::SetInt(std::string_view key, int32_t value) {
    return Store(key, value);
}

bool Prefs::SetString(std::string_view key, std::string_view value) {
    return Store(key, std::string(value));
}

int32_t Prefs::GetInt(std::string_view key, int32_t defaultValue) {
    const PrefsEntries& values = state().values;
    auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    const int32_t* v = std::get_if<int32_t>(&it->second);
    return v ? *v : defaultValue;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    const PrefsEntries& values = state().values;
    auto it = values.find(key);
    if (it == values.end()) return std::string(defaultValue);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

bool Prefs::HasKey(std::string_view key) {
    const PrefsEntries& values = state().values;
    return values.find(key) != values.end();
}

bool Prefs::DeleteKey(std::string_view key) {
    State& s = state();
    auto it = s.values.find(key);
    if (it != s.values.end()) s.values.erase(it);
    bool ok = backend().Erase(key);
    auto pending = s.unsaved.find(key);
    if (ok && pending != s.unsaved.end()) s.unsaved.erase(pending);
    if (!ok && pending == s.unsaved.end()) s.unsaved.emplace(key);
    return ok;
}

bool Prefs::DeleteAll() {
    State& s = state();
    s.values.clear();
    s.unsaved.clear();
    s.clearUnsaved = !backend().EraseAll();
    return !s.clearUnsaved;
}

namespace {

// Retries the refused changes; `onRefused` runs after each change refused again.
bool SaveUnsaved(const std::function<void()>& onRefused) {
    State& s = state();
    if (s.clearUnsaved) {
        if (!backend().EraseAll()) {
            if (onRefused) onRefused();
            return false;
        }
        s.clearUnsaved = false;
        // Writes that went through after the refused clear were just erased again.
        for (auto& [key, value] : s.values) s.unsaved.insert(key);
    }
    std::vector<std::string> keys(s.unsaved.begin(), s.unsaved.end());
    for (const std::string& key : keys) {
        auto it = s.values.find(key);
        bool ok = it == s.values.end() ? backend().Erase(key) : backend().Write(key, it->second);
        if (ok) {
            s.unsaved.erase(key);
        } else if (onRefused) {
            onRefused();
        }
    }
    return s.unsaved.empty();
}

// The keys of the changes still refused, for one log line (long keys and long lists cut short).
std::string UnsavedForLog() {
    constexpr size_t kMaxKeys = 20, kMaxKeyBytes = 64;
    const State& s = state();
    std::string text = s.clearUnsaved ? "deleting every value" : "";
    size_t listed = 0;
    for (const std::string& key : s.unsaved) {
        if (listed == kMaxKeys) {
            text += Str(" and ", s.unsaved.size() - listed, " more");
            break;
        }
        if (!text.empty()) text += ", ";
        text += Str('"', key.substr(0, kMaxKeyBytes), key.size() > kMaxKeyBytes ? "...\"" : "\"");
        ++listed;
    }
    return text;
}

}  // namespace

bool Prefs::Save() {
    return SaveUnsaved({});
}

bool Prefs::RetryDue(double now) {
    static double nextTry = 0;
    if (unsavedChanges() == 0) {
        nextTry = now + retrySeconds;
        return false;
    }
    if (now < nextTry) return false;
    nextTry = now + retrySeconds;
    return Save();
}

namespace {
// Changes a busy or full store refused are tried again once a second from every world's frame
// end, so a lock another program let go of costs the run nothing.
const bool kRetryInstalled = [] {
    World::InstallInEveryWorld([](World& world) {
        world.AddHook(Phase::FrameEnd, "Prefs.RetryDue", [] { Prefs::RetryDue(Time::realTime); });
    });
    return true;
}();
}  // namespace

int Prefs::unsavedChanges() {
    const State& s = state();
    return static_cast<int>(s.unsaved.size()) + (s.clearUnsaved ? 1 : 0);
}

void Prefs::Close() {
    State& s = state();
    if (s.backend) {
        if (unsavedChanges() > 0) {
            // One wait for the lock in all: once a change is refused again the rest go quickly.
            PrefsBackend& b = *s.backend;
            b.BeginClosing(closeLockWaitMs);
            if (!SaveUnsaved([&b] { b.BeginClosing(0); })) {
                Log::Error(Str("Prefs: ", unsavedChanges(), " changes could not be stored in ",
                               b.Describe(), " and are lost: ", UnsavedForLog()));
            }
        }
        s.backend->Close();
        s.backend.reset();
    }
    s.values.clear();
    s.unsaved.clear();
    s.clearUnsaved = false;
}

void Prefs::SetBackend(std::unique_ptr<PrefsBackend> next) {
    Close();
    State& s = state();
    s.backend = next ? std::move(next) : std::make_unique<MemoryPrefsBackend>();
    s.values = s.backend->LoadAll();
}

std::string Prefs::location() {
    return backend().Describe();
}

}  // namespace rd
