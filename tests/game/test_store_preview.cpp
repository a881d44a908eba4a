// The store's preview of the rider: the main camera leaves the match flow's follow and orbits the
// rider while the store is shown, taps on the store's controls leave it alone, a drag over the
// rider turns it, and closing the store gives the camera back its pose and the follow.
#include "engine/camera/camera.h"
#include "game/match/camera_rotate.h"
#include "game/match/game_manager.h"
#include "game/rewards/store_preview.h"
#include "game/rewards/ui_store.h"
#include "rewards_fixture.h"

namespace riderduel {
namespace {

using namespace rd;

// The fixture builds a tagged main camera, a rider ten metres to the side and a GameManager that
// has the rider as its character, then runs a frame before any store is opened. The tests open the
// real store layout and read the camera's Transform, the StorePreview's orbit and the manager's
// enabled state. Control of the camera passes from the manager to the orbit when the store opens
// and back when it is deactivated, so at each stage the tests check which of the two is enabled.
class Preview : public testing::RewardsScene {
protected:
    void SetUp() override {
        RewardsScene::SetUp();
        SceneObject* cam = world->CreateObject("Main Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<Camera>();
        cam->transform()->SetPosition({-4, 3, -6});
        camera = cam->transform();
        SceneObject* rider = world->CreateObject("Rider");
        rider->transform()->SetPosition({-10, 0, 0});
        gm = Build(R"({"name": "GameManager", "components": [{"type": "GameManager"}]})")
                 ->GetComponent<GameManager>();
        gm->myCharacter = rider;
        Frames(1);
    }
    Transform* camera = nullptr;
    GameManager* gm = nullptr;
};

TEST_F(Preview, TheCameraOrbitsTheRiderWhileTheStoreIsShownAndIsGivenBackAfter) {
    // Taken after SetUp's frame and before the store opens, since this is the pose that closing
    // must restore exactly.
    Vec3 pose = camera->position();
    UIStore* store = Open<UIStore>("UIPrefabs/UIStore");
    Frames(30);  // past the screen's intro, which the framing follows
    auto* preview = store->GetComponent<StorePreview>();
    ASSERT_TRUE(preview && preview->orbit());
    EXPECT_FALSE(gm->enabled());
    // A tap on an item (over the panel) neither turns nor zooms the camera.
    float yaw = preview->orbit()->xDeg;
    // A value set by hand, so that a tap leaking through as zoom input would show as a change from
    // 9.
    preview->orbit()->desiredDistance = 9;
    Tap(store->ItemParent->GetChild(0)->sceneObject());
    EXPECT_NEAR(preview->orbit()->xDeg, yaw, 0.1f);
    EXPECT_FLOAT_EQ(preview->orbit()->desiredDistance, 9);
    // A drag over the rider does.
    pending.push_back([] { InputFeed::PointerMove({200, 1000}); });
    Frames(1);
    // Press, moves and release each get a frame of their own, so the orbit sees a drag and not one
    // jump. The five moves go from x 200 to 300 in steps of 20, and the release at 300 adds no
    // further travel.
    pending.push_back([] { InputFeed::PointerDown({200, 1000}); });
    Frames(1);
    for (int i = 1; i <= 5; ++i) {
        pending.push_back([i] { InputFeed::PointerMove({200.0f + 20 * i, 1000}); });
        Frames(1);
    }
    pending.push_back([] { InputFeed::PointerUp({300, 1000}); });
    Frames(1);
    EXPECT_GT(preview->orbit()->xDeg, yaw + 30);

    CameraRotate* orbit = preview->orbit();
    store->sceneObject()->SetActivated(false);
    // No frame runs between the deactivation and these checks, so the pose and the follow must be
    // given back within SetActivated itself. One frame later the follow has already moved the
    // camera.
    EXPECT_EQ(camera->position(), pose);
    EXPECT_TRUE(gm->enabled());
    EXPECT_FALSE(orbit->enabled());
    Destroy(store->sceneObject());
    Frames(1);
    // The match flow's follow has the camera again.
    EXPECT_NE(camera->position(), pose);
}

TEST_F(Preview, TheOpenTabsItemShowsBetweenTheHeaderAndThePanelOnEveryShape) {
    struct Shape {
        int w, h;
    };
    for (Shape shape : {Shape{720, 1280}, Shape{960, 1280}, Shape{780, 1688}, Shape{720, 1680}}) {
        Screen::Set(shape.w, shape.h);
        UIStore* store = Open<UIStore>("UIPrefabs/UIStore");
        Frames(2);
        auto* preview = store->GetComponent<StorePreview>();
        ASSERT_TRUE(preview && preview->orbit());
        // The loop below uses one index for both the framings and the tab buttons, so the two
        // lists must have the same length and order. The order is checked by name after each tap.
        ASSERT_EQ(preview->Framings.size(), store->storesCurrent.categories.size());
        const Rect panel = Find(store, "Panel")->GetComponent<UiRect>()->worldRect();
        const Rect header = Find(store, "TopBar")->GetComponent<UiRect>()->worldRect();
        for (int tab = 0; tab < static_cast<int>(preview->Framings.size()); ++tab) {
            const PreviewFraming& f = preview->Framings[static_cast<size_t>(tab)];
            SCOPED_TRACE(Str(shape.w, "x", shape.h, " ", f.CategoryName));
            Tap(store->CategoryParent->GetChild(tab)->sceneObject());
            Frames(90);  // the zoom glides
            EXPECT_EQ(preview->framedCategory(), f.CategoryName);
            const Vec3 feet = gm->myCharacter->transform()->position();
            // Checks the bottom, middle and top of the framed span above the rider's feet: a
            // Height of 1 and an Extent of 0.8 would give 0.6, 1 and 1.4 m.
            for (float y : {f.Height - f.Extent / 2, f.Height, f.Height + f.Extent / 2}) {
                const Vec3 at = Camera::main()->WorldToScreenPoint(feet + Vec3{0, y, 0});
                // Screen y grows upwards here, so the panel's top edge is y plus height, while the
                // header's lower edge is its y alone.
                EXPECT_GT(at.y, panel.y + panel.height) << y << " m is under the panel";
                EXPECT_LT(at.y, header.y) << y << " m is under the header";
            }
        }
        Close(store->sceneObject());
    }
    Screen::Set(720, 1280);
}

TEST_F(Preview, TheIdleOrbitStaysOnTheNearSideOfTheTrack) {
    UIStore* store = Open<UIStore>("UIPrefabs/UIStore");
    Frames(2);
    auto* preview = store->GetComponent<StorePreview>();
    ASSERT_TRUE(preview && preview->orbit());
    // An empty or reversed range would make the limits below meaningless.
    ASSERT_LT(preview->KeepBetweenZ.x, preview->KeepBetweenZ.y);
    // Each extreme starts far on the wrong side, so the first frame replaces all four.
    float lowest = 1e9f, highest = -1e9f, minYaw = 1e9f, maxYaw = -1e9f;
    for (int i = 0; i < 6000; ++i) {
        Frames(1);
        lowest = std::min(lowest, camera->position().z);
        highest = std::max(highest, camera->position().z);
        minYaw = std::min(minYaw, preview->orbit()->xDeg);
        maxYaw = std::max(maxYaw, preview->orbit()->xDeg);
    }
    // A camera that stood still would pass both depth checks, so the yaw must also have swept more
    // than 90 degrees.
    EXPECT_GT(maxYaw - minYaw, 90) << "the idle turn goes on";
    EXPECT_GE(lowest, preview->KeepBetweenZ.x - 0.01f);
    EXPECT_LE(highest, preview->KeepBetweenZ.y + 0.01f);
}

}  // namespace
}  // namespace riderduel
