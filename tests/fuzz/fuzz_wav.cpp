// WAV clips from arbitrary bytes: never a crash; a refusal names the clip; a decoded clip has
// whole frames of one or two channels at a sound rate.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/audio/audio_clip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rd::WavResult r = rd::DecodeWav(data, size, "fuzz.wav");
    if (!r) {
        if (r.error.find("fuzz.wav") == std::string::npos) std::abort();
        return 0;
    }
    const rd::AudioClip& clip = *r.clip;
    if (clip.channels < 1 || clip.channels > 2 || clip.sampleRate <= 0) std::abort();
    if (clip.samples.empty() || clip.samples.size() % static_cast<size_t>(clip.channels) != 0)
        std::abort();
    return 0;
}
