// Trigger contacts: one enter per overlap, their order, the layer matrix, and changes made by a
// handler being seen by the contacts delivered after it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace rd {
namespace {

// One frame at 60 Hz, the step length used throughout here, so the 120-frame cap of the falling
// test is two simulated seconds.
constexpr float kDt = 1.0f / 60;

// Every OnTriggerBegin of the world, as "receiver<-other", in delivery order.
std::vector<std::string>* g_journal = nullptr;

// Journals a contact first and runs the optional hook second, so a hook that destroys or disables
// something still leaves its own contact on record.
class Recorder : public Component {
public:
    // Listen fills this from the object's name; a test overwrites it to tell two listeners of one
    // object apart.
    std::string label;
    std::function<void(Collider&)> onEnter;
    void OnTriggerBegin(Collider& other) override {
        if (g_journal) g_journal->push_back(label + "<-" + other.sceneObject()->name);
        if (onEnter) onEnter(other);
    }
};

// Recorders reach the journal through the global pointer. SetUp aims it at this fixture's vector
// and TearDown clears it before the members are destroyed.
class TriggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_journal = &journal;
        world.System<Physics>().groundEnabled = false;
    }
    void TearDown() override { g_journal = nullptr; }

    // A static trigger box of 1 m at `pos`.
    SceneObject* TriggerBox(const std::string& name, Vec3 pos) {
        SceneObject* go = world.CreateObject(name);
        go->transform()->SetPosition(pos);
        // The size stays at the collider's default, so a face lies 0.5 m from the centre; the
        // positions in the tests are chosen against that reach.
        go->AddComponent<BoxCollider>()->isTrigger = true;
        Listen(go);
        return go;
    }
    // A solid sphere of 0.25 m radius at `pos`.
    SceneObject* Ball(const std::string& name, Vec3 pos) {
        SceneObject* go = world.CreateObject(name);
        go->transform()->SetPosition(pos);
        go->AddComponent<SphereCollider>()->radius = 0.25f;
        Listen(go);
        return go;
    }
    // Adds another Recorder on each call, so calling it on a box or ball that already has one
    // gives the object two listeners.
    Recorder* Listen(SceneObject* go) {
        auto* r = go->AddComponent<Recorder>();
        r->label = go->name;
        return r;
    }
    // Clears the journal before stepping, so what a test reads afterwards belongs to the latest
    // step alone.
    void Frame() {
        journal.clear();
        world.Step(kDt);
    }

    World world;
    std::vector<std::string> journal;
};

TEST_F(TriggerTest, EnterComesOncePerOverlapAndAgainAfterLeaving) {
    TriggerBox("gate", {0, 0, 0});
    SceneObject* ball = Ball("ball", {5, 0, 0});
    Frame();
    EXPECT_TRUE(journal.empty());

    ball->transform()->SetPosition({0.3f, 0, 0});
    Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"gate<-ball", "ball<-gate"}));
    ball->transform()->SetPosition({0.1f, 0.1f, 0});  // still inside
    Frame();
    Frame();
    EXPECT_TRUE(journal.empty());

    // Leaving adds no entry, but the step taken with the ball outside is what makes the next
    // overlap a new one.
    ball->transform()->SetPosition({5, 0, 0});
    Frame();
    EXPECT_TRUE(journal.empty());
    ball->transform()->SetPosition({0, 0, 0});
    Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"gate<-ball", "ball<-gate"}));
}

// The centres are 0.1 m apart and the radii add up to 0.5 m, so the balls do overlap; the silence
// comes from neither being a trigger.
TEST_F(TriggerTest, TwoSolidCollidersNeverReport) {
    Ball("a", {0, 0, 0});
    Ball("b", {0.1f, 0, 0});
    Frame();
    EXPECT_TRUE(journal.empty());
}

TEST_F(TriggerTest, TwoTriggersReportToEachOther) {
    TriggerBox("left", {0, 0, 0});
    TriggerBox("right", {0.5f, 0, 0});
    Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"left<-right", "right<-left"}));
}

// Pairs go by their lower collider, then by their higher one, and all listeners of the lower side
// hear a contact before the other side does. The balls are both solid, so there is no (1, 3).
TEST_F(TriggerTest, ContactsOfOneStepGoInColliderOrderLowerSideFirst) {
    // Colliders join in creation order: ballA(1), gate(2), ballB(3), gate2(4).
    Ball("ballA", {0.2f, 0, 0});
    // This box reaches up to y = 0.5 and gate2, centred at 0.9, down to 0.4, so the boxes overlap
    // by 0.1 m. The balls reach only 0.25 and miss gate2.
    SceneObject* gate = TriggerBox("gate", {0, 0, 0});
    Ball("ballB", {-0.2f, 0, 0});
    TriggerBox("gate2", {0, 0.9f, 0});
    // A second listener on the gate hears each contact after the first one, in component order.
    Listen(gate)->label = "gate#2";
    Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{
                           "ballA<-gate", "gate<-ballA", "gate#2<-ballA",  // (1, 2)
                           "gate<-ballB", "gate#2<-ballB", "ballB<-gate",  // (2, 3)
                           "gate<-gate2", "gate#2<-gate2", "gate2<-gate",  // (2, 4)
                       }));
}

// Builds the same scene in two separate worlds and compares the full journals. An order taken from
// something like memory addresses could differ between them.
TEST_F(TriggerTest, OrderIsTheSameOnEveryRun) {
    auto run = [] {
        std::vector<std::string> out;
        g_journal = &out;
        {
            World w;
            w.System<Physics>().groundEnabled = false;
            for (int i = 0; i < 6; ++i) {
                SceneObject* go = w.CreateObject("o" + std::to_string(i));
                // Positions run against creation order, from o0 at x = 0.5 down to o5 at 0, so
                // sorting by place and sorting by creation would give different journals.
                go->transform()->SetPosition({0.1f * static_cast<float>(5 - i), 0, 0});
                go->AddComponent<SphereCollider>()->isTrigger = (i % 2 == 0);
                go->AddComponent<Recorder>()->label = go->name;
            }
            w.Step(kDt);
        }
        return out;
    };
    std::vector<std::string> first = run();
    // Two empty journals would also be equal, so the scene must first be shown to report
    // something.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, run());
    // The list of the last run is gone by now, so the pointer goes back to the fixture's own
    // journal.
    g_journal = &journal;
}

struct LayerCase {
    const char* name;
    int gateLayer, ballLayer;
    std::vector<std::pair<int, int>> ignored;
    bool reports;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// LayerCase; failures then show the case name instead of raw bytes.
void PrintTo(const LayerCase& c, std::ostream* os) {
    *os << c.name;
}

class TriggerLayers : public TriggerTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(TriggerLayers, MatrixDecidesWhichLayersReport) {
    const LayerCase& c = GetParam();
    for (auto [a, b] : c.ignored) Physics::IgnoreLayerCollision(a, b);
    // Box and ball share one spot, so they certainly overlap and the layers alone decide. Both
    // layers are set before the first step.
    TriggerBox("gate", {0, 0, 0})->layer = c.gateLayer;
    Ball("ball", {0, 0, 0})->layer = c.ballLayer;
    Frame();
    EXPECT_EQ(!journal.empty(), c.reports) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerLayers,
    ::testing::Values(LayerCase{"default collides", 0, 0, {}, true},
                      LayerCase{"pair ignored", 8, 9, {{8, 9}}, false},
                      LayerCase{"ignoring is symmetric", 8, 9, {{9, 8}}, false},
                      LayerCase{"other pair ignored", 8, 9, {{8, 10}}, true},
                      LayerCase{"same layer ignored", 8, 8, {{8, 8}}, false},
                      LayerCase{"same layer, other ignored", 8, 8, {{8, 9}}, true}),
    [](const auto& info) {
        // GoogleTest takes only letters, digits and underscores in a parameter name. "same layer,
        // other ignored" becomes "same_layer__other_ignored", the comma and the space each giving
        // one underscore.
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ' || ch == ',') ch = '_';
        return n;
    });

TEST_F(TriggerTest, LayerPairAllowedAgainBeginsTheContact) {
    Physics::IgnoreLayerCollision(8, 9, true);
    // Set as (8, 9) and asked as (9, 8), because a pair has no direction.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    TriggerBox("gate", {0, 0, 0})->layer = 8;
    Ball("ball", {0, 0, 0})->layer = 9;
    Frame();
    EXPECT_TRUE(journal.empty());
    // The two have overlapped since the first step without reporting, so lifting the rule begins
    // the contact now, with one entry for each side.
    Physics::IgnoreLayerCollision(8, 9, false);
    Frame();
    EXPECT_EQ(journal.size(), 2u);
}

TEST_F(TriggerTest, BadLayerNumberIsAnErrorNotACrash) {
    Log::Capture log;
    Physics::IgnoreLayerCollision(-1, 40);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "layer -1 is outside 0..31"));
}

// What the gate's handler does on meeting ballA. StopTrigger alters the gate itself; the others
// take ballB out of play.
enum class Change { DeactivateObject, DestroyObject, DestroyParent, DisableCollider, StopTrigger };

struct MidStepCase {
    const char* name;
    Change change;
};

void PrintTo(const MidStepCase& c, std::ostream* os) {
    *os << c.name;
}

class TriggerMidStep : public TriggerTest, public ::testing::WithParamInterface<MidStepCase> {};

// The gate meets ballA first, and its handler changes ballB: the gate's later contact with ballB
// must not be delivered, neither now nor (for a lasting change) in later steps.
TEST_P(TriggerMidStep, ChangeMadeByOneHandlerIsSeenByTheNextContact) {
    const MidStepCase& c = GetParam();
    // Lets ballB be destroyed by way of its parent. It has no collider, so the gate is still the
    // first collider and ballA the second.
    SceneObject* holder = world.CreateObject("holder");
    SceneObject* gate = TriggerBox("gate", {0, 0, 0});
    Ball("ballA", {0.2f, 0, 0});
    SceneObject* ballB = Ball("ballB", {-0.2f, 0, 0});
    ballB->transform()->SetParent(holder->transform());
    gate->GetComponent<Recorder>()->onEnter = [&](Collider& other) {
        if (other.sceneObject()->name != "ballA") return;
        switch (c.change) {
            case Change::DeactivateObject:
                ballB->SetActivated(false);
                break;
            case Change::DestroyObject:
                Destroy(ballB);
                break;
            case Change::DestroyParent:
                Destroy(holder);
                break;
            case Change::DisableCollider:
                ballB->GetComponent<Collider>()->SetEnabled(false);
                break;
            case Change::StopTrigger:
                // Both balls are solid, so from here on no pair in the scene contains a trigger.
                gate->GetComponent<Collider>()->isTrigger = false;
                break;
        }
    };
    Frame();
    std::vector<std::string> expected{"gate<-ballA"};
    // The pair of gate and ballA has two deliveries, the gate's first. StopTrigger strikes between
    // them and cancels the second; the changes to ballB leave it alone.
    if (c.change != Change::StopTrigger) expected.push_back("ballA<-gate");
    EXPECT_EQ(journal, expected) << c.name;
    Frame();
    EXPECT_TRUE(journal.empty()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, TriggerMidStep,
                         ::testing::Values(MidStepCase{"DeactivateObject",
                                                       Change::DeactivateObject},
                                           MidStepCase{"DestroyObject", Change::DestroyObject},
                                           MidStepCase{"DestroyParent", Change::DestroyParent},
                                           MidStepCase{"DisableCollider", Change::DisableCollider},
                                           MidStepCase{"StopTrigger", Change::StopTrigger}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TriggerTest, ReceiverDisabledByAnEarlierListenerHearsNothing) {
    SceneObject* gate = TriggerBox("gate", {0, 0, 0});
    Recorder* second = Listen(gate);
    second->label = "gate#2";
    // GetComponent gives the recorder that TriggerBox added, which hears the contact before
    // "gate#2" and switches that one off in time.
    gate->GetComponent<Recorder>()->onEnter = [&](Collider&) { second->SetEnabled(false); };
    Ball("ball", {0, 0, 0});
    Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"gate<-ball", "ball<-gate"}));
}

TEST_F(TriggerTest, TakingPartAgainWhileOverlappingEntersAgain) {
    TriggerBox("gate", {0, 0, 0});
    SceneObject* ball = Ball("ball", {0, 0, 0});
    Frame();
    ASSERT_EQ(journal.size(), 2u);

    // The ball never moves in this test. Each step it sits out ends the overlap, so its return
    // counts as a new one.
    ball->SetActivated(false);
    Frame();
    EXPECT_TRUE(journal.empty());
    ball->SetActivated(true);
    Frame();
    EXPECT_EQ(journal.size(), 2u);

    ball->GetComponent<Collider>()->SetEnabled(false);
    Frame();
    EXPECT_TRUE(journal.empty());
    ball->GetComponent<Collider>()->SetEnabled(true);
    Frame();
    EXPECT_EQ(journal.size(), 2u);
}

TEST_F(TriggerTest, CollidersOfOneObjectDoNotTouchEachOther) {
    SceneObject* blade = TriggerBox("blade", {0, 0, 0});
    // A trigger and a solid collider at one centre would report if they were on separate objects;
    // sharing the object keeps them quiet.
    blade->AddComponent<SphereCollider>();
    Frame();
    EXPECT_TRUE(journal.empty());
}

TEST_F(TriggerTest, InactiveFromTheStartNeverReportsAndCollidersOfOneBodyIgnoreEachOther) {
    SceneObject* hidden = TriggerBox("hidden", {0, 0, 0});
    hidden->SetActivated(false);
    // The two parts below are separate objects under one Rigidbody, so it is the shared body that
    // silences them, not a shared object.
    SceneObject* rider = world.CreateObject("rider");
    rider->AddComponent<Rigidbody>()->isKinematic = true;
    SceneObject* part = Ball("part", {3, 0, 0});
    part->transform()->SetParent(rider->transform());
    SceneObject* blade = TriggerBox("blade", {3, 0, 0});
    blade->transform()->SetParent(rider->transform());
    Frame();
    EXPECT_TRUE(journal.empty());
}

// Writes Update into the same journal as the contacts, which makes their relative order visible.
class UpdateMarker : public Component {
public:
    void Update() override {
        if (g_journal) g_journal->push_back("update");
    }
};

TEST_F(TriggerTest, ContactsComeInThePhysicsPhaseBeforeUpdate) {
    TriggerBox("gate", {0, 0, 0})->AddComponent<UpdateMarker>();
    Ball("ball", {0, 0, 0});
    Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"gate<-ball", "ball<-gate", "update"}));
}

TEST_F(TriggerTest, FallingBodyEntersATriggerBelowIt) {
    TriggerBox("zone", {0, 0, 0});
    SceneObject* ball = Ball("ball", {0, 2, 0});
    ball->AddComponent<Rigidbody>();
    int frames = 0;
    // Frame clears the journal, so the loop has to stop on the very step that reports. At 9.81
    // m/s² a fall of 1.25 m takes about 0.5 s, some 30 frames, well inside the cap.
    while (journal.empty() && frames < 120) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"zone<-ball", "ball<-zone"}));
    EXPECT_GT(frames, 10);  // it had to fall ~1.25 m first
}

}  // namespace
}  // namespace rd
