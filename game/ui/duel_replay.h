#pragma once
// The last duel fought once more, behind the result screen that offered it: the match flow
// builds both riders again for the level that was fought, the player's loadout and the eight
// handles of the rig are put back as they stood when the fight button was pressed, the shared
// random source is set to its state at that moment, and the charge starts as the fight button
// starts it. With the same frame step the duel runs as it did: the same clash in slow motion,
// the same outcome. The camera orbits the meeting point meanwhile (drag, wheel, idle turn).
//
// A replay changes nothing the player keeps: no coins, no progress, no stored value, no
// analytics or haptics (the match flow's replay flag), and the result screen is only hidden, its
// timers held. BACK, or the duel's end, brings the screen back as it was; the random source,
// the level selected and the camera are restored.
//
// The component is the root of the "UIPrefabs/UIReplay" overlay and lives as long as the replay.
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/ui/text.h"

namespace riderduel {

class GameManager;
class CameraRotate;
struct Level;

class DuelReplay : public rd::Component {
public:
    static inline DuelReplay* Instance = nullptr;

    rd::Ref<rd::Text> OutcomeText;  // the replayed duel's words once it has ended

    template <class V>
    void fields(V& v) {
        v("OutcomeText", OutcomeText);
    }

    void OnWake() override;
    void OnDestroy() override;

    // Whether the match flow holds a duel that can be replayed now.
    static bool Available();
    // Starts a replay of the last duel behind `resultScreen` (the result screen's root). False,
    // with a log line, when there is nothing to replay or a replay runs already.
    static bool Open(rd::SceneObject& resultScreen);
    // True while a replay holds a result screen: its timers stand still.
    static bool HoldsResultScreen() { return Instance != nullptr; }

    // Ends the replay and brings the result screen back. Riders of a duel still under way are
    // removed (what they would do next must not reach the result screen).
    void Leave();
    bool ended() const { return ended_; }

    // Real seconds the replay's last frame stays before the result screen comes back.
    static constexpr float kEndPause = 1.0f;
    // Real seconds the riders' items may take to load before the replay gives up.
    static constexpr float kLoadSeconds = 15.0f;
    // Game seconds the rebuilt riders stand before the charge: the opponent's rig weights rise
    // over 0.5 s, as they had long risen when the fight button was pressed.
    static constexpr float kSettleSeconds = 1.0f;
    // The orbit's start: above and in front of the meeting point (metres).
    static constexpr float kOrbitHeight = 1.6f;
    static constexpr float kOrbitDistance = 8.0f;

    static void RegisterButtonHandlers();

private:
    rd::Routine Play();
    void Begin(rd::SceneObject& resultScreen);
    void StartOrbit();
    void Fight();
    void Restore();
    void ShowScreen();

    rd::Ref<rd::SceneObject> screen_;
    float screenAlpha_ = 1;
    bool screenRaycasts_ = true;
    bool screenInteractable_ = true;
    rd::Pcg32 randomBefore_;
    rd::Vec3 cameraPosition_;
    rd::Quat cameraRotation_;
    float timeScaleBefore_ = 1;
    Level* levelBefore_ = nullptr;  // the level selected before the replay
    rd::RoutineHandle setup_;
    int fightHook_ = 0;
    rd::Ref<CameraRotate> orbit_;
    rd::Ref<rd::SceneObject> meetPoint_;
    bool ended_ = false;
    bool restored_ = false;
};

}  // namespace riderduel
