/*
 * Plays the part of a social network's SDK inside the game, as one shared object with a small
 * state machine. Init stores the game's callbacks and creates a driver object, whose Update calls
 * Tick each frame until initialisation succeeds or fails. Init has to come first: without it there
 * is no driver to count frames or read the debug key, and no callback to tell the game that the
 * overlay covers it. The main steps are also recorded in calls_.
 */
#include "engine/services/social_sdk.h"

#include "engine/input/input.h"
#include "engine/services/analytics.h"
#include "engine/ui/ui.h"

namespace rd {
namespace {

SceneObject* BuildOverlay() {
    World& w = World::Current();
    SceneObject* root = w.CreateObject("SocialOverlay");
    root->AddComponent<UiRect>();
    // Higher than the rewarded-video overlay's 1000, so this one lies on top when both are open.
    root->AddComponent<Canvas>()->sortingOrder = 1100;
    SceneObject* shade = w.CreateObject("Shade", root->transform());
    shade->AddComponent<UiRect>()->FillParent();
    shade->AddComponent<Image>()->color = {0, 0, 0, 0.55f};  // takes every press

    SceneObject* panel = w.CreateObject("Panel", root->transform());
    auto* rt = panel->AddComponent<UiRect>();
    rt->anchorMin = {0.08f, 0.3f};
    rt->anchorMax = {0.92f, 0.7f};
    rt->sizeDelta = {0, 0};
    panel->AddComponent<Image>()->color = {0.23f, 0.35f, 0.6f, 1};
    SceneObject* title = w.CreateObject("Title", panel->transform());
    auto* trt = title->AddComponent<UiRect>();
    trt->anchorMin = {0, 0.55f};
    trt->anchorMax = {1, 0.95f};
    trt->sizeDelta = {0, 0};
    auto* text = title->AddComponent<Text>();
    text->text = "Play with friends\nConnect to see their scores";
    text->fontSize = 40;
    text->alignment = TextAnchor::MiddleCenter;
    text->raycastTarget = false;

    SceneObject* close = w.CreateObject("Close", panel->transform());
    auto* crt = close->AddComponent<UiRect>();
    crt->anchorMin = {0.5f, 0.22f};
    crt->anchorMax = {0.5f, 0.22f};
    crt->sizeDelta = {360, 110};
    auto* bg = close->AddComponent<Image>();
    bg->color = {1, 1, 1, 1};
    auto* button = close->AddComponent<Button>();
    button->targetGraphic = bg;
    // Closing goes through SetOverlay, so the button gives the same record and game callback as
    // the debug key.
    button->onClick.AddListener([] { SocialSdk::Get().SetOverlay(false); });
    SceneObject* label = w.CreateObject("Label", close->transform());
    label->AddComponent<UiRect>()->FillParent();
    auto* lt = label->AddComponent<Text>();
    lt->text = "Not now";
    lt->fontSize = 40;
    lt->color = {0.23f, 0.35f, 0.6f, 1};
    lt->alignment = TextAnchor::MiddleCenter;
    lt->raycastTarget = false;
    KeepAcrossScenes(root);
    return root;
}

}  // namespace

SocialSdk& SocialSdk::Get() {
    static SocialSdk sdk;
    return sdk;
}

void SocialSdk::Init(InitComplete onInit, HideGame onHideGame) {
    calls_.push_back("Init");
    // Checked apart from the state: after a failed initialisation the state is Off again but the
    // driver remains, and a new Init must not add a second one.
    if (!driver_) {
        SceneObject* go = World::Current().CreateObject("SocialSdk");
        go->AddComponent<SocialSdkDriver>();
        KeepAcrossScenes(go);
        driver_ = go;
    }
    // While initialising or ready, the callbacks of this later call are dropped and the first ones
    // stay in force.
    if (state_ != State::Off) return;
    state_ = State::Initialising;
    framesLeft_ = initFrames;
    onInit_ = std::move(onInit);
    onHideGame_ = std::move(onHideGame);
}

void SocialSdk::ActivateApp() {
    calls_.push_back("ActivateApp");
    ++activations_;
    Log::Info(Str("social SDK: application activation reported (", activations_, ")"));
    AnalyticsEvent e;
    e.kind = "social";
    e.action = "ActivateApp";
    Analytics::Get().Send(std::move(e));
}

void SocialSdk::SetOverlay(bool open) {
    // Asking for the present state does nothing, so the game is told once per real change.
    if (open == overlayOpen()) return;
    calls_.push_back(open ? "OverlayOpened" : "OverlayClosed");
    if (open) {
        overlay_ = BuildOverlay();
    } else {
        Destroy(overlay_.get());
        // Cleared before the callback below, so overlayOpen() is already false when the game hears
        // of the closing.
        overlay_.reset();
    }
    if (onHideGame_) onHideGame_(!open);
}

void SocialSdk::Tick() {
    // The state is tested first, so frames are counted only while initialising. With initFrames =
    // 2 the first Tick leaves 1 and returns, and the second completes; 0 and 1 both complete on
    // the first.
    if (state_ != State::Initialising || --framesLeft_ > 0) return;
    state_ = failInit ? State::Off : State::Ready;
    calls_.push_back(failInit ? "InitFailed" : "InitComplete");
    // Also called after a failure, so the game must ask IsInitialized(). The local copy keeps the
    // function alive if it calls Reset or Init, which replace onInit_.
    if (InitComplete done = onInit_) done();
}

void SocialSdk::Reset() {
    // The objects go first, because the assignment below drops the references to them. It also
    // restores initFrames, failInit and the counters, and the game gets no callback for an overlay
    // closed this way.
    if (SceneObject* go = overlay_.get()) Destroy(go);
    if (SceneObject* go = driver_.get()) Destroy(go);
    *this = SocialSdk();
}

void SocialSdkDriver::Update() {
    SocialSdk& sdk = SocialSdk::Get();
    sdk.Tick();
    if (Input::GetKeyDown("f9")) sdk.SetOverlay(!sdk.overlayOpen());
}

}  // namespace rd
