// Posing the player's rider: picking a handle by ray, dragging it on the wall plane, the limits
// (the right foot on every held frame), body drags, the release glide, item handles riding on the
// hands, hidden item handles and their markers, and presses that belong to the UI.
#include "fixtures/riders/rider_world.h"

#include "engine/ui/ui.h"

namespace riderduel::test {
namespace {

using rd::Transform;
using rd::Vec3;

// Each axis is checked on its own and failures are non-fatal, so one call can report up to three.
// They are reported from inside this helper, which is why the table-driven tests below add a
// SCOPED_TRACE naming the case.
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Drives posing through the pointer: a world point becomes a screen point, is sent as a press,
// move or release, and one frame then runs so the controller can react. Call Grab, then DragTo,
// then Drop; a test that ends without Drop leaves the button held.
class RigPosing : public PlayerRiderWorld {
protected:
    void SetUp() override {
        PlayerRiderWorld::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so without this
        // check the lines below would use a rider that was not set up.
        if (HasFatalFailure()) return;
        ik->AllowPosing();
        Step();
    }
    const TargetTransform& T() const { return ik->targetTransform; }
    // Reads the bone as it is now. A value stored before a Step can be out of date after it.
    Vec3 BonePos(const rd::Ref<Transform>& handle) const {
        return BoneOf(handle.get())->position();
    }
    // Presses on a handle and drags it to world (x, y) on the wall, one frame per step.
    void Grab(const rd::Ref<Transform>& handle) {
        // Aims at the handle's present position, so a test may move a handle first and still grab
        // it there.
        Press(ScreenOf(handle->position()));
        Step();
    }
    void DragTo(float x, float y) {
        MoveTo(ScreenOnWall(x, y));
        Step();
    }
    // Callers pass the point of their last DragTo, so the release adds no movement of its own.
    void Drop(float x, float y) {
        Release(ScreenOnWall(x, y));
        Step();
    }
};

TEST_F(RigPosing, HandlesRestOnTheirBonesUntilPosingStarts) {
    // The two weapon handles are left out: they follow held items, not bones of the rider.
    for (const auto& handle : {T().HeadTarget, T().BodyTarget, T().LeftHandTarget,
                               T().RightHandTarget, T().LeftFootTarget, T().RightFootTarget})
        ExpectNear(handle->position(), BonePos(handle));
    EXPECT_TRUE(ik->rigPart());
    EXPECT_EQ(ik->layer_wall, rd::LayerMask::GetMask({"Wall"}));
    EXPECT_EQ(ik->layer_targetObject, rd::LayerMask::GetMask({"TargetObject"}));
}

TEST_F(RigPosing, PressOnEmptySpaceMovesNothingAndReleaseClearsTheFlags) {
    const Vec3 head = T().HeadTarget->position();
    // x -1.3 lies outside the handles' range of -0.8 to 0.8, so the press meets no handle.
    Press(ScreenOnWall(-1.3f, 0.5f));
    Step();
    // The button is still down here, so this also checks that a press begun on nothing picks up no
    // handle later in the drag.
    DragTo(0, 1.7f);
    EXPECT_FALSE(ik->selected());
    ExpectNear(T().HeadTarget->position(), head);
    Drop(0, 1.7f);
    EXPECT_FALSE(ik->selected());
    EXPECT_FALSE(ik->isTargetBody());
    EXPECT_FALSE(ik->isTargetFoot());
}

TEST_F(RigPosing, DraggedHandleFollowsThePointerOnTheWallKeepsItsDepthAndIsClamped) {
    Grab(T().RightHandTarget);
    EXPECT_TRUE(ik->selected());
    EXPECT_FALSE(ik->isTargetBody());
    EXPECT_FALSE(ik->isTargetFoot());
    EXPECT_EQ(ik->currentTargetObject.get(), T().RightHandTarget.get());

    DragTo(0.5f, 1.2f);
    ExpectNear(T().RightHandTarget->position(), {0.5f, 1.2f, 0});
    DragTo(3, 5);  // beyond maxXValue 0.8 and allMaxYValue 2
    ExpectNear(T().RightHandTarget->position(), {0.8f, 2.0f, 0});
    DragTo(-3, -1);
    // The low ends: x -3 stops at -0.8 and y -1 at 0.2. A hand must not get the right foot's lower
    // limit of 0.1.
    ExpectNear(T().RightHandTarget->position(), {-0.8f, 0.2f, 0});
}

// The body has an x range of its own where the rider sets one (a deep lean would lay the torso
// into the held items); without one it shares the limbs' range. The limbs keep theirs.
TEST_F(RigPosing, TheBodyKeepsToItsOwnXRangeWhenTheRiderHasOne) {
    struct Case {
        const char* what;
        // Zero for both means the rider has no body range, and the limbs' -0.8 to 0.8 applies.
        float bodyMinX, bodyMaxX;
        // Only x differs between the cases. The body's own y range holds in both, so y 5 ends at
        // 1.1 and y -1 at 0.9.
        Vec3 forward, back;  // where the body ends when dragged far forward and far back
    };
    const Case cases[] = {
        {"own range", -0.2f, 0.3f, {0.3f, 1.1f, 0}, {-0.2f, 0.9f, 0}},
        {"none: the limbs' range", 0, 0, {0.8f, 1.1f, 0}, {-0.8f, 0.9f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ik->bodyMinXValue = c.bodyMinX;
        ik->bodyMaxXValue = c.bodyMaxX;
        Grab(T().BodyTarget);
        DragTo(3, 5);
        ExpectNear(T().BodyTarget->position(), c.forward);
        DragTo(-3, -1);
        ExpectNear(T().BodyTarget->position(), c.back);
        Drop(-3, -1);
        // The hand is dragged under the same settings to show that the body's limits do not leak:
        // with bodyMaxXValue 0.3 it still reaches 0.8.
        Grab(T().RightHandTarget);
        DragTo(3, 5);
        ExpectNear(T().RightHandTarget->position(), {0.8f, 2.0f, 0});
        Drop(3, 5);
        // Lets the hand's glide end before the next case. The body needs no reset, since Grab aims
        // at wherever it was left.
        RunFor(0.2f);
    }
}

TEST_F(RigPosing, ReleasedLimbGlidesBackOntoItsBoneInATenthOfASecond) {
    Grab(T().LeftHandTarget);
    DragTo(3, 5);  // dropped outside the limits: clamped on the last held frame
    ExpectNear(T().LeftHandTarget->position(), {0.8f, 2.0f, 0});
    Drop(3, 5);
    const Vec3 bone = BonePos(T().LeftHandTarget);
    // Drop has already run one frame of the glide, so a handle that snapped straight to its bone
    // would fail here.
    EXPECT_GT(Vec3::Distance(T().LeftHandTarget->position(), bone), 0.05f) << "a glide, no jump";
    RunFor(CharacterIKController::kReleaseGlideSeconds);
    ExpectNear(T().LeftHandTarget->position(), bone);
    EXPECT_FALSE(ik->selected());
}

TEST_F(RigPosing, LeftFootUsesTheGeneralRangeAndTheRightFootTheFootRange) {
    struct Case {
        const char* handle;
        float y, expectedY;
    };
    // all range [0.2, 2], foot range [0.1, 0.4]
    const Case cases[] = {{"LeftFootTarget", 0.15f, 0.2f},
                          {"LeftFootTarget", 1.0f, 1.0f},
                          {"RightFootTarget", 0.15f, 0.15f},
                          {"RightFootTarget", 1.0f, 0.4f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.handle << " to y " << c.y);
        // Both branches are lvalues of the same type, so this binds to the controller's own handle
        // and not to a copy.
        const rd::Ref<Transform>& handle =
            std::string(c.handle) == "LeftFootTarget" ? T().LeftFootTarget : T().RightFootTarget;
        // Each foot is dragged twice, so it is put back on its bone to start both drags from the
        // same kind of place.
        handle->SetPosition(BonePos(handle));
        Grab(handle);
        // Just the right foot raises this flag. The same drag to y 0.15 therefore ends at 0.2 for
        // the left foot and stays at 0.15 for the right.
        EXPECT_EQ(ik->isTargetFoot(), handle == T().RightFootTarget);
        DragTo(0.3f, c.y);
        EXPECT_NEAR(handle->position().y, c.expectedY, 1e-3f);
        Drop(0.3f, c.y);
        RunFor(0.2f);
    }
}

TEST_F(RigPosing, RightFootIsClampedOnEveryHeldFrameWhateverIsDraggedEvenWhenTheWallIsMissed) {
    Grab(T().HeadTarget);
    // Pushed out of range while the head is the held handle. x 1.5 must come back to 0.8 and y -1
    // to 0.1, while z 0.2 has to survive, as the clamp leaves depth alone.
    T().RightFootTarget->SetPosition({1.5f, -1, 0.2f});
    DragTo(0, 1.8f);
    ExpectNear(T().RightFootTarget->position(), {0.8f, 0.1f, 0.2f});

    world.Find("Wall")->SetActivated(false);
    // Taken again after the first drag, which moved the head; an earlier value would be the wrong
    // baseline.
    const Vec3 head = T().HeadTarget->position();
    T().RightFootTarget->SetPosition({-2, 3, 0});
    DragTo(0.5f, 1.2f);
    ExpectNear(T().HeadTarget->position(), head);  // no wall hit: the head stays
    ExpectNear(T().RightFootTarget->position(), {-0.8f, 0.4f, 0});

    // Not held: no clamp.
    Drop(0.5f, 1.2f);
    T().RightFootTarget->SetPosition({-2, 3, 0});
    Step();
    ExpectNear(T().RightFootTarget->position(), {-2, 3, 0});
}

TEST_F(RigPosing, BodyDragCarriesTheOtherHandlesAndStaysWhereItIsDropped) {
    Grab(T().BodyTarget);
    EXPECT_TRUE(ik->isTargetBody());
    // Moved off their bones on purpose; otherwise the checks below could pass without the body
    // drag doing anything.
    T().HeadTarget->SetPosition({0.6f, 0.4f, 0});
    T().LeftHandTarget->SetPosition({-0.6f, 0.4f, 0});
    DragTo(0.3f, 1.5f);  // y clamped into the body range [0.9, 1.1]
    ExpectNear(T().BodyTarget->position(), {0.3f, 1.1f, 0});
    ExpectNear(T().HeadTarget->position(), BonePos(T().HeadTarget));
    ExpectNear(T().LeftHandTarget->position(), BonePos(T().LeftHandTarget));
    Drop(0.3f, 1.5f);
    // Longer than the time in which a released limb returns to its bone, so a body that glided
    // back would be caught.
    RunFor(0.3f);
    ExpectNear(T().BodyTarget->position(), {0.3f, 1.1f, 0});
    EXPECT_FALSE(ik->isTargetBody());
}

TEST_F(RigPosing, DraggingAHandKeepsTheItemHandlesOnTheItemAnchors) {
    player->SetMyCharacterWeaponsAndShields(WeaponList::Sword_01, WeaponList::None,
                                            ShieldList::Shield_Heater_01, ShieldList::None);
    ASSERT_TRUE(FinishLoading());
    ASSERT_TRUE(player->weapon1Temp);
    ASSERT_TRUE(player->shield1Temp);
    // The anchors are found by child index, so reordering the children of the item prefabs breaks
    // this test. Pointers are kept, not positions, because the items move with the hands during
    // the drag.
    Transform* grip = player->weapon1Temp->transform()->GetChild(2);
    Transform* shieldGrip = player->shield1Temp->transform()->GetChild(1);
    T().RightWeaponTarget->SetPosition({0.5f, 2, 0});  // aimed somewhere
    T().LeftWeaponTarget->SetPosition({-0.5f, 2, 0});
    // Dragging the left hand must also put back the right item handle, whose hand is not being
    // dragged.
    Grab(T().LeftHandTarget);
    DragTo(-0.4f, 1.3f);
    ExpectNear(T().RightWeaponTarget->position(), grip->position());
    ExpectNear(T().LeftWeaponTarget->position(), shieldGrip->position());
}

TEST_F(RigPosing, ItemHandlesAndTheirMarkersShowOnlyForAWholeHeldItemWhilePosing) {
    std::vector<rd::Ref<rd::SceneObject>> markers;
    for (int i = 0; i < 8; ++i) markers.push_back(world.CreateObject(rd::Str("Marker", i)));
    auto shown = [&](size_t i) { return markers[i]->activated(); };
    const size_t leftWeapon = 5, rightWeapon = 6, body = 7;  // the template's marker order

    ik->SetSpritePositions(markers);
    EXPECT_FALSE(T().LeftWeaponTarget->sceneObject()->activated()) << "no item held";
    EXPECT_FALSE(T().RightWeaponTarget->sceneObject()->activated());
    EXPECT_FALSE(shown(leftWeapon));
    EXPECT_FALSE(shown(rightWeapon));
    // Shows that the call hides markers selectively, rather than turning the whole set off.
    EXPECT_TRUE(shown(body));

    player->SetMyCharacterWeaponsAndShields(WeaponList::Sword_01, WeaponList::None,
                                            ShieldList::None, ShieldList::None);
    ASSERT_TRUE(FinishLoading());
    Step();
    ik->SetSpritePositions(markers);
    EXPECT_TRUE(shown(rightWeapon));
    EXPECT_FALSE(shown(leftWeapon));

    player->weapon1Temp->GetComponent<Weapon>()->isBroken = true;
    // The handle's visibility is updated in a frame and the markers are set from it afterwards, so
    // the Step comes before SetSpritePositions.
    Step();
    ik->SetSpritePositions(markers);
    EXPECT_FALSE(T().RightWeaponTarget->sceneObject()->activated()) << "broken item";
    EXPECT_FALSE(shown(rightWeapon));

    ik->StopPosing();
    ik->SetSpritePositions(markers);
    // No frame runs after StopPosing: the next SetSpritePositions call alone must hide the
    // markers, the body's included.
    for (size_t i = 0; i < markers.size(); ++i) EXPECT_FALSE(shown(i)) << i;
}

TEST_F(RigPosing, AMarkerSitsOverItsHandleOnScreen) {
    rd::SceneObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<rd::UiRect>();
    canvas->AddComponent<rd::Canvas>();
    rd::SceneObject* marker = world.CreateObject("HeadMarker", canvas->transform());
    marker->AddComponent<rd::UiRect>()->sizeDelta = {40, 40};
    rd::UI::system().Layout();  // a canvas the screen has already laid out
    T().HeadTarget->SetPosition({0.3f, 1.6f, 0});
    ik->SetSpritePositions({marker});
    // The second layout brings the marker's world position up to date before it is compared in
    // screen pixels.
    rd::UI::system().Layout();
    const rd::Vec2 expected = ScreenOf(T().HeadTarget->position());
    EXPECT_NEAR(marker->transform()->position().x, expected.x, 0.5f);
    EXPECT_NEAR(marker->transform()->position().y, expected.y, 0.5f);
}

TEST_F(RigPosing, AHiddenItemHandleCannotBePicked) {
    const Vec3 head{0.6f, 0.6f, 0};
    T().HeadTarget->SetPosition(head);
    // The hidden right-weapon handle stands in front of the head handle on the pointer's ray.
    const Vec3 eye = camera->transform()->position();
    // Nine tenths of the way from the camera to the head is on the same ray but nearer, so this
    // handle would win the pick if hidden ones counted.
    T().RightWeaponTarget->SetPosition(Vec3::Lerp(eye, head, 0.9f));
    // Fatal, because with a visible weapon handle the pick below would say nothing about hidden
    // ones.
    ASSERT_FALSE(T().RightWeaponTarget->sceneObject()->activated());
    Press(ScreenOf(head));
    Step();
    EXPECT_EQ(ik->currentTargetObject.get(), T().HeadTarget.get());
}

TEST_F(RigPosing, APressThatLandsOnTheUIDoesNotStartADrag) {
    rd::SceneObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<rd::UiRect>();
    canvas->AddComponent<rd::Canvas>();
    rd::SceneObject* panel = world.CreateObject("Panel", canvas->transform());
    // Made large enough to lie under the pointer wherever the hand appears on screen.
    panel->AddComponent<rd::UiRect>()->sizeDelta = {2000, 3000};
    panel->AddComponent<rd::Image>();
    rd::UI::system();
    const Vec3 hand = T().RightHandTarget->position();
    Grab(T().RightHandTarget);
    // Continues the blocked press, so the hand must stay put on the later held frame as well as on
    // the first.
    DragTo(0.2f, 1.0f);
    EXPECT_FALSE(ik->selected());
    ExpectNear(T().RightHandTarget->position(), hand);
}

}  // namespace
}  // namespace riderduel::test
