#pragma once
// Audio clips by asset path ("Sound/UI/Click" finds Sound/UI/Click.wav below the assets root).
// A clip that something still holds (a playing source) is handed out again without decoding; a
// clip nobody holds is read and decoded anew, so the cost of a load is the file read plus the
// decode and nothing else. Main thread only.
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace rd {
namespace AudioClips {

// Files larger than this are refused before they are read (a 16-bit stereo clip at 48 kHz of
// this size lasts over 5 minutes; nothing in a game needs more in memory at once).
constexpr size_t kMaxClipFileBytes = kMaxWavBytes;

// The decoded clip, or null with the reason (naming the path) in `error`; without `error` the
// reason goes to the log as an error.
AudioClipHandle Load(std::string_view path, std::string* error = nullptr);
// Forgets clips nobody holds any more; returns how many went.
int ForgetUnused();
size_t HeldCount();

}  // namespace AudioClips
}  // namespace rd
