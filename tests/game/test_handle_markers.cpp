// Handles a player can grab: markers pushed apart so that no two are closer than 72 px at
// 720x1280, each joined to its handle by a line when it sits aside; a marker grabs its own
// handle; the held marker shows a pressed look, and a "stopped" look with a faint line to the
// finger at the rider's limit; the posing hint shows once per store; the applied loadout's name.
#include "engine/camera/camera.h"
#include "engine/data/assets.h"
#include "engine/input/input.h"
#include "engine/ui/font.h"
#include "game/app/duel_mode.h"
#include "game/riders/character_ik_controller.h"
#include "game/riders/marker_layout.h"
#include "game/riders/player_controller.h"
#include "game/ui/ui_gameplay.h"
#include "match_fixture.h"

namespace riderduel {
namespace {

using namespace rd;

TEST(MarkerLayout, ShownMarkersEndAtLeastAGapApartInsideTheBounds) {
    // The whole 720x1280 screen less 38 px on each side: 720 - 2 * 38 = 644 and 1280 - 2 * 38 =
    // 1204.
    const Rect screen{38, 38, 644, 1204};
    struct Case {
        const char* what;
        std::vector<Vec2> points;
        std::vector<bool> shown;
    };
    // Points that coincide give no direction to push along, so the spread has to choose one
    // itself. The edge row starts at x 20 to 30, left of the bound at 38, so its markers must move
    // inwards as well as apart.
    const Case cases[] = {
        {"two on top of each other", {{300, 700}, {300, 700}}, {true, true}},
        {"a crowd of six",
         {{300, 700}, {310, 700}, {300, 712}, {305, 690}, {298, 705}, {301, 699}},
         {true, true, true, true, true, true}},
        {"squeezed against the edge", {{20, 700}, {25, 705}, {30, 700}}, {true, true, true}},
        {"a hidden one may overlap", {{300, 700}, {300, 700}, {500, 300}}, {true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Vec2> p = c.points;
        SpreadMarkers(p, c.shown, kMarkerGap, screen);
        for (size_t i = 0; i < p.size(); ++i) {
            if (!c.shown[i]) {
                EXPECT_EQ(p[i], c.points[i]) << "hidden markers stay";
                continue;
            }
            // The two equalities accept a marker held exactly on the right or top bound, x = 682
            // or y = 1242, whether or not Contains counts those edges as inside.
            EXPECT_TRUE(screen.Contains(p[i].x, p[i].y) || p[i].x == screen.x + screen.width ||
                        p[i].y == screen.y + screen.height);
            for (size_t j = i + 1; j < p.size(); ++j)
                if (c.shown[j]) {
                    // Half a pixel of slack allows for a spread that ends slightly short of the
                    // full gap.
                    EXPECT_GE(Vec2::Distance(p[i], p[j]), kMarkerGap - 0.5f) << i << j;
                }
        }
        // The spread must depend on nothing but its input; otherwise markers over resting handles
        // could jump from frame to frame.
        std::vector<Vec2> again = c.points;
        SpreadMarkers(again, c.shown, kMarkerGap, screen);
        EXPECT_EQ(again, p) << "the same handles give the same markers";
    }
    std::vector<Vec2> apart{{100, 100}, {300, 300}};
    SpreadMarkers(apart, {true, true}, kMarkerGap, screen);
    EXPECT_EQ(apart, (std::vector<Vec2>{{100, 100}, {300, 300}})) << "far apart: left alone";
}

// Runs the registered game scene on the shipped assets, so the markers are tested with the real
// rider, camera and layout. Pointer events are queued by Feed and delivered in the input phase of
// the next frame.
class HandleMarkersOnScreen : public testing::GameWorld {
protected:
    void SetUp() override {
        Assets::SetRoot(RD_SOURCE_DIR "/assets");
        Font::defaultPath = RD_SOURCE_DIR "/assets/fonts/DejaVuSans.ttf";
        Screen::Set(720, 1280);
        testing::GameWorld::SetUp();
        world->AddHook(
            Phase::Input, "test.feed",
            [this] {
                auto events = std::move(pending);
                pending.clear();
                for (auto& e : events) e();
            },
            -100000);
        world->scenes().Register("Game", GameScene(true));
        world->scenes().LoadScene("Game");
        Frames(1);
    }
    void TearDown() override {
        testing::GameWorld::TearDown();
        // ScreenRequests is reached through a static call and outlives the world, so it is reset
        // here to keep one test's setting from reaching the next.
        ScreenRequests::Set(nullptr);
    }
    // Waits in stages: for the fight button, for the rider's weapon, for handles that accept a
    // finger, then for the pose to settle. The button alone isn't enough, since it appears while
    // the camera is still moving. After 600 frames without it the helper records a failure and
    // returns null.
    UIGamePlay* Posing() {
        for (int i = 0; i < 600; ++i) {
            auto* s = world->FindObjectOfType<UIGamePlay>();
            if (s && s->fightButton && s->fightButton->activated()) {
                PlayerController* pc = GameManager::Instance->player();
                FramesUntil([&] { return pc && pc->weapon1Temp; });
                FramesUntil([&] { return pc->characterIKController->handlesReady(); });
                Frames(40);  // the weights blend in and the handles settle
                return s;
            }
            Frames(1);
        }
        ADD_FAILURE() << "the gameplay screen never reached posing";
        return nullptr;
    }
    // Dereferences the game manager, the player and the rig without a check, so call it once the
    // player exists, as after Posing.
    CharacterIKController& Rig() { return *GameManager::Instance->player()->characterIKController; }
    void Feed(std::function<void()> e) { pending.push_back(std::move(e)); }
    std::vector<std::function<void()>> pending;
};

TEST_F(HandleMarkersOnScreen, MarkersStandApartEachGrabsItsHandleAndShowsPressAndLimit) {
    UIGamePlay* screen = Posing();
    ASSERT_TRUE(screen);
    // A copy taken before the press: the positions below stay those of the resting rider while the
    // live markers move on.
    const auto views = Rig().markerViews();
    int shown = 0, aside = -1;
    for (size_t i = 0; i < views.size(); ++i) {
        if (!views[i].shown) continue;
        ++shown;
        // Picks the first shown marker more than 20 px from its handle. One that sits on its
        // handle couldn't tell a grab of the marker from a grab of the handle beneath it.
        if (aside < 0 && Vec2::Distance(views[i].marker, views[i].handle) > 20)
            aside = static_cast<int>(i);
        for (size_t j = i + 1; j < views.size(); ++j)
            if (views[j].shown) {
                EXPECT_GE(Vec2::Distance(views[i].marker, views[j].marker), 72) << i << " " << j;
            }
    }
    EXPECT_GE(shown, 6);
    ASSERT_GE(aside, 0) << "the rider's paired limbs overlap on screen: some marker sits aside";
    const HandleMarkers::Look look = screen->handleMarkers().look(static_cast<size_t>(aside));
    EXPECT_TRUE(look.lineShown) << "a marker aside is joined to its handle";

    // Grab the marker that sits aside: its own handle is held, not the one under the finger.
    const Vec2 at = views[static_cast<size_t>(aside)].marker;
    Feed([at] { InputFeed::PointerDown(at); });
    Frames(2);
    // Views, looks and dragged handles share one numbering, so the index found above can be
    // compared directly.
    EXPECT_EQ(Rig().draggedHandle(), aside);
    EXPECT_FLOAT_EQ(screen->handleMarkers().look(static_cast<size_t>(aside)).scale,
                    HandleMarkers::kPressedScale);
    // Holding a handle without moving it must not count as reaching the limit.
    EXPECT_FALSE(Rig().dragStopped());

    // Far below the rider: the handle stops at its limit while the finger goes on.
    const Vec2 far{at.x, 40};
    // Screen y grows upwards, so 40 lies near the bottom edge, beyond the rider's reach.
    Feed([far] { InputFeed::PointerMove(far); });
    Frames(3);
    EXPECT_TRUE(Rig().dragStopped());
    const HandleMarkers::Look stopped = screen->handleMarkers().look(static_cast<size_t>(aside));
    // At the limit the line changes its role: at rest it joined the marker to its handle, now it
    // carries the finger's look while the marker follows the finger.
    EXPECT_EQ(stopped.dot, HandleMarkers::kStopped);
    EXPECT_TRUE(stopped.lineShown);
    EXPECT_EQ(stopped.line, HandleMarkers::kFingerLine);
    EXPECT_LT(Vec2::Distance(Rig().markerViews()[static_cast<size_t>(aside)].marker, far), 1)
        << "the held marker stays under the finger";

    Feed([far] { InputFeed::PointerUp(far); });
    Frames(2);
    // Release must undo the whole held state: -1 means that no handle is held, the scale returns
    // to 1 and the stopped look goes.
    EXPECT_EQ(Rig().draggedHandle(), -1);
    EXPECT_FLOAT_EQ(screen->handleMarkers().look(static_cast<size_t>(aside)).scale, 1);
    EXPECT_NE(screen->handleMarkers().look(static_cast<size_t>(aside)).dot,
              HandleMarkers::kStopped);
}

TEST_F(HandleMarkersOnScreen, TheHintShowsOnTheFirstPosingOnlyAndTheLoadoutIsNamed) {
    UIGamePlay* first = Posing();
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->poseHint());
    EXPECT_TRUE(first->poseHint()->activated());
    EXPECT_EQ(first->poseHint()->FindInChildren<Text>()->text, UIGamePlay::kPoseHint);
    // The key is stored as the hint appears, so a player who leaves in the middle of posing
    // doesn't get it again.
    EXPECT_EQ(Prefs::GetInt(UIGamePlay::kPoseHintKey), 1) << "remembered at once";
    ASSERT_TRUE(first->loadoutName());
    EXPECT_EQ(first->loadoutName()->FindInChildren<Text>()->text,
              first->defaultWeaponAndShieldCombine->WeaponAndShieldCombineName);
    // A tenth of a second past the limit, so that the check doesn't fall on the very frame in
    // which the name goes.
    Run(UIGamePlay::kLoadoutNameSeconds + 0.1f);
    EXPECT_FALSE(first->loadoutName()->activated()) << "the name goes after a moment";

    // The next duel's screen, on the same store.
    rd::Destroy(first->sceneObject());
    // Posing looks the screen up by type. Without this frame it could find the old screen, whose
    // fight button is already showing, and return that one.
    Frames(1);
    auto asset = Assets::Load("UIPrefabs/UIGamePlay");
    ASSERT_TRUE(asset && asset->AsTemplate());
    CreateInstance(*asset->AsTemplate());
    UIGamePlay* second = Posing();
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->poseHint()) << "shown once: not again";
    EXPECT_TRUE(second->loadoutName());
}

TEST_F(HandleMarkersOnScreen, TheHandlesShowAndTakeAFingerOnceTheCameraHasSettled) {
    UIGamePlay* screen = nullptr;
    // Posing can't be used here, because it waits until the handles are ready. This loop stops in
    // the first frame that shows the fight button and runs no further one, so the camera is still
    // on its way.
    for (int i = 0; i < 600 && !screen; ++i) {
        auto* s = world->FindObjectOfType<UIGamePlay>();
        if (s && s->fightButton && s->fightButton->activated())
            screen = s;
        else
            Frames(1);
    }
    ASSERT_TRUE(screen) << "the gameplay screen never offered the fight button";
    GameManager* gm = GameManager::Instance;
    EXPECT_TRUE(screen->waitingForCamera());
    EXPECT_FALSE(gm->CameraSettled()) << "the camera pans from the opponent to the posing view";
    const double applied = Time::time;
    // A finger put down on the rider's handles while the camera pans grabs nothing.
    int pressesRefused = 0;
    // The five second bound lets a camera that fails to settle end in failed checks below instead
    // of an endless loop.
    while (screen->waitingForCamera() && Time::time - applied < 5) {
        for (const Ref<SceneObject>& marker : screen->spritesForBones)
            EXPECT_FALSE(marker && marker->activated()) << "a marker shown while the view moves";
        EXPECT_FALSE(Rig().handlesReady());
        EXPECT_FALSE(screen->poseHint()) << "the hint speaks of handles not shown yet";
        // Three presses at different moments of the pan are enough. The release is queued after
        // the check and delivered by the frame at the end of the loop, so no finger is still down
        // when posing begins.
        if (pressesRefused < 3) {
            const Transform* handle = Rig().targetObjects[0].get();
            ASSERT_TRUE(handle);
            // The markers are hidden, so the press aims at the handle itself. Its screen position
            // is worked out again for each press because the camera moves in between.
            const Vec3 p = Camera::main()->WorldToScreenPoint(handle->position());
            const Vec2 at{p.x, p.y};
            Feed([at] { InputFeed::PointerDown(at); });
            Frames(2);
            EXPECT_EQ(Rig().draggedHandle(), -1);
            Feed([at] { InputFeed::PointerUp(at); });
            ++pressesRefused;
        }
        Frames(1);
    }
    const double waited = Time::time - applied;
    // The wait can end in two ways, by a still camera or by the time limit. A settled camera
    // together with a wait below the limit shows that it was the first, and the lower bound of 0.3
    // s shows that there was a real wait.
    EXPECT_TRUE(gm->CameraSettled()) << "posing began on the time limit, not on a still view";
    EXPECT_GT(waited, 0.3);
    EXPECT_LT(waited, UIGamePlay::kCameraSettleLimit);
    Frames(1);
    EXPECT_TRUE(Rig().handlesReady());
    EXPECT_TRUE(screen->poseHint()) << "the first posing ever shows the hint with the handles";
    int shown = 0;
    // Adds one for each marker that exists and is active; an empty reference adds nothing.
    for (const Ref<SceneObject>& marker : screen->spritesForBones)
        shown += marker && marker->activated();
    EXPECT_GE(shown, 6);
}

}  // namespace
}  // namespace riderduel
