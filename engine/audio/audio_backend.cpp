/*
 * Holds the process-wide backend pointer and a silent backend that counts down clip lengths. Play
 * stores the length in the voice, Update subtracts frame time, and IsPlaying reads the flag that
 * Update or Stop clears.
 */
#include "engine/audio/audio_backend.h"

namespace rd {
namespace {

AudioBackend*& Installed() {
    static AudioBackend* backend = nullptr;
    return backend;
}

}  // namespace

AudioBackend::Voice SilentAudioBackend::CreateVoice() {
    voices_[next_] = {};
    return next_++;
}

void SilentAudioBackend::Play(Voice voice, const AudioClipHandle& clip, float, bool loop) {
    auto it = voices_.find(voice);
    if (it == voices_.end() || !clip) return;
    it->second = {clip->length(), true, loop};
}

void SilentAudioBackend::Stop(Voice voice) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.playing = false;
}

void SilentAudioBackend::SetLoop(Voice voice, bool loop) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.loop = loop;
}

bool SilentAudioBackend::IsPlaying(Voice voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && it->second.playing;
}

void SilentAudioBackend::Update(float dt) {
    if (paused_ || dt <= 0) return;
    for (auto& [voice, s] : voices_) {
        // A looping voice doesn't count down: a 2 s clip looped from its start for 10 s still has
        // 2 s left when SetLoop turns looping off.
        if (!s.playing || s.loop) continue;
        s.remaining -= dt;
        if (s.remaining <= 0) s.playing = false;
    }
}

AudioBackend& ActiveAudioBackend() {
    static SilentAudioBackend silent;
    AudioBackend* b = Installed();
    return b ? *b : silent;
}

void SetAudioBackend(AudioBackend* backend) {
    Installed() = backend;
}

}  // namespace rd
