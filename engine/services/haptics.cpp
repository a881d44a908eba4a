/*
 * Turns haptic requests into two-motor rumbles and records each one as a cue. The three public
 * play calls only work out a name, strengths and a duration; they all end in the private Play,
 * which alone looks at the on/off switch and talks to the backend. The cue is stored after the
 * backend has answered, so it carries the number of controllers reached.
 */
#include "engine/services/haptics.h"

#include <algorithm>

namespace rd {

const char* HapticPresetName(HapticPreset preset) {
    switch (preset) {
        case HapticPreset::Selection:
            return "Selection";
        case HapticPreset::Success:
            return "Success";
        case HapticPreset::Warning:
            return "Warning";
        case HapticPreset::Failure:
            return "Failure";
        case HapticPreset::LightImpact:
            return "LightImpact";
        case HapticPreset::MediumImpact:
            return "MediumImpact";
        case HapticPreset::HeavyImpact:
            return "HeavyImpact";
        case HapticPreset::RigidImpact:
            return "RigidImpact";
        case HapticPreset::SoftImpact:
            return "SoftImpact";
    }
    // Reached only by a value outside the enum, since every preset returns above.
    return "?";
}

Rumble PresetRumble(HapticPreset preset) {
    // Short and light for the interface, longer and heavier for outcomes; rigid is a sharp
    // crack on the light motor, soft a dull thud on the heavy one.
    switch (preset) {
        // The values are heavy motor, light motor, seconds, in the field order of Rumble.
        case HapticPreset::Selection:
            return {0.0f, 0.35f, 0.03f};
        case HapticPreset::Success:
            return {0.45f, 0.7f, 0.18f};
        case HapticPreset::Warning:
            return {0.55f, 0.55f, 0.2f};
        case HapticPreset::Failure:
            return {0.9f, 0.3f, 0.35f};
        case HapticPreset::LightImpact:
            return {0.2f, 0.25f, 0.04f};
        case HapticPreset::MediumImpact:
            return {0.45f, 0.45f, 0.07f};
        case HapticPreset::HeavyImpact:
            return {0.85f, 0.8f, 0.1f};
        case HapticPreset::RigidImpact:
            return {0.3f, 1.0f, 0.06f};
        case HapticPreset::SoftImpact:
            return {0.7f, 0.1f, 0.12f};
    }
    return {};
}

Haptics& Haptics::Get() {
    static Haptics haptics;
    return haptics;
}

void Haptics::Play(std::string what, Rumble rumble, bool alsoRumble, int controllerId) {
    HapticCue cue{std::move(what), rumble, alsoRumble, controllerId, active_, 0};
    // The count stays 0 when haptics are off, rumble was not asked for or there is no backend. A
    // cue can therefore be marked played and still have reached no controller.
    if (active_ && alsoRumble && backend_) cue.controllers = backend_->Play(rumble, controllerId);
    cues_.push_back(std::move(cue));
}

void Haptics::PlayPreset(HapticPreset preset, bool alsoRumble, Component*, int controllerId) {
    Play(HapticPresetName(preset), PresetRumble(preset), alsoRumble, controllerId);
}

void Haptics::PlayTransient(float intensity, float sharpness, bool alsoRumble, Component*,
                            int controllerId) {
    auto unit = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    // A transient has a fixed length of 0.05 s; only its strengths vary, so 1.4 and -0.2 become 1
    // and 0.
    Play("Transient", {unit(intensity), unit(sharpness), 0.05f}, alsoRumble, controllerId);
}

void Haptics::PlayContinuous(float intensity, float sharpness, float seconds, HapticPreset fallback,
                             bool alsoRumble, Component*, int controllerId) {
    auto unit = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    Rumble r{unit(intensity), unit(sharpness), std::max(0.0f, seconds)};
    // Tested after clamping, so negative inputs count as 0 too. Both motors must be still: 0 and
    // 0.3 stay as they are, but 0 and 0 for 2 s with HeavyImpact become 0.85 and 0.8, still for 2
    // s, not the preset's 0.1 s.
    if (r.lowFrequency == 0 && r.highFrequency == 0) {
        Rumble base = PresetRumble(fallback);
        r.lowFrequency = base.lowFrequency;
        r.highFrequency = base.highFrequency;
    }
    Play("Continuous", r, alsoRumble, controllerId);
}

void Haptics::Reset() {
    *this = Haptics();
}

}  // namespace rd
