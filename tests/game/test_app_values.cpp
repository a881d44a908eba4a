// The stored values: the coin and gold operations, the key cap, the player profile's refresh and
// repair, the manager wake pattern and the loading bar of a scene load.
#include <algorithm>

#include "engine/data/fields.h"
#include "game/app/device_facts.h"
#include "game/app/first_run_values.h"
#include "game/app/loading_seam.h"
#include "game/services/vibrations_controller.h"
#include "game/shared/app_value_controller.h"
#include "game_fixture.h"

namespace riderduel {
namespace {

using namespace rd;

// These tests work on an AppValueController built by itself, without the creation chain. They set
// the preference store directly, call one operation and compare the store with the controller's
// own fields.
class AppValues : public testing::GameWorld {
protected:
    // The fields text is pasted into the JSON as it stands, so it has to be a complete JSON
    // object. The result is null when the object cannot be built, which is why the tests assert it
    // before use.
    AppValueController* Make(const std::string& fields = "{}") {
        SceneObject* go = Build(R"({"name": "AppValueController", "components": [
            {"type": "AppValueController", "fields": )" +
                                fields + "}]}");
        return go ? go->GetComponent<AppValueController>() : nullptr;
    }
    void TearDown() override {
        // The device id is global state that outlives the test world. Left in place, it would
        // reach the test that expects an empty id to be stored as \"unknown\".
        rd::Device::deviceUniqueIdentifier.clear();
        testing::GameWorld::TearDown();
    }
};

TEST_F(AppValues, CoinChangesAreRefusedBelowZeroAndStoredOtherwise) {
    struct Case {
        int balance, fee;
        bool accepted;
        int after;
    };
    // Zero is an allowed balance, so 500 - 500 passes while 499 - 500 and 100 - 101 are refused.
    // In the last row 2147483000 + 1000 would exceed the largest 32-bit integer, 2147483647, and
    // has to be refused instead of wrapping to a negative balance.
    const Case cases[] = {
        {499, -500, false, 499}, {500, -500, true, 0},    {0, 0, true, 0},
        {0, 250, true, 250},     {100, -101, false, 100}, {2147483000, 1000, false, 2147483000},
    };
    AppValueController* values = Make();
    ASSERT_TRUE(values);
    for (const Case& c : cases) {
        SCOPED_TRACE(Str(c.balance, " + ", c.fee));
        // The balance is put into the store behind the controller's back. That before equals it
        // afterwards shows that the operation starts from the stored value and not from an old one
        // in memory.
        Prefs::SetInt("MONEY", c.balance);
        const CoinChange change = values->GameMoneyEconomy(c.fee);
        EXPECT_EQ(change.accepted, c.accepted);
        EXPECT_EQ(change.before, c.balance);
        EXPECT_EQ(change.after, c.after);
        // The field and the store must agree after a refusal as well: the field then takes the
        // stored balance even though nothing was spent.
        EXPECT_EQ(values->MONEY.value(), c.after);
        EXPECT_EQ(Prefs::GetInt("MONEY"), c.after);
    }
}

// Every start path seeds through one function: a new installation stores every first-run value
// over what is there; a developer shortcut fills in only what the store lacks.
TEST_F(AppValues, FirstRunSeedOverwritesOnANewInstallationAndOtherwiseFillsTheGaps) {
    AppValueController* values = Make();
    ASSERT_TRUE(values);
    SceneObject* haptics = Build(R"({"name": "VibrationsController", "components": [
        {"type": "VibrationsController", "fields": {}}]})");
    // The seed also covers the vibration setting, so the test insists on a live
    // VibrationsController before it calls it.
    ASSERT_TRUE(haptics && VibrationsController::Instance);
    // The three stored values differ from what the seed would write, so both keeping and
    // overwriting them can be seen.
    Prefs::SetInt("MONEY", 5);
    Prefs::SetString("SoundIndex", "0");
    Prefs::SetString("VibrateActive", "Deactive");

    SeedFirstRunValues(FirstRunSeed::MissingOnly);
    EXPECT_EQ(Prefs::GetInt("MONEY"), 5);
    EXPECT_EQ(Prefs::GetString("SoundIndex"), "0");
    EXPECT_EQ(Prefs::GetString("MusicIndex"), "1");
    EXPECT_EQ(Prefs::GetString("VibrateActive"), "Deactive");
    EXPECT_FALSE(Prefs::HasKey("FIRSTRUNAPP")) << "a shortcut is no installation";
    EXPECT_FALSE(Prefs::HasKey("GOLD"));
    // Removing the key opens a gap, and the same call that kept \"Deactive\" a moment ago now has
    // to fill in \"Active\".
    Prefs::DeleteKey("VibrateActive");
    SeedFirstRunValues(FirstRunSeed::MissingOnly);
    EXPECT_EQ(Prefs::GetString("VibrateActive"), "Active");

    SeedFirstRunValues(FirstRunSeed::NewInstallation);
    EXPECT_EQ(Prefs::GetString("FIRSTRUNAPP"), "active");
    // The amount is compared with the controller's own field, so the test still holds if the
    // starting sum changes.
    EXPECT_EQ(Prefs::GetInt("MONEY"), values->FirstRunMONEY);
    EXPECT_TRUE(Prefs::HasKey("GOLD"));
    EXPECT_EQ(Prefs::GetInt("QualityIndex"), 1);
    EXPECT_EQ(Prefs::GetString("SoundIndex"), "1");
    EXPECT_EQ(Prefs::GetString("VibrateActive"), "Active");
}

TEST_F(AppValues, GoldGoesThroughItsOwnKey) {
    AppValueController* values = Make();
    ASSERT_TRUE(values);
    // With nothing stored the balance counts as 0, so taking 1 is refused in the same way as for
    // coins. MONEY must stay absent to the end, which shows that gold never touches the coin key.
    EXPECT_FALSE(values->GameGoldEconomy(-1));
    EXPECT_TRUE(values->GameGoldEconomy(30));
    EXPECT_EQ(values->GOLD.value(), 30);
    EXPECT_EQ(Prefs::GetInt("GOLD"), 30);
    EXPECT_FALSE(Prefs::HasKey("MONEY"));
}

TEST_F(AppValues, EnoughMoneyTestReadsTheStoreAndWritesNothing) {
    AppValueController* values = Make();
    ASSERT_TRUE(values);
    Prefs::SetInt("MONEY", 100);
    EXPECT_TRUE(values->GameMoneyEconomyIsEnoughMoneyForBuy(-100));
    // Asking has one side effect: the field takes the stored 100. The store itself stays as it is,
    // and a price of 100 is still affordable because the rest may be 0.
    EXPECT_EQ(values->MONEY.value(), 100);
    EXPECT_FALSE(values->GameMoneyEconomyIsEnoughMoneyForBuy(-101));
    EXPECT_EQ(Prefs::GetInt("MONEY"), 100);
    // A missing key counts as no gold, and asking must not create it.
    Prefs::DeleteKey("GOLD");
    EXPECT_FALSE(values->GameGoldEconomyIsEnoughGoldForBuy(-1));
    EXPECT_FALSE(Prefs::HasKey("GOLD"));
}

TEST_F(AppValues, KeyCountIsCappedAtThree) {
    AppValueController* values = Make();
    ASSERT_TRUE(values);
    // Only the upper end is limited: 5 is cut to 3, while -1 goes through unchanged. The field is
    // corrected along with the store, so the two cannot drift apart.
    for (auto [count, stored] : {std::pair{5, 3}, {2, 2}, {3, 3}, {-1, -1}}) {
        values->KeyCount = count;
        values->KeyCountSave();
        EXPECT_EQ(Prefs::GetInt("Key"), stored) << count;
        EXPECT_EQ(values->KeyCount, stored) << count;
    }
}

TEST_F(AppValues, FreshStoreGetsTheTemplateProfileWithTheDeviceId) {
    // The id has to be in place before the first frame, because that is when Start writes the
    // profile.
    rd::Device::deviceUniqueIdentifier = "device-42";
    AppValueController* values =
        Make(R"({"playerData": {"ID": "p1", "name": "Ana", "VIP": true, "AvatarIndex": "4"}})");
    ASSERT_TRUE(values);
    Frames(1);  // Start: PlayerDataSave(true)
    // The whole text is compared, which fixes the order of the members as well as their values.
    // LoginActive is absent from the template and is written as false.
    EXPECT_EQ(
        Prefs::GetString("PlayerData"),
        R"({"ID":"p1","name":"Ana","VIP":true,"DeviceID":"device-42","LoginActive":false,"AvatarIndex":"4"})");
}

TEST_F(AppValues, EmptyDeviceIdIsStoredAsUnknown) {
    AppValueController* values = Make();
    ASSERT_TRUE(values);
    // The device id is filled in even with the argument false, and a platform without an id gives
    // \"unknown\" instead of an empty text.
    values->PlayerDataSave(false);
    EXPECT_EQ(values->playerData.DeviceID, "unknown");
    EXPECT_NE(Prefs::GetString("PlayerData").find(R"("DeviceID":"unknown")"), std::string::npos);
}

// Reading and saving change different members. PlayerDataGet mends the empty avatar and stores the
// result but keeps the device id \"old\"; PlayerDataSave(true) then puts in the current id. The
// mended avatar is \"0\" and not the template's \"7\".
TEST_F(AppValues, StoredProfileWithoutAvatarIsRepairedInPlace) {
    Prefs::SetString(
        "PlayerData",
        R"({"ID":"x9","name":"Bo","VIP":true,"DeviceID":"old","LoginActive":true,"AvatarIndex":""})");
    rd::Device::deviceUniqueIdentifier = "new-device";
    AppValueController* values = Make(R"({"playerData": {"ID": "template", "AvatarIndex": "7"}})");
    ASSERT_TRUE(values);

    values->PlayerDataGet();
    EXPECT_EQ(values->playerData.ID, "x9");
    EXPECT_EQ(values->playerData.AvatarIndex, "0");
    EXPECT_EQ(
        Prefs::GetString("PlayerData"),
        R"({"ID":"x9","name":"Bo","VIP":true,"DeviceID":"old","LoginActive":true,"AvatarIndex":"0"})");

    values->PlayerDataSave(true);
    EXPECT_EQ(
        Prefs::GetString("PlayerData"),
        R"({"ID":"x9","name":"Bo","VIP":true,"DeviceID":"new-device","LoginActive":true,"AvatarIndex":"0"})");
}

// A member missing from the stored profile becomes empty and does not fall back to the template,
// so ID ends as \"\". The avatar is again the exception with \"0\", and the unknown member Extra
// does not stop the read.
TEST_F(AppValues, ProfileMissingMembersReadsThemEmpty) {
    Prefs::SetString("PlayerData", R"({"name":"Cy","Extra":1})");
    AppValueController* values = Make(R"({"playerData": {"ID": "template"}})");
    ASSERT_TRUE(values);
    values->PlayerDataGet();
    EXPECT_EQ(values->playerData.ID, "");
    EXPECT_EQ(values->playerData.name, "Cy");
    EXPECT_EQ(values->playerData.AvatarIndex, "0");
}

// Text that cannot be parsed must not be replaced: the controller goes on with its template
// profile and the broken text stays stored byte for byte.
TEST_F(AppValues, MalformedStoredProfileIsReportedAndLeftInTheStore) {
    const std::string broken = R"({"ID":"x","name":)";
    Prefs::SetString("PlayerData", broken);
    AppValueController* values = Make(R"({"playerData": {"ID": "template"}})");
    ASSERT_TRUE(values);
    values->PlayerDataGet();
    EXPECT_EQ(values->playerData.ID, "template");
    EXPECT_EQ(Prefs::GetString("PlayerData"), broken);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "stored \"PlayerData\" is not a player profile"));
}

TEST_F(AppValues, SecondManagerDestroysItsOwnObject) {
    AppValueController* first = Make();
    AppValueController* second = Make();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(AppValueController::Instance, first);
    // The reference turns false once the object is gone, which a plain pointer could not show. The
    // frame that follows gives the requested destruction time to happen.
    Ref<SceneObject> secondObject(second->sceneObject());
    Frames(1);
    EXPECT_FALSE(secondObject);
    EXPECT_EQ(AppValueController::Instance, first);
}

// The target is progress / 0.9 * 0.5, held at 0.5. For 0.45 that gives 0.25 and for 0.9 it gives
// 0.5; 1.0 would come to about 0.56 and is cut back.
TEST_F(AppValues, LoadingBarFillsToHalfAtMost) {
    for (auto [progress, target] :
         {std::pair{0.0f, 0.0f}, {0.45f, 0.25f}, {0.9f, 0.5f}, {1.0f, 0.5f}})
        EXPECT_FLOAT_EQ(AppValueController::LoadingBarTarget(progress), target) << progress;
}

TEST_F(AppValues, LoadSceneLoadsByBuildIndexBehindTheLoadingScreen) {
    bool built = false;
    world->scenes().Register("Game", [&](World&) { built = true; });
    AppValueController* values = Make();
    ASSERT_TRUE(values);
    values->LoadScene(1);
    Frames(5);
    EXPECT_TRUE(built);
    EXPECT_EQ(world->scenes().activeScene().name, "Game");
    // The controller must outlive the scene change, since it is the object that started the load.
    EXPECT_TRUE(AppValueController::Instance);  // survives the load
}

// Records what the scene load asks of the screens, in order.
class RecordingScreens : public LoadingScreens {
public:
    // Only a reference to the list is kept, so the list has to outlive the recorder.
    explicit RecordingScreens(std::vector<std::string>& calls) : calls_(calls) {}
    // The two entries lie 0.2 s apart. A load that did not wait for the outro would put its own
    // entries between them.
    Routine UIDestroyPrefabTransformAnimation() override {
        calls_.push_back("outro");
        co_await Wait(0.2f);
        calls_.push_back("outro done");
    }
    void LoadingActive() override { calls_.push_back("loading shown"); }
    void SetTargetSliderValue(float value) override { calls_.push_back(Str("bar ", value)); }

private:
    std::vector<std::string>& calls_;
};

TEST_F(AppValues, SceneLoadWaitsForTheOutroThenFillsTheBarToHalf) {
    std::vector<std::string> calls;
    LoadingScreens::Set(std::make_unique<RecordingScreens>(calls));
    int polls = 0;
    SceneSource source;
    // The first two polls report half and the third reports done. This holds the load at 0.45 long
    // enough for the bar to be set to 0.25 before it reaches 0.5.
    source.prepare = [&] { return ++polls < 3 ? 0.5f : 1.0f; };  // progress 0.45, 0.45, 0.9
    source.build = [](World&) { return true; };
    world->scenes().Register("Game", source);
    AppValueController* values = Make();
    ASSERT_TRUE(values);
    values->LoadScene(1);
    // Half a second leaves room for the 0.2 s outro and the three polls.
    Run(0.5f);
    // The recorder is removed before the list it writes to goes out of scope.
    LoadingScreens::Set(nullptr);
    EXPECT_EQ(world->scenes().activeScene().name, "Game");
    // At least four entries are needed: the three fixed ones and one bar value. Without the check,
    // taking the front and back of the bar list could touch an empty vector.
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0], "outro");
    EXPECT_EQ(calls[1], "outro done");
    EXPECT_EQ(calls[2], "loading shown");
    std::vector<std::string> bars(calls.begin() + 3, calls.end());
    EXPECT_EQ(bars.front(), "bar 0");
    // The middle value is only searched for, because the number of frames that repeat it is not
    // part of the rule; the first and last values are.
    EXPECT_NE(std::find(bars.begin(), bars.end(), "bar 0.25"), bars.end());
    EXPECT_EQ(bars.back(), "bar 0.5");
}

TEST_F(AppValues, LoadSceneWithUnknownIndexIsAnError) {
    AppValueController* values = Make();
    ASSERT_TRUE(values);
    // The load runs over several frames, so the error is looked for after a few of them and not
    // right after the call.
    values->LoadScene(9);
    Frames(3);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no scene with build index 9"));
}

}  // namespace
}  // namespace riderduel
