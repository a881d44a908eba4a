#pragma once
// What an audio backend implements (OpenAL on the desktop and the web, silence elsewhere).
// A voice is one playing slot, owned by one `AudioSource`.
#include <unordered_map>

#include "engine/audio/audio_clip.h"

namespace rd {

class AudioBackend {
public:
    using Voice = int;  // > 0; 0 means "none"

    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    virtual Voice CreateVoice() = 0;
    virtual void DestroyVoice(Voice voice) = 0;
    // Starts `clip` from its beginning (a playing voice restarts). volume 0..1.
    virtual void Play(Voice voice, const AudioClipHandle& clip, float volume, bool loop) = 0;
    virtual void Stop(Voice voice) = 0;
    virtual void SetVolume(Voice voice, float volume) = 0;
    virtual void SetLoop(Voice voice, bool loop) = 0;
    // True from Play until the clip ends (never, when looping) or Stop. A paused application
    // keeps its voices playing, just not advancing.
    virtual bool IsPlaying(Voice voice) const = 0;
    // Pauses or resumes every voice at once (the application lost or regained focus).
    virtual void SetPaused(bool paused) = 0;
    virtual void SetMasterVolume(float volume) = 0;
    // Once per frame with the real seconds that passed.
    virtual void Update(float realDeltaSeconds) { (void)realDeltaSeconds; }
};

// Plays nothing but keeps time, so that `isPlaying` ends when the clip would have ended.
class SilentAudioBackend : public AudioBackend {
public:
    const char* name() const override { return "silent"; }
    Voice CreateVoice() override;
    void DestroyVoice(Voice voice) override { voices_.erase(voice); }
    void Play(Voice voice, const AudioClipHandle& clip, float volume, bool loop) override;
    void Stop(Voice voice) override;
    void SetVolume(Voice, float) override {}
    void SetLoop(Voice voice, bool loop) override;
    bool IsPlaying(Voice voice) const override;
    void SetPaused(bool paused) override { paused_ = paused; }
    void SetMasterVolume(float) override {}
    void Update(float realDeltaSeconds) override;

private:
    struct State {
        float remaining = 0;  // seconds left of the clip
        bool playing = false;
        bool loop = false;
    };
    std::unordered_map<Voice, State> voices_;
    Voice next_ = 1;
    bool paused_ = false;
};

// The process's backend: the platform installs one at start-up; until then (and in headless
// runs and tests) a silent one. The backend outlives every world that uses it.
AudioBackend& ActiveAudioBackend();
void SetAudioBackend(AudioBackend* backend);  // null: back to the silent one

}  // namespace rd
