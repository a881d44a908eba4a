// What a player sees of a hit: a strike throws sparks and a flash at the contact, lights the
// striking item up for a moment and moves the camera onto the contact; a clash throws sparks
// where the items met. Each burst draws as one instanced call of sparks plus one flash.
#include <set>

#include "fixtures/riders/rider_world.h"
#include "game/riders/hit_spark.h"
#include "game/riders/weapon_trigger.h"

namespace riderduel::test {
namespace {

using rd::SceneObject;
using rd::Vec3;

class HitFeedback : public RiderWorld {
protected:
    // Both swords hang 5 units up, away from the riders and 3 units from each other, so stepping
    // the world causes no contact of its own. The tests call OnTriggerBegin themselves.
    void SetUp() override {
        player = SpawnPlayer();
        opponent = SpawnOpponent({3, 0, 0});
        ASSERT_TRUE(player && opponent);
        sword = Spawn("WeaponPrefabs/Sword");
        sword->transform()->SetPosition({3, 5, 0});
        sword->GetComponent<Weapon>()->isMyCharacter = true;
        // The fixture's items are bare colliders: give the blade a model to light up.
        auto* model =
            sword->transform()->Find("Intact")->sceneObject()->AddComponent<rd::MeshRenderer>();
        model->material = {"Steel", rd::Color{0.6f, 0.62f, 0.66f, 1}};
        theirs = Spawn("WeaponPrefabs/Sword");
        theirs->transform()->SetPosition({6, 5, 0});
        // The triggers need one step to find their Weapon. GAMESTART is raised only afterwards,
        // since a contact counts only while it is set.
        Step();
        match->GAMESTART = true;
    }
    // Searches the world anew on each call, so an empty result means that the bursts have been
    // removed.
    std::vector<HitSpark*> Bursts() { return world.FindObjectsOfType<HitSpark>(); }
    rd::Collider* TorsoOf(rd::Component* rider) {
        return rider->transform()->Find("Body/Torso")->sceneObject()->GetComponent<rd::Collider>();
    }
    WeaponTrigger* TriggerOf(SceneObject* item) { return item->FindInChildren<WeaponTrigger>(); }
    // Gives the first renderer below the item. For the player's sword that is the one SetUp added
    // to Intact.
    rd::MeshRenderer* BladeRenderer(SceneObject* item) {
        return item->FindInChildren<rd::MeshRenderer>();
    }
    PlayerController* player = nullptr;
    AICharacterController* opponent = nullptr;
    SceneObject* sword = nullptr;
    SceneObject* theirs = nullptr;
};

TEST_F(HitFeedback, AStrikeSparksAtTheContactLightsTheItemAndMovesTheCameraOntoIt) {
    // Copied before the strike, to tell the lit colour from the item's own and to check that it
    // comes back.
    const rd::Color own = BladeRenderer(sword)->material.color;
    rd::Collider* torso = TorsoOf(opponent);
    // The expected contact is the midpoint between the trigger and the struck collider, which
    // holds even though the two are far apart here.
    const Vec3 contact =
        (TriggerOf(sword)->transform()->position() + torso->transform()->position()) * 0.5f;
    TriggerOf(sword)->OnTriggerBegin(*torso);

    ASSERT_EQ(Bursts().size(), 1u);
    HitSpark* burst = Bursts()[0];
    EXPECT_LT((burst->transform()->position() - contact).magnitude(), 1e-4f);
    // A set keeps equal shapes once, so its size counts the different kinds and sizes among the
    // renderers. Sparks of varying size would each add an entry and could not share one instanced
    // call.
    std::set<std::tuple<int, float, float, float>> shapes;
    int sparks = 0;
    for (rd::MeshRenderer* mr : burst->FindAllInChildren<rd::MeshRenderer>()) {
        const rd::PrimitiveDesc s = mr->shape();
        shapes.insert({static_cast<int>(s.kind), s.size.x, s.size.y, s.size.z});
        sparks += mr->sceneObject()->name == "Spark";
    }
    EXPECT_EQ(sparks, WeaponTrigger::kStrikeSparks);
    EXPECT_EQ(shapes.size(), 2u) << "one shape for every spark (one instanced call), one flash";
    EXPECT_NE(BladeRenderer(sword)->material.color, own) << "the striking item is lit up";
    EXPECT_TRUE(match->focusingOnContact());

    rd::Transform* cam = camera->transform();
    const float before = (cam->position() - contact).magnitude();
    // Half a second is long enough for the light to go out, yet the camera must still be held on
    // the contact.
    RunFor(0.5f);
    EXPECT_LT((cam->position() - contact).magnitude(), before) << "the camera closes in";
    // Both vectors have length 1, so the dot product is the cosine of the angle between them; 0.95
    // allows about 18 degrees.
    EXPECT_GT(Vec3::Dot(cam->forward(), (contact - cam->position()).normalized()), 0.95f)
        << "and looks at the contact";
    EXPECT_EQ(BladeRenderer(sword)->material.color, own) << "the light goes after a moment";
    Step(10);
    EXPECT_TRUE(Bursts().empty()) << "the sparks have faded and gone";
    // Runs the whole focus time on top of the half second and ten steps already spent, so the
    // focus must have run out.
    RunFor(GameManager::kContactFocusSeconds);
    EXPECT_FALSE(match->focusingOnContact()) << "the preset takes over again";
}

TEST_F(HitFeedback, AClashSparksWhereTheItemsMetWithoutMovingTheCamera) {
    TriggerOf(sword)->OnTriggerBegin(*TriggerOf(theirs)->GetComponent<rd::Collider>());
    ASSERT_EQ(Bursts().size(), 1u);
    // The extra one is the flash, which has a renderer of its own beside the sparks.
    EXPECT_EQ(static_cast<int>(Bursts()[0]->FindAllInChildren<rd::MeshRenderer>().size()),
              WeaponTrigger::kClashSparks + 1);
    EXPECT_TRUE(sword->GetComponent<Weapon>()->isBroken);
    EXPECT_FALSE(match->focusingOnContact());
    EXPECT_FALSE(match->strikeCounted) << "a clash decides nothing";
}

TEST_F(HitFeedback, NothingShowsForAContactThatDoesNotCount) {
    // Lowered again after SetUp raised it. Both kinds of contact follow, a strike and a clash, as
    // each has its own way to throw a burst.
    match->GAMESTART = false;
    TriggerOf(sword)->OnTriggerBegin(*TorsoOf(opponent));
    TriggerOf(sword)->OnTriggerBegin(*TriggerOf(theirs)->GetComponent<rd::Collider>());
    EXPECT_TRUE(Bursts().empty());
    EXPECT_FALSE(match->focusingOnContact());
}

}  // namespace
}  // namespace riderduel::test
