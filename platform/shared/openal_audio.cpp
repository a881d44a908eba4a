/*
 * Plays clips through OpenAL: voice numbers lead to AL sources in `voices_`, clip addresses to
 * shared AL buffers in `buffers_`. Play gets its buffer from Buffer, which uploads the samples on
 * first use, and the voice then holds the clip for as long as the buffer is attached. Update has
 * to run regularly, since it detaches finished clips and deletes buffers whose clip is gone.
 * `pausedByApp` marks the voices to start when SetPaused(false) comes, and Play, Stop, IsPlaying
 * and Update all respect it.
 */
#include "platform/shared/openal_audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#ifndef __EMSCRIPTEN__
#include <AL/alext.h>  // the device clock (OpenAL Soft); the browser's OpenAL has none
#endif

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/math/scalar.h"

namespace rd {
namespace {

// Opens the default device with the sound libraries' own chatter (ALSA, OpenAL Soft) kept off
// stderr: without a sound card they print a screenful, and our one warning says it all.
ALCdevice* OpenDeviceQuietly() {
    // Text already buffered belongs on the real stderr, so it goes out before the switch. The
    // second flush sends what the libraries left in the buffer to /dev/null before stderr returns.
    std::fflush(stderr);
    int saved = dup(STDERR_FILENO);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Redirected only if the duplicate succeeded, because otherwise stderr could not be restored.
    if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    ALCdevice* device = alcOpenDevice(nullptr);
    std::fflush(stderr);
    if (saved >= 0) {
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    if (null >= 0) close(null);
    return device;
}

}  // namespace

void OpenAlAudio::UseConfig(const std::string& configPath) {
    // A value already in the environment wins, and an unreadable file sets nothing, so the library
    // then keeps its usual configuration.
    if (!configPath.empty() && !std::getenv("ALSOFT_CONF") && access(configPath.c_str(), R_OK) == 0)
        setenv("ALSOFT_CONF", configPath.c_str(), 0);
}

std::unique_ptr<OpenAlAudio> OpenAlAudio::OpenDevice(std::string& warning) {
    ALCdevice* device = OpenDeviceQuietly();
    if (!device) {
        warning = "audio: no sound device could be opened; the game runs silent";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        // The context goes before its device: alcCloseDevice fails while the device still has
        // contexts.
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        warning = "audio: the sound device refused a context; the game runs silent";
        return nullptr;
    }
    return std::unique_ptr<OpenAlAudio>(new OpenAlAudio(device, context));
}

std::unique_ptr<OpenAlAudio> OpenAlAudio::Open(const std::string& configPath) {
    UseConfig(configPath);
    std::string warning;
    std::unique_ptr<OpenAlAudio> audio = OpenDevice(warning);
    if (!audio) Log::Warning(warning);
    return audio;
}

OpenAlAudio::~OpenAlAudio() {
    // The order matters. A buffer cannot be deleted while a source uses it, and both kinds of
    // delete need the context still current.
    for (auto& [id, v] : voices_) alDeleteSources(1, &v.source);
    for (auto& [key, b] : buffers_) alDeleteBuffers(1, &b.buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

// Returns the clip's AL buffer, filling it the first time. The weak pointer shows when the address
// now belongs to a different clip than the one uploaded, and the old buffer is then replaced.
unsigned OpenAlAudio::Buffer(const AudioClipHandle& clip) {
    ClipBuffer& b = buffers_[clip.get()];
    if (b.buffer && b.clip.lock() == clip) return b.buffer;
    if (b.buffer) alDeleteBuffers(1, &b.buffer);
    b.clip = clip;
    alGenBuffers(1, &b.buffer);
    ALenum format = clip->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(b.buffer, format, clip->samples.data(),
                 static_cast<ALsizei>(clip->samples.size() * sizeof(int16_t)), clip->sampleRate);
    return b.buffer;
}

AudioBackend::Voice OpenAlAudio::CreateVoice() {
    VoiceState v;
    alGenSources(1, &v.source);
    if (alGetError() != AL_NO_ERROR) {
        Log::WarningOnce("audio: out of OpenAL sources; some sounds stay silent");
        // 0 never names a voice, as `next_` starts at 1, so the other methods find nothing under
        // it and do nothing.
        return 0;
    }
    voices_[next_] = v;
    return next_++;
}

void OpenAlAudio::DestroyVoice(Voice voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    alSourceStop(it->second.source);
    alDeleteSources(1, &it->second.source);
    voices_.erase(it);
}

void OpenAlAudio::Play(Voice voice, const AudioClipHandle& clip, float volume, bool loop) {
    auto it = voices_.find(voice);
    // A null or empty clip returns before the stop below, so whatever the voice was playing goes
    // on.
    if (it == voices_.end() || !clip || clip->samples.empty()) return;
    VoiceState& v = it->second;
    // OpenAL refuses a new buffer on a playing source, hence the stop first. The old buffer is
    // detached before `v.clip` lets go of the old clip, so a buffer whose clip has expired is
    // attached to no voice.
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    alSourcei(v.source, AL_BUFFER, static_cast<ALint>(Buffer(clip)));
    alSourcef(v.source, AL_GAIN, Clamp01(volume));
    alSourcei(v.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    v.clip = clip;
    if (paused_) {
        v.pausedByApp = true;  // starts when the application comes back
        return;
    }
    alSourcePlay(v.source);
}

void OpenAlAudio::Stop(Voice voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    alSourceStop(it->second.source);
    // Otherwise the end of the pause would start a sound that was stopped during it.
    it->second.pausedByApp = false;
}

void OpenAlAudio::SetVolume(Voice voice, float volume) {
    if (auto it = voices_.find(voice); it != voices_.end())
        alSourcef(it->second.source, AL_GAIN, Clamp01(volume));
}

void OpenAlAudio::SetLoop(Voice voice, bool loop) {
    if (auto it = voices_.find(voice); it != voices_.end())
        alSourcei(it->second.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

bool OpenAlAudio::IsPlaying(Voice voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return false;
    // The source itself reports paused or not started here, yet the sound is still due to go on,
    // so callers must not take it for finished.
    if (it->second.pausedByApp) return true;
    ALint state = AL_STOPPED;
    alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void OpenAlAudio::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    for (auto& [id, v] : voices_) {
        if (paused) {
            ALint state = AL_STOPPED;
            alGetSourcei(v.source, AL_SOURCE_STATE, &state);
            // Only sources that were really playing get marked, so finished voices do not start
            // again on resume. alSourcePlay continues a paused source from where it stood.
            if (state != AL_PLAYING) continue;
            alSourcePause(v.source);
            v.pausedByApp = true;
        } else if (v.pausedByApp) {
            alSourcePlay(v.source);
            v.pausedByApp = false;
        }
    }
}

void OpenAlAudio::SetMasterVolume(float volume) {
    alListenerf(AL_GAIN, Clamp01(volume));
}

long long OpenAlAudio::PlayedFrames(Voice voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return 0;
    ALint offset = 0;
    // This is the position within the clip, so it starts over with each pass of a looping one.
    alGetSourcei(it->second.source, AL_SAMPLE_OFFSET, &offset);
    return offset;
}

double OpenAlAudio::OutputLatencySeconds() const {
#ifdef __EMSCRIPTEN__
    return 0;
#else
    // The query comes from an extension and is looked up at run time, so a library without it
    // yields 0 and needs no symbol at link time.
    if (!alcIsExtensionPresent(device_, "ALC_SOFT_device_clock")) return 0;
    auto get = reinterpret_cast<LPALCGETINTEGER64VSOFT>(
        alcGetProcAddress(device_, "alcGetInteger64vSOFT"));
    if (!get) return 0;
    ALCint64SOFT latency = 0;
    get(device_, ALC_DEVICE_LATENCY_SOFT, 1, &latency);
    // The device answers in nanoseconds: 20,000,000 becomes 0.02 seconds.
    return static_cast<double>(latency) * 1e-9;
#endif
}

int OpenAlAudio::RefreshRate() const {
    ALCint refresh = 0;
    alcGetIntegerv(device_, ALC_REFRESH, 1, &refresh);
    return refresh;
}

void OpenAlAudio::Update(float) {
    // Drop the clip of every voice that finished, so unused clips (and their buffers) can go.
    for (auto& [id, v] : voices_) {
        // A voice given its clip during a pause can report AL_STOPPED without having begun.
        // Without the flag check its buffer would be taken away before it could start.
        if (!v.clip || v.pausedByApp) continue;
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        if (state != AL_STOPPED) continue;
        alSourcei(v.source, AL_BUFFER, 0);
        v.clip.reset();
    }
    // Runs after the voices have let go, so a clip whose last handle was dropped just above loses
    // its buffer in the same call.
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (!it->second.clip.expired()) {
            ++it;
            continue;
        }
        alDeleteBuffers(1, &it->second.buffer);
        it = buffers_.erase(it);
    }
}

}  // namespace rd
