#pragma once
// What the riders read from and ask of the rest of the game: the shared constants of
// `AppValueController`, the level catalogue, the match flow and the haptics. One seam, so that
// the rider components stay readable and a missing manager (a rider shown on its own, a test of
// one part) falls back to the documented defaults instead of failing.
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace riderduel {

struct CharacterSettings;
struct Weapons;
struct Shields;

namespace links {

// AppValueController values, or their defaults when it does not exist.
std::string WeaponsFolder();  // "WeaponPrefabs"
std::string ShieldsFolder();  // "ShieldPrefabs"
float RigLerpTime();          // seconds, 0.5
float RigLerpTimeSlow();      // seconds, 0.2
float ChargeSeconds();        // seconds, 7
float SlowTimeValue();        // time scale, 0.5
std::string TagPlayer();      // "Player"
std::string TagEnemy();       // "Enemy"
std::string TagWeapon();      // "Weapon"
std::string LayerEnemy();     // "Enemy"
std::string AnimRun();        // "Run"
std::string AnimHorseRun();   // "Run"

// The level catalogue: empty tables and no settings without a LevelController.
const std::vector<Weapons>& WeaponTable();
const std::vector<Shields>& ShieldTable();
CharacterSettings* PlayerSettings();
CharacterSettings* OpponentSettings();

// The match flow. Without a GameManager combat never counts and nothing is started.
bool GameStart();
void ClearGameStart();
// A rider has been struck at world `contact` and will finish the duel after its burst: no draw
// may claim it, and the camera moves onto the contact.
void CountStrike(rd::Vec3 contact);
// For the outcome line: the first strike (by the player's item or the opponent's, its template
// name) and the first meeting of the two riders' items. Later ones are not kept.
void NoteStrike(bool byPlayer, const std::string& item);
void NoteClash(const std::string& playerItem, const std::string& opponentItem);
// World x of the meeting points; `fallback` when the match flow has none.
float PlayerMeetX(float fallback);
float OpponentMeetX(float fallback);
// A new, active instance of the match flow's blast template, or null.
rd::SceneObject* SpawnBlast();
// Starts the match flow's LevelFinish(isWin) under `owner`.
void StartLevelFinish(rd::Component& owner, bool isWin);
void SetSlowTime(float slowTime);
void SetNormalTime();

// Haptic cues; nothing without a VibrationsController.
void VibrateSoft();
void VibrateRigid();

}  // namespace links
}  // namespace riderduel
