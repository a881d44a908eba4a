// The burst of a struck rider: one burst with trails at the struck part, eight without at the
// bones 0.1 s later (180 shards with the default count), the shards' colour, push and lifetime,
// the haptic pulses, the items that break with their rider (either side), a draw's
// bone-only burst, a blast template without an FXEffect, and shards pooled at the duel's set-up.
#include <algorithm>

#include "fixtures/riders/rider_world.h"

#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/trail_renderer.h"
#include "game/riders/fx_effect.h"

namespace riderduel::test {
namespace {

using rd::SceneObject;
using rd::Vec3;

// The tests start a rider's DestroyObject routine in a small world and then count shards, haptic
// pulses and broken items at chosen times. The helpers look at the live objects afresh on each
// call, so their results hold only until the next step.
class Burst : public RiderWorld {
protected:
    // Inactive shards are pool stock and those with a pending destroy request are already on their
    // way out. Leaving both out makes the count mean shards in flight.
    std::vector<SceneObject*> Shards() const {
        std::vector<SceneObject*> out;
        for (const auto& o : world.objects())
            if (o->name == "Shard" && o->activated() && !o->destroyRequested())
                out.push_back(o.get());
        return out;
    }
    int ShardsWithTrail(bool on) const {
        int n = 0;
        for (SceneObject* s : Shards()) n += s->GetComponent<rd::TrailRenderer>()->enabled() == on;
        return n;
    }
    int Cues(const char* cue) const { return haptics->Count(cue); }
    SceneObject* Torso(rd::Component* rider) const {
        return rider->transform()->Find("Body/Torso")->sceneObject();
    }
    // The result is null once the blast has been destroyed, and the tests use that to check its
    // lifetime.
    FXEffect* Blast() const { return world.FindObjectOfType<FXEffect>(); }
};

TEST_F(Burst, StruckPlayerThrows180ShardsTwentyWithTrailsThenOneHundredSixtyAtTheBones) {
    PlayerController* player = SpawnPlayer();
    player->SetMyCharacterWeaponsAndShields(WeaponList::Sword_01, WeaponList::None,
                                            ShieldList::Shield_Heater_01, ShieldList::None);
    ASSERT_TRUE(FinishLoading());
    Step();
    SceneObject* torso = Torso(player);
    const Vec3 struckAt = torso->transform()->position();

    // The routine runs up to its first wait inside StartRoutine, so the first stage can be checked
    // before a frame has passed.
    rd::RoutineHandle burst = match->StartRoutine(player->DestroyObject(torso), "burst");
    EXPECT_TRUE(player->isBlastDestroyCharacter) << "from the burst's first frame";
    EXPECT_FALSE(torso->activated());
    EXPECT_FALSE(player->transform()->Find("Body/Cape")->sceneObject()->activated())
        << "CharacterTriggerDisable hides the part's pieces with it";
    ASSERT_EQ(Shards().size(), 20u);
    EXPECT_EQ(ShardsWithTrail(true), 20);
    for (SceneObject* s : Shards()) {
        const Vec3 d = s->transform()->position() - struckAt;
        // The shards start within 0.1 of the struck part on each axis; the small addition allows
        // for float rounding.
        EXPECT_LE(std::fabs(d.x), 0.1f + 1e-5f);
        EXPECT_LE(std::fabs(d.y), 0.1f + 1e-5f);
        EXPECT_LE(std::fabs(d.z), 0.1f + 1e-5f);
        EXPECT_EQ(s->GetComponent<rd::MeshRenderer>()->material.name, "PlayerShards");
        EXPECT_EQ(s->GetComponent<rd::TrailRenderer>()->material.name, "PlayerShards");
    }
    EXPECT_EQ(Cues("SetVibration_Soft"), 1);
    EXPECT_EQ(Cues("SetVibration_Rigid"), 0);
    // The first stage hides only the struck part. The rest of the character stays until the bone
    // bursts.
    EXPECT_TRUE(player->CharacterObject->activated());

    // The push becomes a velocity only when the physics has run, so one step is needed before the
    // speeds are read.
    Step();
    for (SceneObject* s : Shards())
        EXPECT_GT(s->GetComponent<rd::Rigidbody>()->velocity().y, 0) << "pushed upwards";

    RunFor(PlayerController::kBurstDelaySeconds);
    // Eight bone bursts of 20 add 160 to the first 20. None of the first has expired yet, so the
    // total is 180.
    EXPECT_EQ(Shards().size(), 180u);
    EXPECT_EQ(ShardsWithTrail(true), 20);
    EXPECT_EQ(ShardsWithTrail(false), 160) << "bone bursts leave the trail as the template has it";
    EXPECT_FALSE(player->CharacterObject->activated());
    EXPECT_TRUE(player->transform()->Find("Horse")->sceneObject()->activated());
    EXPECT_TRUE(player->weapon1Temp->GetComponent<Weapon>()->isBroken);
    EXPECT_TRUE(player->shield1Temp->GetComponent<Weapon>()->isBroken);
    EXPECT_EQ(Cues("SetVibration_Rigid"), 1);
    EXPECT_TRUE(Blast()->isPlayer);
    // One FXEffect serves all nine bursts and keeps only the flags of the last one, so the trail
    // flag set by the first burst is gone by now.
    EXPECT_FALSE(Blast()->hasTrail) << "overwritten by the latest burst";
    Step();
    EXPECT_FALSE(burst.running());

    // Each shard lives 5 s: the first twenty go before the others.
    RunFor(FXEffect::kShardLifetime - PlayerController::kBurstDelaySeconds - 2 * kFrame);
    EXPECT_EQ(Shards().size(), 160u);
    RunFor(PlayerController::kBurstDelaySeconds + kFrame);
    EXPECT_EQ(Shards().size(), 0u);
    EXPECT_TRUE(Blast()) << "the blast outlives its last shard";
    RunFor(FXEffect::kBlastLifetime - FXEffect::kShardLifetime);
    EXPECT_FALSE(Blast()) << "then it goes: no blast is left behind per duel";
}

TEST_F(Burst, ADrawBurstsAtTheBonesOnlyWithTheRigidPulse) {
    PlayerController* player = SpawnPlayer();
    Step();
    // With no struck part the first stage is skipped: no shards and no soft pulse at the start.
    // The flag is set at once all the same, and after the delay 8 * 20 = 160 shards appear.
    match->StartRoutine(player->DestroyObject(nullptr), "draw burst");
    EXPECT_TRUE(player->isBlastDestroyCharacter);
    EXPECT_EQ(Shards().size(), 0u);
    RunFor(0.15f);
    EXPECT_EQ(Shards().size(), 160u);
    EXPECT_EQ(Cues("SetVibration_Soft"), 0);
    EXPECT_EQ(Cues("SetVibration_Rigid"), 1);
}

// The flags are stored whatever the count, so code that reads them later also sees a burst that
// made no shards.
TEST_F(Burst, ZeroShardsOnlyRecordsTheFlags) {
    SceneObject* blast = Spawn("Prefabs/Blast");
    FXEffect* fx = blast->GetComponent<FXEffect>();
    fx->spawnSphereCount = 0;
    fx->BlastEffect({0, 1, 0}, {.isPlayerTemp = true, .hasTrailTemp = true});
    EXPECT_TRUE(fx->isPlayer);
    EXPECT_TRUE(fx->hasTrail);
    EXPECT_EQ(Shards().size(), 0u);
}

TEST_F(Burst, WithoutAnFXEffectTheRiderStillVanishesAndItsItemsBreak) {
    // The template is swapped before the strike, because the burst creates its blast from this
    // name.
    match->BlastEffect = "Prefabs/BareBlast";
    PlayerController* player = SpawnPlayer();
    player->SetMyCharacterWeaponsAndShields(WeaponList::Sword_01, WeaponList::None,
                                            ShieldList::None, ShieldList::None);
    ASSERT_TRUE(FinishLoading());
    match->StartRoutine(player->DestroyObject(Torso(player)), "burst");
    RunFor(0.15f);
    EXPECT_EQ(Shards().size(), 0u);
    EXPECT_FALSE(player->CharacterObject->activated());
    EXPECT_TRUE(player->weapon1Temp->GetComponent<Weapon>()->isBroken);
    EXPECT_EQ(Cues("SetVibration_Soft"), 1);
    // The rigid pulse goes with the bone bursts and is missing without an effect. The soft pulse,
    // the hiding of the character and the breaking of the weapon do not depend on it.
    EXPECT_EQ(Cues("SetVibration_Rigid"), 0);
}

TEST_F(Burst, StruckOpponentBurstsInItsColourAndItsItemsBreakOffTheAnchors) {
    OpponentSettings().firstWeapon = WeaponList::Sword_01;
    AICharacterController* opponent = SpawnOpponent();
    Step();  // the opponent loads its loadout when it first runs
    ASSERT_TRUE(FinishLoading());
    Step();
    ASSERT_TRUE(opponent->weapon1Temp);
    match->StartRoutine(opponent->DestroyObject(Torso(opponent)), "burst");
    ASSERT_EQ(Shards().size(), 20u);
    for (SceneObject* s : Shards())
        EXPECT_EQ(s->GetComponent<rd::MeshRenderer>()->material.name, "EnemyShards");
    EXPECT_EQ(Cues("SetVibration_Soft"), 1);
    RunFor(0.15f);
    EXPECT_EQ(Shards().size(), 180u);
    EXPECT_FALSE(opponent->AICharacterObject->activated());
    EXPECT_FALSE(Blast()->isPlayer);

    EXPECT_TRUE(opponent->weapon1Temp->GetComponent<Weapon>()->isBroken);
    const Vec3 brokeAt = opponent->weapon1Temp->transform()->position();
    // The anchor is moved far away after the break. An item still attached would jump along with
    // it in the next step, so its position is compared exactly.
    opponent->ParentWeapon1->SetPosition({1, 2, 3});
    Step();
    EXPECT_EQ(opponent->weapon1Temp->transform()->position(), brokeAt)
        << "a broken item no longer follows its anchor";
}

// A struck player's burst in a world of its own, its shards made at the strike or taken from a
// pool filled beforehand. What it leaves 0.5 s later: every shard's place and speed in the order
// the shards joined the physics, and the physics state hash.
struct BurstResult {
    // The two lists run in parallel: index i is the same shard in both.
    std::vector<Vec3> positions, velocities;
    uint64_t hash = 0;
};

class BurstRun : public Burst {
public:
    // The empty body makes the class concrete, so a test can create it as an ordinary object.
    // googletest does not run it then and calls neither SetUp nor TearDown on it.
    void TestBody() override {}
    // Both variants take the same number of steps before the strike and after it, so the pool is
    // the only difference between their results.
    BurstResult Run(bool pooled) {
        PlayerController* player = SpawnPlayer();
        EXPECT_TRUE(FinishLoading());
        Step();
        rd::Physics& physics = world.System<rd::Physics>();
        if (pooled) {
            // The counts are taken before the pool is filled. Equal counts afterwards show that
            // 180 waiting shards add no collider and no body to the physics.
            const size_t colliders = physics.colliderCount(), bodies = physics.bodyCount();
            auto* pool = match->sceneObject()->AddComponent<ShardPool>();
            pool->Fill(match->BlastEffect);
            EXPECT_EQ(pool->available(), 180u) << "nine bursts of the blast's twenty";
            EXPECT_EQ(Shards().size(), 0u) << "pooled shards wait inactive";
            EXPECT_EQ(physics.colliderCount(), colliders);
            EXPECT_EQ(physics.bodyCount(), bodies);
        }
        Step();
        match->StartRoutine(player->DestroyObject(Torso(player)), "burst");
        RunFor(0.5f);
        // The run without a pool has no such component and skips this check. The other must have
        // used the stock up, since 9 * 20 shards are exactly what it held.
        if (auto* pool = match->GetComponent<ShardPool>()) {
            EXPECT_EQ(pool->available(), 0u) << "every burst took its shards from the pool";
        }
        std::vector<rd::Rigidbody*> bodies;
        for (SceneObject* s : Shards()) bodies.push_back(s->GetComponent<rd::Rigidbody>());
        // Pooled shards were created before the strike, so the order of the objects cannot be
        // relied on to pair the two runs. The collider id gives the order in which they joined the
        // physics.
        std::sort(bodies.begin(), bodies.end(), [](rd::Rigidbody* a, rd::Rigidbody* b) {
            return a->GetComponent<rd::SphereCollider>()->id() <
                   b->GetComponent<rd::SphereCollider>()->id();
        });
        BurstResult r;
        for (rd::Rigidbody* b : bodies) {
            r.positions.push_back(b->transform()->position());
            r.velocities.push_back(b->velocity());
        }
        r.hash = physics.StateHash();
        return r;
    }
};

TEST(PooledBurst, PoolShardsStayOutOfThePhysicsThenBurstExactlyAsShardsMadeAtTheStrike) {
    BurstResult made, pooled;
    {
        // The first world is gone at the end of its block, before the second is built, so the runs
        // cannot influence each other through live objects.
        BurstRun run;
        made = run.Run(false);
    }
    {
        BurstRun run;
        pooled = run.Run(true);
    }
    // Both sizes are asserted first because the loop indexes the two results together.
    ASSERT_EQ(made.positions.size(), 180u);
    ASSERT_EQ(pooled.positions.size(), made.positions.size());
    for (size_t i = 0; i < made.positions.size(); ++i) {
        // The comparison is exact, without tolerance: a pool must not change the simulation even
        // in the last digit. The hash below extends this to the rest of the physics state.
        EXPECT_EQ(pooled.positions[i], made.positions[i]) << "shard " << i;
        EXPECT_EQ(pooled.velocities[i], made.velocities[i]) << "shard " << i;
    }
    EXPECT_EQ(pooled.hash, made.hash);
    EXPECT_NE(made.positions.front(), made.positions.back()) << "the shards did fly apart";
}

TEST_F(Burst, AnEmptiedPoolLetsTheBurstMakeItsShardsAndARefillDropsTheUntakenOnes) {
    auto* pool = match->sceneObject()->AddComponent<ShardPool>();
    pool->Fill(match->BlastEffect);
    SceneObject* blast = Spawn("Prefabs/Blast");
    FXEffect* fx = blast->GetComponent<FXEffect>();
    // The pool is handed over by hand here, since the blast is spawned directly and not by a
    // rider's burst.
    fx->pool = pool;
    // Nine bursts of 20 use up the 180 shards exactly; the tenth finds the pool empty and has to
    // make its own, giving 200 in flight.
    for (int i = 0; i < FXEffect::kBurstsPerRider; ++i)
        fx->BlastEffect({0, 1, 0}, {.isPlayerTemp = true});
    EXPECT_EQ(Shards().size(), 180u);
    EXPECT_EQ(pool->available(), 0u);
    fx->BlastEffect({0, 1, 0}, {});
    EXPECT_EQ(Shards().size(), 200u) << "made once the pool is empty";

    // The refill puts 180 back and one burst takes 20, leaving 160 inactive and making 220 in
    // flight. These 160 are what the next fill has to discard.
    pool->Fill(match->BlastEffect);
    fx->BlastEffect({0, 1, 0}, {});
    Step();
    EXPECT_EQ(pool->available(), 160u);
    size_t inactive = 0;
    for (const auto& o : world.objects())
        inactive += o->name == "Shard" && !o->activated() && !o->destroyRequested();
    EXPECT_EQ(inactive, 160u);
    pool->Fill(match->BlastEffect);
    // A step lets the requested destructions finish. The inactive shards are then counted in the
    // world as well, because the pool's own number would not reveal old ones left behind.
    Step();
    EXPECT_EQ(pool->available(), 180u);
    inactive = 0;
    for (const auto& o : world.objects())
        inactive += o->name == "Shard" && !o->activated() && !o->destroyRequested();
    EXPECT_EQ(inactive, 180u) << "the first fill's untaken shards are gone";
    // 180 from the nine bursts and two further bursts of 20 make 220. A refill drops only what is
    // still waiting and leaves the shards in flight alone.
    EXPECT_EQ(Shards().size(), 220u) << "taken shards keep their lifetime";
}

TEST_F(Burst, APoolFromATemplateThatIsNoBlastStaysEmptyAndSaysSo) {
    auto* pool = match->sceneObject()->AddComponent<ShardPool>();
    pool->Fill("Prefabs/BareBlast");
    EXPECT_EQ(pool->available(), 0u);
    // An empty pool answers with null instead of failing, and asking adds no second message: the
    // log holds the one from Fill.
    EXPECT_EQ(pool->Take(), nullptr);
    EXPECT_EQ(LogCount("ShardPool: 'Prefabs/BareBlast' has no FXEffect"), 1);
}

}  // namespace
}  // namespace riderduel::test
