#pragma once
// The haptics layer: named presets, short transient pulses and continuous vibrations, under one
// global on/off switch. A phone would drive its vibration motor; here every cue is played as
// gamepad rumble through the installed backend (SDL on the desktop, where a controller is
// connected) and recorded in `cues()` either way. While haptics are off, cues are recorded as
// not played and nothing reaches the backend.
#include <string>

#include "engine/services/recent.h"

namespace rd {

class Component;

enum class HapticPreset {
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    RigidImpact,
    SoftImpact,
};

const char* HapticPresetName(HapticPreset preset);

// One rumble: the two motors' strengths (0..1) for a time.
struct Rumble {
    float lowFrequency = 0;   // the heavy motor, 0..1
    float highFrequency = 0;  // the light motor, 0..1
    float seconds = 0;
};

// How a preset feels as rumble.
Rumble PresetRumble(HapticPreset preset);

class RumbleBackend {
public:
    virtual ~RumbleBackend() = default;
    // Starts `rumble` on one controller (`controllerId` >= 0) or all of them (-1); how many
    // controllers took it.
    virtual int Play(const Rumble& rumble, int controllerId) = 0;
};

struct HapticCue {
    std::string what;  // "Success", "Transient", "Continuous"
    Rumble rumble;
    bool toControllers = false;  // the caller asked for gamepad rumble
    int controllerId = -1;
    bool played = false;  // haptics were on
    int controllers = 0;  // how many controllers rumbled
};

class Haptics {
public:
    static Haptics& Get();

    void SetHapticsActive(bool active) { active_ = active; }
    bool hapticsActive() const { return active_; }
    // Not owned; null: nothing rumbles (cues are still recorded).
    void SetBackend(RumbleBackend* backend) { backend_ = backend; }

    // `host` is the component the game plays the cue for (kept for parity with device
    // libraries that run timed routines on it; unused by rumble).
    void PlayPreset(HapticPreset preset, bool alsoRumble, Component* host, int controllerId = -1);
    // intensity and sharpness 0..1: the heavy motor follows intensity, the light one sharpness.
    void PlayTransient(float intensity, float sharpness, bool alsoRumble, Component* host,
                       int controllerId = -1);
    // A sustained vibration of `seconds`; `fallback` is what a device without fine control
    // plays instead (and what the rumble pattern is based on when intensity is 0).
    void PlayContinuous(float intensity, float sharpness, float seconds, HapticPreset fallback,
                        bool alsoRumble, Component* host, int controllerId = -1);

    const Recent<HapticCue>& cues() const { return cues_; }
    // On, no backend, nothing recorded.
    void Reset();

private:
    void Play(std::string what, Rumble rumble, bool alsoRumble, int controllerId);
    bool active_ = true;
    RumbleBackend* backend_ = nullptr;
    Recent<HapticCue> cues_;
};

}  // namespace rd
