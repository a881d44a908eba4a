// Camera presets, the late-update follow, AngleLerp's shorter arc and the slow-motion time scale.
#include "engine/tween/tween.h"
#include "match_fixture.h"

namespace riderduel {
namespace {

using namespace rd;

// Checks how the match's GameManager moves the camera and scales time. SetCamera copies a preset
// row into the live speeds and offsets; each frame then moves the camera towards the rider's
// position plus the offset by the fraction dt times speed, and turns it along the shorter arc.
// Rider sets myCharacter, without which the camera stands still. A test that overrides a live
// value does so after SetCamera, which would overwrite it. The camera moves before the tween
// update that changes Time::timeScale, so a new scale reaches it one frame later.
class CameraTime : public testing::MatchScene {
protected:
    SceneObject* Rider(Vec3 at) {
        SceneObject* rider = world->CreateObject("Rider");
        rider->transform()->SetPosition(at);
        gm->myCharacter = rider;
        return rider;
    }
};

TEST_F(CameraTime, PresetRowsCopyIntoTheLiveValuesLastMatchWins) {
    gm->SetCamera(CameraID::Battle);
    EXPECT_EQ(gm->CurrentCameraID, CameraID::Battle);
    EXPECT_FLOAT_EQ(gm->cameraSpeed, 5);
    EXPECT_FLOAT_EQ(gm->cameraRotSpeed, 6);
    EXPECT_EQ(gm->CameraOffsetPos, (Vec3{4, 1, 0}));
    EXPECT_EQ(gm->CameraOffsetRot, (Vec3{5, 275, 0}));

    gm->SetCamera(CameraID::RigEdit);  // no row: only the id changes
    EXPECT_EQ(gm->CurrentCameraID, CameraID::RigEdit);
    EXPECT_FLOAT_EQ(gm->cameraSpeed, 5);
    EXPECT_EQ(gm->CameraOffsetPos, (Vec3{4, 1, 0}));
}

TEST_F(CameraTime, AngleLerpTakesTheShorterArcPerAxis) {
    struct Case {
        Vec3 from, to;
        float t;
        Vec3 expected;
    };
    const Case cases[] = {
        {{350, 0, 0}, {10, 0, 0}, 0.5f, {360, 0, 0}},
        {{10, 0, 0}, {350, 0, 0}, 0.5f, {0, 0, 0}},
        {{0, 90, 0}, {0, 270, 0}, 1.0f, {0, 270, 0}},  // exactly 180 goes forward
        {{0, 0, 30}, {0, 0, 60}, 2.0f, {0, 0, 60}},    // t is clamped
        {{0, 0, 30}, {0, 0, 60}, -1.0f, {0, 0, 30}},
        {{720, -30, 5}, {0, 330, 5}, 0.5f, {720, -30, 5}},  // same angles, other turns
        {{100, 200, 300}, {80, 260, 10}, 0.25f, {95, 215, 317.5f}},
    };
    // The result is not wrapped back into one turn: halfway from 350 to 10 is 360, not 0. In the
    // last row each axis goes its own way: 100 - 20 / 4 = 95, 200 + 60 / 4 = 215, and 300 + 70 / 4
    // = 317.5, heading across zero.
    for (const Case& c : cases) {
        Vec3 r = GameManager::AngleLerp(c.from, c.to, c.t);
        EXPECT_NEAR(r.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(r.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(r.z, c.expected.z, 1e-3f);
    }
}

TEST_F(CameraTime, CameraClosesTheFractionDtTimesSpeedOfTheGap) {
    Rider({10, 0, 0});
    camera->SetPosition({0, 0, 0});
    camera->SetEulerAngles({10, 0, 0});
    gm->SetCamera(CameraID::Run);  // speed 2, offset (0, 2, -6)
    Frames(1);
    // The camera starts at the origin, so the gap is the target itself: the rider's (10, 0, 0)
    // plus the offset. A thirtieth of it is about (0.33, 0.07, -0.2).
    Vec3 expected = Vec3{10, 2, -6} * (2 * kDt);
    EXPECT_NEAR(camera->position().x, expected.x, 1e-4f);
    EXPECT_NEAR(camera->position().y, expected.y, 1e-4f);
    EXPECT_NEAR(camera->position().z, expected.z, 1e-4f);
}

TEST_F(CameraTime, DtTimesSpeedOfOneOrMoreSnapsOntoTheTarget) {
    Rider({10, 0, 0});
    gm->SetCamera(CameraID::Run);
    gm->cameraSpeed = 60;  // 60 * 1/60 = 1
    Frames(1);
    EXPECT_NEAR(camera->position().x, 10, 1e-4f);
    EXPECT_NEAR(camera->position().y, 2, 1e-4f);
    EXPECT_NEAR(camera->position().z, -6, 1e-4f);
}

TEST_F(CameraTime, TurnFrom350TowardsTenPassesThroughZero) {
    Rider({0, 0, 0});
    camera->SetEulerAngles({0, 350, 0});
    gm->SetCamera(CameraID::Win);
    gm->CameraOffsetRot = {0, 10, 0};
    gm->cameraRotSpeed = 6;  // a tenth of the arc per frame
    Frames(1);
    float y = camera->eulerAngles().y;
    // A tenth of the 20 degrees across zero; the long way round would give 350 - 34 = 316.
    EXPECT_NEAR(y, 352, 1e-2f);
    Frames(120);
    float settled = camera->eulerAngles().y;
    EXPECT_TRUE(settled < 10.01f || settled > 359.99f) << settled;
}

TEST_F(CameraTime, WithoutARiderTheCameraStandsStill) {
    camera->SetPosition({1, 2, 3});
    camera->SetEulerAngles({20, 40, 0});
    gm->SetCamera(CameraID::Battle);
    Frames(30);
    EXPECT_EQ(camera->position(), (Vec3{1, 2, 3}));
    EXPECT_NEAR(camera->eulerAngles().y, 40, 1e-3f);
}

TEST_F(CameraTime, FollowInSlowMotionClosesInMoreSlowly) {
    Rider({10, 0, 0});
    gm->SetCamera(CameraID::Run);
    gm->ChangeTimeScale(0.5f);
    Frames(1);  // the scale takes effect in this frame's tween update, after the camera moved
    // Undoes the move the first frame made at full speed, so only the slowed frame is measured.
    camera->SetPosition({0, 0, 0});
    Frames(1);
    EXPECT_NEAR(camera->position().x, 10 * 2 * kDt * 0.5f, 1e-4f);
}

TEST_F(CameraTime, TimeScaleChangesAtTheNextTweenUpdate) {
    gm->ChangeTimeScale(0.3f);
    EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(Time::timeScale, 0.3f);
}

TEST_F(CameraTime, SlowTimeTwiceStaysSlowUntilNormalTime) {
    gm->SetSlowTime(0.5f);
    Frames(3);
    // Slowing twice must neither multiply to 0.25 nor take 0.5 for the normal speed to return to.
    gm->SetSlowTime(0.5f);
    Frames(3);
    EXPECT_FLOAT_EQ(Time::timeScale, 0.5f);
    EXPECT_EQ(gm->CurrentCameraID, CameraID::Battle);
    gm->LevelEndActive =
        true;  // a finish has begun: the draw test neither selects Run nor finishes
    gm->SetNormalTime();
    Frames(2);
    EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(gm->CurrentCameraID, CameraID::Battle);
}

TEST_F(CameraTime, FinishRestoresNormalTimeBeforeItsWaits) {
    gm->SetSlowTime(0.5f);
    Frames(2);
    gm->StartRoutine(gm->LevelFinish(false), "test.LevelFinish");
    // Had the wait run at scale 0.5, the same 2 s of game time would take about 4 s of frames.
    EXPECT_NEAR(SecondsUntilScreen(), 2.0f, 2 * kDt);  // 2 s of game time at scale 1
}

}  // namespace
}  // namespace riderduel
