// The duel's finish without riders on the track: one finish per duel, the win, loss and draw
// timings, flags, progress and the analytics, haptic and screen requests each outcome makes.
#include "match_fixture.h"

namespace riderduel {
namespace {

using namespace rd;

// Runs the end-of-duel routine on a bare game manager, with no riders in the scene, and reads what
// it leaves behind in the recorded screens, progress reports, haptic cues and log. A test puts the
// flags or stored level in place, calls Finish, and steps the world by hand until a screen is
// requested. The recordings pile up across a test, so a test that counts requests after a set-up
// clears them in between. Flags on the manager carry over from one finish to the next until
// GameSetup runs.
class MatchFlow : public testing::MatchScene {
protected:
    // Starting the routine also runs it up to its first wait, so a test can check LevelEndActive
    // and the outcome text straight after this call, without stepping a frame.
    void Finish(bool isWin) { gm->StartRoutine(gm->LevelFinish(isWin), "test.LevelFinish"); }
};

TEST_F(MatchFlow, OutcomesTakeTheirTimeAndReportOnce) {
    struct Case {
        const char* what;
        bool isWin, draw;
        float seconds;
        UIPrefabNames screen;
        GAProgressionStatus status;
        const char* cue;
        const char* logLine;
        const char* outcome;  // what the result screen shows as its subtitle
    };
    // Without a rider on the track the draw has no burst to wait for: 0.15 s + 2 s.
    const Case cases[] = {
        {"win", true, false, 4.0f, UIPrefabNames::UILevelSuccess, GAProgressionStatus::Complete,
         "SetVibration_Success", "LEVEL COMPLETED ->True", "You struck first"},
        {"loss", false, false, 2.0f, UIPrefabNames::UILevelFail, GAProgressionStatus::Fail,
         "SetVibration_Failure", "LEVEL COMPLETED ->False", "You were struck"},
        {"draw", false, true, 2.15f, UIPrefabNames::UILevelFail, GAProgressionStatus::Fail,
         "SetVibration_Failure", "DRAW", "Both missed \u2014 you passed too far apart"},
    };
    // The three outcomes share one world, so each pass starts with GameSetup; otherwise the
    // LevelEndActive left by the previous finish would turn the next one away.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gm->StartRoutine(gm->GameSetup(), "test.GameSetup");
        Frames(10);
        // Cleared after the set-up frames, so that the counts of one below belong to the finish
        // alone.
        screens().screens.clear();
        analytics().progressions.clear();
        haptics().calls.clear();
        log.Clear();

        // A draw is finished with isWin false, like a loss; this flag, raised before the finish
        // starts, is what tells the two apart.
        gm->DrawActive = c.draw;
        Finish(c.isWin);
        EXPECT_TRUE(gm->LevelEndActive);
        EXPECT_EQ(gm->LastOutcomeText(), c.outcome) << "named from the finish's first frame";
        EXPECT_FALSE(gm->IsDiedCharacter || gm->IsDiedAICharacter);  // set at the very end
        float took = SecondsUntilScreen();
        // Time is counted in whole frames, so two frames of slack are allowed around the expected
        // seconds.
        EXPECT_NEAR(took, c.seconds, 2 * kDt);
        ASSERT_EQ(screens().screens.size(), 1u);
        EXPECT_EQ(screens().screens[0], static_cast<int>(c.screen));
        ASSERT_EQ(analytics().progressions.size(), 1u);
        EXPECT_EQ(analytics().progressions[0].status, c.status);
        EXPECT_EQ(haptics().calls, std::vector<std::string>{c.cue});
        EXPECT_TRUE(log.Contains(c.logLine));
        // A win marks the opponent as dead; a loss and a draw both mark the player.
        EXPECT_EQ(gm->IsDiedCharacter, !c.isWin);
        EXPECT_EQ(gm->IsDiedAICharacter, c.isWin);
        // Runs on well past the result to catch a late second screen.
        Frames(300);
        EXPECT_EQ(screens().screens.size(), 1u);
    }
}

// A win's moment: the contact is held at a fifth of normal speed for its first 0.7 real seconds,
// then normal time comes back; the screen still opens 4 real seconds after the finish began.
TEST_F(MatchFlow, AWinHoldsTheContactInSlowMotionWithinItsFourSeconds) {
    gm->StartRoutine(gm->GameSetup(), "test.GameSetup");
    Frames(10);
    screens().screens.clear();
    Finish(true);
    // Counted after Finish, since the routine's first stretch has already run by then.
    const size_t before = screens().screens.size();
    float t = 0;
    std::vector<std::pair<float, float>> scales;  // real seconds, time scale
    // The 10 s limit ends the loop when no screen comes, and the check on t then fails instead of
    // the test hanging.
    while (screens().screens.size() == before && t < 10) {
        world->Step(kDt);
        // Adds the unscaled frame length, so t stays in real seconds while the time scale is
        // lowered.
        t += kDt;
        scales.push_back({t, rd::Time::timeScale});
    }
    EXPECT_NEAR(t, 4.0f, 2 * kDt);
    for (const auto& [at, scale] : scales) {
        // A few frames on either side of each change are left unchecked, so the test does not
        // depend on the exact frame in which the scale switches.
        if (at > 3 * kDt && at < GameManager::kWinHoldSeconds - 2 * kDt) {
            EXPECT_FLOAT_EQ(scale, GameManager::kWinHoldTimeScale) << "at " << at << " s";
        } else if (at > GameManager::kWinHoldSeconds + 3 * kDt) {
            EXPECT_FLOAT_EQ(scale, 1.0f) << "at " << at << " s";
        }
    }
}

TEST_F(MatchFlow, FirstWinReportsStartWithZeroAndCompleteWithOne) {
    gm->StartRoutine(gm->LevelStart(), "test.LevelStart");
    Frames(2);
    EXPECT_TRUE(gm->GAMESTART);
    Finish(true);
    SecondsUntilScreen();
    // Nothing was cleared, so this counts the report made by LevelStart and the one made by the
    // finish.
    ASSERT_EQ(analytics().progressions.size(), 2u);
    EXPECT_EQ(analytics().progressions[0].status, GAProgressionStatus::Start);
    EXPECT_EQ(analytics().progressions[0].level, "0");
    EXPECT_EQ(analytics().progressions[1].status, GAProgressionStatus::Complete);
    // The win raises the counter from 0 to 1 before it reports, so Complete carries the new value.
    EXPECT_EQ(analytics().progressions[1].level, "1");
    EXPECT_EQ(levels().LevelCurrentIndex, 1);
    EXPECT_EQ(Prefs::GetInt("LevelCurrentIndex"), 1);
}

TEST_F(MatchFlow, LossKeepsTheLevelAndReportsFailWithTheCounter) {
    // Both values are stored before LoadLevel, which takes them up. They differ on purpose: the
    // report of "12" can come from the counter but not from the index 2.
    Prefs::SetInt("LevelCurrentIndex", 2);
    Prefs::SetInt("LevelCounterIndex", 12);
    levels().LoadLevel();
    Finish(false);
    SecondsUntilScreen();
    EXPECT_EQ(levels().LevelCurrentIndex, 2);
    EXPECT_EQ(levels().LevelCounterIndex, 12);
    ASSERT_EQ(analytics().progressions.size(), 1u);
    EXPECT_EQ(analytics().progressions[0].level, "12");
}

TEST_F(MatchFlow, WinOnTheLastLevelGoesOnAtALevelOfTheCatalogue) {
    Prefs::SetInt("LevelCurrentIndex", 2);
    Prefs::SetInt("LevelCounterIndex", 2);
    levels().LoadLevel();
    Finish(true);
    SecondsUntilScreen();
    EXPECT_EQ(levels().LevelCounterIndex, 3);
    // With three levels, index 2 is the last. The counter goes on to 3 while the index has to land
    // somewhere in 0 to 2; which one is left open.
    EXPECT_GE(levels().LevelCurrentIndex, 0);
    EXPECT_LT(levels().LevelCurrentIndex, 3);
    EXPECT_EQ(analytics().progressions.back().level, "3");
}

TEST_F(MatchFlow, SecondFinishRequestOnlyRestoresTheTimeScale) {
    Finish(true);
    Frames(30);
    // Puts the time scale off normal while the win is still running, so the effect of the second
    // request can be seen.
    gm->ChangeTimeScale(0.5f);
    Frames(1);
    ASSERT_FLOAT_EQ(Time::timeScale, 0.5f);
    // Asks for the opposite result: had it been accepted, the log and the flags checked below
    // would show a loss.
    Finish(false);
    Frames(1);
    EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
    SecondsUntilScreen();
    EXPECT_EQ(screens().screens, std::vector<int>{static_cast<int>(UIPrefabNames::UILevelSuccess)});
    EXPECT_FALSE(log.Contains("LEVEL COMPLETED ->False"));
    EXPECT_TRUE(gm->IsDiedAICharacter);
}

TEST_F(MatchFlow, DrawTestAfterAWinHasBegunLeavesTheWin) {
    Finish(true);
    Frames(5);
    // This call also decides whether the duel is a draw, and it has to respect a finish that is
    // already under way.
    gm->SetNormalTime();  // the player's rider passes the normal-time volume
    Frames(1);
    EXPECT_FALSE(gm->DrawActive) << "a win's finish is no draw";
    SecondsUntilScreen();
    EXPECT_FALSE(log.Contains("DRAW"));
    EXPECT_EQ(screens().screens, std::vector<int>{static_cast<int>(UIPrefabNames::UILevelSuccess)});
    EXPECT_EQ(analytics().progressions.size(), 1u);
}

TEST_F(MatchFlow, NoHitAtAllIsADrawScoredAsALoss) {
    gm->StartRoutine(gm->LevelStart(), "test.LevelStart");
    Frames(2);
    gm->GAMESTART = false;
    // Finish is not called here: with no finish running, SetNormalTime itself flags the draw and
    // starts the losing finish.
    gm->SetNormalTime();
    Frames(1);
    EXPECT_TRUE(gm->DrawActive);
    EXPECT_TRUE(gm->LevelEndActive);
    EXPECT_EQ(gm->CurrentCameraID, CameraID::Run);
    SecondsUntilScreen();
    EXPECT_TRUE(log.Contains("DRAW"));
    EXPECT_EQ(screens().screens, std::vector<int>{static_cast<int>(UIPrefabNames::UILevelFail)});
    EXPECT_EQ(levels().LevelCurrentIndex, 0);
    EXPECT_EQ(analytics().progressions.back().status, GAProgressionStatus::Fail);
}

TEST_F(MatchFlow, SetupClearsEveryFlag) {
    Finish(false);
    SecondsUntilScreen();
    // The loss has already left LevelEndActive and IsDiedCharacter set; these two are raised by
    // hand so that more of the flags have something to clear.
    gm->GAMESTART = gm->DrawActive = true;
    gm->StartRoutine(gm->GameSetup(), "test.GameSetup");
    // Checked before any frame is stepped, so the flags must be cleared ahead of the routine's
    // first wait.
    EXPECT_FALSE(gm->GAMESTART || gm->IsDiedCharacter || gm->IsDiedAICharacter ||
                 gm->LevelEndActive || gm->DrawActive);
    Frames(10);
    EXPECT_EQ(gm->CurrentCameraID, CameraID::EnemyShow);
}

}  // namespace
}  // namespace riderduel
