#pragma once
// A free orbit camera: keeps its camera on a sphere around `targetObject`, turned by a drag (the
// left mouse button, or one finger on a handheld), zoomed by the wheel or an Alt+Ctrl+middle
// drag, and turned slowly by itself once nobody has touched the screen for a while.
//
// Angles are degrees, distances world units. The per-frame step sizes are fixed (0.02 stands for
// a frame), so the orbit turns faster at higher frame rates; only the touch fling term uses the
// real frame time. Not-a-number angles or positions are never written to the camera.
#include "engine/core/engine.h"
#include "engine/math/quat.h"

namespace riderduel {

class CameraRotate : public rd::Component {
public:
    rd::Ref<rd::Transform> targetObject;
    rd::Vec3 targetOffset{0, 0, 0};
    float averageDistance = 5;
    float maxDistance = 20;
    float minDistance = 0.6f;
    float xSpeed = 200;
    float ySpeed = 200;
    int yMinLimit = -80;
    int yMaxLimit = 80;
    int zoomSpeed = 40;
    float panSpeed = 0.3f;
    float zoomDampening = 5;
    // Idle threshold of the automatic turn in units of 0.02 per frame; <= 0 switches touch
    // turning and the automatic turn off.
    float rotateOnOff = 1;
    float xDeg = 0;
    float yDeg = 0;
    float currentDistance = 0;
    float desiredDistance = 0;
    rd::Quat currentRotation = rd::Quat::identity();
    rd::Quat desiredRotation = rd::Quat::identity();
    rd::Quat rotation = rd::Quat::identity();
    rd::Vec3 position{0, 0, 0};
    float idleTimer = 0;
    float idleSmooth = 0;
    rd::Vec2 firstpoint{0, 0};
    rd::Vec2 secondpoint{0, 0};
    float xAngTemp = 0;
    float yAngTemp = 0;
    float RotateSpeed = 50;
    // World z between which the camera stays (min < max; equal: anywhere): where the orbit would
    // pass one, the camera comes closer to the target instead, and the idle turn turns back, so
    // scenery beyond (a fence along the track) never stands between the camera and the target.
    rd::Vec2 keepBetweenZ{0, 0};

    template <class V>
    void fields(V& v) {
        v("targetObject", targetObject);
        v("targetOffset", targetOffset);
        v("averageDistance", averageDistance);
        v("maxDistance", maxDistance);
        v("minDistance", minDistance);
        v("xSpeed", xSpeed);
        v("ySpeed", ySpeed);
        v("yMinLimit", yMinLimit);
        v("yMaxLimit", yMaxLimit);
        v("zoomSpeed", zoomSpeed);
        v("panSpeed", panSpeed);
        v("zoomDampening", zoomDampening);
        v("rotateOnOff", rotateOnOff);
        v("xDeg", xDeg);
        v("yDeg", yDeg);
        v("RotateSpeed", RotateSpeed);
        v("keepBetweenZ", keepBetweenZ);
    }

    void Start() override;
    void OnEnabled() override;
    void AfterUpdate() override;

    void Init();
    static float ClampAngle(float angle, float min, float max);

private:
    bool ExcludedBottom(float y) const;
    void TurnTowardsDesired(float rate);
    void Tail();
    bool started_ = false;
    // The zone shortened the distance this frame; the idle turn's direction (+1 or -1).
    bool held_ = false;
    float idleDirection_ = 1;
    // The two fingers' spread in pixels the frame before (0: no pinch under way); a pinch that
    // just ended makes the remaining finger's drag start from where it is.
    float pinchSpread_ = 0;
    bool pinched_ = false;
};

}  // namespace riderduel
