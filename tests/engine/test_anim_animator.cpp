// Animator: parameters, transitions on bools, triggers and exit times, cross-fades, looped and
// clamped clips, and the warnings for names that do not exist.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "test_ik_rig.h"

namespace rd {
namespace {

// Builds small controllers and clips in code, plays them on a three-level hierarchy and reads the
// result from the transforms and the animator's state. Most tests install a controller with Use,
// change parameters, then advance the world by fixed frames or call Evaluate with an exact number
// of seconds. Parameter changes take effect on the next advance, so each check of a state comes
// after one. Controller faults and wrong names are checked through captured log messages. The last
// test adds IK to see that it works together with the animated pose.
constexpr float kDt = 0.05f;     // seconds per test frame
constexpr float kAngle = 0.01f;  // degrees

const Quat kTurned = Quat::AngleAxis(90, Vec3::up());

AnimationClip Hold(const char* name, Quat arm, bool loop = false) {
    // A single key at time 0 gives the same pose over the whole second, so a test can tell which
    // state is playing from the arm's angle alone.
    return ClipBuilder(name).Length(1).Loop(loop).Rotation("Rig/Arm", 0, arm).Build();
}

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clip paths are relative to the object that carries the Animator, so "Rig/Arm" in a clip
        // means the Arm created here. Renaming or moving these objects breaks the tracks of nearly
        // every test.
        SceneObject* rider = world.CreateObject("Rider");
        SceneObject* rig = world.CreateObject("Rig", rider->transform());
        arm = world.CreateObject("Arm", rig->transform())->transform();
        other = world.CreateObject("Other", rig->transform())->transform();
        animator = rider->AddComponent<Animator>();
    }
    void Use(const AnimatorController& c) {
        // The animator shares ownership of a constant copy, so the caller's controller may be a
        // temporary.
        animator->SetController(std::make_shared<const AnimatorController>(c));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kDt);
    }
    // The angle has no sign: a turn of 90 degrees either way reads as 90.
    float ArmAngle() const { return Quat::Angle(arm->localRotation(), Quat::identity()); }

    World world;
    Transform* arm = nullptr;
    Transform* other = nullptr;
    Animator* animator = nullptr;
};

// Idle (arm straight) <-> Run (arm turned 90 degrees) on the bool "Run".
AnimatorController IdleRun(float duration) {
    // Conditions, durations and exit times apply to the transition named just before them, so the
    // order of the calls matters. Exit time is a fraction of the clip: 1 on Win means the end of
    // its one-second clip. The duration argument sets the cross-fade between Idle and Run, while
    // the ways into and out of Win switch at once.
    return ControllerBuilder("Rider")
        .Bool("Run")
        .Trigger("Win")
        .Clip(Hold("idle", Quat::identity()))
        .Clip(ClipBuilder("run")
                  .Length(1)
                  .Loop()
                  .Rotation("Rig/Arm", 0, kTurned)
                  .Position("Rig/Other", 0, {0, 2, 0})
                  .Build())
        .Clip(Hold("win", Quat::AngleAxis(45, Vec3::right())))
        .State("Idle", "idle")
        .State("Run", "run")
        .State("Win", "win")
        .Transition("Idle", "Run")
        .When("Run", true)
        .Duration(duration)
        .Transition("Run", "Idle")
        .When("Run", false)
        .Duration(duration)
        .FromAnyState("Win")
        .WhenTriggered("Win")
        .Duration(0)
        .Transition("Win", "Idle")
        .ExitTime(1)
        .Duration(0)
        .Build();
}

TEST_F(AnimatorTest, BoolParameterDrivesTransitionsBothWays) {
    // With a fade of 0 the switch is complete within the frame that sees the new value, so one
    // frame is enough before each check.
    Use(IdleRun(0));
    Frames(1);
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_FALSE(animator->GetBool("Run"));

    animator->SetBool("Run", true);
    EXPECT_TRUE(animator->GetBool("Run"));
    Frames(1);
    EXPECT_EQ(animator->currentState(), "Run");
    EXPECT_NEAR(ArmAngle(), 90, kAngle);
    // Run also moves "Other", which Idle has no track for; this sets up the check below that the
    // position is restored.
    EXPECT_EQ(other->localPosition(), (Vec3{0, 2, 0}));

    animator->SetBool("Run", false);
    Frames(1);
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_NEAR(ArmAngle(), 0, kAngle);
    // The idle clip does not key "Other": it goes back to where it stood when bound.
    EXPECT_EQ(other->localPosition(), Vec3::zero());
}

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionThatTakesIt) {
    Use(IdleRun(0));
    Frames(1);
    animator->SetTrigger("Win");
    EXPECT_TRUE(animator->IsTriggerSet("Win"));
    Frames(1);
    EXPECT_EQ(animator->currentState(), "Win");
    EXPECT_FALSE(animator->IsTriggerSet("Win"));
    // The win clip lasts 1 s, then exit time leads back to Idle, and Win is not entered again.
    int winFrames = 0;
    // Sixty frames are 3 s, three times the length of the clip. If the trigger were still set, Win
    // would be entered again and the count would exceed 20.
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        winFrames += animator->currentState() == "Win" ? 1 : 0;
    }
    EXPECT_EQ(animator->currentState(), "Idle");
    // 1 s at 0.05 s a frame is 20 frames. One frame of slack is allowed because the frame that
    // entered Win is not counted and repeated additions of 0.05 may land on either side of 1.
    EXPECT_GE(winFrames, 19);
    EXPECT_LE(winFrames, 20);

    // A trigger reset before the frame takes no transition.
    animator->SetTrigger("Win");
    animator->ResetTrigger("Win");
    Frames(1);
    EXPECT_EQ(animator->currentState(), "Idle");
}

TEST_F(AnimatorTest, CrossFadeBlendsTheTwoClips) {
    // A fade of 0.2 s is four frames of 0.05 s, so the weight goes 0, 0.25, 0.5, 0.75, 1 over the
    // five frames that follow SetBool.
    Use(IdleRun(0.2f));
    Frames(1);
    animator->SetBool("Run", true);
    Frames(1);  // the fade starts: weight 0
    EXPECT_TRUE(animator->isInTransition());
    EXPECT_EQ(animator->nextState(), "Run");
    EXPECT_NEAR(ArmAngle(), 0, kAngle);
    Frames(1);
    // A quarter of the way by nlerp (which runs a little behind slerp away from the middle).
    EXPECT_NEAR(ArmAngle(), Quat::Angle(Quat::Lerp(Quat::identity(), kTurned, 0.25f), {}), kAngle);
    // The nlerp angle at a quarter is about 21.6 degrees where slerp would give 22.5. This bound
    // makes sure that the expected value above is a real turn and not close to zero.
    EXPECT_GT(ArmAngle(), 20.0f);
    Frames(1);
    EXPECT_NEAR(ArmAngle(), 45, kAngle);  // half way nlerp is exact
    // Two more frames take the weight through 0.75 to 1, which ends the transition and makes Run
    // the current state.
    Frames(2);
    EXPECT_FALSE(animator->isInTransition());
    EXPECT_EQ(animator->currentState(), "Run");
    EXPECT_NEAR(ArmAngle(), 90, kAngle);
}

TEST_F(AnimatorTest, LoopedClipsWrapAndOthersHoldTheirEnd) {
    struct Case {
        bool loop;
        float seconds;
        float expectX;
    } cases[] = {
        {false, 0.5f, 0.5f}, {false, 1.25f, 1.0f}, {false, 7.0f, 1.0f},
        {true, 0.5f, 0.5f},  {true, 1.25f, 0.25f}, {true, 2.5f, 0.5f},
    };
    // The clip slides x from 0 to 1 in one second, so x equals the clip time. At 1.25 s a looped
    // clip is back at 0.25 while a clamped one stays at 1. Each case installs a new controller,
    // and its expected value counts from time zero.
    for (const Case& c : cases) {
        AnimationClip slide = ClipBuilder("slide")
                                  .Loop(c.loop)
                                  .Position("Rig/Arm", 0, {0, 0, 0})
                                  .Position("Rig/Arm", 1, {1, 0, 0})
                                  .Build();
        Use(ControllerBuilder("Slide").Clip(slide).State("Slide", "slide").Build());
        animator->Evaluate(c.seconds);
        EXPECT_NEAR(arm->localPosition().x, c.expectX, 1e-5f)
            << (c.loop ? "looped" : "clamped") << " at " << c.seconds << " s";
    }
}

TEST_F(AnimatorTest, RotationKeysInterpolateAlongTheShorterArc) {
    // The two keys lie 30 degrees to either side of straight, so half way between them the arm
    // should be straight.
    AnimationClip turn = ClipBuilder("turn")
                             .Rotation("Rig/Arm", 0, Quat::AngleAxis(-30, Vec3::up()))
                             .Rotation("Rig/Arm", 1, Quat::AngleAxis(30, Vec3::up()))
                             .Build();
    // The same end rotation written with the opposite sign must not take the long way round.
    turn.tracks[0].rotations[1].value = {
        -turn.tracks[0].rotations[1].value.x, -turn.tracks[0].rotations[1].value.y,
        -turn.tracks[0].rotations[1].value.z, -turn.tracks[0].rotations[1].value.w};
    Use(ControllerBuilder("Turn").Clip(turn).State("Turn", "turn").Build());
    // A quaternion and its negative are the same rotation, but blending them component by
    // component is not the same. Without the sign correction the two w parts would cancel at the
    // middle and leave a turn of 180 degrees, where 0 is expected.
    animator->Evaluate(0.5f);
    EXPECT_NEAR(ArmAngle(), 0, kAngle);
}

TEST_F(AnimatorTest, ExitTimeWaitsForTheNormalisedTime) {
    // Half of a 2 s clip is 1 s. After 0.9 s the normalised time is 0.45 and A still plays;
    // another 0.2 s brings it to 0.55, past the exit time. A longer clip than the usual second
    // shows that 0.5 is a fraction and not a number of seconds.
    Use(ControllerBuilder("Exit")
            .Clip(ClipBuilder("a").Length(2).Rotation("Rig/Arm", 0, Quat::identity()).Build())
            .Clip(Hold("b", kTurned))
            .State("A", "a")
            .State("B", "b")
            .Transition("A", "B")
            .ExitTime(0.5f)
            .Duration(0)
            .Build());
    animator->Evaluate(0.9f);
    EXPECT_EQ(animator->currentState(), "A");
    animator->Evaluate(0.2f);  // 1.1 s of a 2 s clip
    EXPECT_EQ(animator->currentState(), "B");
}

TEST_F(AnimatorTest, PlayJumpsAndSpeedsScaleTheStateClock) {
    AnimationClip slide = ClipBuilder("slide")
                              .Position("Rig/Arm", 0, {0, 0, 0})
                              .Position("Rig/Arm", 1, {1, 0, 0})
                              .Build();
    // Idle comes first and is where the controller starts, so reaching Slide, which no transition
    // leads to, proves that Play did it.
    Use(ControllerBuilder("Speeds")
            .Clip(Hold("idle", Quat::identity()))
            .Clip(slide)
            .State("Idle", "idle")
            .State("Slide", "slide", 2)
            .Build());
    animator->Play("Slide");
    animator->speed = 0.5f;
    // The two speeds multiply to 1, so 0.3 s of input leaves 0.3 s on the state clock. Ignoring
    // the animator's speed would give 0.6 and ignoring the state's 0.15.
    animator->Evaluate(0.3f);  // 0.3 s x 0.5 x 2
    EXPECT_EQ(animator->currentState(), "Slide");
    EXPECT_NEAR(animator->stateTime(), 0.3f, 1e-6f);
    EXPECT_NEAR(arm->localPosition().x, 0.3f, 1e-5f);
    Log::Capture log;
    // An unknown state name warns and leaves the current state playing.
    animator->Play("Gallop");
    EXPECT_EQ(animator->currentState(), "Slide");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "has no state 'Gallop'"));
}

TEST_F(AnimatorTest, UnknownOrMistypedParametersWarnOncePerName) {
    Use(IdleRun(0));
    Log::Capture log;
    // Three uses of "Jump", two writes and a read, share one warning, and the two misuses of "Run"
    // share another, which makes the two counted below.
    animator->SetBool("Jump", true);
    animator->SetBool("Jump", false);
    EXPECT_FALSE(animator->GetBool("Jump"));
    animator->SetTrigger("Run");  // a bool, not a trigger
    animator->SetTrigger("Run");
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "controller 'Rider' has no parameter 'Jump'"));
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "parameter 'Run' of controller 'Rider' is not a trigger"));
    // Setting "Run" as a trigger must not have turned the bool on, or this frame would leave Idle.
    Frames(1);
    EXPECT_EQ(animator->currentState(), "Idle");
}

TEST_F(AnimatorTest, FaultyControllerPartsAreReportedAndLeftOut) {
    // The keys are given with time 1 before time 0, an order that is reported as an error.
    AnimationClip unsorted = ClipBuilder("bad")
                                 .Rotation("Rig/Arm", 1, kTurned)
                                 .Rotation("Rig/Arm", 0, Quat::identity())
                                 .Build();
    // Each fault sits beside sound parts: a transition to a missing state, one on a missing
    // parameter, one without any condition, and a state with a missing clip. The last transition
    // from Idle to Go is valid and has to survive them.
    AnimatorController c =
        ControllerBuilder("Broken")
            .Bool("Go")
            .Clip(Hold("idle", Quat::identity()))
            .Clip(Hold("go", kTurned))
            .Clip(unsorted)
            .Clip(ClipBuilder("lost").Rotation("Rig/Nowhere", 0, kTurned).Build())
            .State("Idle", "idle")
            .State("Go", "go")
            .State("Ghost", "missing")
            .State("Lost", "lost")
            .Transition("Idle", "Nowhere")
            .When("Go", true)
            .Transition("Idle", "Go")
            .When("Stop", true)
            .Transition("Idle", "Go")
            .Transition("Idle", "Go")
            .When("Go", true)
            .Duration(0)
            .Build();
    // The capture starts before Use because the faults are reported when the controller is set,
    // before any frame has run.
    Log::Capture log;
    Use(c);
    for (const char* text :
         {"goes to unknown state 'Nowhere'", "tests unknown parameter 'Stop'",
          "has neither a condition nor an exit time", "state 'Ghost' plays unknown clip 'missing'",
          "is earlier than the key before it"})
        EXPECT_TRUE(log.Contains(LogLevel::Error, text)) << text;
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Animator on 'Rider': controller 'Broken'"));
    // The transition with neither condition nor exit time would fire at once if it were kept, so
    // staying in Idle shows that it was dropped.
    Frames(2);
    EXPECT_EQ(animator->currentState(), "Idle");  // no transition fired on its own
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "animates 'Rig/Nowhere', which is not below it"));
    // "Go" is also the condition of the transition to the unknown state, which is listed earlier;
    // it must not block the valid one.
    animator->SetBool("Go", true);
    Frames(1);
    EXPECT_EQ(animator->currentState(), "Go");
}

TEST_F(AnimatorTest, WithoutAControllerNothingHappens) {
    Log::Capture log;
    // Parameters can be set without a controller: the calls warn, nothing is stored to act on, and
    // the state name stays empty.
    animator->SetBool("Run", true);
    animator->SetTrigger("Win");
    Frames(1);
    EXPECT_EQ(animator->currentState(), "");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "has no controller"));
}

TEST(AnimatorAndIK, IKWorksOnTheFreshAnimatedPoseEveryFrame) {
    World world;
    testing::Rig rig = testing::BuildRig(world, testing::kPlacements[2]);
    const Quat raised = Quat::Euler(0, 0, -10);
    const std::string upperArm = "Pelvis/Spine1/Spine2/Spine3/LeftClavicle/LeftUpperArm";
    auto* animator = rig.rider->AddComponent<Animator>();
    // The clip keys one bone and holds it at a fixed rotation, so whatever IK does to that bone
    // can be told apart from the animation.
    animator->SetController(std::make_shared<const AnimatorController>(
        ControllerBuilder("Pose")
            .Clip(ClipBuilder("raise").Rotation(upperArm, 0, raised).Build())
            .State("Raise", "raise")
            .Build()));
    IKEffector& hand = rig.ik->leftHandEffector();
    // The target is given in the rig's model space, turned into world space for the effector, and
    // compared in model space again below.
    hand.position = rig.World({-0.35f, 1.35f, 0.25f});
    hand.positionWeight = 1;
    // Several frames are needed: an error that built up by solving on top of the previous frame's
    // result would not show in the first.
    for (int i = 0; i < 3; ++i) {
        world.Step(kDt);
        EXPECT_LT(Vec3::Distance(rig.ModelOf(rig.ik->references.leftHand), {-0.35f, 1.35f, 0.25f}),
                  1e-4f);
    }
    // With no weight the hand is free, and the upper arm must be back at the animated rotation
    // after one frame, with nothing left over from the earlier solves.
    hand.positionWeight = 0;
    world.Step(kDt);
    EXPECT_LT(Quat::Angle(rig.Bone(upperArm)->localRotation(), raised), kAngle);
}

}  // namespace
}  // namespace rd
