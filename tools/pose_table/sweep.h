#pragma once
// The fixed-pose sweep of tools/pose_table: a set of simple poses, each played at every level
// over several seeds, and the unposed rider (FIGHT pressed at once).
//
// A seed stands for what differs between two players who mean the same pose: how long they
// pose before pressing FIGHT (the idle clips' phase when the charge starts) and where the finger
// lets go (a few centimetres around the aimed point). With seed 0 the pose is played exactly.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/pose_table/duel_bench.h"

namespace riderduel::bench {

struct SweepPose {
    std::string name;
    std::vector<Drag> drags;
};

// TargetTransform order: head 0, body 1, left hand 2, right hand 3, left foot 4, right foot 5,
// left weapon 6, right weapon 7.
inline const char* HandleName(int h) {
    static const char* names[] = {"head",      "body",       "left hand", "right hand",
                                  "left foot", "right foot", "left item", "right item"};
    return h >= 0 && h < 8 ? names[h] : "?";
}

inline std::string DragName(const Drag& d) {
    char text[64];
    if (d.aim)
        std::snprintf(text, sizeof text, "%s aim %+.0f deg", HandleName(d.handle), d.aimDegrees);
    else
        std::snprintf(text, sizeof text, "%s %+.2f,%+.2f m", HandleName(d.handle), d.dx, d.dy);
    return text;
}

// Every single drag of each handle to a grid of targets, then two-drag combinations of the
// weapon's aim with the body, the weapon hand and the other item.
inline std::vector<SweepPose> SweepPoses() {
    std::vector<SweepPose> out;
    auto add = [&out](std::vector<Drag> drags) {
        std::string name;
        for (const Drag& d : drags) name += (name.empty() ? "" : " + ") + DragName(d);
        out.push_back({name, std::move(drags)});
    };
    // Eight directions around the handle; the body moves less far than a limb.
    const float dirs[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    const float reach[6] = {0.3f, 0.2f, 0.5f, 0.5f, 0.5f, 0.5f};
    for (int h = 0; h < 6; ++h)
        for (const auto& d : dirs) add({{h, d[0] * reach[h], d[1] * reach[h]}});
    const float aims[] = {-75, -60, -45, -30, -15, 0, 15, 30, 45, 60, 75, 90};
    for (int h : {7, 6})
        for (float a : aims) add({Drag{h, 0, 0, true, a}});
    const float comboAims[] = {-45, -15, 0, 15, 45, 75};
    for (float a : comboAims) {
        for (const auto& d : dirs) add({{1, d[0] * 0.2f, d[1] * 0.2f}, {7, 0, 0, true, a}});
        for (int d : {0, 2, 4, 6})
            add({{3, dirs[d][0] * 0.4f, dirs[d][1] * 0.4f}, {7, 0, 0, true, a}});
        for (float b : {-45.0f, 30.0f, 75.0f}) add({{7, 0, 0, true, a}, {6, 0, 0, true, b}});
    }
    return out;
}

// The pose as a player with `seed` would drag it: each target within 3 cm of the aimed one,
// each aim within 3 degrees.
inline std::vector<Drag> Jittered(const std::vector<Drag>& pose, unsigned seed) {
    if (seed == 0) return pose;
    unsigned long long s = 0x9e3779b97f4a7c15ull * (seed + 1);
    auto unit = [&s] {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<float>((s >> 40) & 0xffffff) / 16777215.0f * 2 - 1;
    };
    std::vector<Drag> out = pose;
    for (Drag& d : out) {
        d.dx += 0.03f * unit();
        d.dy += 0.03f * unit();
        d.aimDegrees += 3 * unit();
    }
    return out;
}

// Seconds of posing before FIGHT for `seed`: 0.2 to 2.2 s.
inline float HoldOf(unsigned seed) {
    return seed == 0 ? 0.2f : 0.2f + static_cast<float>((seed * 7919u) % 21u) * 0.1f;
}

}  // namespace riderduel::bench
