#pragma once
// Camera presets of the duel: which view the main camera glides to, and how fast.
#include <string>

#include "engine/math/vec.h"

namespace riderduel {

enum class CameraID : int { Default = 0, Run = 1, Battle = 2, RigEdit = 3, Win = 4, EnemyShow = 5 };

struct CameraSettings {
    std::string CameraSettingsName;
    CameraID cameraID = CameraID::Default;
    float cameraSpeed = 0;     // position follow rate, per second
    float cameraRotSpeed = 0;  // rotation follow rate, per second
    // Camera target relative to the player's rider, world axes (not turned with the rider).
    rd::Vec3 CameraOffsetPos;
    // Camera rotation, world Euler degrees (absolute).
    rd::Vec3 CameraOffsetRot;

    template <class V>
    void fields(V& v) {
        v("CameraSettingsName", CameraSettingsName);
        v("cameraID", cameraID);
        v("cameraSpeed", cameraSpeed);
        v("cameraRotSpeed", cameraRotSpeed);
        v("CameraOffsetPos", CameraOffsetPos);
        v("CameraOffsetRot", CameraOffsetRot);
    }
};

}  // namespace riderduel
