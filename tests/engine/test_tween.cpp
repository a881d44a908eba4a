/*
 * Runs a whole World in fixed 0.125 s frames and checks what the tween system writes, in which
 * frame it writes it and when a handle stops being active. A tween made between steps writes
 * nothing until the next step, so the tests set up state, call Steps and compare a plain float or
 * a transform with a figure worked out by hand. Completion callbacks add to a counter, which
 * exposes a missing call as well as a repeated one. A small component starts a tween from inside a
 * frame to pin down the ordering there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/tween/tween.h"

namespace rd {
namespace {

// An exact binary fraction, so elapsed times add up without rounding.
constexpr float kDt = 0.125f;

class TweenTest : public ::testing::Test {
protected:
    // Four steps are half of a one-second tween and eight are all of it.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.Step(kDt);
    }

    World world;
    // Must stay declared after `world`: members are initialised in declaration order and this
    // reference is taken from the world.
    Tween& tweens = world.System<Tween>();
    float value = 0;
    int completions = 0;
    std::function<void(float)> setValue = [this](float v) { value = v; };
    std::function<void()> countCompletion = [this] { ++completions; };
};

// The call itself may not write, so the caller can still chain OnComplete and keep a live handle.
// The two extra steps at the end show that the callback fires once, not in each later frame.
TEST_F(TweenTest, ZeroDurationEndsAtTheNextUpdateNotInline) {
    TweenHandle h = tweens.FloatFrom(1, setValue, 5, 0).OnComplete(countCompletion);
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(h.active());
    Steps(1);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(h.active());
    Steps(2);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, NegativeOrNanDurationBehavesAsZero) {
    // NaN needs its own case because every ordered comparison with it is false, so a check such as
    // `seconds <= 0` would let it through.
    for (float seconds : {-1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        // Reset so that the 3 left by the first duration cannot pass for the result of the second.
        value = 0;
        tweens.FloatFrom(0, setValue, 3, seconds);
        Steps(1);
        EXPECT_EQ(value, 3) << seconds;
    }
}

TEST_F(TweenTest, TimeScaleTweenOfZeroSecondsIsNotFrozenByItsOwnScale) {
    struct Case {
        float scaleBefore, to;
    } cases[] = {{1, 0.5f}, {0, 1}, {0.5f, 0}};
    // The cases cover a scale lowered from 1, raised from 0 and set to 0. Starting at 0 is the
    // hard one: a tween that waited for scaled time to pass would never get to write the new
    // scale.
    for (const Case& c : cases) {
        Time::timeScale = c.scaleBefore;
        TweenHandle h = tweens.TimeScale(c.to, 0);
        EXPECT_EQ(Time::timeScale, c.scaleBefore);
        Steps(1);
        EXPECT_EQ(Time::timeScale, c.to) << "from " << c.scaleBefore;
        EXPECT_FALSE(h.active());
    }
    // Even a game-time zero-second tween ends while the time scale is 0.
    Time::timeScale = 0;
    tweens.Float([] { return Time::timeScale; }, [](float v) { Time::timeScale = v; }, 1, 0);
    Steps(1);
    EXPECT_EQ(Time::timeScale, 1);
}

// Measured in scaled time, this tween would slow itself down as it neared 0. In real time four
// steps are 0.5 s and the scale is halfway, at 0.5. That figure also shows a linear course, as the
// quadratic-out default would give 0.25.
TEST_F(TweenTest, TimeScaleTweenWithDurationRunsInRealTime) {
    Time::timeScale = 1;
    tweens.TimeScale(0, 1);
    Steps(4);
    EXPECT_FLOAT_EQ(Time::timeScale, 0.5f);
    Steps(4);
    EXPECT_EQ(Time::timeScale, 0);
}

TEST_F(TweenTest, DefaultEaseIsQuadraticOutAndTheEndValueIsExact) {
    tweens.FloatFrom(0, setValue, 10, 1).OnComplete(countCompletion);
    Steps(4);
    // Halfway in time the quadratic-out curve is at 1 - 0.5 * 0.5 = 0.75, and 0.75 * 10 = 7.5. The
    // end value is compared exactly further down, since code may test for it with ==.
    EXPECT_FLOAT_EQ(value, 7.5f);
    EXPECT_EQ(completions, 0);
    Steps(4);
    EXPECT_EQ(value, 10);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, OvershootingEaseIsNotCutAtTheEndValue) {
    float peak = 0;
    tweens
        .FloatFrom(
            0,
            [&](float v) {
                // Keeps the highest value written, because the final value of 1 alone would not
                // show whether the curve went beyond it.
                peak = std::max(peak, v);
                value = v;
            },
            1, 1)
        .SetEase(Ease::OutBack);
    Steps(8);
    EXPECT_GT(peak, 1.05f);
    EXPECT_EQ(value, 1);
}

TEST_F(TweenTest, GameTimeFollowsTheTimeScaleAndRealTimeIgnoresIt) {
    struct Case {
        float timeScale;
        Clock clock;
        int steps;
        float expected;  // linear 0 -> 1 over 1 s
    } cases[] = {
        {1, Clock::Game, 4, 0.5f}, {0.5f, Clock::Game, 4, 0.25f}, {0.5f, Clock::Game, 16, 1},
        {0, Clock::Game, 40, 0},   {0, Clock::Real, 4, 0.5f},     {0, Clock::Real, 8, 1},
        {2, Clock::Real, 4, 0.5f},
    };
    // Elapsed time is steps * 0.125, times the scale for the game clock: 16 steps at scale 0.5 are
    // 2 s of real time but 1 s of game time, so that tween just ends.
    for (const Case& c : cases) {
        Time::timeScale = c.timeScale;
        // A value outside 0..1 proves that the start value is written even at scale 0, where the
        // expected 0 could otherwise be a leftover.
        value = -1;
        TweenHandle h = tweens.FloatFrom(0, setValue, 1, 1).SetEase(Ease::Linear).SetClock(c.clock);
        Steps(c.steps);
        EXPECT_FLOAT_EQ(value, c.expected)
            << "scale " << c.timeScale << ", real " << (c.clock == Clock::Real) << ", " << c.steps
            << " steps";
        EXPECT_EQ(h.active(), c.expected < 1);
        // Cases that stop halfway leave a running tween, which would go on writing `value` during
        // the next case.
        h.Kill();
    }
}

TEST_F(TweenTest, KilledTweenStopsWhereItIsWithoutItsCallback) {
    TweenHandle h =
        tweens.FloatFrom(0, setValue, 1, 1).SetEase(Ease::Linear).OnComplete(countCompletion);
    // Two of eight steps leave the value at 0.25. The ten steps after the kill would be enough to
    // finish the tween if it were still running.
    Steps(2);
    h.Kill();
    EXPECT_FALSE(h.active());
    Steps(10);
    EXPECT_FLOAT_EQ(value, 0.25f);
    EXPECT_EQ(completions, 0);
    h.Kill();  // killing an ended tween is harmless
}

TEST_F(TweenTest, KillOfAnObjectEndsItsTransformAndTargetedTweensOnly) {
    SceneObject* rider = world.CreateObject("Rider");
    SceneObject* other = world.CreateObject("Other");
    auto* part = rider->AddComponent<Component>();
    // The order matters to the index checks below: 0 and 1 act on the transform, 2 is aimed at the
    // component and 3 at the object itself.
    auto makeRiderTweens = [&] {
        return std::vector<TweenHandle>{
            tweens.MoveAxis(rider->transform(), Axis::X, 5, 1).OnComplete(countCompletion),
            tweens.Move(rider->transform(), {0, 0, 1}, 1).OnComplete(countCompletion),
            tweens.FloatFrom(0, setValue, 1, 1).SetTarget(part).OnComplete(countCompletion),
            tweens.FloatFrom(0, setValue, 1, 1).SetTarget(rider).OnComplete(countCompletion),
        };
    };
    TweenHandle others = tweens.Scale(other->transform(), {2, 2, 2}, 1);
    TweenHandle untargeted = tweens.FloatFrom(
        0, [](float) {}, 1, 1);

    // The object and its transform are equivalent keys, and both also reach tweens aimed at a
    // component of that object, hence 4 each time. The casts give the list a single element type.
    for (Object* key : {static_cast<Object*>(rider), static_cast<Object*>(rider->transform())}) {
        auto handles = makeRiderTweens();
        Steps(1);
        EXPECT_EQ(tweens.Kill(key), 4);
        for (auto& h : handles) EXPECT_FALSE(h.active());
    }
    // A component as key ends only the tweens aimed at that component.
    auto handles = makeRiderTweens();
    EXPECT_EQ(tweens.Kill(part), 1);
    EXPECT_FALSE(handles[2].active());
    EXPECT_TRUE(handles[0].active());

    // Only two steps have run, 0.25 s of the one second these two need, so being active here means
    // they were not killed by mistake.
    EXPECT_TRUE(others.active());
    EXPECT_TRUE(untargeted.active());
    Vec3 stoppedAt = rider->transform()->position();
    // Three rider tweens survived the component kill. They are ended here before the ten steps, so
    // the position must stay as it was.
    tweens.Kill(rider);
    Steps(10);
    EXPECT_EQ(rider->transform()->position(), stoppedAt);
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, TweensOfADestroyedObjectEndSilently) {
    SceneObject* go = world.CreateObject("Screen");
    auto* heart = go->AddComponent<Component>();
    int writes = 0;
    TweenHandle move = tweens.Move(go->transform(), {1, 0, 0}, 1).OnComplete(countCompletion);
    TweenHandle fill = tweens
                           .FloatFrom(
                               1, [&](float) { ++writes; }, 0, 1)
                           .SetTarget(heart)
                           .OnComplete(countCompletion);
    Steps(2);
    // Destroying the object must stop the setter at once, as in real use it would write into
    // something already gone. The twenty steps that follow are 2.5 s, well past the end of both
    // tweens.
    int writesBefore = writes;
    world.Destroy(go);
    Steps(20);
    EXPECT_FALSE(move.active());
    EXPECT_FALSE(fill.active());
    EXPECT_EQ(writes, writesBefore);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTest, StartValueIsReadAtTheFirstUpdateNotAtTheCall) {
    float source = 2;
    tweens.Float([&] { return source; }, setValue, 10, 1).SetEase(Ease::Linear);
    source = 6;  // changed between the call and the tween phase
    Steps(4);
    // Starting from 6 the midpoint is 6 + (10 - 6) * 0.5 = 8. A start value taken at the call
    // would give 2 + 8 * 0.5 = 6.
    EXPECT_FLOAT_EQ(value, 8);

    SceneObject* go = world.CreateObject("Mover");
    tweens.MoveAxis(go->transform(), Axis::Y, 4, 1).SetEase(Ease::Linear);
    go->transform()->SetPosition({0, 2, 0});
    Steps(4);
    // The same rule for transforms: the start is the y of 2 set after the call, so halfway to 4 is
    // 3.
    EXPECT_FLOAT_EQ(go->transform()->position().y, 3);
}

// Starts a tween from Update of the frame it is told to, and records what the tween wrote.
class Starter : public Component {
public:
    long long startFrame = 0;
    std::vector<float> seen;
    void Update() override {
        // Equality rather than >= makes this start a single tween, not one in each later frame.
        if (Time::frame != startFrame) return;
        Tweens()
            .FloatFrom(
                0, [this](float v) { seen.push_back(v); }, 1, 0.25f)
            .SetEase(Ease::Linear);
    }
};

TEST_F(TweenTest, TweenMadeInUpdateStartsThatFrameWithoutThatFramesTime) {
    auto* s = world.CreateObject("Starter")->AddComponent<Starter>();
    s->startFrame = 3;
    Steps(6);
    // The starting frame writes 0, as its own 0.125 s are not counted, and the next two frames
    // reach 0.5 and 1 of the 0.25 s tween. Counting the first frame's time would make the list
    // begin at 0.5.
    EXPECT_EQ(s->seen, (std::vector<float>{0, 0.5f, 1}));
}

TEST_F(TweenTest, TweenMadeByACompletionCallbackRunsFromTheNextFrame) {
    SceneObject* chest = world.CreateObject("Chest");
    SceneObject* panel = world.CreateObject("Panel");
    bool panelDone = false;
    tweens.Scale(chest->transform(), {3, 3, 3}, 0.25f).OnComplete([&] {
        panel->transform()->SetLocalScale({0, 0, 0});
        tweens.Scale(panel->transform(), {1, 1, 1}, 0.25f).OnComplete([&] { panelDone = true; });
    });
    // The chest needs two steps, so its callback runs inside the second one. The panel must still
    // be at 0 then, halfway after the third step and done after the fourth. Had it been advanced
    // in the frame of the callback, it would be done one step early.
    Steps(2);
    EXPECT_EQ(chest->transform()->localScale(), Vec3(3, 3, 3));
    EXPECT_EQ(panel->transform()->localScale(), Vec3(0, 0, 0));
    Steps(1);
    EXPECT_FALSE(panelDone);
    Steps(1);
    EXPECT_TRUE(panelDone);
    EXPECT_EQ(panel->transform()->localScale(), Vec3(1, 1, 1));
}

TEST_F(TweenTest, AxisTweensOfOneObjectRunSideBySide) {
    SceneObject* rider = world.CreateObject("Rider");
    rider->transform()->SetPosition({-10, 1, 0});
    tweens.MoveAxis(rider->transform(), Axis::X, 0, 1);
    Steps(2);
    // Lasts a single step in the middle of the eight the X tween needs. Each tween may write only
    // its own axis: a whole-position write would undo the other's work or disturb y, which has to
    // remain 1.
    tweens.MoveAxis(rider->transform(), Axis::Z, 0.25f, 0.125f);
    Steps(6);
    EXPECT_EQ(rider->transform()->position(), Vec3(0, 1, 0.25f));
}

TEST_F(TweenTest, LocalAndWorldPositionUnderAMovedParent) {
    SceneObject* parent = world.CreateObject("Parent");
    parent->transform()->SetPosition({10, 0, 0});
    SceneObject* local = world.CreateObject("Local", parent->transform());
    SceneObject* worldly = world.CreateObject("World", parent->transform());
    tweens.MoveLocal(local->transform(), {1, 0, 0}, 0.25f);
    tweens.Move(worldly->transform(), {1, 0, 0}, 0.25f);
    Steps(2);
    // The parent stands at x = 10, so a local x of 1 is 11 in the world, while the world-space
    // tween has to end at 1 whatever the parent's offset.
    EXPECT_EQ(local->transform()->position(), Vec3(11, 0, 0));
    EXPECT_EQ(worldly->transform()->position(), Vec3(1, 0, 0));
}

}  // namespace
}  // namespace rd
