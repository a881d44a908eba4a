/*
 * Fits each canvas's "SafeArea" child to the usable part of the screen and tells listeners when
 * the resolution or orientation changes. Helpers register on waking and leave the list when
 * destroyed. Each frame the first active one compares the screen with the last recorded state, so
 * a change is handled once however many canvases exist.
 */
#include "game/ui/canvas_helper.h"

#include <algorithm>

namespace riderduel {

using namespace rd;

namespace {
Vec2 ScreenSize() {
    return {static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
}
void Raise() {
    // A copy: a listener may attach or detach others.
    auto listeners = CanvasHelper::OnResolutionOrOrientationChanged;
    for (auto& listener : listeners)
        if (listener) listener();
}
}  // namespace

ScreenOrientation CanvasHelper::CurrentOrientation() {
    // A square screen counts as portrait.
    return Screen::width > Screen::height ? ScreenOrientation::Landscape
                                          : ScreenOrientation::Portrait;
}

// Clears the listeners too; the next helper to wake records a new baseline.
void CanvasHelper::ResetWatch() {
    screenChangeVarsInitialized = false;
    OnResolutionOrOrientationChanged.clear();
}

void CanvasHelper::OnWake() {
    if (std::find(helpers.begin(), helpers.end(), this) == helpers.end()) helpers.push_back(this);
    canvas = GetComponent<Canvas>();
    rectTransform = GetComponent<UiRect>();
    safeAreaTransform = Ref<UiRect>();
    if (Transform* child = transform()->Find("SafeArea")) {
        // Only a direct child is accepted.
        if (child->parent() == transform())
            safeAreaTransform = child->sceneObject()->GetComponent<UiRect>();
    }
    // Later helpers keep the first one's baseline, so a change not yet handled is still noticed.
    if (!screenChangeVarsInitialized) {
        lastOrientation = CurrentOrientation();
        lastResolution = ScreenSize();
        lastSafeArea = Screen::safeArea;
        screenChangeVarsInitialized = true;
    }
    ApplySafeArea();
}

void CanvasHelper::OnEnabled() {
    ApplySafeArea();
}

// When the first helper is disabled, the next active one in waking order takes over.
CanvasHelper* CanvasHelper::Watcher() {
    for (CanvasHelper* h : helpers)
        if (h->isActiveAndEnabled()) return h;
    return nullptr;
}

void CanvasHelper::OnDestroy() {
    auto it = std::find(helpers.begin(), helpers.end(), this);
    if (it != helpers.end()) helpers.erase(it);
}

void CanvasHelper::ApplySafeArea() {
    UiRect* area = safeAreaTransform.get();
    if (!area) return;
    const Rect s = Screen::safeArea;
    const Canvas* c = canvas.get();
    const Rect p =
        c ? c->pixelRect()
          : Rect{0, 0, static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
    // An empty canvas would mean dividing by zero below; the anchors stay as they were.
    if (p.width <= 0 || p.height <= 0) return;
    // Anchors are fractions of the canvas: on a height of 2000, a safe area starting at 100 and
    // 1800 high gives 0.05 and 0.95.
    area->anchorMin = {s.x / p.width, s.y / p.height};
    area->anchorMax = {(s.x + s.width) / p.width, (s.y + s.height) / p.height};
}

void CanvasHelper::Update() {
    if (Watcher() != this) return;
    if (isMobilePlatform && CurrentOrientation() != lastOrientation) OrientationChanged();
    if (!(Screen::safeArea == lastSafeArea)) SafeAreaChanged();
    Vec2 size = ScreenSize();
    if (size.x != lastResolution.x || size.y != lastResolution.y) ResolutionChanged();
}

void CanvasHelper::OrientationChanged() {
    lastOrientation = CurrentOrientation();
    // Recording the size here as well keeps `Update` from raising a second time for the same
    // rotation.
    lastResolution = ScreenSize();
    Raise();
}

void CanvasHelper::ResolutionChanged() {
    lastResolution = ScreenSize();
    Raise();
}

void CanvasHelper::SafeAreaChanged() {
    lastSafeArea = Screen::safeArea;
    auto all = helpers;
    for (CanvasHelper* h : all) h->ApplySafeArea();
}

}  // namespace riderduel
