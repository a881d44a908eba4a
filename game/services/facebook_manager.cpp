#include "game/services/facebook_manager.h"

#include "engine/services/social_sdk.h"

namespace riderduel {

using namespace rd;

void FacebookManager::OnWake() {
    if (Instance && Instance != this) {
        rd::Destroy(sceneObject());
    } else {
        Instance = this;
        KeepAcrossScenes(sceneObject());
    }
    // A second manager still reports the activation once before it goes.
    FacebookActiveted();
}

void FacebookManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void FacebookManager::FacebookActiveted() {
    SocialSdk& sdk = SocialSdk::Get();
    if (sdk.IsInitialized()) {
        sdk.ActivateApp();
        return;
    }
    // The callbacks outlive a manager that removes itself: they go through a handle.
    Ref<FacebookManager> self(this);
    sdk.Init(
        [self] {
            if (FacebookManager* m = self.get()) m->InitCallback();
        },
        [self](bool isGameShown) {
            if (FacebookManager* m = self.get()) m->OnHideGame(isGameShown);
        });
}

void FacebookManager::InitCallback() {
    if (SocialSdk::Get().IsInitialized())
        SocialSdk::Get().ActivateApp();
    else
        Log::Error("FACEBOOK DOES'T FacebookActiveted");
}

void FacebookManager::OnHideGame(bool isGameShown) {
    if (!isGameShown) {
        // A second hide report while hidden must not record the stopped clock as the one to
        // give back.
        if (!gameHidden_) timeScaleBeforeHide_ = Time::timeScale;
        gameHidden_ = true;
        Time::timeScale = 0;
        return;
    }
    if (gameHidden_) Time::timeScale = timeScaleBeforeHide_;
    gameHidden_ = false;
}

}  // namespace riderduel
