/*
 * Swaps screens and popups: a request starts a routine that loads the new layout, plays the
 * outgoing outro and then moves the waiting instance into the visible holder. Both kinds run
 * through Transition and differ in holder, flag and outro routine, so one screen change and one
 * popup change can overlap. They share longestTransitionFrame, which a swap of either kind resets.
 * Holders are read again after each wait, since they can disappear meanwhile.
 */
#include "game/ui/ui_manager.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/time.h"
#include "engine/data/assets.h"
#include "engine/data/template.h"
#include "engine/ui/ui_animation.h"
#include "game/services/sound_hooks.h"
#include "game/shared/screen_requests.h"

namespace riderduel {

using namespace rd;

namespace {

// Screen requests of callers that go through the seam (the match flow) reach the live manager.
class ManagerScreenRequests final : public ScreenRequests {
public:
    void UICreatePrefabs(int index) override {
        // The number is recorded before the manager is looked up, so the list also holds requests
        // that found no manager or that the manager dropped.
        screens.push_back(index);
        if (UIManager* m = UIManager::Instance) m->UICreatePrefabs(index);
    }
    void UIPopupCreatePrefabs(int index) override {
        popups.push_back(index);
        if (UIManager* m = UIManager::Instance) m->UIPopupCreatePrefabs(index);
    }
};

// The children of a holder as handles: destroying or moving one does not disturb the walk.
std::vector<Ref<SceneObject>> ChildrenOf(Transform* holder) {
    std::vector<Ref<SceneObject>> out;
    if (!holder) return out;
    for (Transform* child : holder->children()) out.emplace_back(child->sceneObject());
    return out;
}

// Returns the last child that is active and not marked for destruction. The mark matters at a
// swap: the old screen can still be in the holder, active, when the new one joins it. An empty or
// missing holder gives null.
SceneObject* LiveActiveChild(Transform* holder) {
    if (!holder) return nullptr;
    SceneObject* found = nullptr;
    for (Transform* child : holder->children()) {
        SceneObject* go = child->sceneObject();
        if (!go->destroyRequested() && go->activated()) found = go;
    }
    return found;
}

}  // namespace

void UIManager::OnWake() {
    if (Instance && Instance != this) {
        // A second manager removes itself and returns before it can replace Instance or the
        // request seam.
        Destroy(sceneObject());
        return;
    }
    Instance = this;
    KeepAcrossScenes(sceneObject());
    ScreenRequests::Set(std::make_unique<ManagerScreenRequests>());
}

void UIManager::Start() {
    CheckTabletMode();
}

void UIManager::Update() {
    if (UIAnimationActive || UIPopupAnimationActive)
        longestTransitionFrame = std::max(longestTransitionFrame, Time::realDelta);
}

void UIManager::OnDestroy() {
    // A duplicate destroyed by OnWake also ends here; without this test it would unhook the
    // manager that is still in use.
    if (Instance != this) return;
    Instance = nullptr;
    ScreenRequests::Set(nullptr);
}

void UIManager::UICreatePrefabs(int index) {
    // The routine always waits before it can clear the flag, so setting it after the start is safe.
    if (!UIAnimationActive) StartRoutine(UICreatePrefabsAnimation(index), "UIManager.Screen");
    // For a dropped request the flag is already true, so this line changes nothing.
    UIAnimationActive = true;
}

void UIManager::UIPopupCreatePrefabs(int index) {
    // Only the popup flag is tested: a popup may open while a screen change is still running.
    if (!UIPopupAnimationActive)
        StartRoutine(UIPopupCreatePrefabsAnimation(index), "UIManager.Popup");
    UIPopupAnimationActive = true;
}

Routine UIManager::UICreatePrefabsAnimation(int index) {
    return Transition(index, false);
}

Routine UIManager::UIPopupCreatePrefabsAnimation(int index) {
    return Transition(index, true);
}

// If no row matches or no layout loads, `incoming` stays null and the outro plays all the same. A
// screen then stays in its holder, because only a successful swap destroys it, while a popup is
// gone, because its outro routine removes it. The flag is cleared on each of these paths.
Routine UIManager::Transition(int index, bool popup) {
    Ref<SceneObject> incoming;
    for (size_t i = 0; i < UIPrefab.size(); ++i) {
        if (static_cast<int>(UIPrefab[i].UIPrefabNames) != index) continue;
        const std::string path = UIResourcesFolderName + "/" + UIPrefab[i].UIResourcesName;
        std::shared_ptr<AssetRequest> request = Assets::LoadAsync(path);
        while (!request->isDone()) co_await NextFrame();
        const Template* layout = request->asset() ? request->asset()->AsTemplate() : nullptr;
        if (!layout) {
            Log::Error(Str("UIManager: layout \"", path, "\" for screen ", index,
                           " cannot be shown: ",
                           request->error().empty() ? "not a UI template" : request->error()));
            // The search goes on, so a later row with the same screen number can still supply the
            // layout.
            continue;
        }
        SceneObject* made = CreateInstance(*layout, UITempTransform.get());
        // The instance is switched off itself, not just hidden by its holder, so it stays off when
        // it is moved and appears only at the SetActivated(true) of the swap.
        made->SetActivated(false);
        // With several rows for one screen the last one is shown; the others would only wait in
        // the temporary holder for ever.
        if (SceneObject* superseded = incoming.get()) Destroy(superseded);
        incoming = made;
    }

    if (popup) {
        RoutineHandle out =
            StartRoutine(UIPopupDestroyPrefabTransformAnimation(), "UIManager.PopupOutro");
        // The outro runs as a routine of its own, and the swap waits here until it has ended.
        co_await out;
    } else {
        RoutineHandle out =
            StartRoutine(UIDestroyPrefabTransformAnimation(), "UIManager.ScreenOutro");
        co_await out;
    }
    Assets::UnloadUnused();

    Transform* holder = popup ? UIPopupPrefabCreateTransform.get() : UIPrefabCreateTransform.get();
    if (SceneObject* screen = incoming.get()) {
        // Popups need no such step, as their outro routine has already destroyed the old ones.
        if (!popup) DestroyChildren(holder);
        if (holder) {
            screen->transform()->SetParent(holder, false);
            screen->SetActivated(true);
            // Seconds become milliseconds with one decimal: 0.00912 times 10000 rounds to 91, and
            // 91 / 10.0 prints as 9.1.
            Log::Info(Str(popup ? "popup shown: " : "screen shown: ", screen->name,
                          " (longest frame ", std::lround(longestTransitionFrame * 10000) / 10.0,
                          " ms)"));
            longestTransitionFrame = 0;
        } else {
            Log::Error(Str("UIManager: no ", popup ? "popup" : "screen", " holder; screen ", index,
                           " is not shown"));
            // Without a holder the new instance would stay behind in the temporary one.
            Destroy(screen);
        }
    }
    (popup ? UIPopupAnimationActive : UIAnimationActive) = false;
    // The flag is already clear, so a new request can start its transition while this routine sits
    // out its last frame.
    co_await NextFrame();
}

// Starts the outros together and returns the longest duration, not the sum: 0.3 and 0.5 seconds
// give 0.5. Children without a UIAnimation add nothing, and an empty or missing holder gives 0.
float UIManager::PlayOutros(Transform* holder) {
    float wait = 0;
    for (const Ref<SceneObject>& child : ChildrenOf(holder)) {
        SceneObject* go = child.get();
        UIAnimation* anim = go ? go->GetComponent<UIAnimation>() : nullptr;
        if (!anim) continue;
        anim->PlayOutro();
        wait = std::max(wait, anim->OutroDuration());
    }
    return wait;
}

Routine UIManager::UIDestroyPrefabTransformAnimation() {
    // In a transition the click comes here, with the outro, and so after the layout has loaded
    // rather than at the request.
    PlayClick();
    float wait = PlayOutros(UIPrefabCreateTransform.get());
    co_await Wait(wait);
}

Routine UIManager::UIPopupDestroyPrefabTransformAnimation() {
    PlayClick();
    float wait = PlayOutros(UIPopupPrefabCreateTransform.get());
    co_await Wait(wait);
    DestroyChildren(UIPopupPrefabCreateTransform.get());
    // This frame separates the destruction of the old popup from the arrival of the new one in the
    // same holder.
    co_await NextFrame();
}

void UIManager::UIPopupDestroyPrefabTransform() {
    PlayClick();
    DestroyChildren(UIPopupPrefabCreateTransform.get());
}

void UIManager::UIDestroyPrefabTransform() {
    PlayClick();
    DestroyChildren(UIPrefabCreateTransform.get());
}

// Leaves one object per row, in table order: a row whose prefab is missing or cannot be loaded
// gets an empty object bearing the row's name.
Routine UIManager::CreateAllUI() {
    for (size_t i = 0; i < UIPrefab.size(); ++i) {
        SceneObject* made = nullptr;
        const std::string& path = UIPrefab[i].prefab;
        if (!path.empty()) {
            std::string error;
            auto asset = Assets::Load(path, &error);
            const Template* t = asset ? asset->AsTemplate() : nullptr;
            if (t)
                made = CreateInstance(*t, UIPrefabCreateTransform.get());
            else
                Log::Error(Str("UIManager: prefab \"", path, "\" cannot be created: ", error));
        }
        if (!made) {
            made = world().CreateObject(UIPrefab[i].name, UIPrefabCreateTransform.get());
        }
        made->SetActivated(false);
    }
    co_await NextFrame();
}

SceneObject* UIManager::PopupConfirmCreate() {
    PlayClick();
    return nullptr;
}

void UIManager::CheckTabletMode() {
    if (ResolutionScaler* scaler = canvasScaler.get()) scaler->matchWidthOrHeight = 1;
}

void UIManager::SetColorPalette(ColorPalette colorPalette,
                                const std::vector<Ref<Image>>& ImageList) {
    const Color c = gUIController.Get(colorPalette);
    // Get returns white for a missing row, which cannot be told from a row that is white. The
    // table is therefore searched separately, and without a match the images keep their colours.
    bool any = false;
    for (const UIColorList& row : gUIController.uIColorLists)
        any |= row.SetColorPalette == colorPalette;
    if (!any) return;
    for (const Ref<Image>& image : ImageList)
        if (Image* img = image.get()) img->color = c;
}

SceneObject* UIManager::CurrentScreen() const {
    return LiveActiveChild(UIPrefabCreateTransform.get());
}

SceneObject* UIManager::CurrentPopup() const {
    return LiveActiveChild(UIPopupPrefabCreateTransform.get());
}

void UIManager::DestroyChildren(Transform* holder) {
    for (const Ref<SceneObject>& child : ChildrenOf(holder))
        if (SceneObject* go = child.get()) Destroy(go);
}

void UIManager::PlayClick() {
    ++clickSounds;
    PlayUiClick();
}

}  // namespace riderduel
