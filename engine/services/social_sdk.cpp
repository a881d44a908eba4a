/*
 * Keeps one shared SDK object, whose initialisation is finished by a frame countdown in Tick and
 * whose overlay is built anew at each opening. The close button and F9 both go through SetOverlay,
 * so the game is told of a change in one place. Init creates the driver component that calls Tick
 * and reads the key.
 */
#include "engine/services/social_sdk.h"

#include "engine/input/input.h"
#include "engine/services/analytics.h"
#include "engine/ui/ui.h"

namespace rd {
namespace {

GameObject* BuildOverlay() {
    World& w = World::Current();
    GameObject* root = w.CreateGameObject("SocialOverlay");
    root->AddComponent<RectTransform>();
    // Over the rewarded video, whose canvas sorts at 1000.
    root->AddComponent<Canvas>()->sortingOrder = 1100;
    GameObject* shade = w.CreateGameObject("Shade", root->transform());
    shade->AddComponent<RectTransform>()->FillParent();
    shade->AddComponent<Image>()->color = {0, 0, 0, 0.55f};  // takes every press

    GameObject* panel = w.CreateGameObject("Panel", root->transform());
    auto* rt = panel->AddComponent<RectTransform>();
    rt->anchorMin = {0.08f, 0.3f};
    rt->anchorMax = {0.92f, 0.7f};
    rt->sizeDelta = {0, 0};
    panel->AddComponent<Image>()->color = {0.23f, 0.35f, 0.6f, 1};
    GameObject* title = w.CreateGameObject("Title", panel->transform());
    auto* trt = title->AddComponent<RectTransform>();
    trt->anchorMin = {0, 0.55f};
    trt->anchorMax = {1, 0.95f};
    trt->sizeDelta = {0, 0};
    auto* text = title->AddComponent<Text>();
    text->text = "Play with friends\nConnect to see their scores";
    text->fontSize = 40;
    text->alignment = TextAnchor::MiddleCenter;
    text->raycastTarget = false;

    GameObject* close = w.CreateGameObject("Close", panel->transform());
    auto* crt = close->AddComponent<RectTransform>();
    crt->anchorMin = {0.5f, 0.22f};
    crt->anchorMax = {0.5f, 0.22f};
    crt->sizeDelta = {360, 110};
    auto* bg = close->AddComponent<Image>();
    bg->color = {1, 1, 1, 1};
    auto* button = close->AddComponent<Button>();
    button->targetGraphic = bg;
    button->onClick.AddListener([] { SocialSdk::Get().SetOverlay(false); });
    GameObject* label = w.CreateGameObject("Label", close->transform());
    label->AddComponent<RectTransform>()->FillParent();
    auto* lt = label->AddComponent<Text>();
    lt->text = "Not now";
    lt->fontSize = 40;
    lt->color = {0.23f, 0.35f, 0.6f, 1};
    lt->alignment = TextAnchor::MiddleCenter;
    lt->raycastTarget = false;
    DontDestroyOnLoad(root);
    return root;
}

}  // namespace

SocialSdk& SocialSdk::Get() {
    static SocialSdk sdk;
    return sdk;
}

void SocialSdk::Init(InitComplete onInit, HideGame onHideGame) {
    calls_.push_back("Init");
    // Stands before the state check, so a later Init can replace a driver that is gone.
    if (!driver_) {
        GameObject* go = World::Current().CreateGameObject("SocialSdk");
        go->AddComponent<SocialSdkDriver>();
        DontDestroyOnLoad(go);
        driver_ = go;
    }
    // A call that stops here drops its callbacks and the first ones stay. After a failed
    // initialisation the state is Off again, so Init can be retried.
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
    if (open == overlayOpen()) return;
    calls_.push_back(open ? "OverlayOpened" : "OverlayClosed");
    if (open) {
        overlay_ = BuildOverlay();
    } else {
        Destroy(overlay_.get());
        // Makes overlayOpen() false before the callback below can ask, whenever Destroy takes
        // effect.
        overlay_.reset();
    }
    if (onHideGame_) onHideGame_(!open);
}

void SocialSdk::Tick() {
    // The count goes down only while initialising. With initFrames 2 the first Tick leaves 1 and
    // returns, the second reaches 0 and completes; 0 or less completes on the first Tick.
    if (state_ != State::Initialising || --framesLeft_ > 0) return;
    state_ = failInit ? State::Off : State::Ready;
    calls_.push_back(failInit ? "InitFailed" : "InitComplete");
    // Runs after a failure too, so the callback has to ask IsInitialized(). It runs from a copy
    // because it may call Reset, which replaces onInit_ while it is still executing.
    if (InitComplete done = onInit_) done();
}

void SocialSdk::Reset() {
    // The objects go first, as the assignment below drops the references to them. It also puts
    // initFrames and failInit back to their defaults.
    if (GameObject* go = overlay_.get()) Destroy(go);
    if (GameObject* go = driver_.get()) Destroy(go);
    *this = SocialSdk();
}

void SocialSdkDriver::Update() {
    SocialSdk& sdk = SocialSdk::Get();
    sdk.Tick();
    if (Input::GetKeyDown("f9")) sdk.SetOverlay(!sdk.overlayOpen());
}

}  // namespace rd
