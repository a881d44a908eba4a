// The match flow with the real riders of the game scene (as `--duel` builds it): set-up replaces
// the riders and their items, the gameplay screen equips the player's rider, slow motion brings
// the fought pose back, and a draw bursts the player's rider before the failed screen.
#include "engine/data/assets.h"
#include "engine/ui/font.h"
#include "game/app/duel_mode.h"
#include "game/riders/ai_character_controller.h"
#include "game/riders/character_ik_controller.h"
#include "game/riders/player_controller.h"
#include "game/ui/ui_gameplay.h"
#include "match_fixture.h"

namespace riderduel {
namespace {

using namespace rd;

// Builds the real game scene and lets it run by itself until the player may pose the rider, then
// calls the game manager's routines and looks at the riders, their items, the camera and the
// preview. Posing is the common starting point, because the riders and the gameplay screen come up
// over many frames. The pose lives in two places the tests play against each other: the handles of
// the rider's IK controller and the rig settings in the current level's record. Timings are
// checked by stepping to just before and just after the expected moment.
class MatchRiders : public testing::GameWorld {
protected:
    void SetUp() override {
        // Asset root, font and a 720 by 1280 screen are set ahead of the base set-up and the scene
        // load, so that whatever is built there finds them.
        Assets::SetRoot(RD_SOURCE_DIR "/assets");
        Font::defaultPath = RD_SOURCE_DIR "/assets/fonts/DejaVuSans.ttf";
        Screen::Set(720, 1280);
        testing::GameWorld::SetUp();
        world->scenes().Register("Game", GameScene(true));
        world->scenes().LoadScene("Game");
        // The scene needs a frame before its game manager can be picked up from Instance.
        Frames(1);
        gm = GameManager::Instance;
        ASSERT_TRUE(gm);
    }
    void TearDown() override {
        testing::GameWorld::TearDown();
        // Done after the base tear-down, so the screen request target does not carry over into the
        // next test.
        ScreenRequests::Set(nullptr);
    }
    // Until the gameplay screen offers the fight button (the opponent has been presented).
    UIGamePlay* Posing() {
        // Gives up after 600 frames. ADD_FAILURE records the failure without leaving the test, so
        // callers must still check the returned pointer for null.
        for (int i = 0; i < 600; ++i) {
            auto* s = world->FindObjectOfType<UIGamePlay>();
            // The screen can exist before posing starts; the active fight button is the sign that
            // it has.
            if (s && s->fightButton && s->fightButton->activated()) return s;
            Frames(1);
        }
        ADD_FAILURE() << "the gameplay screen never reached posing";
        return nullptr;
    }
    GameManager* gm = nullptr;
};

TEST_F(MatchRiders, GameplayScreenEquipsThePlayersRiderWithTheOrdinaryLoadout) {
    UIGamePlay* screen = Posing();
    ASSERT_TRUE(screen);
    PlayerController* pc = gm->player();
    ASSERT_TRUE(pc);
    // The expected loadout is read from the screen instead of being written down here, so the test
    // holds whichever combination the screen has taken.
    const WeaponAndShieldCombine* drawn = screen->defaultWeaponAndShieldCombine;
    ASSERT_TRUE(drawn);
    const CharacterSettings& mine = LevelController::Instance->CurrentLevel->MyCharacterSettings;
    EXPECT_EQ(mine.firstWeapon, drawn->CombineFirstWeapon);
    EXPECT_EQ(mine.secondWeapon, drawn->CombineSeconWeapon);
    EXPECT_EQ(mine.firstShield, drawn->CombineFirstShield);
    EXPECT_EQ(mine.secondShield, drawn->CombineSecondShield);
    EXPECT_TRUE(pc->characterIKController->rigsCanMove());
    // The item templates load on the asset worker thread.
    if (drawn->CombineFirstWeapon != WeaponList::None)
        FramesUntil([&] { return static_cast<bool>(pc->weapon1Temp); });
    else
        Frames(10);
    // When the first weapon is None, the ten frames above give an unwanted item time to turn up
    // before this check.
    EXPECT_EQ(static_cast<bool>(pc->weapon1Temp), drawn->CombineFirstWeapon != WeaponList::None);
    EXPECT_EQ(gm->CurrentCameraID, CameraID::RigEdit);
}

TEST_F(MatchRiders, PresentationShowsTheOpponentThenThePreviewBesideThePosing) {
    UIGamePlay* screen = Posing();
    ASSERT_TRUE(screen);
    AICharacterController* ai = gm->opponent();
    ASSERT_TRUE(ai && ai->CameraRenderObject);
    EXPECT_TRUE(ai->CameraRenderObject->activated());  // AICameraRender(true) with the loadout

    gm->StartRoutine(gm->ShowAIPlayerFromBattle(), "test.Show");
    EXPECT_EQ(gm->CurrentCameraID, CameraID::EnemyShow);
    EXPECT_FALSE(ai->CameraRenderObject->activated());  // hidden while the opponent is shown
    // 1.9 s and then 0.2 s more bracket the camera change: still on the opponent at 1.9 s, on the
    // posing view by 2.1 s.
    Run(1.9f);
    EXPECT_EQ(gm->CurrentCameraID, CameraID::EnemyShow);
    Run(0.2f);
    EXPECT_EQ(gm->CurrentCameraID, CameraID::RigEdit);
    EXPECT_FALSE(ai->CameraRenderObject->activated());
    // The preview comes back later than the camera does: still hidden at 2.1 s, shown by 2.6 s.
    Run(0.5f);
    EXPECT_TRUE(ai->CameraRenderObject->activated());

    screen->SetFightButton();  // AICameraRender(false)
    EXPECT_FALSE(ai->CameraRenderObject->activated());
}

TEST_F(MatchRiders, SetupRemovesTheRidersAndTheirItemsBeforeBuildingNewOnes) {
    ASSERT_TRUE(Posing());
    PlayerController* pc = gm->player();
    AICharacterController* ai = gm->opponent();
    ASSERT_TRUE(pc && ai);
    // Collects both riders and whichever of their eight item slots are filled at the moment of the
    // call, so the result grows as items finish loading.
    auto riderObjects = [&] {
        std::vector<Ref<SceneObject>> all{gm->myCharacter, gm->AICharacter};
        for (auto* c : {&pc->weapon1Temp, &pc->weapon2Temp, &pc->shield1Temp, &pc->shield2Temp,
                        &ai->weapon1Temp, &ai->weapon2Temp, &ai->shield1Temp, &ai->shield2Temp})
            if (*c) all.push_back(*c);
        return all;
    };
    // More than three objects means both riders and at least two items, enough to show that items
    // are removed along with their riders.
    FramesUntil([&] { return riderObjects().size() > 3; });
    std::vector<Ref<SceneObject>> old = riderObjects();
    ASSERT_GT(old.size(), 3u);

    gm->StartRoutine(gm->GameSetup(), "test.GameSetup");
    Frames(2);
    // A Ref turns false once its object is destroyed, so these kept copies reveal an old rider or
    // item that outlives the set-up.
    for (const Ref<SceneObject>& o : old) EXPECT_FALSE(o);
    // Two frames in, the old riders are gone and the new one is not built yet; 0.1 s later both
    // riders are there.
    EXPECT_FALSE(gm->myCharacter);
    Run(0.1f);
    EXPECT_TRUE(gm->player());
    EXPECT_TRUE(gm->opponent());
    EXPECT_NE(gm->myCharacter.get(), nullptr);
}

TEST_F(MatchRiders, SlowMotionTwiceBringsBackTheFoughtPose) {
    UIGamePlay* screen = Posing();
    ASSERT_TRUE(screen);
    PlayerController* pc = gm->player();
    CharacterIKController* ik = pc->characterIKController.get();
    RigSettings& pose = LevelController::Instance->CurrentLevel->MyCharacterSettings.rigSettings;
    // The second pass runs with slow motion and the fight part already on, and the stored pose
    // must be applied again all the same.
    for (int pass = 0; pass < 2; ++pass) {
        // Someone moved the body handle since the pose was stored.
        ik->targetTransform.BodyTarget->SetLocalPosition(pose.BodyTargetPos + Vec3{0.3f, 0, 0});
        gm->SetSlowTime(0.5f);
        Frames(1);
        // The handle was pushed 0.3 along x, so a pose that was not brought back would miss by far
        // more than the tolerance.
        EXPECT_NEAR(ik->targetTransform.BodyTarget->localPosition().x, pose.BodyTargetPos.x, 1e-4f);
        EXPECT_TRUE(ik->fightPart());
        EXPECT_FLOAT_EQ(Time::timeScale, 0.5f);
        EXPECT_EQ(gm->CurrentCameraID, CameraID::Battle);
    }
    Run(0.3f);
    // By now the clash has also placed the player's rider at 0.25 on z.
    EXPECT_NEAR(pc->transform()->position().z, 0.25f, 1e-3f);
    gm->SetNormalTime();
    EXPECT_FALSE(ik->fightPart());
}

// The rider owns the pose it fights with: saved at the fight (into the level's record too), it is
// what the clash applies, whatever the record holds by then.
TEST_F(MatchRiders, TheClashTakesThePoseTheRiderSavedNotTheRecordReadBack) {
    ASSERT_TRUE(Posing());
    PlayerController* pc = gm->player();
    CharacterIKController* ik = pc->characterIKController.get();
    const Vec3 fought = ik->targetTransform.BodyTarget->localPosition() + Vec3{0.1f, 0.05f, 0};
    ik->targetTransform.BodyTarget->SetLocalPosition(fought);
    // Saving keeps the pose with the rider and writes it to the level's record; from here on the
    // test pulls the two apart.
    pc->SaveMyCharacterRigs(ik->targetTransform);
    RigSettings& record = LevelController::Instance->CurrentLevel->MyCharacterSettings.rigSettings;
    EXPECT_NEAR(record.BodyTargetPos.x, fought.x, 1e-4f) << "the level's record keeps it too";
    // Three x values are now in play: the saved pose, the record at +0.4 and the handle at -0.3
    // from it. The clash must end on the saved one, so reading the record or leaving the handle
    // alone would both fail.
    record.BodyTargetPos = fought + Vec3{0.4f, 0, 0};
    ik->targetTransform.BodyTarget->SetLocalPosition(fought + Vec3{-0.3f, 0, 0});
    gm->SetSlowTime(0.5f);
    Frames(1);
    EXPECT_NEAR(ik->targetTransform.BodyTarget->localPosition().x, fought.x, 1e-4f);
    EXPECT_NEAR(ik->targetTransform.BodyTarget->localPosition().y, fought.y, 1e-4f);
    EXPECT_TRUE(ik->fightPart());
}

TEST_F(MatchRiders, DrawBurstsThePlayersRiderThenOpensTheFailedScreen) {
    ASSERT_TRUE(Posing());
    PlayerController* pc = gm->player();
    // Raised before the finish, which otherwise would run as an ordinary loss.
    gm->DrawActive = true;
    gm->StartRoutine(gm->LevelFinish(false), "test.LevelFinish");
    Run(0.1f);
    // The burst waits 0.15 s, so it is absent at 0.1 s and there at 0.2 s.
    EXPECT_FALSE(pc->isBlastDestroyCharacter);
    Run(0.1f);
    EXPECT_TRUE(pc->isBlastDestroyCharacter);
    // Earlier screens are already in the list, so the failed screen is counted from here.
    size_t before = ScreenRequests::Current().screens.size();
    Run(0.2f);  // the bone bursts, 0.1 s into the burst
    EXPECT_EQ(VibrationsController::Instance->Count("SetVibration_Soft"), 0);  // no struck part
    EXPECT_EQ(VibrationsController::Instance->Count("SetVibration_Rigid"), 1);
    Run(1.6f);
    // About 2.0 s have passed since the finish began; the next 0.4 s must bring exactly one
    // screen.
    EXPECT_EQ(ScreenRequests::Current().screens.size(), before);
    Run(0.4f);
    ASSERT_EQ(ScreenRequests::Current().screens.size(), before + 1);
    EXPECT_EQ(ScreenRequests::Current().screens.back(),
              static_cast<int>(UIPrefabNames::UILevelFail));
}

}  // namespace
}  // namespace riderduel
