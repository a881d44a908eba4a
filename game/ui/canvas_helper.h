#pragma once
// Keeps a screen layout's interactive part inside the device's safe area (no notch, rounded
// corner or system bar). A layout puts it on its top-level canvas object, with a direct child
// named "SafeArea" (zero offsets) holding everything that must stay visible; the adapter sets
// that child's anchors to cover exactly Screen::safeArea.
//
// All live adapters share one watcher, the first registered one that is active and enabled (an
// adapter on a hidden object gets no frames, so it cannot watch): it checks every frame for a new
// safe area (every adapter is re-fitted), a new resolution or (on a mobile platform) a new
// orientation (the shared notification is raised). An adapter that becomes active again re-fits
// itself, in case the safe area changed while it was hidden.
#include <functional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"

namespace riderduel {

enum class ScreenOrientation { Portrait = 0, Landscape = 1 };

class CanvasHelper : public rd::Component {
public:
    // The live adapters, in the order they woke.
    static inline std::vector<CanvasHelper*> helpers;
    // Raised after an orientation or resolution change.
    static inline std::vector<std::function<void()>> OnResolutionOrOrientationChanged;
    static inline bool screenChangeVarsInitialized = false;
    static inline ScreenOrientation lastOrientation = ScreenOrientation::Portrait;
    static inline rd::Vec2 lastResolution{};
    static inline rd::Rect lastSafeArea{};
    // Whether orientation changes count (a phone or tablet); the desktop's do not.
    static inline bool isMobilePlatform = false;

    rd::Ref<rd::Canvas> canvas;
    rd::Ref<rd::UiRect> rectTransform;
    rd::Ref<rd::UiRect> safeAreaTransform;

    void OnWake() override;
    void OnEnabled() override;
    void Update() override;
    void OnDestroy() override;

    void ApplySafeArea();
    static void OrientationChanged();
    static void ResolutionChanged();
    static void SafeAreaChanged();

    // The adapter that watches this frame: the first registered that gets frames, or none.
    static CanvasHelper* Watcher();
    static ScreenOrientation CurrentOrientation();
    // Forgets the class-wide watch values (a fresh run, or a test).
    static void ResetWatch();
};

}  // namespace riderduel
