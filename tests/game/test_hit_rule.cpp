// The hit rule: what a contact of an item's trigger volume does, by the side of the item, the tag
// of what it touches and GAMESTART; contacts of one physics step handled one after another; and
// a struck rider that reports the finish of the duel exactly once.
#include "fixtures/riders/rider_world.h"

#include "game/riders/weapon_trigger.h"
#include "game/shared/screen_requests.h"

namespace riderduel::test {
namespace {

using rd::SceneObject;
using rd::Vec3;

class HitWorld : public RiderWorld {
protected:
    void SetUp() override {
        player = SpawnPlayer();
        opponent = SpawnOpponent({3, 0, 0});
        ASSERT_TRUE(player && opponent);
        playerSword = Item("WeaponPrefabs/Sword", true, {0, 5, 0});
        opponentSword = Item("WeaponPrefabs/Sword", false, {3, 5, 0});
        playerShield = Item("ShieldPrefabs/Buckler", true, {0, 7, 0});
        Step();  // every WeaponTrigger finds its Weapon when it first runs
    }
    // A free-standing item of one side, out of everybody's reach.
    SceneObject* Item(const std::string& path, bool mine, Vec3 at) {
        SceneObject* go = Spawn(path);
        go->transform()->SetPosition(at);
        go->GetComponent<Weapon>()->isMyCharacter = mine;
        return go;
    }
    static WeaponTrigger* TriggerOf(SceneObject* item) {
        return item->FindInChildren<WeaponTrigger>();
    }
    static rd::Collider* ColliderOf(SceneObject* item) {
        return TriggerOf(item)->GetComponent<rd::Collider>();
    }
    rd::Collider* TorsoOf(rd::Component* rider) {
        return rider->transform()->Find("Body/Torso")->sceneObject()->GetComponent<rd::Collider>();
    }
    bool Broken(SceneObject* item) { return item->GetComponent<Weapon>()->isBroken; }

    PlayerController* player = nullptr;
    AICharacterController* opponent = nullptr;
    SceneObject* playerSword = nullptr;
    SceneObject* opponentSword = nullptr;
    SceneObject* playerShield = nullptr;
};

enum class Touched { PlayerRider, OpponentRider, PlayerItem, OpponentItem, Untagged };

// One row of the outcome table: the first four fields set up the contact, the last four are what
// must hold right after it. PlayerItemOnOpponent, for example, starts with GAMESTART true and ends
// with it false, the opponent failed and the sword whole.
struct Contact {
    const char* name;
    bool playersItem;  // whose item's trigger it is
    Touched touched;
    bool gameStart;
    bool gameStartAfter, playerFails, opponentFails, itemBreaks;
};

// The rows fall into three groups: contacts across sides, contacts with the own side or an
// untagged object, and contacts before GAMESTART. Only a strike on the other side's rider turns
// GAMESTART off; a clash leaves it on. In the last three rows it is false afterwards simply
// because it began false.
const Contact kContacts[] = {
    {"OpponentItemOnPlayer", false, Touched::PlayerRider, true, false, true, false, false},
    {"PlayerItemOnOpponent", true, Touched::OpponentRider, true, false, false, true, false},
    {"PlayerItemOnOpponentItem", true, Touched::OpponentItem, true, true, false, false, true},
    {"OpponentItemOnPlayerItem", false, Touched::PlayerItem, true, true, false, false, true},
    {"PlayerItemOnOwnRider", true, Touched::PlayerRider, true, true, false, false, false},
    {"OpponentItemOnOwnRider", false, Touched::OpponentRider, true, true, false, false, false},
    {"PlayerItemOnOwnItem", true, Touched::PlayerItem, true, true, false, false, false},
    {"PlayerItemOnUntagged", true, Touched::Untagged, true, true, false, false, false},
    {"BeforeTheChargeOnOpponent", true, Touched::OpponentRider, false, false, false, false, false},
    {"BeforeTheChargeOnPlayer", false, Touched::PlayerRider, false, false, false, false, false},
    {"BeforeTheChargeClash", true, Touched::OpponentItem, false, false, false, false, false},
};

class HitRule : public HitWorld, public testing::WithParamInterface<Contact> {};

TEST_P(HitRule, OutcomeTable) {
    const Contact& c = GetParam();
    SceneObject* item = c.playersItem ? playerSword : opponentSword;
    SceneObject* untagged = world.CreateObject("Post");
    untagged->AddComponent<rd::BoxCollider>();
    rd::Collider* touched = nullptr;
    switch (c.touched) {
        case Touched::PlayerRider:
            touched = TorsoOf(player);
            break;
        case Touched::OpponentRider:
            touched = TorsoOf(opponent);
            break;
        case Touched::PlayerItem:
            touched = ColliderOf(c.playersItem ? playerShield : playerSword);
            break;
        case Touched::OpponentItem:
            touched = ColliderOf(opponentSword);
            break;
        case Touched::Untagged:
            touched = untagged->GetComponent<rd::Collider>();
            break;
    }
    match->GAMESTART = c.gameStart;
    TriggerOf(item)->OnTriggerBegin(*touched);

    EXPECT_EQ(match->GAMESTART, c.gameStartAfter);
    EXPECT_EQ(LogCount("FAIL PLAYER"), c.playerFails ? 1 : 0);
    EXPECT_EQ(LogCount("FAIL AI PLAYER"), c.opponentFails ? 1 : 0);
    EXPECT_EQ(Broken(item), c.itemBreaks);
    EXPECT_EQ(LogCount("444444"), c.itemBreaks ? 1 : 0);
    if (c.playerFails || c.opponentFails) {
        EXPECT_FALSE(touched->sceneObject()->activated()) << "the struck part bursts";
    }
    // Only the item owning the trigger breaks; the other one breaks through its own triggers.
    for (SceneObject* other : {playerSword, opponentSword, playerShield}) {
        if (other == item) continue;
        EXPECT_FALSE(Broken(other)) << other->name;
    }
}

// The row names become test names, so they must be unique and made of letters, digits and
// underscores only.
INSTANTIATE_TEST_SUITE_P(Contacts, HitRule, testing::ValuesIn(kContacts),
                         [](const testing::TestParamInfo<Contact>& i) { return i.param.name; });

TEST_F(HitWorld, ABrokenItemStillStrikesAndABrokenOneDoesNotBreakAgain) {
    opponentSword->GetComponent<Weapon>()->isBroken = true;
    match->GAMESTART = true;
    TriggerOf(opponentSword)->OnTriggerBegin(*ColliderOf(playerSword));
    EXPECT_EQ(LogCount("444444"), 0);
    TriggerOf(opponentSword)->OnTriggerBegin(*TorsoOf(player));
    EXPECT_EQ(LogCount("FAIL PLAYER"), 1);
}

TEST_F(HitWorld, AStruckPartWithoutARiderEndsHitDetectionAndNobodyBursts) {
    SceneObject* dummy = world.CreateObject("Dummy");
    SceneObject* part = world.CreateObject("Arm", dummy->transform());
    part->tag = "Enemy";
    part->AddComponent<rd::BoxCollider>();
    match->GAMESTART = true;
    TriggerOf(playerSword)->OnTriggerBegin(*part->GetComponent<rd::Collider>());
    EXPECT_FALSE(match->GAMESTART);
    EXPECT_EQ(LogCount("FAIL AI PLAYER"), 0);
    EXPECT_TRUE(part->activated());
}

TEST_F(HitWorld, BothRidersReachedInOnePhysicsStepOnlyTheFirstContactCounts) {
    // Each blade (1 m along +z from its item's root) overlaps the other rider's torso.
    playerSword->transform()->SetPosition({3, 1.3f, -0.5f});
    // With the root at z = -0.5 the 1 m blade spans -0.5 to 0.5, through the middle of the torso
    // at z = 0.
    opponentSword->transform()->SetPosition({0, 1.3f, -0.5f});
    match->GAMESTART = true;
    Step();
    EXPECT_FALSE(match->GAMESTART);
    // The sum is checked, not the winner, since the order of two contacts within one physics step
    // is left open.
    EXPECT_EQ(LogCount("FAIL PLAYER") + LogCount("FAIL AI PLAYER"), 1);
}

TEST_F(HitWorld, TwoItemsOfOppositeSidesEachBreakThroughTheirOwnTrigger) {
    playerSword->transform()->SetPosition({10, 1, 0});
    // The blades span z = 0 to 1 and 0.2 to 1.2, an overlap of 0.8 m, at x = 10 where no rider
    // stands.
    opponentSword->transform()->SetPosition({10, 1, 0.2f});
    match->GAMESTART = true;
    Step();
    EXPECT_TRUE(Broken(playerSword));
    EXPECT_TRUE(Broken(opponentSword));
    // Two lines, one for each item: the contact is reported to both triggers, and each breaks its
    // own item only.
    EXPECT_EQ(LogCount("444444"), 2);
    EXPECT_TRUE(match->GAMESTART) << "a clash does not end the duel";
}

TEST_F(HitWorld, AnItemWithoutATriggerNeverBreaksInAClash) {
    // The player's shield keeps its tagged collider but has no trigger volume.
    SceneObject* face = playerShield->transform()->Find("Intact/Face")->sceneObject();
    face->GetComponent<rd::BoxCollider>()->isTrigger = false;
    face->GetComponent<WeaponTrigger>()->SetEnabled(false);
    playerShield->transform()->SetPosition({10, 1, 0});
    opponentSword->transform()->SetPosition({10, 1, -0.3f});
    match->GAMESTART = true;
    Step();
    EXPECT_TRUE(Broken(opponentSword));
    EXPECT_FALSE(Broken(playerShield));
    EXPECT_EQ(LogCount("444444"), 1);
}

TEST_F(HitWorld, AStruckOpponentReportsTheWinOnceWhateverComesAfter) {
    match->GAMESTART = true;
    TriggerOf(playerSword)->OnTriggerBegin(*TorsoOf(opponent));
    TriggerOf(playerShield)->OnTriggerBegin(*TorsoOf(opponent));  // a second hit, same step
    TriggerOf(opponentSword)->OnTriggerBegin(*TorsoOf(player));   // and a late counter
    RunFor(0.3f);
    match->SetNormalTime();  // the player passes the normal-time volume: the draw test
    RunFor(6);
    EXPECT_EQ(LogCount("FAIL AI PLAYER"), 1);
    EXPECT_EQ(LogCount("FAIL PLAYER"), 0);
    EXPECT_EQ(LogCount("LEVEL COMPLETED ->True"), 1);
    EXPECT_EQ(LogCount("LEVEL COMPLETED ->False"), 0);
    EXPECT_EQ(LogCount("DRAW"), 0);
    EXPECT_TRUE(match->IsDiedAICharacter);
    const auto& screens = ScreenRequests::Current().screens;
    EXPECT_EQ(
        std::count(screens.begin(), screens.end(), static_cast<int>(UIPrefabNames::UILevelSuccess)),
        1);
}

// What the triggers saw is what the outcome line says: the first meeting of the two riders'
// items and the first strike, each kept once.
TEST_F(HitWorld, TheOutcomeLineSaysWhatTheContactsWere) {
    // Broken items are removed as the finish runs: their names are taken first.
    const std::string theirs = opponentSword->name;
    match->GAMESTART = true;
    TriggerOf(playerSword)->OnTriggerBegin(*ColliderOf(opponentSword));
    TriggerOf(opponentSword)->OnTriggerBegin(*ColliderOf(playerShield));  // a later meeting
    EXPECT_EQ(match->duelContacts.playerClashItem, playerSword->name);
    EXPECT_EQ(match->duelContacts.opponentClashItem, opponentSword->name);
    EXPECT_FALSE(match->duelContacts.struck());
    TriggerOf(opponentSword)->OnTriggerBegin(*TorsoOf(player));
    EXPECT_EQ(match->duelContacts.strikingItem, opponentSword->name);
    EXPECT_FALSE(match->duelContacts.struckByPlayer);
    RunFor(4);
    EXPECT_EQ(match->LastOutcomeText(), "Their " + ItemWord(theirs) + " reached you first");
}

TEST_F(HitWorld, ItemsThatMetAndNobodyStruckMakeADrawOfBrokenItems) {
    const std::string word = ItemWord(playerSword->name);
    match->GAMESTART = true;
    TriggerOf(opponentSword)->OnTriggerBegin(*ColliderOf(playerSword));
    match->SetNormalTime();  // past the meeting point with nobody struck: the draw test
    RunFor(4);
    EXPECT_EQ(LogCount("DRAW"), 1);
    EXPECT_EQ(match->LastOutcomeText(), "Your " + word + "s met and broke");
}

TEST_F(HitWorld, AStruckPlayerReportsTheLossOnce) {
    match->GAMESTART = true;
    TriggerOf(opponentSword)->OnTriggerBegin(*TorsoOf(player));
    TriggerOf(opponentSword)->OnTriggerBegin(*TorsoOf(player));
    RunFor(4);
    EXPECT_EQ(LogCount("FAIL PLAYER"), 1);
    EXPECT_EQ(LogCount("LEVEL COMPLETED ->False"), 1);
    EXPECT_TRUE(player->isBlastDestroyCharacter);
    EXPECT_TRUE(match->IsDiedCharacter);
}

}  // namespace
}  // namespace riderduel::test
