/*
 * Resolves an asset path to a decoded clip, trying a table of weak references first and otherwise
 * going through a size check, the asset cache and the decoder. Two function-local statics hold the
 * state: the clips handed out and the paths whose size has passed. Neither is locked.
 */
#include "engine/audio/audio_clips.h"

#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "engine/core/log.h"
#include "engine/data/assets.h"

namespace rd {
namespace AudioClips {
namespace {

// Weak references let the table find a live clip without keeping it alive. The transparent
// comparator allows lookups by string_view without building a string.
std::map<std::string, std::weak_ptr<const AudioClip>, std::less<>>& Held() {
    static std::map<std::string, std::weak_ptr<const AudioClip>, std::less<>> held;
    return held;
}

std::set<std::string, std::less<>>& SizeChecked() {
    static std::set<std::string, std::less<>> checked;
    return checked;
}

AudioClipHandle Fail(std::string why, std::string* error) {
    if (error)
        *error = std::move(why);
    else
        Log::Error(why);
    return nullptr;
}

}  // namespace

AudioClipHandle Load(std::string_view path, std::string* error) {
    auto& held = Held();
    if (auto it = held.find(path); it != held.end()) {
        // lock() takes ownership in the same step as the test, so the clip cannot expire between
        // them. An expired entry falls through and is overwritten below.
        if (AudioClipHandle clip = it->second.lock()) return clip;
    }
    std::string file, why;
    // The size is checked before the first read of a path; later loads are served by the
    // asset cache (or checked again by it) without touching the disk.
    auto& sized = SizeChecked();
    std::string key = Assets::Root() + "|" + std::string(path);  // a new root checks afresh
    if (sized.find(key) == sized.end()) {
        if (!Assets::Resolve(path, file, why))
            return Fail(Str("audio clip \"", path, "\": ", why), error);
        std::error_code ec;
        auto bytes = std::filesystem::file_size(std::filesystem::path(Assets::Root()) / file, ec);
        // A file whose size cannot be read is not refused here; the load that follows decides.
        if (!ec && bytes > kMaxClipFileBytes)
            return Fail(Str("audio clip \"", path, "\": ", bytes, " bytes is too large (over ",
                            kMaxClipFileBytes >> 20, " MiB); refused"),
                        error);
        sized.insert(std::move(key));
    }
    auto asset = Assets::Load(path, &why);
    if (!asset) return Fail(Str("audio clip \"", path, "\": ", why), error);
    WavResult wav = DecodeClip(asset->bytes(), asset->file());
    if (!wav) return Fail(Str("audio clip \"", path, "\": ", wav.error), error);
    held[std::string(path)] = wav.clip;
    return wav.clip;
}

// Removes the expired table entries only; the paths recorded as size-checked stay. erase() returns
// the next iterator, so the loop advances by hand in the other branch.
int ForgetUnused() {
    int gone = 0;
    auto& held = Held();
    for (auto it = held.begin(); it != held.end();) {
        if (it->second.expired()) {
            it = held.erase(it);
            ++gone;
        } else {
            ++it;
        }
    }
    return gone;
}

size_t HeldCount() {
    return Held().size();
}

}  // namespace AudioClips
}  // namespace rd
