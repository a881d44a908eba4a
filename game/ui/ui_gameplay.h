#pragma once
// The gameplay screen: level number and coins, the opponent's presentation, one ordinary and one
// advertising loadout drawn at random (the ordinary one applied at once), the handle markers over
// the rig handles, the fight button and the settings button.
//
// States: presenting the opponent -> posing (fight button and markers shown) -> charging (only
// the settings button). The loadout buttons are hidden once the opponent has been presented.
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/catalogue/level_records.h"
#include "game/ui/handle_markers.h"

namespace riderduel {

class UIGamePlay : public rd::Component {
public:
    rd::Ref<rd::Button> SettingButton;
    rd::Ref<rd::Text> LevelText;
    rd::Ref<rd::Text> CoinText;
    rd::Ref<rd::SceneObject> CoinTransform;
    // One marker per draggable handle, in the order of the rig's `targetObjects`.
    std::vector<rd::Ref<rd::SceneObject>> spritesForBones;
    rd::Ref<rd::SceneObject> DefaultWeaponButton;
    rd::Ref<rd::SceneObject> WeaponADSButton;
    rd::Ref<rd::SceneObject> fightButton;
    rd::Ref<rd::Image> DefaultWeaponSprite;
    rd::Ref<rd::Image> WeaponADSSprite;
    // The two loadouts drawn for this duel and the two groups they were drawn from: records of
    // the catalogue (`LevelController::weaponAndShieldCombines`), never copies. Null until drawn.
    const WeaponAndShieldCombine* defaultWeaponAndShieldCombine = nullptr;
    const WeaponAndShieldCombine* ADSWeaponAndShieldCombine = nullptr;
    std::vector<const WeaponAndShieldCombine*> weaponAndShieldCombinesDefault;
    std::vector<const WeaponAndShieldCombine*> weaponAndShieldCombinesADS;

    template <class V>
    void fields(V& v) {
        v("SettingButton", SettingButton);
        v("LevelText", LevelText);
        v("CoinText", CoinText);
        v("CoinTransform", CoinTransform);
        v("spritesForBones", spritesForBones);
        v("DefaultWeaponButton", DefaultWeaponButton);
        v("WeaponADSButton", WeaponADSButton);
        v("fightButton", fightButton);
        v("DefaultWeaponSprite", DefaultWeaponSprite);
        v("WeaponADSSprite", WeaponADSSprite);
    }

    void OnWake() override;
    void OnEnabled() override;
    void Update() override;

    void UIUpdate();
    rd::Routine ShowAIPlayerFirst();
    void SetRandomSelectWeapons();
    void AllWeaponButton(WeaponList weaponList1, WeaponList weaponList2, ShieldList shieldList1,
                         ShieldList shieldList2);
    void SetDefaultWeaponButton();
    void SetWeaponADSButton();
    void SetWeaponButtons(bool active);
    void SetFightButton();
    void OpenUIPopUpSettings();

    // Wires the layout's button calls ("SetFightButton", ...) to this screen. Once per run.
    static void RegisterButtonHandlers();

    // Shown once, over the first posing a player ever sees; the stored key remembers it.
    static constexpr const char* kPoseHint = "drag a handle to pose, then FIGHT";
    static constexpr const char* kPoseHintKey = "PoseHintShown";
    // Real seconds the applied loadout's name stays on screen.
    static constexpr float kLoadoutNameSeconds = 2.5f;
    // The handles show, and take a finger, once the camera has come to rest on the posing view
    // (a drag begun while it pans slides off the finger). Game seconds after the loadout is
    // applied at the latest, should the camera never quite settle.
    static constexpr float kCameraSettleLimit = 3.0f;
    static constexpr const char* kPosingReadyLog = "posing: the handles are ready";
    // Whether the handles wait for the camera.
    bool waitingForCamera() const { return posingWaitLeft_ > 0; }

    const HandleMarkers& handleMarkers() const { return markers_; }
    rd::SceneObject* poseHint() const { return poseHint_.get(); }
    rd::SceneObject* loadoutName() const { return loadoutName_.get(); }

private:
    void PlaceMarkers();
    void RestoreSettingButton();
    void Apply(const WeaponAndShieldCombine* combine);
    void ShowPoseHintOnce();
    void ShowLoadoutName(const std::string& name);
    rd::SceneObject* Banner(const char* name, const std::string& text, float y, int fontSize);
    HandleMarkers markers_;
    rd::Ref<rd::SceneObject> poseHint_;
    rd::Ref<rd::SceneObject> loadoutName_;
    float loadoutNameLeft_ = 0;
    float posingWaitLeft_ = 0;  // game seconds; > 0 while posing waits for the camera
};

// A picture for a loadout button from its asset path (cached); an empty sprite for "" or an
// unreadable picture (logged with the path).
rd::Sprite LoadoutPicture(const std::string& assetPath);

}  // namespace riderduel
