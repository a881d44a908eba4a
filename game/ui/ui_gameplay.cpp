/*
 * Runs the gameplay screen from the opponent's presentation to the start of the charge. Enabling
 * it fills the labels and starts a routine that waits for the presentation, draws two loadouts and
 * applies the ordinary one. Applying arms the rider, sends the camera to the posing view and
 * starts a wait, which Update ends when the camera settles or the limit passes; only then are the
 * handles ready. The fight button closes posing and starts the level routine. The game manager,
 * player and rig are looked up at each use, and a missing one skips its step.
 */
#include "game/ui/ui_gameplay.h"
#include "game/shared/coin_counter.h"

#include <map>

#include "engine/data/assets.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_event.h"
#include "game/match/game_manager.h"
#include "game/match/level_controller.h"
#include "game/riders/character_ik_controller.h"
#include "game/riders/player_controller.h"
#include "game/services/vibrations_controller.h"
#include "game/shared/app_value_controller.h"
#include "game/shared/screen_requests.h"
#include "game/ui/captions.h"
#include "game/ui/ui_manager.h"

namespace riderduel {

using namespace rd;

namespace {
// Null as soon as one link of the chain is missing, so callers test the result before using it.
CharacterIKController* PlayerRig() {
    GameManager* gm = GameManager::Instance;
    PlayerController* pc = gm ? gm->player() : nullptr;
    return pc ? pc->characterIKController.get() : nullptr;
}
// A reference that is unset or whose object is gone is skipped, so callers need no check of their
// own.
void SetActivated(const Ref<SceneObject>& go, bool active) {
    if (SceneObject* g = go.get()) g->SetActivated(active);
}
// A uniform draw from a group; null for an empty one.
const WeaponAndShieldCombine* Draw(const std::vector<const WeaponAndShieldCombine*>& group) {
    // Tested before the draw, so an empty group takes no number from the random sequence. The
    // range's upper bound must be exclusive: three entries allow indexes 0 to 2.
    if (group.empty()) return nullptr;
    return group[static_cast<size_t>(Random::Range(0, static_cast<int>(group.size())))];
}
}  // namespace

Sprite LoadoutPicture(const std::string& assetPath) {
    // Lives for the whole run and is never emptied; later requests for a path get the stored
    // sprite without loading again.
    static std::map<std::string, Sprite> cache;
    if (assetPath.empty()) return {};
    auto it = cache.find(assetPath);
    if (it != cache.end()) return it->second;
    Sprite sprite;
    std::string error;
    if (auto asset = Assets::Load(assetPath, &error)) {
        sprite =
            Sprite::FromImageBytes(asset->bytes().data(), asset->bytes().size(), assetPath, error);
    }
    if (!sprite) Log::Error(Str("loadout picture \"", assetPath, "\" cannot be shown: ", error));
    // Failures are stored too, as an empty sprite, so a bad path is logged once and not tried
    // again.
    cache[assetPath] = sprite;
    return sprite;
}

void UIGamePlay::OnWake() {
    PlaceMarkers();
}

// Each enabling repeats the whole opening: labels, opponent, a new draw and the applied loadout.
void UIGamePlay::OnEnabled() {
    UIUpdate();
}

void UIGamePlay::Update() {
    // The block under `<= 0` runs once per wait, because the timer is no longer positive on the
    // next frame. A settled camera ends the wait early; without a game manager only the limit of 3
    // game seconds does.
    if (posingWaitLeft_ > 0) {
        posingWaitLeft_ -= Time::delta;
        const GameManager* gm = GameManager::Instance;
        if (gm && gm->CameraSettled()) posingWaitLeft_ = 0;
        if (posingWaitLeft_ <= 0) {
            if (CharacterIKController* rig = PlayerRig()) rig->SetHandlesReady(true);
            Log::Info(kPosingReadyLog);
            ShowPoseHintOnce();  // with the handles it speaks of
        }
    }
    // Placed after the wait is handled, so the markers are worked out from the rig's state of this
    // same frame.
    PlaceMarkers();
    RestoreSettingButton();
    // Counted in real time, so slow motion does not keep the name up longer. The band is only
    // hidden here; the next name destroys it.
    if (loadoutNameLeft_ > 0) {
        loadoutNameLeft_ -= Time::realDelta;
        if (loadoutNameLeft_ <= 0) SetActivated(loadoutName_, false);
    }
}

void UIGamePlay::RestoreSettingButton() {
    Button* b = SettingButton.get();
    if (!b || b->interactable) return;
    // Disabled while the settings popup is on its way or open. A request the screen manager
    // dropped, or a popup that could not be built, brings no okay button to re-enable it.
    // Without a screen manager nobody can tell, and the popup's okay button stays in charge.
    const UIManager* ui = UIManager::Instance;
    if (!ui || ui->UIPopupAnimationActive || ui->CurrentPopup()) return;
    b->interactable = true;
}

void UIGamePlay::PlaceMarkers() {
    CharacterIKController* rig = PlayerRig();
    // With no rig the markers stay where they were last put, and the hint stays up.
    if (!rig) return;
    rig->SetSpritePositions(spritesForBones);
    markers_.Update(*rig, spritesForBones);
    // The hint has done its work once the player grabs a handle.
    if (rig->draggedHandle() >= 0) SetActivated(poseHint_, false);
}

SceneObject* UIGamePlay::Banner(const char* name, const std::string& text, float y, int fontSize) {
    // A line of text on a dark band across the screen, `y` canvas units above the centre.
    SceneObject* band = world().CreateObject(name, transform());
    // Anchors at 0 and 1 with no extra width stretch the band across its parent; its height is
    // twice the font size, so size 38 gives 76 units.
    auto* bandRect = band->AddComponent<UiRect>();
    bandRect->anchorMin = {0, 0.5f};
    bandRect->anchorMax = {1, 0.5f};
    bandRect->anchoredPosition = {0, y};
    bandRect->sizeDelta = {0, static_cast<float>(fontSize) * 2};
    auto* shade = band->AddComponent<Image>();
    shade->color = {0.05f, 0.07f, 0.12f, 0.55f};
    // Neither the band nor its label catches taps, so controls under them still work.
    shade->raycastTarget = false;
    SceneObject* label = world().CreateObject("Text", band->transform());
    auto* rect = label->AddComponent<UiRect>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->sizeDelta = {-40, 0};
    auto* t = label->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = TextAnchor::MiddleCenter;
    t->raycastTarget = false;
    return band;
}

void UIGamePlay::ShowPoseHintOnce() {
    if (poseHint_ || Prefs::GetInt(kPoseHintKey) != 0) return;
    // Stored when the hint appears, not when the player acts on it, so it counts as seen even if
    // the game closes right after.
    Prefs::SetInt(kPoseHintKey, 1);
    poseHint_ = Banner("PoseHint", kPoseHint, 400, 38);
}

void UIGamePlay::ShowLoadoutName(const std::string& name) {
    // An empty name leaves an earlier name and its remaining time untouched.
    if (name.empty()) return;
    if (SceneObject* old = loadoutName_.get()) rd::Destroy(old);
    // Just above the fight button, so the eye passes it on the way to FIGHT; measured from the
    // button (anchored to the bottom), so a notch or a long screen never slides it over FIGHT.
    loadoutName_ = Banner("LoadoutName", name, -390, 34);
    // The height passed above remains only if the fight button or one of the two rects is missing.
    if (SceneObject* fight = fightButton.get())
        if (auto* button = fight->GetComponent<UiRect>())
            if (auto* band = loadoutName_->GetComponent<UiRect>()) {
                // The position is taken as the button's centre. With the button at y 150 and 100
                // high, its top is 200; the band is 68 high (twice 34), so its centre goes to 200
                // + 16 + 34 = 250, leaving a gap of 16.
                const float top = button->anchoredPosition.y + button->sizeDelta.y / 2;
                band->anchorMin = {0, button->anchorMin.y};
                band->anchorMax = {1, button->anchorMin.y};
                band->anchoredPosition = {0, top + 16 + band->sizeDelta.y / 2};
            }
    loadoutNameLeft_ = kLoadoutNameSeconds;
}

void UIGamePlay::UIUpdate() {
    // The index counts from 0 and the label from 1, so index 0 reads as level 1.
    int level = LevelController::Instance ? LevelController::Instance->LevelCurrentIndex : 0;
    if (Text* t = LevelText.get()) t->text = Str(riderduel::Caption("LevelText"), " ", level + 1);
    ShowBalance(CoinText);
    StartRoutine(ShowAIPlayerFirst(), "UIGamePlay.ShowAIPlayerFirst");
}

Routine UIGamePlay::ShowAIPlayerFirst() {
    if (GameManager* gm = GameManager::Instance) {
        RoutineHandle show =
            StartRoutine(gm->ShowAIPlayerFromBattle(), "GameManager.ShowAIPlayerFromBattle");
        // Nothing below runs until the presentation has ended; without a game manager the loadout
        // is drawn and applied straight away.
        co_await show;
    }
    SetWeaponButtons(false);
    // Must come before Apply, which would otherwise get the previous pointer, or null on the first
    // run.
    SetRandomSelectWeapons();
    Apply(defaultWeaponAndShieldCombine);
}

void UIGamePlay::SetRandomSelectWeapons() {
    // Emptied first, or enabling the screen again would list each loadout twice and keep old
    // pointers.
    weaponAndShieldCombinesDefault.clear();
    weaponAndShieldCombinesADS.clear();
    LevelController* lc = LevelController::Instance;
    if (lc) {
        // Iterated by reference because the address is kept: a copy would leave pointers to a dead
        // loop variable. The catalogue's vector must not be resized while these pointers are in
        // use.
        for (const WeaponAndShieldCombine& combine : lc->weaponAndShieldCombines)
            (combine.ADSActive ? weaponAndShieldCombinesADS : weaponAndShieldCombinesDefault)
                .push_back(&combine);
    }
    // The ordinary draw comes first: the two draws use the shared random sequence in this order.
    defaultWeaponAndShieldCombine = Draw(weaponAndShieldCombinesDefault);
    ADSWeaponAndShieldCombine = Draw(weaponAndShieldCombinesADS);
    // An error here but a warning below: this loadout is the one applied without a press, the
    // other only on its button.
    if (!defaultWeaponAndShieldCombine)
        Log::Error(Str(lc ? lc->assetName : std::string("LevelController"),
                       ": weaponAndShieldCombines has no loadout with ADSActive false; the rider "
                       "goes unarmed"));
    if (!ADSWeaponAndShieldCombine)
        Log::Warning(Str(lc ? lc->assetName : std::string("LevelController"),
                         ": weaponAndShieldCombines has no loadout with ADSActive true"));
    // With no loadout drawn, an empty sprite clears the picture left by an earlier draw.
    if (Image* img = DefaultWeaponSprite.get())
        img->sprite = defaultWeaponAndShieldCombine
                          ? LoadoutPicture(defaultWeaponAndShieldCombine->sprite)
                          : Sprite{};
    if (Image* img = WeaponADSSprite.get())
        img->sprite = ADSWeaponAndShieldCombine ? LoadoutPicture(ADSWeaponAndShieldCombine->sprite)
                                                : Sprite{};
}

// Null still goes through the full posing set-up with everything set to None, so an unarmed rider
// can be posed and sent to fight; only the name is left out.
void UIGamePlay::Apply(const WeaponAndShieldCombine* combine) {
    if (!combine) {
        AllWeaponButton(WeaponList::None, WeaponList::None, ShieldList::None, ShieldList::None);
        return;
    }
    AllWeaponButton(combine->CombineFirstWeapon, combine->CombineSeconWeapon,
                    combine->CombineFirstShield, combine->CombineSecondShield);
    ShowLoadoutName(combine->WeaponAndShieldCombineName);
    // For a first loadout the call above has just started the camera wait, so Update shows the
    // hint later. With no wait running it is due now.
    if (!waitingForCamera()) ShowPoseHintOnce();
}

// Common path of every loadout, first or changed: arms the rider, opens posing if it is not open
// yet, shows the fight button and turns the camera to the posing view.
void UIGamePlay::AllWeaponButton(WeaponList weaponList1, WeaponList weaponList2,
                                 ShieldList shieldList1, ShieldList shieldList2) {
    SetWeaponButtons(false);
    if (VibrationsController::Instance) VibrationsController::Instance->SetVibration_Selection();
    GameManager* gm = GameManager::Instance;
    PlayerController* pc = gm ? gm->player() : nullptr;
    if (pc) pc->SetMyCharacterWeaponsAndShields(weaponList1, weaponList2, shieldList1, shieldList2);
    CharacterIKController* rig = pc ? pc->characterIKController.get() : nullptr;
    // The first loadout of a duel brings the posing view: its handles wait for the camera.
    // A loadout changed while posing keeps them as they are.
    if (rig && !rig->rigsCanMove()) {
        rig->AllowPosing();
        rig->SetHandlesReady(false);
        // Set before the camera is told to move, but within the same call, so Update cannot see
        // the wait without the new camera.
        posingWaitLeft_ = kCameraSettleLimit;
    }
    SetActivated(fightButton, true);
    if (gm) {
        gm->SetCamera(CameraID::RigEdit);
        gm->AICameraRender(true);
    }
    if (rig) {
        // Half a second stands in when there is no value controller.
        float time = AppValueController::Instance
                         ? AppValueController::Instance->CharacterRigLerpTime
                         : 0.5f;
        rig->SetEffectorsWeightToOne(rig->bipedIK.get(), rig->headEffector.get(), time);
    }
}

void UIGamePlay::SetDefaultWeaponButton() {
    // A press before the draw has nothing to apply.
    if (defaultWeaponAndShieldCombine) Apply(defaultWeaponAndShieldCombine);
}

void UIGamePlay::SetWeaponADSButton() {
    // Applied as it is: the rewarded videos are offered by the result screens only.
    if (ADSWeaponAndShieldCombine) Apply(ADSWeaponAndShieldCombine);
}

void UIGamePlay::SetWeaponButtons(bool active) {
    SetActivated(DefaultWeaponButton, active);
    SetActivated(WeaponADSButton, active);
}

void UIGamePlay::SetFightButton() {
    Log::Info("FIGHT");
    if (VibrationsController::Instance) VibrationsController::Instance->SetVibration_Medium();
    posingWaitLeft_ = 0;  // the charge begins: no posing comes after it
    // Done here because the wait was just cleared, so Update will no longer release handles still
    // held back.
    if (CharacterIKController* rig = PlayerRig()) rig->SetHandlesReady(true);
    for (const Ref<SceneObject>& marker : spritesForBones) SetActivated(marker, false);
    SetActivated(fightButton, false);
    SetActivated(poseHint_, false);
    GameManager* gm = GameManager::Instance;
    // Without a game manager the posing controls are already hidden, but no charge starts.
    if (!gm) return;
    gm->AICameraRender(false);
    StartRoutine(gm->LevelStart(), "GameManager.LevelStart");
}

void UIGamePlay::OpenUIPopUpSettings() {
    // Disabled before the request, so a second tap cannot ask for another popup.
    // RestoreSettingButton turns it back on if no popup comes of it.
    if (Button* b = SettingButton.get()) b->interactable = false;
    ScreenRequests::Current().UIPopupCreatePrefabs(
        static_cast<int>(UIPrefabNames::UIPopupSettings));
}

void UIGamePlay::RegisterButtonHandlers() {
    // Builds a handler that finds the screen among the pressed object's parents and calls the
    // method on it, returning false when there is none. The method pointer is captured by value
    // because the handler outlives this call.
    auto on = [](void (UIGamePlay::*method)()) {
        return [method](SceneObject& target, const std::string&) {
            UIGamePlay* screen = target.FindInParents<UIGamePlay>();
            if (!screen) return false;
            (screen->*method)();
            return true;
        };
    };
    UiEvent::RegisterHandler("SetFightButton", on(&UIGamePlay::SetFightButton));
    UiEvent::RegisterHandler("SetDefaultWeaponButton", on(&UIGamePlay::SetDefaultWeaponButton));
    UiEvent::RegisterHandler("SetWeaponADSButton", on(&UIGamePlay::SetWeaponADSButton));
    UiEvent::RegisterHandler("OpenUIPopUpSettings", on(&UIGamePlay::OpenUIPopUpSettings));
}

}  // namespace riderduel
