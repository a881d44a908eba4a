/*
 * Drives one backend voice from the component's public fields. The voice is created on the first
 * successful Play, kept through Stop and disabling, and given back in the destructor. Waking loads
 * the clip before enabling may start it, and each Update sends the backend just the settings that
 * changed.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clips.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/math/scalar.h"

namespace rd {

float AudioSource::EffectiveVolume() const {
    return mute ? 0.0f : Clamp01(volume);
}

void AudioSource::Play() {
    if (!clip || !isActiveAndEnabled()) return;
    // Asking for the system creates it if needed; its frame-end hook is what advances the backend
    // and applies the master volume.
    world().System<AudioSystem>();
    AudioBackend& backend = ActiveAudioBackend();
    if (!voice_) voice_ = backend.CreateVoice();
    // Remembering what Play sends keeps the next Sync from sending the same values again.
    sentVolume_ = EffectiveVolume();
    sentLoop_ = loop;
    backend.Play(voice_, clip, sentVolume_, loop);
}

void AudioSource::Stop() {
    if (voice_) ActiveAudioBackend().Stop(voice_);
}

bool AudioSource::isPlaying() const {
    return voice_ && ActiveAudioBackend().IsPlaying(voice_);
}

void AudioSource::Sync() {
    if (!voice_) return;
    AudioBackend& backend = ActiveAudioBackend();
    float v = EffectiveVolume();
    if (v != sentVolume_) backend.SetVolume(voice_, sentVolume_ = v);
    if (loop != sentLoop_) backend.SetLoop(voice_, sentLoop_ = loop);
}

void AudioSource::OnWake() {
    // A missing clip is logged by the loader; the source then stays silent.
    if (!clip && !clipName.empty()) clip = AudioClips::Load(clipName);
}

void AudioSource::OnEnabled() {
    if (playOnWake) Play();
}

void AudioSource::Update() {
    Sync();
}

void AudioSource::OnDisabled() {
    Stop();
}

AudioSource::~AudioSource() {
    if (voice_) ActiveAudioBackend().DestroyVoice(voice_);
}

}  // namespace rd
