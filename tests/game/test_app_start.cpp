// The start-up of the game scene: the creation chain and its order, the first-run table written
// once, the every-run reads (bad stored values mended one by one), the loading cover's road to
// the main menu, and the stored quality level in force.
#include "app_start_fixture.h"
#include "engine/prefs/prefs.h"
#include "engine/render/quality.h"
#include "game/app/auto_quality_detect.h"
#include "game/app/duel_mode.h"
#include "game/match/game_manager.h"
#include "game/match/level_controller.h"
#include "game/services/game_analytics_manager.h"
#include "game/services/vibrations_controller.h"
#include "game/shared/app_value_controller.h"
#include "game/shared/language_manager.h"
#include "game/shared/stored_values.h"
#include "game/ui/ui_loading.h"

namespace riderduel {
namespace {

using namespace rd;

// The tests here read their results from the manager singletons, the preference store and the
// captured log once StartScene has built the scene. Restart stands between two starts inside one
// test and leaves the preference store as it was, so a test that needs an empty store also calls
// Prefs::DeleteAll.
class AppStart : public testing::StartedGame {};

// Two starts share one store. The first has to write the table; the second has to find it and
// leave it alone, which shows only because the values are changed in between to something the
// table would never write.
TEST_F(AppStart, FirstRunWritesTheTableOnceAndASecondRunKeepsIt) {
    ASSERT_TRUE(StartScene());
    Frames(1);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "AppStartActivityManager Complete"));
    EXPECT_TRUE(AppStartActivityManager::Instance->firstRun);
    EXPECT_EQ(Prefs::GetString("FIRSTRUNAPP"), "active");
    EXPECT_EQ(Prefs::GetInt("ScreenWidth"), 720);
    EXPECT_EQ(Prefs::GetInt("ScreenHeight"), 1280);
    EXPECT_EQ(Prefs::GetInt("MONEY"), 20000);
    EXPECT_EQ(AppValueController::Instance->MONEY.value(), 20000);
    // A zero alone would not prove that the start-up wrote the key, so its presence is checked
    // apart from its value.
    EXPECT_TRUE(Prefs::HasKey("GOLD"));
    EXPECT_EQ(Prefs::GetInt("GOLD"), 0);
    EXPECT_EQ(Prefs::GetInt("QualityIndex"), 1);
    // The sound and music settings are stored as text, not as integers. The start-up treats an
    // integer under such a key as damage, as the MusicIndex case further down shows.
    EXPECT_EQ(Prefs::GetString("SoundIndex"), "1");
    EXPECT_EQ(Prefs::GetString("MusicIndex"), "1");
    EXPECT_EQ(Prefs::GetString("VibrateActive"), "Active");
    EXPECT_EQ(Time::targetFrameRate, 60);

    // The player earns and changes settings, turns the device: the next start keeps all of it.
    ASSERT_TRUE(AppValueController::Instance->GameMoneyEconomy(-500));
    // Both settings move away from their first-run values, \"1\" and \"Active\", so a table
    // written a second time would show up in the checks below.
    Prefs::SetString("SoundIndex", "0");
    Prefs::SetString("VibrateActive", "Deactive");
    Restart();
    // The sides are swapped before the second start. If the start-up stored the size again, the
    // width would read 1280 instead of 720.
    Screen::Set(1280, 720);
    ASSERT_TRUE(StartScene());
    Frames(1);
    EXPECT_FALSE(AppStartActivityManager::Instance->firstRun);
    // 20000 from the first run less the 500 spent gives 19500; a repeated first-run write would
    // bring back 20000.
    EXPECT_EQ(Prefs::GetInt("MONEY"), 19500);
    EXPECT_EQ(Prefs::GetString("SoundIndex"), "0");
    EXPECT_EQ(Prefs::GetString("VibrateActive"), "Deactive");
    EXPECT_EQ(Prefs::GetInt("ScreenWidth"), 720) << "the first run's size stays";
    // The controller's own size must come from the store and not from the screen, which now
    // measures 1280 by 720.
    EXPECT_EQ(AppValueController::Instance->ScreenWidth, 720);
    EXPECT_EQ(AppValueController::Instance->ScreenHeight, 1280);
}

// The order is part of the contract: a failure at one position leaves the later managers
// uncreated, so moving an entry changes what still exists after a broken template. The next test
// relies on the sixth place belonging to AdsManager.
TEST_F(AppStart, ManagersAreCreatedInTheFixedOrder) {
    AppStartActivityManager* start = StartScene();
    ASSERT_TRUE(start);
    Frames(1);
    const char* const order[] = {"AppValueController",   "LanguageManager",   "UILoading",
                                 "SoundManager",         "AutoQualityDetect", "AdsManager",
                                 "GameAnalyticsManager", "LevelController",   "FacebookManager",
                                 "VibrationsController", "UIManager"};
    // The count is asserted before the loop because the loop indexes created with fixed numbers
    // and would read past the end of a shorter list.
    ASSERT_EQ(start->created.size(), 11u);
    for (size_t i = 0; i < 11; ++i) {
        ASSERT_TRUE(start->created[i]) << i;
        EXPECT_EQ(start->created[i]->name, order[i]);
    }
    // Having an object in the list is not enough; these managers must also have registered
    // themselves as the instance that other code looks up.
    EXPECT_TRUE(AppValueController::Instance && LanguageManager::Instance && UILoading::Instance &&
                AutoQualityDetect::Instance && GameAnalyticsManager::Instance &&
                LevelController::Instance && VibrationsController::Instance);
}

// The sixth template is damaged in three ways, and the chain must react alike: keep the five
// managers already made, create nothing after them, log one error and put up a screen for the
// player.
TEST_F(AppStart, ABrokenTemplateStopsTheChainAndSaysTheDataIsDamaged) {
    struct Case {
        const char* sixth;   // what the sixth template field names
        const char* failed;  // the template the chain reports
    };
    const Case cases[] = {
        {"Managers/NoSuchTemplate", "Managers/NoSuchTemplate"},    // missing file
        {"", "(empty)"},                                           // reference left empty
        {"fonts/DejaVuSans-LICENSE", "fonts/DejaVuSans-LICENSE"},  // a file, not a template
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sixth);
        // Restart alone would keep the values and messages of the case before. Emptying the store
        // makes the case a first run, and clearing the log keeps the error count below to this
        // case.
        Restart();
        Prefs::DeleteAll();
        log.Clear();
        // The callback changes the template field on the start-up component while the scene is
        // being set up, so the chain meets the bad name when it reaches the sixth manager.
        AppStartActivityManager* start =
            StartScene([&](AppStartActivityManager& s) { s.AdsManagerPrefab = c.sixth; });
        ASSERT_TRUE(start);
        Run(2.0f);
        // Positions 0 to 4, AppValueController to AutoQualityDetect, are filled. The failed sixth
        // manager adds no entry, not even an empty one.
        EXPECT_EQ(start->created.size(), 5u);
        EXPECT_TRUE(AutoQualityDetect::Instance) << "the fifth exists";
        EXPECT_FALSE(GameAnalyticsManager::Instance);
        EXPECT_FALSE(LevelController::Instance);
        EXPECT_FALSE(VibrationsController::Instance);
        // The errors are counted and not just looked for, since a chain that carried on after the
        // failure could log the same text again for a later template.
        int errors = 0;
        for (const auto& e : log.entries())
            errors += e.level == LogLevel::Error && e.text == "AppStartActivityManager ERROR";
        EXPECT_EQ(errors, 1);
        EXPECT_FALSE(log.Contains("AppStartActivityManager Complete"));
        // The reported name is the one from the field, except that an empty reference is written
        // as \"(empty)\" so that the message still names something.
        EXPECT_EQ(start->failedTemplate, c.failed);
        // The player sees what happened instead of a black window; no menu is asked for.
        SceneObject* screen = world->Find("BrokenDataScreen");
        ASSERT_TRUE(screen);
        auto* title = screen->transform()->Find("Title")->sceneObject()->GetComponent<Text>();
        EXPECT_EQ(title->text, "The game data is damaged");
        // UIManager is the eleventh and last of the chain, so a stop at the sixth means that it
        // was never made.
        EXPECT_FALSE(UIManager::Instance);
        // The values that could be written still were.
        EXPECT_EQ(Prefs::GetString("FIRSTRUNAPP"), "active");
    }
}

// The checks follow the start-up in time: cover up with the bar at half, riders built, menu
// requested, cover lifted, menu shown. The request and the menu being on screen are separate
// moments, hence ScreenAsked first and MenuShown at the end.
TEST_F(AppStart, TheMenuOpensOverTheFirstDuelAndTheCoverLeavesASecondLater) {
    ASSERT_TRUE(StartScene());
    Frames(2);
    ASSERT_TRUE(UILoading::Instance);
    UILoading& cover = *UILoading::Instance;
    EXPECT_TRUE(cover.shown());
    EXPECT_FLOAT_EQ(cover.TargetSliderValue, 0.5f) << "while the riders are built";
    EXPECT_FALSE(ScreenAsked());
    ASSERT_TRUE(FramesUntil([&] { return ScreenAsked(); }, 10));
    GameManager* match = GameManager::Instance;
    ASSERT_TRUE(match);
    // The request may come only once both riders exist, because the menu is shown over the duel
    // and the camera already has to point at the enemy.
    EXPECT_TRUE(match->player() && match->opponent()) << "riders stand before the menu";
    EXPECT_EQ(match->CurrentCameraID, CameraID::EnemyShow);
    // The cover leaves one second of game time after the request, over the menu.
    Run(0.9f);
    EXPECT_TRUE(cover.shown());
    // 0.9 s after the request is still short of the one second; another 0.2 s makes 1.1 s and
    // passes it. The margin on both sides keeps the test independent of the exact frame.
    Run(0.2f);
    EXPECT_FALSE(cover.shown());
    // Both the target and the displayed value return to zero with the cover, so its next use
    // begins with an empty bar and not at the half it had reached.
    EXPECT_EQ(cover.TargetSliderValue, 0);
    EXPECT_EQ(cover.sliderValue(), 0);
    ASSERT_TRUE(FramesUntil([&] { return MenuShown(); }, 10));
    EXPECT_TRUE(AutoQualityDetect::Instance->adapting()) << "started after the first set-up";
}

// The device language must have no influence: whatever the platform reports, the start-up stores
// \"EN\" and shows the English texts.
TEST_F(AppStart, ATurkishDeviceStillShowsEnglish) {
    for (const char* device : {"Turkish", "German", "Russian", "Japanese"}) {
        SCOPED_TRACE(device);
        Restart();
        // The language is set before the scene starts, because the start-up is the point where it
        // could be picked up.
        Device::systemLanguage = device;
        ASSERT_TRUE(StartScene());
        Frames(2);
        ASSERT_TRUE(LanguageManager::Instance);
        EXPECT_EQ(Prefs::GetString("Language"), "EN");
        const LanguageManager& texts = LanguageManager::Texts();
        EXPECT_EQ(texts.LoadingText, "LOADING");
        EXPECT_EQ(texts.PlayText, "PLAY");
        EXPECT_EQ(texts.NoThanksText, "NO THANKS");
        // The argument counts from zero and the caption from one, so index 2 reads as level 3.
        EXPECT_EQ(LanguageManager::LevelCaption(2), "LEVEL 3");
        // The label on the cover is checked too, since a correct text in the manager says nothing
        // about whether the cover took it over.
        EXPECT_EQ(UILoading::Instance->LoadingText->text, "LOADING");
    }
}

// The level must already be applied after one frame, so the test asks the renderer's settings and
// not the store. Level 0 draws the scene at 0.75 of its size without blob shadows; level 1 draws
// it at full size with them.
TEST_F(AppStart, StoredQualityLevelIsInForceFromTheStart) {
    struct Case {
        bool stored;
        int32_t value;
        int level;
        float sceneScale;
    };
    // The first row stores nothing and expects the first-run level 1. The second is the telling
    // one, because a start that ignored the store would also end at level 1.
    const Case cases[] = {{false, 0, 1, 1.0f}, {true, 0, 0, 0.75f}, {true, 1, 1, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Str(c.stored ? "stored " : "first run ", c.value));
        Restart();
        Prefs::DeleteAll();
        // The marker and the screen size make the store look like that of an earlier run. The
        // start-up then reads the stored level and does not write the first-run level over it.
        if (c.stored) {
            Prefs::SetString("FIRSTRUNAPP", "active");
            Prefs::SetInt("ScreenWidth", 720);
            Prefs::SetInt("ScreenHeight", 1280);
            Prefs::SetInt("QualityIndex", c.value);
        }
        ASSERT_TRUE(StartScene());
        Frames(1);
        EXPECT_EQ(Quality::GetQualityLevel(), c.level);
        EXPECT_EQ(Quality::current().blobShadows, c.level > 0);
        EXPECT_FLOAT_EQ(Quality::SceneRenderScale(), c.sceneScale);
    }
}

// Every case starts from the same good store, damages one key and checks three things: the
// message, the mended value and that the other baseline keys kept their contents.
TEST_F(AppStart, BadStoredValuesAreLoggedAndMendedOneByOne) {
    struct Case {
        const char* key;  // the damaged key: every other stored value must stay as it was
        // store does the damage after the baseline has been written, and check looks at the result
        // once the scene has run for two frames.
        std::function<void()> store;
        std::function<void()> check;
        // Only a part of the message has to match, which is why the long player name below is
        // given by its first letters.
        const char* logged;
    };
    const Case cases[] = {
        {"MONEY", [] { Prefs::SetString("MONEY", "lots\x1b[2J"); },
         [] {
             // Text that is no number becomes 0, and the original bytes move to the key with the
             // \".unreadable\" ending. The fallback -1 tells a stored 0 from a missing key. The
             // expected message spells the escape character out as \\x1b, so the log holds no raw
             // control character.
             EXPECT_EQ(Prefs::GetInt("MONEY", -1), 0);
             EXPECT_EQ(Prefs::GetString("MONEY.unreadable"), "lots\x1b[2J");
         },
         "stored \"MONEY\" holds the text \"lots\\x1b[2J\""},
        {"MONEY", [] { Prefs::SetString("MONEY", "1500"); },
         [] { EXPECT_EQ(Prefs::GetInt("MONEY", -1), 1500); }, "storing it as the integer 1500"},
        {"MONEY", [] { Prefs::SetInt("MONEY", -40); },
         [] { EXPECT_EQ(Prefs::GetInt("MONEY", -1), 0); }, "stored \"MONEY\" is -40"},
        {"LevelCurrentIndex", [] { Prefs::SetInt("LevelCurrentIndex", 999); },
         [] {
             // Here the value in memory and the stored one differ on purpose: play starts at level
             // 0 while 999 stays stored, so a catalogue that has grown could still use it.
             EXPECT_EQ(LevelController::Instance->LevelCurrentIndex, 0);
             EXPECT_EQ(Prefs::GetInt("LevelCurrentIndex"), 999) << "left for the catalogue";
         },
         "\"LevelCurrentIndex\" 999 lies outside the catalogue"},
        {"LevelCurrentIndex", [] { Prefs::SetString("LevelCurrentIndex", "three"); },
         [] { EXPECT_EQ(LevelController::Instance->LevelCurrentIndex, 0); },
         "stored \"LevelCurrentIndex\" holds the text \"three\""},
        {"QualityIndex", [] { Prefs::SetInt("QualityIndex", 7); },
         [] {
             // An integer outside the range goes to the nearest end and not to the first-run
             // value: 7 becomes 1 here, and -1 becomes 0 in the next case.
             EXPECT_EQ(Quality::GetQualityLevel(), 1);
             EXPECT_EQ(Prefs::GetInt("QualityIndex"), 1);
         },
         "stored \"QualityIndex\" is 7, outside 0..1; using the nearest level 1"},
        {"QualityIndex", [] { Prefs::SetInt("QualityIndex", -1); },
         [] {
             EXPECT_EQ(Quality::GetQualityLevel(), 0);
             // The fallback 5 is not a valid level, so a missing key cannot pass for the expected
             // 0.
             EXPECT_EQ(Prefs::GetInt("QualityIndex", 5), 0);
         },
         "stored \"QualityIndex\" is -1, outside 0..1; using the nearest level 0"},
        {"QualityIndex", [] { Prefs::SetString("QualityIndex", "0"); },
         [] { EXPECT_EQ(Prefs::GetInt("QualityIndex", 5), 0); }, "storing it as the integer 0"},
        {"ScreenWidth", [] { Prefs::SetInt("ScreenWidth", 0); },
         [] { EXPECT_EQ(AppValueController::Instance->ScreenWidth, 720); },
         "stored \"ScreenWidth\" is 0"},
        {"VibrateActive", [] { Prefs::SetString("VibrateActive", "Maybe"); },
         [] { EXPECT_EQ(Prefs::GetString("VibrateActive"), "Active"); },
         "stored \"VibrateActive\" is \"Maybe\""},
        {"FIRSTRUNAPP", [] { Prefs::DeleteKey("FIRSTRUNAPP"); },
         [] {
             // A lost marker must not count as a new installation. If it did, the first-run table
             // would replace the stored 321 coins with 20000, which the loop over the other keys
             // would catch.
             EXPECT_EQ(Prefs::GetString("FIRSTRUNAPP"), "active");
             EXPECT_FALSE(AppStartActivityManager::Instance->firstRun);
         },
         "stored \"FIRSTRUNAPP\" is missing while the store holds the player's values"},
        {"FIRSTRUNAPP", [] { Prefs::SetInt("FIRSTRUNAPP", 1); },
         [] {
             // A marker of the wrong type is treated like a lost one, but its content is first
             // kept as the text \"1\" under the second key.
             EXPECT_EQ(Prefs::GetString("FIRSTRUNAPP"), "active");
             EXPECT_EQ(Prefs::GetString("FIRSTRUNAPP.unreadable"), "1");
         },
         "stored \"FIRSTRUNAPP\" holds \"1\", kept aside under \"FIRSTRUNAPP.unreadable\""},
        {"LevelCounterIndex", [] { Prefs::SetInt("LevelCounterIndex", -3); },
         [] { EXPECT_EQ(Prefs::GetInt("LevelCounterIndex", -1), 0); },
         "stored \"LevelCounterIndex\" is -3"},
        {"Key", [] { Prefs::SetInt("Key", -2); }, [] { EXPECT_EQ(Prefs::GetInt("Key", -1), 0); },
         "stored \"Key\" is -2"},
        {"SoundIndex", [] { Prefs::SetString("SoundIndex", "loud"); },
         [] { EXPECT_EQ(Prefs::GetString("SoundIndex"), "1"); },
         "stored \"SoundIndex\" holds the text \"loud\""},
        {"MusicIndex", [] { Prefs::SetInt("MusicIndex", 9); },
         [] { EXPECT_EQ(Prefs::GetString("MusicIndex"), "1"); },
         "stored \"MusicIndex\" holds the integer 9, not a value it can have; using \"1\""},
        {"CurrentPlayerName", [] { Prefs::SetString("CurrentPlayerName", std::string(5000, 'n')); },
         [] { EXPECT_FALSE(Prefs::HasKey("CurrentPlayerName")); },
         "stored \"CurrentPlayerName\" holds the text \"nnn"},
        {"Language", [] { Prefs::SetString("Language", "\x1b]0;x"); },
         [] { EXPECT_EQ(Prefs::GetString("Language"), "EN"); },
         "stored \"Language\" is \"\\x1b]0;x\", which names no language; using \"EN\""},
        {"PlayerData",
         [] {
             Prefs::SetString("PlayerData", "{\"name\":\"" + std::string(10 << 20, 'p') + "\"}");
         },
         [] {
             // The stored name is 10 << 20 = 10485760 letters. The text around it adds 9
             // characters before and 2 after, giving the 10485771 bytes of the message. The
             // oversized profile is kept whole under the second key and a small one takes its
             // place.
             EXPECT_LT(Prefs::GetString("PlayerData").size(), 4096u);
             EXPECT_EQ(Prefs::GetString("PlayerData.unreadable").size(), (10u << 20) + 11);
         },
         "the profile is 10485771 bytes"},
    };
    // The coins, sound and vibration differ from the first-run values 20000, \"1\" and \"Active\".
    // A start-up that answered one bad key by resetting everything would therefore change them and
    // fail the loop at the end.
    const PrefsEntries sound{{"FIRSTRUNAPP", std::string("active")},
                             {"ScreenWidth", int32_t{720}},
                             {"ScreenHeight", int32_t{1280}},
                             {"MONEY", int32_t{321}},
                             {"QualityIndex", int32_t{1}},
                             {"SoundIndex", std::string("0")},
                             {"VibrateActive", std::string("Deactive")}};
    for (const Case& c : cases) {
        // The message names the case because several cases share a key, and the key alone would
        // not tell them apart.
        SCOPED_TRACE(c.logged);
        Restart();
        Prefs::DeleteAll();
        for (const auto& [key, value] : sound) {
            // The type held by the entry selects the setter. It has to be right, since an integer
            // stored as text counts as damage of its own, as the \"1500\" case shows.
            if (const int32_t* i = std::get_if<int32_t>(&value))
                Prefs::SetInt(key, *i);
            else
                Prefs::SetString(key, std::get<std::string>(value));
        }
        // The damage goes in last, over the good baseline, or the baseline would overwrite it.
        // Clearing the log afterwards leaves only what the start-up itself reports.
        c.store();
        log.Clear();
        ASSERT_TRUE(StartScene());
        Frames(2);
        EXPECT_TRUE(log.Contains(c.logged));
        c.check();
        for (const auto& [key, value] : sound) {
            // The damaged key is left out because its own check has already judged it; for the
            // others the stored value must equal the baseline.
            if (key == c.key) continue;
            if (const int32_t* i = std::get_if<int32_t>(&value)) {
                EXPECT_EQ(Prefs::GetInt(key, -1), *i) << key;
            } else {
                EXPECT_EQ(Prefs::GetString(key), std::get<std::string>(value)) << key;
            }
        }
    }
}

TEST_F(AppStart, UnknownStoredLanguageLeavesTheTextsAndSaysSo) {
    ASSERT_TRUE(StartScene());
    Frames(2);
    LanguageManager& texts = *LanguageManager::Instance;
    Prefs::SetString("Language", "XX");
    // The marker text stands for whatever was there before. It survives only if CheckLanguage
    // leaves the field alone, whereas rewriting the English text would replace it.
    texts.LevelText = "template";
    texts.CheckLanguage();
    EXPECT_EQ(texts.LevelText, "template");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "names no interface language"));
    // "TR" sets the loading, play and test texts only.
    Prefs::SetString("Language", "TR");
    // The same object goes on from the previous step, so the result is a mixture: three Turkish
    // texts, the marker in LevelText and the English NoThanksText from the start-up.
    texts.CheckLanguage();
    EXPECT_EQ(texts.LoadingText, "YÜKLENİYOR");
    EXPECT_EQ(texts.PlayText, "OYNA");
    EXPECT_EQ(texts.TestText, "TEST");
    EXPECT_EQ(texts.LevelText, "template");
    EXPECT_EQ(texts.NoThanksText, "NO THANKS");
}

TEST_F(AppStart, ASceneLoadGoesBehindTheCoverAndTheNewStartUpBringsTheMenuBack) {
    world->scenes().Register("Game", GameScene(false));
    ASSERT_TRUE(StartScene());
    // Waiting for the menu and for the cover to leave matters here: if the first start's cover
    // were still up, the check below for a cover brought up by the load would pass too early.
    ASSERT_TRUE(FramesUntil([&] { return MenuShown() && !UILoading::Instance->shown(); }, 10));
    UIManager* ui = UIManager::Instance;
    ASSERT_TRUE(ui);
    SceneObject* menu = ui->CurrentScreen();
    ASSERT_TRUE(menu);
    // The reference stops pointing at the menu once that object is destroyed. A plain pointer
    // could by chance equal the address of the new menu and make the two look the same.
    Ref<SceneObject> oldMenu(menu);

    AppValueController::Instance->LoadScene(1);
    Frames(1);
    EXPECT_FALSE(UILoading::Instance->shown()) << "the menu's outro plays first";
    float highestTarget = 0;
    ASSERT_TRUE(FramesUntil(
        [&] {
            // The target is sampled on each poll before the cover is tested, so the frame on which
            // the cover appears is included in the maximum. The bar may ask for at most half while
            // the scene loads.
            highestTarget = std::max(highestTarget, UILoading::Instance->TargetSliderValue);
            return UILoading::Instance->shown();
        },
        10));
    EXPECT_LE(highestTarget, 0.5f);
    // The new scene's start-up: the managers it creates again destroy themselves, the menu is
    // asked for again over the new duel, and the cover lifts a second later.
    ASSERT_TRUE(FramesUntil([&] { return MenuShown() && ui->CurrentScreen() != oldMenu.get(); }));
    ASSERT_TRUE(FramesUntil([&] { return !UILoading::Instance->shown(); }, 10));
    Frames(2);
    // The reloaded scene creates its managers a second time. One object of each type must be left,
    // and for UIManager it must be the one from before the load, which the pointer comparison
    // below confirms.
    EXPECT_EQ(world->FindObjectsOfType<AppValueController>().size(), 1u);
    EXPECT_EQ(world->FindObjectsOfType<UIManager>().size(), 1u);
    EXPECT_EQ(world->FindObjectsOfType<UILoading>().size(), 1u);
    EXPECT_EQ(UIManager::Instance, ui);
    EXPECT_TRUE(GameManager::Instance && GameManager::Instance->player());
    // A scene load runs the start-up again with the marker already stored, so it must not count as
    // a first run and write the table over the player's values.
    EXPECT_FALSE(AppStartActivityManager::Instance->firstRun);
}

}  // namespace
}  // namespace riderduel
