// The orbit camera: the idle turn and its ramp, touch turning measured from where the touch
// began, the yaw wrap and pitch clamp, mouse turning, the wheel's distance limits, the excluded
// bottom band, the pinch zoom, the switch that turns touch and idle turning off, and not-a-number
// angles.
#include <cmath>

#include "engine/camera/camera.h"
#include "game/match/camera_rotate.h"
#include "rewards_fixture.h"

namespace riderduel {
namespace {

using namespace rd;

// Drives an orbit camera with queued input over fixed frames and compares the angles, distance and
// transform it ends up with. Make builds a camera and its target and runs one frame; tests then
// queue events with Feed and let Frames run them, mostly one event to a frame, so that a press,
// its moves and its release are seen as separate steps. The handheld flag chooses between touch
// and mouse input and outlives the scene, so TearDown switches it off.
class Orbit : public testing::RewardsScene {
protected:
    // The target is set before the first frame, so the component has it when it starts. That frame
    // already counts towards the idle turn.
    CameraRotate* Make(Vec3 at = {0, 0, -5}, Vec3 euler = {0, 0, 0}) {
        SceneObject* cam = world->CreateObject("Camera");
        cam->AddComponent<Camera>();
        cam->transform()->SetPosition(at);
        cam->transform()->SetEulerAngles(euler);
        SceneObject* target = world->CreateObject("Target");
        auto* orbit = cam->AddComponent<CameraRotate>();
        orbit->targetObject = target->transform();
        Frames(1);
        return orbit;
    }
    void Feed(std::function<void()> event) { pending.push_back(std::move(event)); }
    void TearDown() override {
        InputFeed::SetHandheld(false);
        RewardsScene::TearDown();
    }
};

TEST_F(Orbit, TheIdleTurnStartsOnTheFiftyFirstFrameAndApproachesFiveHundredthsOfADegree) {
    CameraRotate* orbit = Make();
    // Make ran one frame already.
    std::vector<float> yaw{orbit->xDeg};
    // yaw[i] holds the angle after frame i + 1. With 0.02 added to the idle timer per frame, frame
    // 50 brings it to 1.00, which is not above 1, and frame 51 to 1.02.
    for (int f = 2; f <= 52; ++f) {
        Frames(1);
        yaw.push_back(orbit->xDeg);
    }
    EXPECT_EQ(yaw[49], yaw[0]);   // frame 50
    EXPECT_GT(yaw[50], yaw[49]);  // frame 51: idleTimer 1.02 > 1
    // Long enough for the ramp to level off, so that one more frame shows the full idle speed.
    Frames(3000);
    float before = orbit->xDeg;
    Frames(1);
    EXPECT_NEAR(orbit->xDeg - before, 0.05f, 1e-3f);
}

TEST_F(Orbit, AVerticalTouchDragOverTheScreenTurnsThePitchToItsLimit) {
    InputFeed::SetHandheld(true);
    for (auto [from, to, pitch] : {std::tuple{100.f, 1280.f, -80.f}, {1200.f, 20.f, 80.f}}) {
        SCOPED_TRACE(pitch);
        CameraRotate* orbit = Make();
        // Before C++20 a lambda can't capture a structured binding by name, so the value is copied
        // into a new variable.
        Feed([from = from] { InputFeed::TouchDown(0, {360, from}); });
        Frames(1);
        for (int i = 1; i <= 10; ++i) {
            // Multiplying before dividing keeps the sum in float; i / 10 on its own would be 0
            // until the last step. The first drag goes 100, 218, 336 and so on to 1280.
            float y = from + (to - from) * i / 10;
            Feed([y] { InputFeed::TouchMove(0, {360, y}); });
            Frames(1);
        }
        EXPECT_FLOAT_EQ(orbit->yDeg, pitch);
        Feed([to = to] { InputFeed::TouchUp(0, {360, to}); });
        Frames(1);
        Destroy(orbit->sceneObject());
    }
}

TEST_F(Orbit, AHorizontalTouchDragTurnsTheYawFromWhereTheTouchBeganAndWraps) {
    InputFeed::SetHandheld(true);
    struct Case {
        float fromX, toX;
        float yaw;
    };
    // 240 degrees per screen width, from a start of 0 (a yaw of 0 or less wraps to +360).
    for (Case c : {Case{0, 720, 240}, Case{360, 180, 300}, Case{360, 0, 240}}) {
        // At a width of 720 three pixels make one degree: 720 px turn by 240, -180 px by -60,
        // which wraps to 300, and -360 px by -120, which wraps to 240.
        SCOPED_TRACE(c.toX);
        CameraRotate* orbit = Make();
        Feed([c] { InputFeed::TouchDown(0, {c.fromX, 600}); });
        Frames(1);
        Feed([c] { InputFeed::TouchMove(0, {c.toX, 600}); });
        Frames(1);
        EXPECT_NEAR(orbit->xDeg, c.yaw, 1e-3f);
        Feed([c] { InputFeed::TouchUp(0, {c.toX, 600}); });
        Frames(1);
        Destroy(orbit->sceneObject());
    }
    // A whole turn is added or taken off before the limits apply: -400 becomes -40, where clamping
    // alone would give -80.
    for (auto [angle, expected] :
         {std::pair{-400.f, -40.f}, {400.f, 40.f}, {100.f, 80.f}, {-100.f, -80.f}})
        EXPECT_FLOAT_EQ(CameraRotate::ClampAngle(angle, -80, 80), expected);
}

TEST_F(Orbit, TheMouseTurnsTheCameraAndTheWheelStopsAtTheLargestDistance) {
    CameraRotate* orbit = Make();
    float yaw = orbit->xDeg;
    // Puts the pointer in place before the press, so the drag measures exactly 50 px.
    Feed([] { InputFeed::PointerMove({300, 600}); });
    Frames(1);
    Feed([] { InputFeed::PointerDown({300, 600}); });
    Frames(1);
    Feed([] { InputFeed::PointerMove({350, 600}); });  // "Mouse X" 5: 5 x 200 x 0.02 = 20 degrees
    Frames(1);
    EXPECT_NEAR(orbit->xDeg, yaw + 20, 1e-3f);
    Feed([] { InputFeed::PointerUp({350, 600}); });
    Frames(1);
    orbit->desiredDistance = 20;
    for (int i = 0; i < 5; ++i) {
        Feed([] { InputFeed::Wheel(-3); });
        Frames(1);
        EXPECT_FLOAT_EQ(orbit->desiredDistance, 20);
    }
    Frames(600);
    EXPECT_NEAR(orbit->currentDistance, 20, 1e-3f);
    Vec3 offset = orbit->transform()->position() - orbit->targetObject->position();
    EXPECT_NEAR(offset.magnitude(), 20, 1e-2f);
}

TEST_F(Orbit, APinchZoomsByTheFingersSpreadAndTheFingerLeftTurnsFromWhereItIs) {
    // Fingers 200 px apart, then spread to 400 (the camera halves its distance) or closed to
    // 100 (it doubles it, up to the largest distance).
    struct Case {
        float to, expected;
    };
    // The distance scales by old spread over new: 8 * 200 / 400 = 4 and 8 * 200 / 100 = 16, while
    // 8 * 200 / 40 = 40 stops at 20.
    for (Case c : {Case{400, 4}, Case{100, 16}, Case{40, 20}}) {
        SCOPED_TRACE(c.to);
        InputFeed::SetHandheld(true);
        CameraRotate* orbit = Make();
        orbit->desiredDistance = 8;
        Feed([] {
            InputFeed::TouchDown(0, {260, 600});
            InputFeed::TouchDown(1, {460, 600});
        });
        Frames(1);
        Feed([c] {
            InputFeed::TouchMove(0, {360 - c.to / 2, 600});
            InputFeed::TouchMove(1, {360 + c.to / 2, 600});
        });
        Frames(1);
        EXPECT_NEAR(orbit->desiredDistance, c.expected, 1e-3f);
        // One finger lifts; the other moving on turns the camera by its own move only.
        const float yaw = orbit->xDeg;
        Feed([c] { InputFeed::TouchUp(1, {360 + c.to / 2, 600}); });
        Frames(1);
        Feed([c] { InputFeed::TouchMove(0, {390 - c.to / 2, 600}); });
        Frames(1);
        // The finger moves 30 px, a turn of 10 degrees at a width of 720. Counted from its landing
        // at 260, the first case would give 190 - 260 = -70 px instead, a jump the other way.
        EXPECT_NEAR(orbit->xDeg, yaw + 30 * 240.0f / static_cast<float>(Screen::width), 1e-3f)
            << "a turn measured from where the pinch ended, not from where the fingers landed";
        Feed([c] { InputFeed::TouchUp(0, {390 - c.to / 2, 600}); });
        Frames(1);
        Close(orbit->sceneObject());
    }
}

TEST_F(Orbit, TouchesInTheExcludedBottomBandLeaveTheCameraAsItIs) {
    InputFeed::SetHandheld(true);
    Screen::Set(1080, 1920);
    values->ScreenHeightLimit = true;
    // 1920 / 4 = 480: the touch from 470 to 300 stays within the band, the one at 490 lies above
    // it.
    values->ScreenHeightLimitDivideValue = 4;
    CameraRotate* orbit = Make();
    orbit->desiredDistance = 9;  // the smoothing would move it if the step ran
    Vec3 position = orbit->transform()->position();
    float distance = orbit->currentDistance;
    Feed([] { InputFeed::TouchDown(0, {500, 470}); });
    Frames(1);
    Feed([] { InputFeed::TouchMove(0, {900, 300}); });
    Frames(1);
    EXPECT_EQ(orbit->transform()->position(), position);
    EXPECT_EQ(orbit->currentDistance, distance);
    Feed([] { InputFeed::TouchUp(0, {900, 300}); });
    Frames(1);
    Feed([] { InputFeed::TouchDown(0, {500, 490}); });
    Frames(1);
    Feed([] { InputFeed::TouchMove(0, {900, 490}); });
    Frames(1);
    EXPECT_NE(orbit->transform()->position(), position);
}

TEST_F(Orbit, SwitchedOffTouchAndIdleTurningStopWhileTheMouseStillTurns) {
    InputFeed::SetHandheld(true);
    CameraRotate* orbit = Make();
    orbit->rotateOnOff = 0;
    float yaw = orbit->xDeg;
    // Well past the 51 frames after which the idle turn would have begun.
    Frames(120);
    EXPECT_EQ(orbit->xDeg, yaw);
    Feed([] { InputFeed::TouchDown(0, {360, 600}); });
    Frames(1);
    Feed([] { InputFeed::TouchMove(0, {700, 600}); });
    Frames(1);
    EXPECT_EQ(orbit->xDeg, yaw);
    Feed([] { InputFeed::TouchUp(0, {700, 600}); });
    Frames(1);
    InputFeed::SetHandheld(false);
    Feed([] { InputFeed::PointerMove({300, 600}); });
    Frames(1);
    Feed([] { InputFeed::PointerDown({300, 600}); });
    Frames(1);
    Feed([] { InputFeed::PointerMove({310, 600}); });
    Frames(1);
    // 10 px give a "Mouse X" of 1, so 1 x 200 x 0.02 = 4 degrees.
    EXPECT_NEAR(orbit->xDeg, yaw + 4, 1e-3f);
}

TEST_F(Orbit, NotANumberAnglesAreNeverWrittenToTheCamera) {
    CameraRotate* orbit = Make();
    Frames(5);
    Quat rotation = orbit->transform()->rotation();
    // Not-a-number fails every ordered comparison, so a wrap or clamp built on comparisons would
    // let it through to the rotation.
    orbit->xDeg = std::nanf("");
    Frames(3);
    Quat now = orbit->transform()->rotation();
    EXPECT_FALSE(std::isnan(now.x) || std::isnan(now.y) || std::isnan(now.z) || std::isnan(now.w));
    EXPECT_NEAR(Quat::Angle(now, rotation), 0, 0.5f);
}

TEST_F(Orbit, ACameraStartingPastHalfATurnKeepsItsPose) {
    CameraRotate* orbit = Make({3, 2, 4}, {20, 250, 0});
    Quat start = Quat::Euler(20, 250, 0);
    // The angle between two headings is at most 180, so a yaw taken that way would start at 110
    // and swing the camera round; the full 250 has to be read.
    EXPECT_NEAR(orbit->xDeg, 250, 1e-2f);
    EXPECT_NEAR(orbit->yDeg, 20, 1e-2f);
    Frames(10);
    EXPECT_LT(Quat::Angle(orbit->transform()->rotation(), start), 0.5f);
}

}  // namespace
}  // namespace riderduel
