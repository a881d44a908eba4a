/*
 * Turns and zooms an orbit camera from mouse, touch or idle time. Each frame AfterUpdate lets one
 * input branch change the desired angles or distance, TurnTowardsDesired eases the rotation, and
 * Tail eases the distance and places the camera from both. Init must run first, because it takes
 * the angles from the camera's current pose and makes a target if none is set.
 */
#include "game/match/camera_rotate.h"

#include <algorithm>
#include <cmath>

#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "game/shared/app_value_controller.h"

namespace riderduel {

using namespace rd;

namespace {
bool IsNan(float v) {
    return std::isnan(v);
}
bool AnyNan(Vec3 v) {
    return IsNan(v.x) || IsNan(v.y) || IsNan(v.z);
}
}  // namespace

// Wraps by one turn at most before clamping: with limits -80 and 80, 370 becomes 10, while 300 is
// not wrapped and ends at 80.
float CameraRotate::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return Clamp(angle, min, max);
}

void CameraRotate::Start() {
    started_ = true;
    Init();
}

void CameraRotate::OnEnabled() {
    // Before the first run Start does it, with the references of the layout resolved.
    if (started_) Init();
}

void CameraRotate::Init() {
    Transform* cam = transform();
    // Without a target the orbit centre is put averageDistance straight ahead of the camera.
    if (!targetObject.get()) {
        SceneObject* target = world().CreateObject("Cam Target");
        target->transform()->SetPosition(cam->position() + cam->forward() * averageDistance);
        targetObject = target->transform();
    }
    currentDistance = desiredDistance = averageDistance;
    position = cam->position();
    rotation = currentRotation = desiredRotation = cam->rotation();
    // The camera's own yaw and pitch, signed: unsigned angles between axes would turn a camera
    // that starts past 180 degrees of yaw (or below the horizon) on its first frame.
    Vec3 euler = cam->eulerAngles();
    xDeg = euler.y;
    // A pitch of 350 becomes -10; left at 350, the clamp would throw it to the upper limit.
    yDeg = euler.x > 180 ? euler.x - 360 : euler.x;
    position =
        targetObject->position() - (rotation * Vec3::forward() * currentDistance + targetOffset);
}

bool CameraRotate::ExcludedBottom(float y) const {
    AppValueController* avc = AppValueController::Instance;
    if (!avc || !avc->ScreenHeightLimit) return false;
    // With a height of 1920 and a divisor of 4, positions with y below 480 are excluded.
    return y < static_cast<float>(Screen::height) / avc->ScreenHeightLimitDivideValue;
}

void CameraRotate::TurnTowardsDesired(float rate) {
    currentRotation = transform()->rotation();
    // Covers a fixed share of the remaining turn per call: with zoomDampening 5, a rate of 0.02
    // gives a tenth and 0.04 a fifth.
    rotation = Quat::Lerp(currentRotation, desiredRotation, zoomDampening * rate);
    transform()->SetRotation(rotation);
}

void CameraRotate::AfterUpdate() {
    bool left = Input::GetMouseButton(0);
    if (Input::touchCount() < 2) pinchSpread_ = 0;
    if (Input::GetMouseButton(2) && Input::GetKey("left alt") && Input::GetKey("left ctrl")) {
        // With zoomSpeed 40, one unit of mouse movement changes the distance by a tenth of itself;
        // Tail applies the limits.
        desiredDistance += std::fabs(desiredDistance) * (Input::GetAxis("Mouse Y") * -0.02f *
                                                         static_cast<float>(zoomSpeed) * 0.125f);
    } else if (Input::isHandheld() && Input::touchCount() >= 2) {
        // Two fingers zoom, the phone's wheel: spreading them brings the camera nearer in
        // proportion to the spread.
        const float spread =
            (Input::GetTouch(0).position - Input::GetTouch(1).position).magnitude();
        // The first frame of a pinch only records the spread. After that, going from 200 to 250
        // pixels takes a distance of 5 to 4.
        if (pinchSpread_ > 0 && spread > 0) desiredDistance *= pinchSpread_ / spread;
        pinchSpread_ = spread;
        pinched_ = true;
        idleTimer = idleSmooth = 0;
    } else if (left && Input::isHandheld()) {
        if (Input::touchCount() > 0 && rotateOnOff > 0) {
            Touch touch = Input::GetTouch(0);
            // Leaves the whole frame out, Tail included, so neither zoom nor idle time advances.
            if (ExcludedBottom(touch.position.y)) return;
            if (touch.phase == TouchPhase::Began || pinched_) {
                // After a pinch the drag counts from the last frame of the pinch (the lifted
                // finger may still have been counted then), so this frame's move still turns.
                firstpoint = touch.phase == TouchPhase::Began
                                 ? touch.position
                                 : touch.position - touch.deltaPosition;
                pinched_ = false;
                // The drag is measured from these start angles, not added up frame by frame.
                xAngTemp = xDeg;
                yAngTemp = yDeg;
            }
            // A resting finger turns nothing but still holds off the idle turn.
            if (touch.phase != TouchPhase::Moved) {
                idleTimer = idleSmooth = 0;
            } else {
                secondpoint = touch.position;
                float h = static_cast<float>(Screen::height);
                float w = static_cast<float>(Screen::width);
                // Dragging up a quarter of the screen height lowers the pitch by 30 degrees,
                // whatever the resolution.
                yDeg = yAngTemp + (secondpoint.y - firstpoint.y) * -120.0f / h;
                // Finger speed in pixels per second; the test avoids dividing by zero time.
                float fling = touch.sinceChange > 0
                                  ? touch.deltaPosition.magnitude() / touch.sinceChange
                                  : 0.0f;
                yDeg += fling * (touch.deltaPosition.y * ySpeed * Time::delta) * -0.00001f;
                yDeg =
                    ClampAngle(yDeg, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));
                // Half the screen width turns the camera by 120 degrees.
                float d = (secondpoint.x - firstpoint.x) * 240.0f / w;
                if (yDeg > 90 && yDeg < 270) d = -d;
                float x = xAngTemp + d;
                // Brings the yaw back by one turn: a start of 350 plus 30 gives 20, and exactly 0
                // becomes 360.
                if (x <= 0)
                    x += 360;
                else if (x > 360)
                    x -= 360;
                xDeg = x;
                if (!IsNan(xDeg) && !IsNan(yDeg)) desiredRotation = Quat::Euler(yDeg, xDeg, 0);
                TurnTowardsDesired(0.02f);
                idleTimer = idleSmooth = 0;
            }
        }
    } else if (left) {
        if (ExcludedBottom(Input::mousePosition().y)) return;
        // The mouse adds to the angles each frame: at speed 200, one axis unit is 4 degrees.
        xDeg += Input::GetAxis("Mouse X") * xSpeed * 0.02f;
        yDeg -= Input::GetAxis("Mouse Y") * ySpeed * 0.02f;
        yDeg = ClampAngle(yDeg, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));
        desiredRotation = Quat::Euler(yDeg, xDeg, 0);
        TurnTowardsDesired(0.02f);
        idleTimer = idleSmooth = 0;
    } else {
        idleTimer += 0.02f;
        // At 0.02 per frame, a threshold of 1 is passed after about 50 frames without input.
        if (idleTimer > rotateOnOff && rotateOnOff > 0) {
            // Speeds up gently from 0.0001 on the first step to 1, where RotateSpeed 50 gives 0.05
            // degrees per frame.
            idleSmooth = Clamp01(idleSmooth + (idleSmooth + 0.02f) * 0.005f);
            xDeg += idleDirection_ * idleSmooth * RotateSpeed * 0.001f;
        }
        if (!IsNan(yDeg))
            yDeg = ClampAngle(yDeg, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));
        if (!IsNan(xDeg) && !IsNan(yDeg)) desiredRotation = Quat::Euler(yDeg, xDeg, 0);
        // Also finishes the easing towards the angles a released drag left behind.
        TurnTowardsDesired(0.04f);
    }
    Tail();
}

void CameraRotate::Tail() {
    // Scales with the distance, so zooming slows near the target: at distance 5 and zoomSpeed 40,
    // an axis value of 0.1 takes off 0.4.
    desiredDistance -= Input::GetAxis("Mouse ScrollWheel") * 0.02f * static_cast<float>(zoomSpeed) *
                       std::fabs(desiredDistance);
    desiredDistance = Clamp(desiredDistance, minDistance, maxDistance);
    currentDistance = Lerp(currentDistance, desiredDistance, zoomDampening * 0.02f);
    Transform* target = targetObject.get();
    if (!target) return;
    // Points from the camera towards the target, so the camera stands at base minus this times the
    // distance.
    const Vec3 back = rotation * Vec3::forward();
    const Vec3 base = target->position() - targetOffset;
    // The zone shortens only this local copy; currentDistance is kept, so the camera moves out
    // again once there is room.
    float distance = currentDistance;
    const bool wasHeld = held_;
    held_ = false;
    if (keepBetweenZ.x < keepBetweenZ.y) {
        // z along the orbit: base.z - back.z * distance; stop at the zone's side it runs to.
        float room = distance;
        // For a zone of -3 to 3, base.z 0 and back.z -0.6, the room is 3 / 0.6 = 5. The 1e-4
        // margins avoid dividing by almost zero when the view runs along the zone.
        if (back.z < -1e-4f) room = (keepBetweenZ.y - base.z) / -back.z;
        if (back.z > 1e-4f) room = (base.z - keepBetweenZ.x) / back.z;
        if (room < distance) {
            // minDistance takes precedence, even where the zone leaves less room.
            distance = std::max(room, minDistance);
            held_ = true;
        }
    }
    // Turned back once as the zone starts to hold the camera, not every frame it holds it.
    if (held_ && !wasHeld) idleDirection_ = -idleDirection_;
    position = base - back * distance;
    if (!AnyNan(position)) transform()->SetPosition(position);
}

}  // namespace riderduel
