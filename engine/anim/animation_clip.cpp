/*
 * Turns keyed bone tracks into a pose value at a given time, and assembles and checks the clips
 * that hold them. ClipTime() maps playing time into the clip with the help of Duration(), and its
 * result is the time to hand to SampleRotation() and SamplePosition(), which share one key search.
 * That search needs keys sorted by time; Check() tests for this, while the builder stores keys in
 * the order given.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/math/scalar.h"

namespace rd {

namespace {

// Finds the two keys around `time` and blends them. With keys at 0, 1 and 3 seconds, time 2 picks
// a at 1 and b at 3, so u is 0.5. Without keys the result is a value-initialised one.
template <class Key, class Mix>
auto Sample(const std::vector<Key>& keys, float time, Mix mix) -> decltype(keys.front().value) {
    if (keys.empty()) return {};
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Past the two returns a finite time lies strictly between the first and last key, so both
    // `after` and `after - 1` point at keys.
    auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                  [](float t, const Key& k) { return t < k.time; });
    const Key& b = *after;
    const Key& a = *(after - 1);
    float span = b.time - a.time;
    float u = span > 0 ? (time - a.time) / span : 1.0f;
    return mix(a.value, b.value, u);
}

template <class Key>
std::string CheckKeys(const std::vector<Key>& keys, const char* what, const std::string& path) {
    for (size_t i = 0; i < keys.size(); ++i) {
        if (!std::isfinite(keys[i].time))
            return Str(what, " key ", i, " of track '", path, "' has no finite time");
        // Equal times pass: two inner keys at the same moment make the value jump there instead of
        // blending.
        if (i > 0 && keys[i].time < keys[i - 1].time)
            return Str(what, " key ", i, " of track '", path,
                       "' is earlier than the key before it");
    }
    return {};
}

}  // namespace

Quat SampleRotation(const std::vector<RotationKey>& keys, float time) {
    return Sample(keys, time, [](Quat a, Quat b, float u) { return Quat::Lerp(a, b, u); });
}

Vec3 SamplePosition(const std::vector<PositionKey>& keys, float time) {
    return Sample(keys, time, [](Vec3 a, Vec3 b, float u) { return Vec3::Lerp(a, b, u); });
}

float AnimationClip::Duration() const {
    // A set length wins over the keys, whether they end sooner or run past it.
    if (length > 0) return length;
    float last = 0;
    for (const BoneTrack& t : tracks) {
        if (!t.rotations.empty()) last = std::max(last, t.rotations.back().time);
        if (!t.positions.empty()) last = std::max(last, t.positions.back().time);
    }
    return last;
}

float AnimationClip::ClipTime(float stateTime) const {
    float d = Duration();
    if (d <= 0) return 0;
    // With a duration of 2, a state time of 5 lands at 1 when looped and at 2 otherwise.
    return loop ? Repeat(stateTime, d) : Clamp(stateTime, 0.0f, d);
}

std::string AnimationClip::Check() const {
    // Zero passes, because Duration() then takes the last key's time.
    if (!std::isfinite(length) || length < 0)
        return Str("clip '", name, "' has a length that is not a positive number");
    for (const BoneTrack& t : tracks) {
        if (std::string p = CheckKeys(t.rotations, "rotation", t.path); !p.empty())
            return Str("clip '", name, "': ", p);
        if (std::string p = CheckKeys(t.positions, "position", t.path); !p.empty())
            return Str("clip '", name, "': ", p);
    }
    return {};
}

ClipBuilder::ClipBuilder(std::string name) {
    clip_.name = std::move(name);
}

ClipBuilder& ClipBuilder::Length(float seconds) {
    clip_.length = seconds;
    return *this;
}

ClipBuilder& ClipBuilder::Loop(bool loop) {
    clip_.loop = loop;
    return *this;
}

// Finds or adds the track, so rotation and position keys of one path share it. The reference lasts
// only until another track is added.
BoneTrack& ClipBuilder::Track(const std::string& path) {
    for (BoneTrack& t : clip_.tracks)
        if (t.path == path) return t;
    clip_.tracks.push_back({path, {}, {}});
    return clip_.tracks.back();
}

ClipBuilder& ClipBuilder::Rotation(const std::string& path, float time, Quat value) {
    Track(path).rotations.push_back({time, value});
    return *this;
}

ClipBuilder& ClipBuilder::Position(const std::string& path, float time, Vec3 value) {
    Track(path).positions.push_back({time, value});
    return *this;
}

}  // namespace rd
