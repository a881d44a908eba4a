#pragma once
// The one long-lived component through which every full screen and popup is shown and removed.
//
// It owns three holders in its canvas: the screen holder (the current full screen), the popup
// holder (the current popup, drawn on top) and an inactive temporary holder where a new screen
// or popup waits while the outgoing one plays its outro. Layouts are loaded asynchronously from
// `UIResourcesFolderName` + "/" + a row's `UIResourcesName`, so the old screen stays up and frames
// keep coming while the new one loads.
//
// A request while a transition of the same kind runs is dropped, not queued: the flag
// (`UIAnimationActive` for screens, `UIPopupAnimationActive` for popups) is set by the request and
// cleared only by the transition, in the frame of its swap. Outro waits are game time, so slow
// motion stretches them. A layout that cannot be loaded is logged and skipped; its transition
// still ends and clears the flag. Every transition asks for the click sound once.
//
// States of one kind: idle -> loading (old screen shown) -> outro -> swap (flag cleared) -> idle
// one frame later.
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/resolution_scaler.h"
#include "game/shared/ui_prefab_names.h"
#include "game/ui/gui_controller.h"

namespace riderduel {

// One row of the screen table.
struct UIPrefabs {
    std::string name;  // a label for the designers; not read
    riderduel::UIPrefabNames UIPrefabNames = riderduel::UIPrefabNames::None;
    std::string prefab;           // template asset path, used only by CreateAllUI ("" for none)
    std::string UIResourcesName;  // the layout's file name inside the layout folder

    template <class V>
    void fields(V& v) {
        v("name", name);
        v("UIPrefabNames", UIPrefabNames);
        v("prefab", prefab);
        v("UIResourcesName", UIResourcesName);
    }
};

class UIManager : public rd::Component {
public:
    static inline UIManager* Instance = nullptr;

    std::vector<UIPrefabs> UIPrefab;
    rd::Ref<rd::Transform> UIPrefabCreateTransform;
    rd::Ref<rd::Transform> UIPopupPrefabCreateTransform;
    rd::Ref<rd::Transform> UITempTransform;
    rd::Ref<rd::ResolutionScaler> canvasScaler;
    GUIController gUIController;
    bool UIAnimationActive = false;
    bool UIPopupAnimationActive = false;
    int InputFieldCharacterMaxLimit = 30;  // characters; nothing reads it
    std::string UIResourcesFolderName = "UIPrefabs";

    template <class V>
    void fields(V& v) {
        v("UIPrefab", UIPrefab);
        v("UIPrefabCreateTransform", UIPrefabCreateTransform);
        v("UIPopupPrefabCreateTransform", UIPopupPrefabCreateTransform);
        v("UITempTransform", UITempTransform);
        v("canvasScaler", canvasScaler);
        v("gUIController", gUIController);
        v("UIAnimationActive", UIAnimationActive);
        v("UIPopupAnimationActive", UIPopupAnimationActive);
        v("InputFieldCharacterMaxLimit", InputFieldCharacterMaxLimit);
        v("UIResourcesFolderName", UIResourcesFolderName);
    }

    void OnWake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Requests: return at once; the transition runs as a routine on this component.
    void UICreatePrefabs(int index);
    void UIPopupCreatePrefabs(int index);
    rd::Routine UICreatePrefabsAnimation(int index);
    rd::Routine UIPopupCreatePrefabsAnimation(int index);

    // Plays the outro of every screen in the screen holder; ends when the longest has finished.
    // Removes nothing (a transition's swap does).
    rd::Routine UIDestroyPrefabTransformAnimation();
    // The same for popups, which it then destroys.
    rd::Routine UIPopupDestroyPrefabTransformAnimation();
    // Remove at once, without an outro; neither touches the transition flags.
    void UIPopupDestroyPrefabTransform();
    void UIDestroyPrefabTransform();

    // Creates an inactive instance of every row's `prefab` (an empty object for rows without).
    rd::Routine CreateAllUI();
    // Plays the click sound; no popup is created (always null).
    rd::SceneObject* PopupConfirmCreate();
    // Scales the canvas by height on every device.
    void CheckTabletMode();
    // Colours `ImageList` from the palette rows for `colorPalette` (the last matching row wins).
    void SetColorPalette(ColorPalette colorPalette,
                         const std::vector<rd::Ref<rd::Image>>& ImageList);

    // The palette colour (white when the table has no row for it).
    rd::Color PaletteColor(ColorPalette palette) const { return gUIController.Get(palette); }
    // The current full screen (the active child of the screen holder), or null.
    rd::SceneObject* CurrentScreen() const;
    rd::SceneObject* CurrentPopup() const;
    // Click sounds asked for since this manager woke.
    int clickSounds = 0;
    // The longest frame (real seconds) seen while a transition ran, since the last swap; the
    // swap's log line reports it ("screen shown: UIMainMenu (longest frame 9.1 ms)").
    float longestTransitionFrame = 0;

private:
    rd::Routine Transition(int index, bool popup);
    float PlayOutros(rd::Transform* holder);
    void DestroyChildren(rd::Transform* holder);
    void PlayClick();
};

}  // namespace riderduel
