#pragma once
// What a debug view draws for an IK rig: bones as segments and effector targets as points, all
// in world space. Plain data; the renderer decides how it looks.
#include <string>
#include <vector>

#include "engine/math/vec.h"

namespace rd {

struct IKDebugGeometry {
    struct Segment {
        Vec3 from;  // world space
        Vec3 to;    // world space
    };
    struct Target {
        std::string name;  // the effector's name ("LeftHand", "Head", ...)
        Vec3 position;     // world space
        float weight;      // its position weight, [0, 1]
    };
    std::vector<Segment> bones;
    std::vector<Target> targets;

    void Clear() {
        bones.clear();
        targets.clear();
    }
};

}  // namespace rd
