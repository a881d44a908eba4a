/*
 * Shows a short text band across a screen and removes it when its time runs out. A screen has one
 * notice at a time, found by its object name: showing another text while one is up reuses the band
 * and restarts its time. The band counts itself down in its own Update.
 */
#include "game/ui/notice.h"

#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "game/ui/ui_manager.h"

namespace riderduel {

using namespace rd;

namespace {
constexpr float kBandHeight = 84;     // canvas units
constexpr float kAboveCentre = -120;  // canvas units: over the lower buttons, under the heading
constexpr int kFontSize = 34;

// The fallback colour serves scenes without a UIManager.
Color Palette(ColorPalette which, Color otherwise) {
    const UIManager* ui = UIManager::Instance;
    return ui ? ui->PaletteColor(which) : otherwise;
}
}  // namespace

void UINotice::Update() {
    // Real time is counted, so slow motion or a stopped game clock does not keep the notice up
    // longer.
    secondsLeft -= Time::realDelta;
    if (secondsLeft > 0) return;
    sceneObject()->SetActivated(false);
    Destroy(sceneObject());
}

Text* UINotice::text() const {
    return FindInChildren<Text>(true);
}

UINotice* ShownNotice(const SceneObject& screen) {
    Transform* t = screen.transform()->Find(UINotice::kObjectName);
    // A band already marked for destruction counts as gone; otherwise a new text would be put on
    // an object about to vanish.
    if (!t || t->sceneObject()->destroyRequested()) return nullptr;
    return t->sceneObject()->GetComponent<UINotice>();
}

UINotice* ShowNotice(SceneObject& screen, const std::string& text) {
    UINotice* notice = ShownNotice(screen);
    if (!notice) {
        SceneObject* band =
            World::Current().CreateObject(UINotice::kObjectName, screen.transform());
        auto* rect = band->AddComponent<UiRect>();
        rect->anchorMin = {0, 0.5f};
        rect->anchorMax = {1, 0.5f};
        rect->anchoredPosition = {0, kAboveCentre};
        // The anchors span the full width, so a zero width here means as wide as the screen, while
        // the height is fixed.
        rect->sizeDelta = {0, kBandHeight};
        auto* shade = band->AddComponent<Image>();
        Color dark = Palette(ColorPalette::DarkBlue, {0.08f, 0.1f, 0.2f, 1});
        dark.a = 0.85f;
        shade->color = dark;
        shade->raycastTarget = false;
        SceneObject* label = World::Current().CreateObject("Text", band->transform());
        auto* labelRect = label->AddComponent<UiRect>();
        labelRect->anchorMin = {0, 0};
        labelRect->anchorMax = {1, 1};
        // The label fills the band but is 40 canvas units narrower, which keeps the text off the
        // edges.
        labelRect->sizeDelta = {-40, 0};
        auto* t = label->AddComponent<Text>();
        t->fontSize = kFontSize;
        t->fontStyle = FontStyle::Bold;
        t->alignment = TextAnchor::MiddleCenter;
        t->color = Palette(ColorPalette::White, {1, 1, 1, 1});
        t->raycastTarget = false;
        notice = band->AddComponent<UINotice>();
    }
    // Over everything else of the screen.
    notice->transform()->SetSiblingIndex(screen.transform()->childCount() - 1);
    if (Text* t = notice->text()) t->text = text;
    // Set for new and reused bands alike, so each text gets the full time.
    notice->secondsLeft = UINotice::kSeconds;
    return notice;
}

}  // namespace riderduel
