#pragma once
// Animation clips: keyed local rotations and positions of bones over time, as plain records that
// code or a document reader fills. Bones are named by their path below the animator's object
// ("Rig/Pelvis/Spine"). Keys are in seconds and must be in increasing time order; between keys
// positions are interpolated linearly and rotations by normalised lerp along the shorter arc;
// before the first key and after the last one the nearest key holds.
#include <string>
#include <vector>

#include "engine/math/quat.h"

namespace rd {

struct RotationKey {
    float time = 0;  // seconds from the clip's start
    Quat value;      // local rotation

    template <class V>
    void fields(V& v) {
        v("time", time);
        v("value", value);
    }
};

struct PositionKey {
    float time = 0;  // seconds from the clip's start
    Vec3 value;      // local position

    template <class V>
    void fields(V& v) {
        v("time", time);
        v("value", value);
    }
};

struct BoneTrack {
    std::string path;  // below the animator's object; empty: the object itself
    std::vector<RotationKey> rotations;
    std::vector<PositionKey> positions;

    template <class V>
    void fields(V& v) {
        v("path", path);
        v("rotations", rotations);
        v("positions", positions);
    }
};

struct AnimationClip {
    std::string name;
    float length = 0;   // seconds; 0 means "the time of the last key"
    bool loop = false;  // a looped clip starts over after `length`; otherwise it holds its end
    std::vector<BoneTrack> tracks;

    template <class V>
    void fields(V& v) {
        v("name", name);
        v("length", length);
        v("loop", loop);
        v("tracks", tracks);
    }

    // Seconds one pass of the clip takes.
    float Duration() const;
    // Where in the clip `stateTime` seconds of playing lands (wrapped or held at the end).
    float ClipTime(float stateTime) const;
    // Empty when the clip is usable; otherwise the first problem, naming the track.
    std::string Check() const;
};

Quat SampleRotation(const std::vector<RotationKey>& keys, float time);
Vec3 SamplePosition(const std::vector<PositionKey>& keys, float time);

// Builds clips in code:
//   AnimationClip run = ClipBuilder("Run").Length(0.6f).Loop()
//       .Rotation("Rig/Pelvis", 0.0f, Quat::Euler(0, 0, 5))
//       .Rotation("Rig/Pelvis", 0.3f, Quat::Euler(0, 0, -5))
//       .Build();
class ClipBuilder {
public:
    explicit ClipBuilder(std::string name);
    ClipBuilder& Length(float seconds);
    ClipBuilder& Loop(bool loop = true);
    ClipBuilder& Rotation(const std::string& path, float time, Quat value);
    ClipBuilder& Position(const std::string& path, float time, Vec3 value);
    AnimationClip Build() const { return clip_; }

private:
    BoneTrack& Track(const std::string& path);
    AnimationClip clip_;
};

}  // namespace rd
