#pragma once
// The OpenAL audio backend: one AL source per voice, one AL buffer per clip (shared by every
// voice that plays it, released when the clip is gone).
#include <memory>
#include <string>
#include <unordered_map>

#include <AL/alc.h>

#include "engine/audio/audio_backend.h"

namespace rd {

class OpenAlAudio : public AudioBackend {
public:
    // Opens the default device. Without one (no sound card, CI) logs exactly one warning and
    // returns null: the caller carries on with the silent backend. `configPath`, when the file
    // exists and ALSOFT_CONF is not set, is the library configuration the device opens with
    // (the game's short mixer periods); it must come before any other OpenAL call of the process.
    static std::unique_ptr<OpenAlAudio> Open(const std::string& configPath = {});
    // Open in two halves, for opening the device on another thread while the window opens:
    // UseConfig (on the main thread, before any thread starts: it may set an environment
    // variable), then OpenDevice, which logs nothing and gives the warning to log in `warning`
    // when it returns null. OpenDevice silences stderr while the device opens: output of other
    // threads at that moment is lost too.
    static void UseConfig(const std::string& configPath);
    static std::unique_ptr<OpenAlAudio> OpenDevice(std::string& warning);
    ~OpenAlAudio() override;

    const char* name() const override { return "OpenAL"; }
    Voice CreateVoice() override;
    void DestroyVoice(Voice voice) override;
    void Play(Voice voice, const AudioClipHandle& clip, float volume, bool loop) override;
    void Stop(Voice voice) override;
    void SetVolume(Voice voice, float volume) override;
    void SetLoop(Voice voice, bool loop) override;
    bool IsPlaying(Voice voice) const override;
    void SetPaused(bool paused) override;
    void SetMasterVolume(float volume) override;
    void Update(float realDeltaSeconds) override;

    // Sample frames of its clip the mixer has consumed on this voice (0 until it has begun).
    long long PlayedFrames(Voice voice) const;
    // Seconds between the mixer and the speaker as the device reports them (0 when unknown).
    double OutputLatencySeconds() const;
    // Mixer updates per second the device runs at.
    int RefreshRate() const;

private:
    OpenAlAudio(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {}
    unsigned Buffer(const AudioClipHandle& clip);

    struct ClipBuffer {
        std::weak_ptr<const AudioClip> clip;
        unsigned buffer = 0;
    };
    struct VoiceState {
        unsigned source = 0;
        AudioClipHandle clip;  // kept while it may play
        bool pausedByApp = false;
    };
    ALCdevice* device_;
    ALCcontext* context_;
    std::unordered_map<const AudioClip*, ClipBuffer> buffers_;
    std::unordered_map<Voice, VoiceState> voices_;
    Voice next_ = 1;
    bool paused_ = false;
};

}  // namespace rd
