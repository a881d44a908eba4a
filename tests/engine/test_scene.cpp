/*
 * Checks scene changes: loading at once or in the background, an unknown name, and objects kept
 * across a load. Scenes are registered as functions that fill a World, and a requested load takes
 * effect only while the world is stepped.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"

using namespace rd;

namespace {

class Ticker : public Component {
public:
    int updates = 0;
    int beats = 0;
    // One beat per frame for as long as the routine lives, so beats and updates should advance
    // together.
    void Start() override { StartRoutine(Beat(), "Ticker.Beat"); }
    void Update() override { ++updates; }
    Routine Beat() {
        for (;;) {
            co_await NextFrame();
            ++beats;
        }
    }
};

constexpr float kDt = 1.0f / 60;

}  // namespace

TEST(Scenes, AsyncLoadCompletesOnALaterFrameAndKeepsSurvivorsRunning) {
    World w;
    w.scenes().Register("A", [](World& world) { world.CreateObject("a-thing"); });
    w.scenes().Register("B", [](World& world) { world.CreateObject("b-thing"); });
    w.scenes().LoadScene("A");
    w.Step(kDt);
    ASSERT_EQ(w.scenes().activeScene().name, "A");
    ASSERT_NE(w.Find("a-thing"), nullptr);

    SceneObject* keeper = w.CreateObject("keeper");
    auto* ticker = keeper->AddComponent<Ticker>();
    w.KeepAcrossScenes(keeper);
    // Turns false once the object is destroyed, which lets the test see exactly when the old scene
    // goes.
    Ref<SceneObject> old = w.Find("a-thing");

    auto op = w.scenes().LoadSceneInBackground("B");
    EXPECT_FALSE(op->isDone);
    w.Step(kDt);  // the asking frame: nothing happens yet
    float lastProgress = op->progress;
    int frames = 1;
    // The limit makes a load that never completes fail the test instead of hanging it.
    while (!op->isDone && frames < 10) {
        EXPECT_TRUE(old) << "the old scene lives until the load completes";
        w.Step(kDt);
        EXPECT_GE(op->progress, lastProgress);
        lastProgress = op->progress;
        ++frames;
    }
    ASSERT_TRUE(op->isDone);
    EXPECT_GT(frames, 1);
    EXPECT_EQ(op->progress, 1.0f);
    EXPECT_TRUE(op->error.empty());
    EXPECT_EQ(w.scenes().activeScene().name, "B");
    EXPECT_FALSE(old);
    EXPECT_NE(w.Find("b-thing"), nullptr);

    // Exactly one more of each shows that the survivor's routine was neither stopped nor started
    // twice by the load.
    int updatesBefore = ticker->updates, beatsBefore = ticker->beats;
    w.Step(kDt);
    EXPECT_EQ(ticker->updates, updatesBefore + 1);
    EXPECT_EQ(ticker->beats, beatsBefore + 1);
}

TEST(Scenes, UnknownSceneIsAnErrorNotACrash) {
    World w;
    Log::Capture log;
    auto op = w.scenes().LoadSceneInBackground("Nowhere");
    EXPECT_TRUE(op->isDone);
    EXPECT_FALSE(op->error.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Nowhere"));
    w.Step(kDt);
}

TEST(Scenes, OnlyRootObjectsSurvive) {
    World w;
    SceneObject* root = w.CreateObject("root");
    SceneObject* child = w.CreateObject("child", root->transform());
    Log::Capture log;
    w.KeepAcrossScenes(child);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "root"));
    // Keeping the child only logged a warning; it survives the load because its root is kept.
    w.KeepAcrossScenes(root);
    w.scenes().Register("Next", [](World&) {});
    w.scenes().LoadScene("Next");
    w.Step(kDt);
    EXPECT_NE(w.Find("child"), nullptr);
}
