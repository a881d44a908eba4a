#pragma once
// Starts the social network's SDK when the application comes up and reports the application's
// activation to it; stops the game's clock while the SDK covers the game with its own interface
// (time scale 0) and gives back the time scale that was in force when the game is shown again
// (slow motion stays slow motion). The SDK is the local stand-in (rd::SocialSdk). Nothing else in
// the game calls it.
#include "engine/core/engine.h"

namespace riderduel {

class FacebookManager : public rd::Component {
public:
    static inline FacebookManager* Instance = nullptr;

    template <class V>
    void fields(V&) {}

    void OnWake() override;
    void OnDestroy() override;

    void FacebookActiveted();
    void InitCallback();
    void OnHideGame(bool isGameShown);

private:
    bool gameHidden_ = false;
    float timeScaleBeforeHide_ = 1;
};

}  // namespace riderduel
