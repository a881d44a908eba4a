// The gameplay screen built from its layout: level and coin lines, the opponent's presentation,
// the draw of the ordinary and advertising loadouts with their pictures, the fight and settings
// buttons through the real pointer path.
#include <filesystem>
#include <fstream>

#include "engine/data/assets.h"
#include "engine/input/input.h"
#include "engine/services/rewarded_video.h"
#include "engine/ui/ui.h"
#include "game/ui/ui_gameplay.h"
#include "match_fixture.h"

namespace riderduel {
namespace {

using namespace rd;
namespace fs = std::filesystem;

// A 1 x 1 PNG.
const unsigned char kPixelPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
    0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78,
    0xda, 0x63, 0xfc, 0xcf, 0xc0, 0x50, 0x0f, 0x00, 0x04, 0x85, 0x01, 0x80, 0x84, 0xa9,
    0x8c, 0x21, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Sets just the first weapon and shield of the record; the fields not assigned here keep their
// defaults.
WeaponAndShieldCombine Loadout(const char* name, bool ads, WeaponList weapon, ShieldList shield,
                               const char* sprite = "") {
    WeaponAndShieldCombine c;
    c.WeaponAndShieldCombineName = name;
    c.ADSActive = ads;
    c.CombineFirstWeapon = weapon;
    c.CombineFirstShield = shield;
    c.sprite = sprite;
    return c;
}

// Runs the screen on a temporary asset root that holds the shipped layout and two one-pixel
// pictures, with a catalogue of two loadouts. Pointer events wait in `pending` until the input
// phase of the next frame, so a test must run a frame before it sees their effect.
class GamePlayScreen : public testing::MatchScene {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's folder.
        root = fs::temp_directory_path() / Str("rd_gameplay_", ::getpid());
        fs::create_directories(root / "UIPrefabs");
        fs::create_directories(root / "Sprites");
        // Overwriting matters when an earlier run with the same process id left its folder behind:
        // a plain copy onto an existing file is an error.
        fs::copy_file(RD_SOURCE_DIR "/assets/UIPrefabs/UIGamePlay.json",
                      root / "UIPrefabs/UIGamePlay.json", fs::copy_options::overwrite_existing);
        for (const char* name : {"Default.png", "Ads.png"}) {
            std::ofstream png(root / "Sprites" / name, std::ios::binary);
            png.write(reinterpret_cast<const char*>(kPixelPng), sizeof kPixelPng);
        }
        Assets::SetRoot(root.string());
        // The font comes from the source tree, because the temporary root has no fonts folder.
        Font::defaultPath = RD_SOURCE_DIR "/assets/fonts/DejaVuSans.ttf";
        Screen::Set(720, 1280);
        testing::MatchScene::SetUp();
        // One ordinary and one advertising loadout leave each draw a single candidate, so tests
        // that keep this catalogue know the result whatever the random state.
        levels().weaponAndShieldCombines = {
            Loadout("Axe", false, WeaponList::Axe_Crystal_01, ShieldList::Shield_Heater_01,
                    "Sprites/Default.png"),
            Loadout("Pump", true, WeaponList::ToiletPump, ShieldList::None, "Sprites/Ads.png")};
        world->AddHook(Phase::Input, "test.feed", [this] {
            // The queue is moved out before it runs, so an event that queues another one neither
            // disturbs this loop nor runs in the same frame. The clear gives the moved-from vector
            // a known state.
            auto events = std::move(pending);
            pending.clear();
            for (auto& e : events) e();
        });
    }
    // The scene goes first and its files after it. The error code overload keeps a folder that
    // can't be removed from throwing out of the teardown.
    void TearDown() override {
        testing::MatchScene::TearDown();
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // Builds the screen straight from its template. A layout that can't be loaded records a
    // failure and returns null, which callers must check before they use the screen.
    UIGamePlay* Open() {
        auto asset = Assets::Load("UIPrefabs/UIGamePlay");
        const Template* t = asset ? asset->AsTemplate() : nullptr;
        EXPECT_TRUE(t);
        if (!t) return nullptr;
        return CreateInstance(*t)->GetComponent<UIGamePlay>();
    }
    // Past the opponent's presentation (2 s + 0.5 s + a frame) and the draw.
    void Present() { Run(2.6f); }
    // Presses at the control's place on the screen rather than calling its handler, so hidden or
    // disabled controls are tested as a player meets them. Layout runs first so that the centre is
    // current, and press and release fall in separate frames.
    void Tap(SceneObject* control) {
        UiSystem& ui = world->System<UiSystem>();
        ui.Layout();
        Vec2 at = control->GetComponent<UiRect>()->worldCenter();
        pending.push_back([at] { InputFeed::PointerDown(at); });
        Frames(1);
        pending.push_back([at] { InputFeed::PointerUp(at); });
        Frames(1);
    }
    // An empty reference counts as not shown, so a false result alone doesn't prove that the
    // object exists.
    bool Shown(const Ref<SceneObject>& go) { return go && go->activated(); }

    fs::path root;
    std::vector<std::function<void()>> pending;
};

TEST_F(GamePlayScreen, ShowsTheLevelNumberAndTheCoins) {
    for (auto [index, coins, level] : {std::tuple{0, 0, "LEVEL 1"}, {2, 1250, "LEVEL 3"}}) {
        // The stored index counts from zero and the label from one: index 2 reads "LEVEL 3". Index
        // and coins are stored before the screen opens, because the texts are checked with no
        // frame run in between.
        Prefs::SetInt("LevelCurrentIndex", index);
        levels().LoadLevel();
        Prefs::SetInt("MONEY", coins);
        UIGamePlay* screen = Open();
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->LevelText->text, level);
        EXPECT_EQ(screen->CoinText->text, Str(coins));
        // The old screen is gone before the next pass opens its own, so two gameplay screens don't
        // run side by side.
        rd::Destroy(screen->sceneObject());
        Frames(1);
    }
}

TEST_F(GamePlayScreen, PresentsTheOpponentThenAppliesTheOrdinaryLoadout) {
    UIGamePlay* screen = Open();
    ASSERT_TRUE(screen);
    Frames(1);
    EXPECT_EQ(gm->CurrentCameraID, CameraID::EnemyShow);
    EXPECT_FALSE(Shown(screen->fightButton));
    // No vibration yet means no loadout has been applied; the count of one after the presentation
    // marks that moment.
    EXPECT_EQ(haptics().Count("SetVibration_Selection"), 0);
    Present();
    EXPECT_EQ(gm->CurrentCameraID, CameraID::RigEdit);
    ASSERT_TRUE(screen->defaultWeaponAndShieldCombine);
    ASSERT_TRUE(screen->ADSWeaponAndShieldCombine);
    // One loadout in each group: always those two, the very catalogue records.
    EXPECT_EQ(screen->defaultWeaponAndShieldCombine, &levels().weaponAndShieldCombines[0]);
    // The screen holds pointers into the catalogue vector. Code that grows or clears the vector
    // after a draw would leave them dangling.
    EXPECT_EQ(screen->ADSWeaponAndShieldCombine, &levels().weaponAndShieldCombines[1]);
    EXPECT_EQ(haptics().Count("SetVibration_Selection"), 1);
    EXPECT_TRUE(Shown(screen->fightButton));
    EXPECT_FALSE(Shown(screen->DefaultWeaponButton));
    EXPECT_FALSE(Shown(screen->WeaponADSButton));
    // The advertising picture is set although its button stays hidden.
    EXPECT_TRUE(screen->DefaultWeaponSprite->sprite);
    EXPECT_TRUE(screen->WeaponADSSprite->sprite);
    EXPECT_EQ(screen->WeaponADSSprite->sprite.name, "Sprites/Ads.png");
}

TEST_F(GamePlayScreen, TheAdvertisingLoadoutButtonAppliesItsLoadoutWithoutAVideo) {
    RewardedVideo::Get().Reset();
    UIGamePlay* screen = Open();
    ASSERT_TRUE(screen);
    Present();
    ASSERT_TRUE(screen->ADSWeaponAndShieldCombine);
    // The presentation has already applied the ordinary loadout and vibrated once, so the check
    // below counts from here. The handler is called directly because its button stays hidden.
    int selections = haptics().Count("SetVibration_Selection");
    screen->SetWeaponADSButton();
    EXPECT_EQ(haptics().Count("SetVibration_Selection"), selections + 1) << "applied at once";
    EXPECT_TRUE(Shown(screen->fightButton));
    EXPECT_TRUE(RewardedVideo::Get().calls().empty()) << "no rewarded video is asked for";
    EXPECT_FALSE(world->Find("RewardedVideoOverlay"));
}

TEST_F(GamePlayScreen, OrdinaryDrawComesFirstFromTheSharedRandomSource) {
    // The two kinds alternate, so the groups become A, B, C and X, Y, Z. Finding B at index 1 and
    // Z at index 2 shows that sorting into groups keeps the catalogue order.
    levels().weaponAndShieldCombines = {Loadout("A", false, WeaponList::Sword_01, ShieldList::None),
                                        Loadout("X", true, WeaponList::Log, ShieldList::None),
                                        Loadout("B", false, WeaponList::Spear_01, ShieldList::None),
                                        Loadout("Y", true, WeaponList::Snake, ShieldList::None),
                                        Loadout("C", false, WeaponList::Carrot, ShieldList::None),
                                        Loadout("Z", true, WeaponList::Spear_02, ShieldList::None)};
    UIGamePlay* screen = Open();
    ASSERT_TRUE(screen);
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        // The expected picks are drawn by hand, ordinary first, then the same seed is set again
        // for the screen. If the screen drew in the other order or took an extra number in
        // between, the picks would part at seeds where the numbers differ. Both values index
        // groups of three, so they must lie in 0 to 2.
        Random::InitState(seed);
        int ordinary = Random::Range(0, 3);
        int ads = Random::Range(0, 3);
        Random::InitState(seed);
        screen->SetRandomSelectWeapons();
        // The same screen draws twenty times, so a size that stays at three also shows that the
        // groups are rebuilt rather than added to.
        ASSERT_EQ(screen->weaponAndShieldCombinesDefault.size(), 3u);
        EXPECT_EQ(screen->weaponAndShieldCombinesDefault[1]->WeaponAndShieldCombineName, "B");
        EXPECT_EQ(screen->weaponAndShieldCombinesADS[2]->WeaponAndShieldCombineName, "Z");
        EXPECT_EQ(screen->defaultWeaponAndShieldCombine,
                  screen->weaponAndShieldCombinesDefault[static_cast<size_t>(ordinary)]);
        EXPECT_EQ(screen->ADSWeaponAndShieldCombine,
                  screen->weaponAndShieldCombinesADS[static_cast<size_t>(ads)]);
    }
}

TEST_F(GamePlayScreen, ALoadoutButtonBeforeTheDrawDoesNothing) {
    UIGamePlay* screen = Open();
    ASSERT_TRUE(screen);
    // No frame has run since the screen opened, so neither loadout has been drawn and both
    // handlers must cope with having none.
    screen->SetDefaultWeaponButton();
    screen->SetWeaponADSButton();
    EXPECT_EQ(haptics().Count("SetVibration_Selection"), 0);
    EXPECT_FALSE(Shown(screen->fightButton));
}

TEST_F(GamePlayScreen, FightButtonStartsTheChargeOnce) {
    UIGamePlay* screen = Open();
    ASSERT_TRUE(screen);
    Present();
    Tap(screen->fightButton.get());
    EXPECT_TRUE(log.Contains("FIGHT"));
    EXPECT_EQ(haptics().Count("SetVibration_Medium"), 1);
    EXPECT_FALSE(Shown(screen->fightButton));
    for (const Ref<SceneObject>& marker : screen->spritesForBones) EXPECT_FALSE(Shown(marker));
    // The tap has been handled by now, but the start of the charge is checked after two further
    // frames.
    Frames(2);
    EXPECT_TRUE(gm->GAMESTART);
    EXPECT_EQ(gm->CurrentCameraID, CameraID::Run);
    ASSERT_EQ(analytics().progressions.size(), 1u);
    EXPECT_EQ(analytics().progressions[0].status, GAProgressionStatus::Start);
    Tap(screen->fightButton.get());  // hidden: nothing to press
    EXPECT_EQ(haptics().Count("SetVibration_Medium"), 1);
}

TEST_F(GamePlayScreen, SettingsButtonAsksForThePopupAndWaitsForIt) {
    UIGamePlay* screen = Open();
    ASSERT_TRUE(screen);
    Tap(screen->SettingButton->sceneObject());
    // The button turns itself off when it asks for the popup. That is why the second tap below
    // adds no second request to the recorded list.
    EXPECT_FALSE(screen->SettingButton->interactable);
    EXPECT_EQ(screens().popups, std::vector<int>{static_cast<int>(UIPrefabNames::UIPopupSettings)});
    Tap(screen->SettingButton->sceneObject());
    EXPECT_EQ(screens().popups.size(), 1u);
}

TEST_F(GamePlayScreen, EmptyLoadoutGroupsAreReportedAndLeaveTheRiderUnarmed) {
    // Emptied before the screen opens, so the draw finds no candidate in either group. The fight
    // button must still appear, or the player would be stuck on this screen.
    levels().weaponAndShieldCombines.clear();
    UIGamePlay* screen = Open();
    ASSERT_TRUE(screen);
    Present();
    EXPECT_FALSE(screen->defaultWeaponAndShieldCombine);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no loadout with ADSActive false"));
    EXPECT_TRUE(Shown(screen->fightButton));
    EXPECT_FALSE(screen->DefaultWeaponSprite->sprite);
}

TEST_F(GamePlayScreen, UnreadableLoadoutPictureIsNamedInTheLog) {
    // Just the ordinary record gets a bad path. The failure must name that path and leave the
    // picture unset, while the presentation runs on.
    levels().weaponAndShieldCombines[0].sprite = "Sprites/Missing.png";
    UIGamePlay* screen = Open();
    ASSERT_TRUE(screen);
    Present();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "loadout picture \"Sprites/Missing.png\""));
    EXPECT_FALSE(screen->DefaultWeaponSprite->sprite);
}

}  // namespace
}  // namespace riderduel
