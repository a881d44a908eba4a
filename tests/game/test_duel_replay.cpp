// The replay of the last duel in the game scene, on a real store file: a duel is fought through
// the real screens with the fixed 1/60 s step, replayed from its record, and must end as it did
// (same outcome, same physics state) while the store, the analytics, the haptics and the result
// screen stay as they were. Leaving half-way must give everything back as well.
#include <sqlite3.h>

#include <map>
#include <string>

#include "engine/camera/camera.h"
#include "engine/physics/physics.h"
#include "game/match/game_manager.h"
#include "game/match/level_controller.h"
#include "game/rewards/ui_chest_reward.h"
#include "game/riders/character_ik_controller.h"
#include "game/services/game_analytics_manager.h"
#include "game/services/vibrations_controller.h"
#include "game/shared/app_value_controller.h"
#include "game/ui/duel_replay.h"
#include "screens_fixture.h"

namespace riderduel {
namespace {

using namespace rd;

// Every row of the store's table, read from the file by a second connection.
std::map<std::string, std::string> PrefsTable(const std::string& file) {
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << file;
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, typeof(value) || ':' || value FROM prefs", -1, &st,
                       nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW)
        rows[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
            reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

// What a replay must leave untouched.
struct Kept {
    std::map<std::string, std::string> prefs;
    int money = 0;
    size_t progressions = 0;
    size_t haptics = 0;
    int level = 0;
    bool operator==(const Kept&) const = default;
};

class DuelReplayTest : public testing::ScreensScene {
protected:
    void SetUp() override {
        ScreensScene::SetUp();
        UseStoreFile();
        Time::fixedStep = kDt;
        Boot();
        gm = GameManager::Instance;
        ASSERT_TRUE(gm);
    }
    void TearDown() override {
        Time::fixedStep = 0;
        ScreensScene::TearDown();
    }

    // A pose before FIGHT: a drag on the screen (pixels, y up; none when `from` is zero) and a
    // lean of the body handle (metres, in its parent).
    struct Pose {
        const char* name;
        Vec2 from, to;
        Vec3 lean;
    };
    void Drag(Vec2 from, Vec2 to, int frames = 30) {
        pending.push_back([from] { InputFeed::PointerDown(from); });
        Frames(1);
        for (int i = 1; i <= frames; ++i) {
            const Vec2 at = from + (to - from) * (static_cast<float>(i) / frames);
            pending.push_back([at] { InputFeed::PointerMove(at); });
            Frames(1);
        }
        pending.push_back([to] { InputFeed::PointerUp(to); });
        Frames(1);
    }
    // From the main menu through the gameplay screen to a result screen.
    Component* Fight(const Pose& pose) {
        Tap(Child(Shown<UIMainMenu>(), "PlayButton"));
        EXPECT_TRUE(Until([] {
            UIGamePlay* g = Shown<UIGamePlay>();
            return g && g->fightButton && g->fightButton->activated();
        })) << "no fight button";
        UIGamePlay* play = Shown<UIGamePlay>();
        if (!play) return nullptr;
        Run(1.0f);  // the rig's weights have risen
        if (pose.from != Vec2{}) Drag(pose.from, pose.to);
        if (CharacterIKController* ik = gm->player()->characterIKController.get())
            if (Transform* body = ik->targetTransform.BodyTarget.get())
                body->SetLocalPosition(body->localPosition() + pose.lean);
        Run(1.0f);  // posing takes a player a while: the rig has settled
        Tap(play->fightButton.get());
        EXPECT_TRUE(Until([this] { return ResultScreen() && !ui().UIAnimationActive; }));
        Run(0.5f);
        return ResultScreen();
    }
    Component* ResultScreen() {
        if (auto* s = Shown<UILevelSuccess>()) return s;
        return Shown<UILevelFailed>();
    }
    Kept Now() {
        Kept k;
        k.prefs = PrefsTable(storeFile.string());
        k.money = AppValueController::Instance->MONEY;
        k.progressions = GameAnalyticsManager::Instance->progressions.size();
        k.haptics = VibrationsController::Instance->calls.size();
        k.level = LevelController::Instance->LevelCurrentIndex;
        return k;
    }
    float ScreenAlpha(Component* screen) {
        auto* g = screen->sceneObject()->GetComponent<CanvasGroup>();
        return g ? g->alpha : -1;
    }
    bool Replaying() { return DuelReplay::Instance != nullptr; }

    GameManager* gm = nullptr;
};

TEST_F(DuelReplayTest, ReplayEndsAsTheDuelDidAndChangesNothingKept) {
    // The rest pose (nobody is touched), the right weapon raised into the opponent's path (a
    // win), and leans of the body: each replay must end as its duel did.
    const Pose poses[] = {
        {"rest", {}, {}, {}},
        {"weapon raised", {514, 790}, {400, 1000}, {}},
        {"weapon raised, leaning in", {514, 790}, {400, 1000}, {0, 0.1f, 0.25f}},
        {"leaning back", {}, {}, {0, -0.1f, -0.3f}},
    };
    for (const Pose& pose : poses) {
        SCOPED_TRACE(pose.name);
        Component* screen = Fight(pose);
        ASSERT_TRUE(screen) << "no result screen";
        ASSERT_TRUE(gm->lastDuel.result.ended);
        const DuelOutcome fought = gm->lastDuel.result;
        const Kept before = Now();
        SceneObject* replayButton = Child(screen, "ReplayButton");
        ASSERT_TRUE(replayButton && replayButton->activeInTree());

        Tap(replayButton);
        ASSERT_TRUE(Replaying());
        EXPECT_EQ(ScreenAlpha(screen), 0) << "the result screen is hidden meanwhile";
        ASSERT_TRUE(Until([this] { return !Replaying(); }, 60)) << "the replay never ended";
        Frames(1);

        EXPECT_TRUE(gm->replayOutcome.ended);
        EXPECT_EQ(gm->replayOutcome.text, fought.text);
        EXPECT_EQ(gm->replayOutcome.won, fought.won);
        EXPECT_EQ(gm->replayOutcome.stateHash, fought.stateHash) << "the replay drifted";
        EXPECT_TRUE(log.Contains("(as fought)"));
        EXPECT_EQ(Now(), before) << "a replay changed a kept value";
        EXPECT_EQ(ResultScreen(), screen) << "the same result screen is back";
        EXPECT_EQ(ScreenAlpha(screen), 1);
        EXPECT_EQ(Time::timeScale, 1);

        // Onwards as usual: the continuation leads to the menu (or the chest screen).
        Run(3.2f);
        Tap(Child(screen, "NoThanksButton"));
        ASSERT_TRUE(Until([this] {
            return (Shown<UIChestReward>() || Shown<UIMainMenu>()) && !ui().UIAnimationActive;
        }));
        if (UIChestReward* chest = Shown<UIChestReward>()) Tap(Child(chest, "TopBar/BackButton"));
        ASSERT_TRUE(Until([this] { return Shown<UIMainMenu>() && !ui().UIAnimationActive; }));
        Run(0.3f);
    }
}

TEST_F(DuelReplayTest, LeavingHalfWayGivesTheScreenTheRandomSourceAndTheTimeBack) {
    Component* screen = Fight({"rest", {}, {}, {}});
    ASSERT_TRUE(screen);
    const Kept before = Now();
    const Pcg32 random = Random::source();
    Transform* cam = Camera::main()->transform();
    const Vec3 camAt = cam->position();
    Tap(Child(screen, "ReplayButton"));
    ASSERT_TRUE(Until([this] { return gm->GAMESTART; }));
    Run(1.0f);
    ASSERT_TRUE(Replaying());
    EXPECT_NE(cam->position(), camAt) << "the orbit holds the camera";
    Tap(Child(DuelReplay::Instance, "BackButton"));
    Frames(2);
    EXPECT_FALSE(Replaying());
    EXPECT_EQ(Riders(), 0) << "the half-fought riders are gone";
    // Put back where the replay found it (the finish's glide had moved it a little further).
    EXPECT_LT((cam->position() - camAt).magnitude(), 0.05f);
    EXPECT_EQ(Time::timeScale, 1);
    Pcg32 now = Random::source(), then = random;
    EXPECT_EQ(now.Next(), then.Next()) << "the random source is as it was";
    EXPECT_EQ(ScreenAlpha(screen), 1);
    Run(3);  // nothing of the replay reaches the screen later
    EXPECT_EQ(Now(), before);
    EXPECT_EQ(ResultScreen(), screen);
}

TEST_F(DuelReplayTest, ResultScreenTimersStandStillWhileTheReplayRuns) {
    // Replays started at once: the no-thanks delay (3 s) and the failed screen's countdown
    // (10 s) are both shorter than a replay.
    Component* screen = Fight({"rest", {}, {}, {}});
    ASSERT_TRUE(screen);
    SceneObject* noThanks = Child(screen, "NoThanksButton");
    auto* failed = dynamic_cast<UILevelFailed*>(screen);
    const float left = failed ? failed->remaining() : 0;
    const bool shownBefore = noThanks->activated();
    Tap(Child(screen, "ReplayButton"));
    ASSERT_TRUE(Until([this] { return !Replaying(); }, 60));
    EXPECT_EQ(noThanks->activated(), shownBefore);
    if (failed) {
        EXPECT_NEAR(failed->remaining(), left, 2 * kDt);
    }
    EXPECT_EQ(ResultScreen(), screen);
    Run(3.1f);
    EXPECT_TRUE(noThanks->activated()) << "the delay runs on after the replay";
}

TEST_F(DuelReplayTest, NothingToReplayBeforeTheFirstDuel) {
    EXPECT_FALSE(DuelReplay::Available());
    auto* s = Open<UILevelSuccess>(UIPrefabNames::UILevelSuccess);
    ASSERT_TRUE(s);
    Frames(1);
    EXPECT_FALSE(Child(s, "ReplayButton")->activated());
    EXPECT_FALSE(DuelReplay::Open(*s->sceneObject()));
    EXPECT_TRUE(log.Contains("no finished duel to replay"));
}

}  // namespace
}  // namespace riderduel
