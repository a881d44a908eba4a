/*
 * Free functions through which rider code reaches the match, the level catalogue, the app values
 * and vibration. They look up the current singleton at call time and keep no pointer to it, so
 * they can be called while a controller is absent: queries then give defaults, empty tables, null,
 * false or the caller's fallback, and actions do nothing. During a duel the riders report contacts
 * here, and the results are kept in GameManager.
 */
#include "game/riders/rider_links.h"

#include "engine/data/assets.h"
#include "engine/data/template.h"
#include "game/match/game_manager.h"
#include "game/match/level_controller.h"
#include "game/riders/fx_effect.h"
#include "game/services/vibrations_controller.h"
#include "game/shared/app_value_controller.h"

namespace riderduel::links {

namespace {
// The values a rider uses; without an AppValueController, the component's own defaults.
const AppValueController& Values() {
    return AppValueController::InstanceOrDefaults();
}
}  // namespace

std::string WeaponsFolder() {
    return Values().WeaponsResourcesName;
}
std::string ShieldsFolder() {
    return Values().ShieldResourcesName;
}
float RigLerpTime() {
    return Values().CharacterRigLerpTime;
}
float RigLerpTimeSlow() {
    return Values().CharacterRigLerpTimeSlow;
}
float ChargeSeconds() {
    return Values().CharacterDurationForBattle;
}
float SlowTimeValue() {
    return Values().BattleSlowTimeValue;
}
std::string TagPlayer() {
    return Values().TagPlayer;
}
std::string TagEnemy() {
    return Values().TagEnemy;
}
std::string TagWeapon() {
    return Values().TagWeapon;
}
std::string LayerEnemy() {
    return Values().LayerEnemy;
}
std::string AnimRun() {
    return Values().AnimPlayerRun;
}
std::string AnimHorseRun() {
    return Values().AnimPlayerHorseRun;
}

const std::vector<Weapons>& WeaponTable() {
    // Static because the function returns a reference: the empty table has to outlive the call.
    static const std::vector<Weapons> none;
    return LevelController::Instance ? LevelController::Instance->weapons : none;
}

const std::vector<Shields>& ShieldTable() {
    static const std::vector<Shields> none;
    return LevelController::Instance ? LevelController::Instance->shields : none;
}

CharacterSettings* PlayerSettings() {
    LevelController* lc = LevelController::Instance;
    // Points into the level that is current at the call. After LevelController::NextLevel, ask
    // again, or the settings may be those of the previous level.
    return lc && lc->CurrentLevel ? &lc->CurrentLevel->MyCharacterSettings : nullptr;
}

CharacterSettings* OpponentSettings() {
    LevelController* lc = LevelController::Instance;
    // The pointer that ResolveOpponent stored, leading into LevelController::AICharacterSettings.
    // Levels with the same index share one entry, so a change made through it shows in all of
    // them.
    return lc && lc->CurrentLevel ? lc->CurrentLevel->AICharacterSettings : nullptr;
}

bool GameStart() {
    return GameManager::Instance && GameManager::Instance->GAMESTART;
}

void ClearGameStart() {
    if (GameManager::Instance) GameManager::Instance->GAMESTART = false;
}

void CountStrike(rd::Vec3 contact) {
    GameManager* gm = GameManager::Instance;
    if (!gm) return;
    // Unlike the two Note functions below, this has no first-call guard: a further call moves the
    // focus to the new contact.
    gm->strikeCounted = true;
    gm->FocusOnContact(contact);
}

void NoteStrike(bool byPlayer, const std::string& item) {
    GameManager* gm = GameManager::Instance;
    // The first strike of the duel stands: once struck() holds, later reports are dropped and
    // cannot change who struck or with what.
    if (!gm || gm->duelContacts.struck()) return;
    // An item without a name is noted as "?", so strikingItem is never empty after a strike was
    // noted.
    gm->duelContacts.strikingItem = item.empty() ? "?" : item;
    gm->duelContacts.struckByPlayer = byPlayer;
}

void NoteClash(const std::string& playerItem, const std::string& opponentItem) {
    GameManager* gm = GameManager::Instance;
    if (!gm || gm->duelContacts.clashed()) return;
    // Only the player's item gets the "?" in place of an empty name; the opponent's is stored as
    // it comes.
    gm->duelContacts.playerClashItem = playerItem.empty() ? "?" : playerItem;
    gm->duelContacts.opponentClashItem = opponentItem;
}

float PlayerMeetX(float fallback) {
    GameManager* gm = GameManager::Instance;
    // Both the manager and its meeting point may be absent; either case ends in the caller's
    // fallback.
    rd::Transform* meet = gm ? gm->CharacterMeetPosition.get() : nullptr;
    return meet ? meet->position().x : fallback;
}

float OpponentMeetX(float fallback) {
    GameManager* gm = GameManager::Instance;
    rd::Transform* meet = gm ? gm->AICharacterMeetPosition.get() : nullptr;
    return meet ? meet->position().x : fallback;
}

rd::SceneObject* SpawnBlast() {
    GameManager* gm = GameManager::Instance;
    // An empty BlastEffect means no blast is wanted and passes silently; a name that does not lead
    // to a template is an error.
    if (!gm || gm->BlastEffect.empty()) return nullptr;
    std::shared_ptr<const rd::Asset> asset = rd::Assets::Load(gm->BlastEffect);
    // An asset that fails to load and one that is not a template both give null here and share the
    // error below.
    const rd::Template* t = asset ? asset->AsTemplate() : nullptr;
    if (!t) {
        rd::Log::Error(rd::Str("GameManager.BlastEffect '", gm->BlastEffect,
                               "' is not a template: the rider bursts without shards"));
        return nullptr;
    }
    rd::SceneObject* blast = rd::CreateInstance(*t);
    blast->SetActivated(true);
    // The effect borrows the ShardPool that sits on the GameManager's object; a blast without an
    // FXEffect is still returned.
    if (FXEffect* fx = blast->FindInChildren<FXEffect>(true))
        fx->pool = gm->GetComponent<ShardPool>();
    // Destruction is already scheduled when the caller gets the pointer, so it must not be used
    // beyond kBlastLifetime.
    rd::Destroy(blast, FXEffect::kBlastLifetime);
    return blast;
}

void StartLevelFinish(rd::Component& owner, bool isWin) {
    // The routine belongs to GameManager but is started on `owner`, so it is the owner's
    // StartRoutine that runs it.
    if (GameManager* gm = GameManager::Instance)
        owner.StartRoutine(gm->LevelFinish(isWin), "GameManager.LevelFinish");
}

void SetSlowTime(float slowTime) {
    if (GameManager* gm = GameManager::Instance) gm->SetSlowTime(slowTime);
}

void SetNormalTime() {
    if (GameManager* gm = GameManager::Instance) gm->SetNormalTime();
}

// A replayed duel was felt once already.
static bool Replaying() {
    // Without a GameManager this is false, so vibrations still go through.
    return GameManager::Instance && GameManager::Instance->replayDuel;
}

void VibrateSoft() {
    if (Replaying()) return;
    if (VibrationsController* v = VibrationsController::Instance) v->SetVibration_Soft();
}

void VibrateRigid() {
    if (Replaying()) return;
    if (VibrationsController* v = VibrationsController::Instance) v->SetVibration_Rigid();
}

}  // namespace riderduel::links
