#pragma once
// Plays one clip at a time on its own voice of the active audio backend.
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace rd {

class AudioSource : public Component {
public:
    AudioClipHandle clip;  // set in code, or loaded from `clipName` when the source wakes
    std::string clipName;  // asset path of the clip a template gives ("Sound/MenuLoop"); optional
    float volume = 1;      // 0..1
    bool loop = false;
    bool playOnWake = false;  // starts `clip` when the source becomes enabled
    bool mute = false;        // keeps playing at volume 0

    template <class V>
    void fields(V& v) {
        v("clipName", clipName);
        v("volume", volume);
        v("loop", loop);
        v("playOnWake", playOnWake);
        v("mute", mute);
    }

    // Starts `clip` from the beginning; does nothing without a clip or while disabled.
    void Play();
    void Stop();
    bool isPlaying() const;
    // The backend voice this source plays on (0 before it first played).
    int voice() const { return voice_; }

    void OnWake() override;
    void OnEnabled() override;
    void Update() override;
    void OnDisabled() override;
    ~AudioSource() override;

private:
    float EffectiveVolume() const;
    void Sync();

    int voice_ = 0;
    float sentVolume_ = -1;
    bool sentLoop_ = false;
};

// The one listener: master volume of every source.
struct AudioListener {
    static inline float volume = 1;  // 0..1
};

}  // namespace rd
