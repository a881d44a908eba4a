// The store's preview of the rider: the main camera leaves the match flow's follow and orbits the
// rider while the store is shown, taps on the store's controls leave it alone, a drag over the
// rider turns it, and closing the store gives the camera back its pose and the follow.
#include "engine/camera/camera.h"
#include "game/match/game_manager.h"
#include "game/rewards/camera_rotate.h"
#include "game/rewards/store_preview.h"
#include "game/rewards/ui_store.h"
#include "rewards_fixture.h"

namespace riderduel {
namespace {

using namespace rd;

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
    Vec3 pose = camera->position();
    UIStore* store = Open<UIStore>("UIPrefabs/UIStore");
    Frames(2);
    auto* preview = store->GetComponent<StorePreview>();
    ASSERT_TRUE(preview && preview->orbit());
    EXPECT_FALSE(gm->enabled());
    Vec3 target = gm->myCharacter->transform()->position() + Vec3{0, preview->TargetHeight, 0};
    Vec3 lookedAt = camera->position() + camera->forward() * preview->Distance;
    EXPECT_NEAR((lookedAt - target).y, -preview->FrameLift, 0.2f);  // framed above the panel
    EXPECT_NEAR(Vec3::Distance(camera->position(), target + Vec3{0, -preview->FrameLift, 0}),
                preview->Distance, 0.2f);

    // A tap on a tab (over the panel) neither turns nor zooms the camera.
    float yaw = preview->orbit()->xDeg;
    preview->orbit()->desiredDistance = 9;
    Tap(store->CategoryParent->GetChild(1)->sceneObject());
    EXPECT_NEAR(preview->orbit()->xDeg, yaw, 0.1f);
    EXPECT_FLOAT_EQ(preview->orbit()->desiredDistance, 9);
    // A drag over the rider does.
    pending.push_back([] { InputFeed::PointerMove({200, 1000}); });
    Frames(1);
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
    EXPECT_EQ(camera->position(), pose);
    EXPECT_TRUE(gm->enabled());
    EXPECT_FALSE(orbit->enabled());
    Destroy(store->sceneObject());
    Frames(1);
    // The match flow's follow has the camera again.
    EXPECT_NE(camera->position(), pose);
}

}  // namespace
}  // namespace riderduel
