/*
 * Registers a frame-end hook that sends a changed master volume to the backend and then advances
 * it. The hook captures `this`, so the destructor must remove it.
 */
#include "engine/audio/audio_system.h"

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/math/scalar.h"

namespace rd {

AudioSystem::AudioSystem(World& world) : world_(world) {
    hook_ = world_.AddHook(Phase::FrameEnd, "AudioSystem", [this] { Tick(); });
}

AudioSystem::~AudioSystem() {
    world_.RemoveHook(hook_);
}

void AudioSystem::Tick() {
    AudioBackend& backend = ActiveAudioBackend();
    float master = Clamp01(AudioListener::volume);
    // The sent value starts at -1, outside the clamped 0..1, so the first tick sends the volume.
    if (master != sentMasterVolume_) backend.SetMasterVolume(sentMasterVolume_ = master);
    backend.Update(Time::realDelta);
}

}  // namespace rd
