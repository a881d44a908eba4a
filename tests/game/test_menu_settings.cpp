// The main menu and the settings popup in the game scene: the level and coin lines, the switches
// stored as "1"/"0" and "Active"/"Deactive" and still there after a restart on the same store
// file (each switch saying "ON" / "OFF" as well as showing it by colour), okay giving back the
// screen underneath, links opened only when they are http(s), and no link button without a link.
#include "engine/core/device.h"
#include "engine/prefs/prefs.h"
#include "engine/services/analytics.h"
#include "game/match/level_controller.h"
#include "game/services/vibrations_controller.h"
#include "game/shared/app_value_controller.h"
#include "screens_fixture.h"

namespace riderduel {
namespace {

using namespace rd;

// Works the main menu, the settings popup and the gameplay screen by tapping their buttons, then
// compares what they show with the stored preferences, the analytics service and the opened links.
// Tests about persistence choose a store file before Boot and call Restart, after which the
// screens have to be looked up again. Link texts live in AppValueController and reach the buttons
// when a screen's UIUpdate runs, so a test changes the text first and refreshes after. The popup
// covers the menu, and okay has to close it before the menu can be tapped.
class MenuAndSettings : public testing::ScreensScene {
protected:
    // The links test installs an opener that refers to a local vector, so it is removed here
    // before the rest is torn down.
    void TearDown() override {
        Device::SetUrlOpener(nullptr);
        ScreensScene::TearDown();
    }
    // Opens the popup from the menu and returns it, or null on failure. It uses EXPECT with a
    // plain return because ASSERT macros cannot be used in a function that returns a value;
    // callers assert on the result.
    UIPopupSettings* Settings() {
        UIMainMenu* menu = Shown<UIMainMenu>();
        EXPECT_TRUE(menu);
        if (!menu) return nullptr;
        Tap(Child(menu, "TopBar/SettingButton"));
        EXPECT_TRUE(Until([] { return Shown<UIPopupSettings>() != nullptr; }));
        // Gives the popup 0.35 s to finish coming in before a test taps on it.
        Run(0.35f);
        return Shown<UIPopupSettings>();
    }
    SceneObject* SoundButton(UIPopupSettings* p) { return p->SoundButtonImage->sceneObject(); }
    SceneObject* VibrateButton(UIPopupSettings* p) { return p->VibrateButtonImage->sceneObject(); }
    // The switch's state by its colour; its words ("ON" / "OFF") must say the same.
    bool On(UIPopupSettings* p, const Ref<Image>& image) {
        // The comparison is exact: any colour other than ActiveColor counts as off.
        const bool coloured = image->color == p->ActiveColor;
        // The label is looked up by name below the switch image. If it is missing, the checks
        // below fail with a message instead of following a null pointer.
        Transform* state = image->transform()->Find(UIPopupSettings::kStateLabelName);
        Text* label = state ? state->sceneObject()->GetComponent<Text>() : nullptr;
        EXPECT_TRUE(label && state->sceneObject()->activeInTree()) << "a switch without its words";
        EXPECT_EQ(label ? label->text : "", coloured ? "ON" : "OFF");
        return coloured;
    }
};

// On by default; off reaches the analytics service (which stops sending and deletes its outbox)
// and is stored; on again after a restart sends again.
TEST_F(MenuAndSettings, SharePlayStatisticsIsStoredAndHandedToTheService) {
    // Chosen before Boot, so that what the switches write is still there after Restart.
    UseStoreFile();
    Boot();
    UIPopupSettings* p = Settings();
    ASSERT_TRUE(p);
    EXPECT_TRUE(On(p, p->SharePlayStatisticsImage));
    EXPECT_TRUE(Analytics::Get().upload().share);
    Tap(p->SharePlayStatisticsImage->sceneObject());
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(Prefs::GetInt("SharePlayStatistics", -1), 0);
    EXPECT_FALSE(Analytics::Get().upload().share);
    EXPECT_FALSE(On(p, p->SharePlayStatisticsImage));

    Restart();
    EXPECT_FALSE(Analytics::Get().upload().share) << "the stored switch holds after a restart";
    // The restart builds new screens, so the earlier popup pointer must not be used again.
    p = Settings();
    ASSERT_TRUE(p);
    EXPECT_FALSE(On(p, p->SharePlayStatisticsImage));
    Tap(p->SharePlayStatisticsImage->sceneObject());
    EXPECT_EQ(Prefs::GetInt("SharePlayStatistics", -1), 1);
    EXPECT_TRUE(Analytics::Get().upload().share);
}

TEST_F(MenuAndSettings, MenuShowsTheLevelOneBasedAndTheStoredCoins) {
    struct Case {
        int index;
        int coins;
        const char* level;
        const char* shown;
    };
    UseStoreFile();
    // The stored index counts from zero and the label from one: index 4 reads "LEVEL 5". Coins are
    // shown as plain digits, without separators.
    for (Case c : {Case{0, 0, "LEVEL 1", "0"}, Case{4, 20000, "LEVEL 5", "20000"}}) {
        Prefs::SetInt("LevelCurrentIndex", c.index);
        Prefs::SetInt("MONEY", c.coins);
        // Restarted after the values are written, so the menu is built from the stored ones.
        Restart();
        UIMainMenu* menu = Shown<UIMainMenu>();
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->LevelText->text, c.level);
        EXPECT_EQ(menu->CoinText->text, c.shown);
    }
}

TEST_F(MenuAndSettings, SwitchesAreStoredAndSurviveARestart) {
    UseStoreFile();
    Boot();
    UIPopupSettings* p = Settings();
    ASSERT_TRUE(p);
    EXPECT_TRUE(On(p, p->SoundButtonImage));
    EXPECT_TRUE(On(p, p->VibrateButtonImage));
    // One tap on the sound switch writes both SoundIndex and MusicIndex; the vibration switch
    // stores words instead of digits.
    Tap(SoundButton(p));
    Tap(VibrateButton(p));
    EXPECT_EQ(Prefs::GetString("SoundIndex"), "0");
    EXPECT_EQ(Prefs::GetString("MusicIndex"), "0");
    EXPECT_EQ(Prefs::GetString("VibrateActive"), "Deactive");
    EXPECT_FALSE(On(p, p->SoundButtonImage));
    EXPECT_FALSE(On(p, p->VibrateButtonImage));

    Restart();
    EXPECT_EQ(Prefs::GetString("SoundIndex"), "0");
    EXPECT_EQ(Prefs::GetString("VibrateActive"), "Deactive");
    p = Settings();
    ASSERT_TRUE(p);
    // The stored strings alone would not prove this: the rebuilt popup has to read them when it
    // opens.
    EXPECT_FALSE(On(p, p->SoundButtonImage)) << "the popup shows the stored state";
    EXPECT_FALSE(On(p, p->VibrateButtonImage));
    // One tap must lead from the restored off state to on, so the switch acts on the stored value
    // and not on a fresh default.
    Tap(VibrateButton(p));
    EXPECT_EQ(Prefs::GetString("VibrateActive"), "Active");
    EXPECT_TRUE(On(p, p->VibrateButtonImage));
}

TEST_F(MenuAndSettings, SoundButtonTogglesBothKeysAndAMissingKeyReadsAsOff) {
    Boot();
    UIPopupSettings* p = Settings();
    ASSERT_TRUE(p);
    // Off and on again, which leaves both keys written as "1" whatever was stored before the first
    // tap.
    Tap(SoundButton(p));
    Tap(SoundButton(p));
    EXPECT_EQ(Prefs::GetString("SoundIndex"), "1");
    EXPECT_EQ(Prefs::GetString("MusicIndex"), "1");
    EXPECT_TRUE(On(p, p->SoundButtonImage));

    // Just the sound key goes; MusicIndex still holds "1", so the two keys now disagree.
    Prefs::DeleteKey("SoundIndex");
    // Redraws the switches from the stored values, without a tap.
    p->CheckSprites();
    EXPECT_FALSE(On(p, p->SoundButtonImage));
    // The switch reads as off, so the tap turns it on and writes "1" to both keys. Flipping each
    // key separately would have left MusicIndex at "0".
    Tap(SoundButton(p));
    EXPECT_EQ(Prefs::GetString("SoundIndex"), "1");
    EXPECT_EQ(Prefs::GetString("MusicIndex"), "1");
}

TEST_F(MenuAndSettings, OkayGivesBackTheMenuUnderneath) {
    Boot();
    UIMainMenu* menu = Shown<UIMainMenu>();
    ASSERT_TRUE(menu);
    UIPopupSettings* p = Settings();
    ASSERT_TRUE(p);
    // The menu stays in place under the popup with its blocking image on, which okay must switch
    // off again.
    EXPECT_TRUE(menu->BlockImage->sceneObject()->activated());
    Tap(Child(p, "Panel/OkayButton"));
    Frames(1);
    EXPECT_FALSE(world->FindObjectOfType<UIPopupSettings>());
    EXPECT_FALSE(menu->BlockImage->sceneObject()->activated());
    // The menu answers again.
    Tap(Child(menu, "StoreButton"));
    EXPECT_TRUE(
        Until([this] { return ui().CurrentScreen() && ui().CurrentScreen()->name == "UIStore"; }));
}

TEST_F(MenuAndSettings, GameplaySettingsButtonComesBackWithOkayOrWhenThePopupNeverCame) {
    Boot();
    UIGamePlay* play = Open<UIGamePlay>(UIPrefabNames::UIGameplay);
    ASSERT_TRUE(play);
    Button* setting = play->SettingButton.get();
    // Okay over the gameplay screen re-enables it.
    Tap(setting->sceneObject());
    // The button disables itself on the tap, before the popup has arrived.
    EXPECT_FALSE(setting->interactable);
    ASSERT_TRUE(Until([] { return Shown<UIPopupSettings>() != nullptr; }));
    Run(0.35f);
    EXPECT_FALSE(setting->interactable) << "disabled while the popup is open";
    Tap(Child(Shown<UIPopupSettings>(), "Panel/OkayButton"));
    // Read directly after the tap, with no frame in between, so okay itself has to give the button
    // back.
    EXPECT_TRUE(setting->interactable);
    // A request dropped because a popup transition runs leaves no popup and no okay button.
    ui().UIPopupAnimationActive = true;
    Tap(setting->sceneObject());
    // Lowered again before any frame runs, so the flag affects just that one request.
    ui().UIPopupAnimationActive = false;
    // With no popup there is no okay to give the button back; the gameplay screen has to do so
    // itself within these frames.
    Frames(2);
    EXPECT_FALSE(Shown<UIPopupSettings>());
    EXPECT_TRUE(setting->interactable);
}

TEST_F(MenuAndSettings, LinksOpenOnlyWhenTheyAreHttpOrHttps) {
    Boot();
    std::vector<std::string> opened;
    // Records the address in place of opening it, and reports success.
    Device::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    struct Case {
        const char* link;
        bool opens;
    };
    UIPopupSettings* p = Settings();
    ASSERT_TRUE(p);
    // Covers both accepted schemes, two other schemes, an https address with a space in it, and
    // the empty text. The last has no button to tap, so it simply must open nothing.
    for (Case c :
         {Case{"https://example.org/privacy", true}, Case{"http://example.org/a?b=c", true},
          Case{"javascript:alert(1)", false}, Case{"file:///etc/passwd", false},
          Case{"https://exa mple.org", false}, Case{"", false}}) {
        opened.clear();
        log.Clear();
        AppValueController::Instance->PrivacyLink = c.link;
        // The link was changed behind the popup's back; this refresh decides whether the button is
        // shown.
        p->UIUpdate();
        // The first character of an empty string is its terminator, so this compares the button's
        // visibility with the link having any text.
        ASSERT_EQ(Child(p, "Panel/PrivacyButton")->activated(), *c.link != 0) << c.link;
        if (*c.link) Tap(Child(p, "Panel/PrivacyButton"));
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.link;
        // A refused link has to leave a warning; one that names the setting or one that says
        // "refused" will do.
        if (!c.opens && *c.link) {
            EXPECT_TRUE(log.Contains(LogLevel::Warning, "PrivacyLink") ||
                        log.Contains(LogLevel::Warning, "refused"))
                << c.link;
        }
    }
    AppValueController::Instance->TwitterLink = "https://example.org/news";
    opened.clear();
    ASSERT_TRUE(Until([] { return Shown<UIPopupSettings>() != nullptr; }));
    // The popup is closed first, since its blocker would keep the tap from the menu's link button.
    Tap(Child(p, "Panel/OkayButton"));
    Shown<UIMainMenu>()->UIUpdate();
    Tap(Child(Shown<UIMainMenu>(), "TwitterButton"));
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/news"});
}

TEST_F(MenuAndSettings, AButtonWhoseLinkIsEmptyIsNotShown) {
    Boot();
    AppValueController* v = AppValueController::Instance;
    ASSERT_TRUE(v);
    struct Case {
        const char* button;
        // Points at the controller's own string, so one loop can change the links of both screens.
        std::string* link;
        bool onMenu;
    };
    const Case cases[] = {
        {"InstagramButton", &v->InstagramLink, true},
        {"TwitterButton", &v->TwitterLink, true},
        {"Panel/PrivacyButton", &v->PrivacyLink, false},
        {"Panel/UserAgreementButton", &v->UserAgreementLink, false},
        {"Panel/LicenseAgreementButton", &v->LicenseAgreementLink, false},
    };
    UIPopupSettings* p = Settings();
    ASSERT_TRUE(p);
    UIMainMenu* menu = Shown<UIMainMenu>();
    ASSERT_TRUE(menu);
    // Goes from empty to filled and back, so a button must be able to appear and also to disappear
    // again.
    for (const char* link : {"", "https://example.org/page", ""}) {
        for (const Case& c : cases) *c.link = link;
        menu->UIUpdate();
        p->UIUpdate();
        for (const Case& c : cases) {
            // Two of the buttons sit on the menu and three in the popup, and the paths are
            // relative to their own screen.
            SceneObject* button = c.onMenu ? Child(menu, c.button) : Child(p, c.button);
            ASSERT_TRUE(button) << c.button;
            EXPECT_EQ(button->activated(), *link != 0) << c.button << " with \"" << link << "\"";
        }
    }
}

TEST_F(MenuAndSettings, HiddenLinkRowsGiveTheirRoomBack) {
    Boot();
    AppValueController* v = AppValueController::Instance;
    UIPopupSettings* p = Settings();
    ASSERT_TRUE(v && p);
    auto rect = [this, p](const char* path) { return Child(p, path)->GetComponent<UiRect>(); };
    // The full layout is measured with the three rows showing, which gives the reference for the
    // checks below.
    v->PrivacyLink = v->UserAgreementLink = v->LicenseAgreementLink = "https://example.org/a";
    p->UIUpdate();
    const float fullHeight = rect("Panel")->sizeDelta.y;
    const float privacyY = rect("Panel/PrivacyButton")->anchoredPosition.y;
    const float licenseY = rect("Panel/LicenseAgreementButton")->anchoredPosition.y;
    // The distance between neighbouring rows. Lower rows have a smaller y, so it comes out
    // positive.
    const float step = privacyY - rect("Panel/UserAgreementButton")->anchoredPosition.y;
    ASSERT_GT(step, 0);

    v->PrivacyLink = v->UserAgreementLink = "";
    p->UIUpdate();
    // With the two rows above it hidden, the licence row takes the place of the first, and the
    // panel gets shorter by two row steps.
    EXPECT_FLOAT_EQ(rect("Panel/LicenseAgreementButton")->anchoredPosition.y, privacyY);
    EXPECT_FLOAT_EQ(rect("Panel")->sizeDelta.y, fullHeight - 2 * step);

    // Showing the rows again must restore the measured values exactly; a layout that shifted rows
    // from where they last stood could drift with each refresh.
    v->PrivacyLink = v->UserAgreementLink = "https://example.org/b";
    p->UIUpdate();
    EXPECT_FLOAT_EQ(rect("Panel/LicenseAgreementButton")->anchoredPosition.y, licenseY);
    EXPECT_FLOAT_EQ(rect("Panel")->sizeDelta.y, fullHeight);
}

TEST_F(MenuAndSettings, PlayOpensTheGameplayScreenOverTheReadyRiders) {
    Boot();
    Tap(Child(Shown<UIMainMenu>(), "PlayButton"));
    ASSERT_TRUE(Until([] { return Shown<UIGamePlay>() != nullptr; }));
    // The player's rider and the opponent are both present by the time the gameplay screen shows.
    EXPECT_EQ(Riders(), 2);
    UIGamePlay* play = Shown<UIGamePlay>();
    // The fight button appears some time after the screen does, so it is waited for.
    EXPECT_TRUE(Until([play] { return play->fightButton->activated(); }));
}

}  // namespace
}  // namespace riderduel
