// Rigid bodies: falling, resting and sleeping on the ground and on static colliders, force modes,
// the explosion push, one body per object, and replays giving the same state.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace rd {
namespace {

constexpr float kDt = 1.0f / 60;

// googletest builds a new fixture for each test, so every test starts with an empty world and its
// own physics settings.
class BodyTest : public ::testing::Test {
protected:
    // Returns the body; the collider is reached through GetComponent. Mass, drag and gravity keep
    // their defaults unless the test changes them.
    Rigidbody* Ball(Vec3 pos, float radius = 0.1f) {
        SceneObject* go = world.CreateObject("ball");
        go->transform()->SetPosition(pos);
        go->AddComponent<SphereCollider>()->radius = radius;
        return go->AddComponent<Rigidbody>();
    }
    // Gets no Rigidbody, which makes it static. pos is the centre: a box 1 high at y -0.5 has its
    // top face at y 0.
    BoxCollider* StaticBox(Vec3 pos, Vec3 size) {
        SceneObject* go = world.CreateObject("box");
        go->transform()->SetPosition(pos);
        auto* box = go->AddComponent<BoxCollider>();
        box->size = size;
        return box;
    }
    void Run(float seconds) {
        // Adding 0.5 rounds to the nearest whole frame. Half a second is 30 frames, and plain
        // truncation could give 29 if the float division came out just below 30.
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) world.Step(kDt);
    }
    Physics& physics() { return world.System<Physics>(); }

    World world;
};

TEST_F(BodyTest, FallingSphereComesToRestOnTheGroundAndSleeps) {
    Rigidbody* ball = Ball({0, 3, 0}, 0.1f);
    Run(0.5f);
    // The bound asks for 90% of the ideal drop: 1.23 m in half a second, so y must be below about
    // 1.90.
    EXPECT_LT(ball->transform()->position().y, 3 - 0.5f * 9.81f * 0.25f * 0.9f);  // in free fall
    EXPECT_FALSE(ball->IsSleeping());
    Run(3);
    EXPECT_NEAR(ball->transform()->position().y, 0.1f, 0.01f);
    EXPECT_TRUE(ball->IsSleeping());
    // Compared exactly: falling asleep clears the velocity rather than leaving a small remainder.
    EXPECT_EQ(ball->velocity(), Vec3{});
    // A sleeping body stays put.
    Vec3 rest = ball->transform()->position();
    Run(1);
    EXPECT_EQ(ball->transform()->position(), rest);
}

TEST_F(BodyTest, SleeperWakesWhenPushedOrWhenItsSupportGoes) {
    // The built-in ground would catch the ball once the track is gone, so the track has to be the
    // only support.
    physics().groundEnabled = false;
    BoxCollider* track = StaticBox({0, -0.5f, 0}, {10, 1, 10});
    Rigidbody* ball = Ball({0, 0.5f, 0}, 0.1f);
    Run(3);
    ASSERT_TRUE(ball->IsSleeping());
    EXPECT_NEAR(ball->transform()->position().y, 0.1f, 0.01f);

    // 3 m/s upwards lifts the ball about 0.46 m and brings it back after roughly 0.6 s, which
    // leaves most of the next run for settling.
    ball->AddForce({0, 3, 0}, ForceMode::VelocityChange);
    EXPECT_FALSE(ball->IsSleeping());
    Run(3);
    ASSERT_TRUE(ball->IsSleeping());

    // Nothing touches the ball itself here; losing the collider under it must be enough to wake
    // it. Half a second of free fall is about 1.2 m, well past the limit checked below.
    track->SetEnabled(false);
    Run(0.5f);
    EXPECT_FALSE(ball->IsSleeping());
    EXPECT_LT(ball->transform()->position().y, -0.5f);
}

TEST_F(BodyTest, BounceAndFrictionAgainstStaticColliders) {
    physics().groundEnabled = false;
    BoxCollider* floor = StaticBox({0, -0.5f, 0}, {40, 1, 40});
    floor->bounciness = 1;
    Rigidbody* bouncy = Ball({0, 2, 0}, 0.1f);
    bouncy->GetComponent<Collider>()->bounciness = 1;
    Run(0.62f);  // just after the first landing (falls 1.9 m in ~0.62 s)
    // Measured only from here on, so the starting height of 2 m does not count. Rising 1.9 m takes
    // about 0.62 s, inside the 60 frames that follow.
    float peak = 0;
    for (int i = 0; i < 60; ++i) {
        world.Step(kDt);
        peak = std::max(peak, bouncy->transform()->position().y);
    }
    EXPECT_GT(peak, 1.5f);  // most of the height comes back

    // Placed exactly one radius above the floor's top, so it starts in contact, and 5 m from the
    // bouncing ball to keep the two apart.
    Rigidbody* slider = Ball({5, 0.1f, 0}, 0.1f);
    slider->GetComponent<Collider>()->friction = 1;
    slider->SetVelocity({4, 0, 0});
    Run(3);
    // Friction alone takes a solid ball from sliding to rolling at 5/7 of its first speed: 4 m/s
    // becomes about 2.86, under the limit of 3.2.
    EXPECT_LT(slider->velocity().magnitude(), 4 * 0.8f);  // rolling slows only through drag, but
    EXPECT_GT(slider->angularVelocity().magnitude(), 1);  // friction turned sliding into rolling
}

struct RollingCase {
    const char* name;
    bool onBox;  // a static box's top face, else the built-in ground
    float rollingFriction;
};

// googletest finds this overload by argument lookup, so it must stay in the namespace of its type;
// without it a failing parameter is printed as raw bytes.
void PrintTo(const RollingCase& c, std::ostream* os) {
    *os << c.name;
}

class RollingBrake : public BodyTest, public ::testing::WithParamInterface<RollingCase> {};

// A ball rolling alone on a flat static surface (the commonest contact of a burst) loses speed
// only to the rolling brake: a solid ball slows at 5/7 of rollingFriction * g.
TEST_P(RollingBrake, BallSlowsAtTheBrakesRate) {
    const RollingCase& c = GetParam();
    physics().rollingFriction = c.rollingFriction;
    if (c.onBox) {
        physics().groundEnabled = false;
        StaticBox({0, -0.5f, 0}, {40, 1, 40});
    }
    const float r = 0.1f, v0 = 3;
    Rigidbody* ball = Ball({0, r, 0}, r);
    // Angular drag would add its own slowing to the rate being measured.
    ball->angularDrag = 0;
    ball->SetVelocity({v0, 0, 0});
    // With r 0.1 and v0 3 the spin is -30 rad/s. It moves the contact point at -3 m/s, which
    // cancels the ball's +3, so no sliding friction disturbs the start.
    ball->SetAngularVelocity({0, 0, -v0 / r});  // rolling without slipping along +x
    Run(1);
    // After one second a coefficient of 0.05 leaves about 2.65 m/s, 0.2 leaves about 1.60, and 0
    // leaves the full 3.
    const float expected = v0 - 5.0f / 7.0f * c.rollingFriction * 9.81f * 1.0f;
    EXPECT_NEAR(ball->velocity().x, expected, 0.05f) << c.name;
    EXPECT_NEAR(ball->transform()->position().y, r, 0.01f) << c.name;
}

// The last argument turns each case's name into the test's suffix, so names must be unique and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RollingBrake,
                         ::testing::Values(RollingCase{"box_no_brake", true, 0},
                                           RollingCase{"box_default_brake", true, 0.05f},
                                           RollingCase{"box_strong_brake", true, 0.2f},
                                           RollingCase{"ground_default_brake", false, 0.05f},
                                           RollingCase{"ground_strong_brake", false, 0.2f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BodyTest, BoxSettlesFlatOnTheGroundAndSleeps) {
    SceneObject* go = world.CreateObject("piece");
    go->transform()->SetPosition({0, 1, 0});
    go->transform()->SetEulerAngles({20, 30, 10});
    // Three different sizes give three possible resting heights, 0.2, 0.1 and 0.15, since the face
    // it lands on is not prescribed.
    go->AddComponent<BoxCollider>()->size = {0.4f, 0.2f, 0.3f};
    Rigidbody* piece = go->AddComponent<Rigidbody>();
    Run(6);
    EXPECT_TRUE(piece->IsSleeping());
    float y = go->transform()->position().y;
    // Resting on one of its faces: its centre at half of one of its sizes above the ground.
    float best = std::min({std::fabs(y - 0.1f), std::fabs(y - 0.15f), std::fabs(y - 0.2f)});
    EXPECT_LT(best, 0.02f) << "y " << y;
}

TEST_F(BodyTest, ChildCollidersShapeTheirBody) {
    SceneObject* piece = world.CreateObject("piece");
    piece->transform()->SetPosition({0, 2, 0});
    // The body's own object has no collider; its shape comes from the child added afterwards,
    // which must attach to this body.
    Rigidbody* body = piece->AddComponent<Rigidbody>();
    SceneObject* knob = world.CreateObject("knob", piece->transform());
    knob->transform()->SetLocalPosition({0, -0.5f, 0});
    knob->AddComponent<SphereCollider>()->radius = 0.1f;
    Run(3);
    EXPECT_EQ(knob->GetComponent<Collider>()->attachedRigidbody(), body);
    EXPECT_TRUE(body->IsSleeping());
    EXPECT_NEAR(knob->transform()->position().y, 0.1f, 0.01f);
    // The knob's radius of 0.1 plus its offset of 0.5: this height holds only if the piece stays
    // upright.
    EXPECT_NEAR(piece->transform()->position().y, 0.6f, 0.01f);
}

TEST_F(BodyTest, SpheresPushEachOtherApartAndKeepMomentum) {
    physics().groundEnabled = false;
    Rigidbody* a = Ball({-1, 0, 0}, 0.25f);
    Rigidbody* b = Ball({1, 0, 0}, 0.25f);
    // With gravity and ground both off, only the contact between the two acts on them, so total
    // momentum must stay at its starting value.
    a->useGravity = b->useGravity = false;
    b->mass = 3;
    a->SetVelocity({3, 0, 0});
    Run(1.5f);
    // a keeps its default mass; the expected total of 3 corresponds to mass 1 at 3 m/s, with b at
    // rest.
    Vec3 momentum = a->velocity() * a->mass + b->velocity() * b->mass;
    EXPECT_NEAR(momentum.x, 3, 0.05f);
    EXPECT_GT(b->velocity().x, 0.5f);
    // Touching spheres are 0.5 apart, the sum of their radii; 0.01 of overlap is tolerated.
    EXPECT_GE(Vec3::Distance(a->transform()->position(), b->transform()->position()), 0.49f);
}

TEST_F(BodyTest, OverlappingSpawnsSeparate) {
    physics().groundEnabled = false;
    std::vector<Rigidbody*> shards;
    for (int i = 0; i < 5; ++i) {
        // Centres 0.01 apart with radius 0.1 overlap almost completely. Full separation would be
        // 0.2, and the check below asks for more than 0.15.
        shards.push_back(Ball({0.01f * static_cast<float>(i), 0, 0}, 0.1f));
        shards.back()->useGravity = false;
    }
    Run(1);
    for (size_t i = 0; i < shards.size(); ++i)
        for (size_t j = i + 1; j < shards.size(); ++j)
            EXPECT_GT(Vec3::Distance(shards[i]->transform()->position(),
                                     shards[j]->transform()->position()),
                      0.15f);
}

TEST_F(BodyTest, BurstOfShardsSettlesOnTheTrackAndEveryShardSleeps) {
    physics().groundEnabled = false;
    StaticBox({0, -0.5f, 0}, {20, 1, 20});
    // A fixed seed gives the same burst on each run. The draws sit in a braced list, which C++
    // evaluates left to right, so their order is fixed too.
    Random::InitState(3);
    std::vector<Rigidbody*> shards;
    for (int i = 0; i < 40; ++i) {
        Vec3 p{Random::Range(-0.1f, 0.1f), 1 + Random::Range(-0.1f, 0.1f),
               Random::Range(-0.1f, 0.1f)};
        Rigidbody* shard = Ball(p, 0.05f);
        // The centre is the shard's own position, so the push goes straight up at full strength,
        // as in the centred_on_the_body case.
        shard->AddExplosionForce(50, p, 3, 15);
        shards.push_back(shard);
    }
    Run(8);
    int awake = 0;
    for (Rigidbody* s : shards) {
        awake += s->IsSleeping() ? 0 : 1;
        // A resting centre is at 0.05, the radius, so the limit allows 0.01 of sinking.
        EXPECT_GT(s->transform()->position().y, 0.04f);  // none sank through the track
    }
    EXPECT_EQ(awake, 0);
}

struct ModeCase {
    const char* name;
    ForceMode mode;
    float expectedSpeed;  // m/s after one 1/120 s sub-step without gravity, mass 2, push 10
};

void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << c.name;
}

class ForceModes : public BodyTest, public ::testing::WithParamInterface<ModeCase> {};

// Force divides by mass and acts over the sub-step: 10 / 2 / 120 is about 0.042. Acceleration
// skips the mass, Impulse skips the time and gives 5, and VelocityChange skips both and gives 10.
TEST_P(ForceModes, SpeedAfterOneSubStep) {
    const ModeCase& c = GetParam();
    physics().groundEnabled = false;
    Rigidbody* b = Ball({0, 5, 0});
    b->useGravity = false;
    b->mass = 2;
    b->AddForce({10, 0, 0}, c.mode);
    // Steps the physics directly rather than through the world, so exactly one sub-step of known
    // length is applied.
    physics().Step(1.0f / 120);
    EXPECT_NEAR(b->velocity().x, c.expectedSpeed, 1e-4f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ForceModes,
    ::testing::Values(ModeCase{"Force", ForceMode::Force, 10.0f / 2 / 120},
                      ModeCase{"Acceleration", ForceMode::Acceleration, 10.0f / 120},
                      ModeCase{"Impulse", ForceMode::Impulse, 10.0f / 2},
                      ModeCase{"VelocityChange", ForceMode::VelocityChange, 10.0f}),
    [](const auto& info) { return std::string(info.param.name); });

struct ExplosionCase {
    const char* name;
    Vec3 body;  // relative to the explosion centre
    float radius, upwards;
    float speed;  // expected, with VelocityChange and force 10
    Vec3 direction;
};

void PrintTo(const ExplosionCase& c, std::ostream* os) {
    *os << c.name;
}

class Explosion : public BodyTest, public ::testing::WithParamInterface<ExplosionCase> {};

// Speed falls off linearly: 10 * (1 - 1/4) is 7.5, and a radius of 0 turns the fall-off off. The
// upwards value changes only the direction: the tilted case still gives 7.5, where the distance to
// the lowered centre would give about 6.5. With no offset at all the push goes up.
TEST_P(Explosion, DirectionAndFallOff) {
    const ExplosionCase& c = GetParam();
    // Away from the origin, so a push worked out from world positions instead of offsets would
    // show.
    Vec3 centre{2, 3, 4};
    Rigidbody* b = Ball(centre + c.body);
    b->AddExplosionForce(10, centre, c.radius, c.upwards, ForceMode::VelocityChange);
    // Read without a step in between: VelocityChange takes effect at once.
    Vec3 v = b->velocity();
    EXPECT_NEAR(v.magnitude(), c.speed, 1e-4f) << c.name;
    // A body beyond the radius gets no push, so there is no direction to compare.
    if (c.speed == 0) return;
    Vec3 d = v.normalized();
    EXPECT_NEAR(d.x, c.direction.x, 1e-4f) << c.name;
    EXPECT_NEAR(d.y, c.direction.y, 1e-4f) << c.name;
    EXPECT_NEAR(d.z, c.direction.z, 1e-4f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Explosion,
    ::testing::Values(
        ExplosionCase{"beside_at_quarter_radius", {1, 0, 0}, 4, 0, 7.5f, {1, 0, 0}},
        ExplosionCase{"halfway_out", {0, 0, -2}, 4, 0, 5.0f, {0, 0, -1}},
        ExplosionCase{"beyond_radius", {0, 5, 0}, 4, 0, 0, {}},
        ExplosionCase{"no_radius_no_falloff", {30, 0, 0}, 0, 0, 10, {1, 0, 0}},
        // Lowering the centre by 1 tilts the push upwards: from (0,-1,0) to (1,0,0) is (1,1,0).
        ExplosionCase{"upwards_tilts", {1, 0, 0}, 4, 1, 7.5f, {0.70710678f, 0.70710678f, 0}},
        // The blast's case: the centre is the body itself, so the push goes straight up in full.
        ExplosionCase{"centred_on_the_body", {0, 0, 0}, 3, 15, 10, {0, 1, 0}},
        ExplosionCase{"centred_without_upwards", {0, 0, 0}, 3, 0, 10, {0, 1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BodyTest, DefaultExplosionModeIsAForceOverTheNextSubStep) {
    physics().groundEnabled = false;
    Rigidbody* shard = Ball({0, 1, 0});
    shard->useGravity = false;
    shard->AddExplosionForce(50, shard->transform()->position(), 3, 12);
    physics().Step(physics().subStep);
    // Speed is force * time / mass. subStep is read from the physics, so the test holds if that
    // setting changes.
    EXPECT_NEAR(shard->velocity().y, 50 * physics().subStep / shard->mass, 1e-4f);
}

TEST_F(BodyTest, OneBodyPerObject) {
    SceneObject* go = world.CreateObject("piece");
    Log::Capture log;
    Rigidbody* first = go->AddComponent<Rigidbody>();
    // A second add returns the existing body and logs a warning instead of failing.
    EXPECT_EQ(go->AddComponent<Rigidbody>(), first);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "already has a Rigidbody"));
    EXPECT_EQ(GetOrAddRigidbody(go), first);
    EXPECT_EQ(go->GetComponents<Rigidbody>().size(), 1u);
    SceneObject* bare = world.CreateObject("bare");
    Rigidbody* added = GetOrAddRigidbody(bare);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(bare->GetComponent<Rigidbody>(), added);
    // A second body slipped in by hand (as a template would) is removed and never moves anything.
    go->AddComponent(std::make_unique<Rigidbody>());
    // This overload takes a ready-made component, so the one-body rule has to hold on this route
    // as well.
    EXPECT_EQ(go->GetComponents<Rigidbody>().size(), 1u);
    // One body for each of the two objects; the refused duplicate must not remain registered.
    EXPECT_EQ(physics().bodyCount(), 2u);
}

TEST_F(BodyTest, KinematicAndInactiveBodiesStayWhereGameCodePutsThem) {
    Rigidbody* kin = Ball({0, 2, 0});
    kin->isKinematic = true;
    Rigidbody* hidden = Ball({1, 2, 0});
    hidden->sceneObject()->SetActivated(false);
    Run(1);
    // Both would have fallen under gravity; exact equality shows that the simulation writes
    // nothing to them.
    EXPECT_EQ(kin->transform()->position(), (Vec3{0, 2, 0}));
    EXPECT_EQ(hidden->transform()->position(), (Vec3{1, 2, 0}));
    // A kinematic body moved by game code pushes dynamic ones like a moving wall.
    SceneObject* wall = world.CreateObject("wall");
    wall->AddComponent<BoxCollider>()->size = {0.2f, 1, 1};
    wall->AddComponent<Rigidbody>()->isKinematic = true;
    Rigidbody* pushed = Ball({0.5f, 0.1f, 0});
    // The wall advances 0.02 per frame, or 1.2 m/s. Its half thickness is 0.1 and the ball's near
    // side is at 0.4, so they meet when the wall's centre reaches 0.3.
    for (int i = 0; i <= 30; ++i) {
        wall->transform()->SetPosition({0.02f * static_cast<float>(i), 0.5f, 0});
        world.Step(kDt);
    }
    // Ahead of the wall's face at 0.7 m, give or take the last frame's push.
    EXPECT_GT(pushed->transform()->position().x, 0.78f);
}

TEST_F(BodyTest, TeleportedBodyStartsFromItsNewPlace) {
    Rigidbody* b = Ball({0, 5, 0});
    Run(0.2f);
    // Written to the transform, not the body, so the next step has to pick the new place up rather
    // than restore the simulated one.
    b->transform()->SetPosition({3, 10, 0});
    world.Step(kDt);
    EXPECT_NEAR(b->transform()->position().x, 3, 1e-5f);
    // After 0.2 s of falling the speed is about 2 m/s, so even if it is kept, one frame drops the
    // ball by less than 0.04.
    EXPECT_GT(b->transform()->position().y, 9.9f);
}

TEST_F(BodyTest, GameTimeDrivesTheSubSteps) {
    Rigidbody* b = Ball({0, 5, 0});
    // At scale 0 frames still run but no game time passes, so the ball must not move at all.
    Time::timeScale = 0;
    Run(1);
    EXPECT_EQ(b->transform()->position(), (Vec3{0, 5, 0}));
    Time::timeScale = 0.5f;
    Run(0.4f);  // 0.2 s of game time
    EXPECT_NEAR(b->transform()->position().y, 5 - 0.5f * 9.81f * 0.04f, 0.03f);
    // timeScale is static on Time, not part of this world, so it is set back before the test ends.
    Time::timeScale = 1;
}

// Builds, runs and discards a complete scene, so two calls share only what lies outside the world.
// The floor is tilted by 8 degrees to keep the shards moving after they land.
uint64_t ReplayHash() {
    World w;
    // Seeded before the first draw; positions and upwards values all come from this one sequence,
    // so adding or reordering a draw changes the scene.
    Random::InitState(7);
    SceneObject* floor = w.CreateObject("floor");
    floor->transform()->SetPosition({0, 0.2f, 0});
    floor->transform()->SetEulerAngles({0, 0, 8});
    floor->AddComponent<BoxCollider>()->size = {4, 0.2f, 4};
    for (int i = 0; i < 40; ++i) {
        SceneObject* go = w.CreateObject("shard");
        go->transform()->SetPosition({Random::Range(-0.1f, 0.1f), 1 + Random::Range(-0.1f, 0.1f),
                                      Random::Range(-0.1f, 0.1f)});
        go->AddComponent<SphereCollider>()->radius = 0.05f;
        go->AddComponent<Rigidbody>()->AddExplosionForce(50, go->transform()->position(), 3,
                                                         Random::Range(10.0f, 20.0f));
    }
    for (int i = 0; i < 180; ++i) w.Step(kDt);
    return w.System<Physics>().StateHash();
}

TEST(PhysicsReplay, SameInputsGiveTheSameState) {
    // Compares hashes with no tolerance, so any difference that enters the hash fails the test.
    EXPECT_EQ(ReplayHash(), ReplayHash());
}

}  // namespace
}  // namespace rd
