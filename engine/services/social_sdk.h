#pragma once
// The local stand-in of the social network's SDK: initialisation with two callbacks that
// completes on a later frame, the application's activation report (logged, counted and sent to
// analytics as a "social" event), and an overlay of its own that covers the game. While the
// overlay is up the SDK tells the game it is hidden (hide-game callback with false) and shown
// again when it closes (true). F9 opens and closes the overlay (a debug key); so does its
// close button. Callbacks run on the main thread.
#include <functional>
#include <string>

#include "engine/core/engine.h"
#include "engine/services/recent.h"

namespace rd {

class SocialSdk {
public:
    using InitComplete = std::function<void()>;
    using HideGame = std::function<void(bool isGameShown)>;

    static SocialSdk& Get();

    bool IsInitialized() const { return state_ == State::Ready; }
    // Completes `initFrames` frames later (then calls `onInit`). While initialising or after,
    // a second call only records itself.
    void Init(InitComplete onInit, HideGame onHideGame);
    void ActivateApp();
    int activations() const { return activations_; }

    // The SDK's own interface over the game.
    void SetOverlay(bool open);
    bool overlayOpen() const { return overlay_.get() != nullptr; }

    // Frames from Init to its completion; a failing initialisation completes uninitialised.
    int initFrames = 2;
    bool failInit = false;

    void Tick();
    const Recent<std::string>& calls() const { return calls_; }
    void Reset();

private:
    enum class State { Off, Initialising, Ready };
    State state_ = State::Off;
    int framesLeft_ = 0;
    int activations_ = 0;
    InitComplete onInit_;
    HideGame onHideGame_;
    Ref<SceneObject> overlay_, driver_;
    Recent<std::string> calls_;
};

// Runs the SDK stand-in every frame and listens for its debug key.
class SocialSdkDriver : public Component {
public:
    void Update() override;
};

}  // namespace rd
