/*
 * Puts a plain message canvas on screen when game data cannot be used, and wraps a scene source so
 * that a failed build leads there. The wrapper runs the original build first and steps in only
 * when that returns false. It then loads the path again to learn the reason, logs it and passes it
 * on as the detail line.
 */
#include "game/app/broken_data_screen.h"

#include "engine/core/application.h"
#include "engine/data/assets.h"
#include "engine/ui/ui.h"

namespace riderduel {

using namespace rd;

namespace {
// The anchors set the line's vertical band as fractions of the canvas height. The width follows
// the canvas less 80 units, so long text keeps a margin at the sides.
Text* AddLine(World& world, Transform* parent, const char* name, Vec2 anchorMin, Vec2 anchorMax,
              const std::string& text, int size, Color color) {
    SceneObject* go = world.CreateObject(name, parent);
    auto* rt = go->AddComponent<UiRect>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->sizeDelta = {-80, 0};
    auto* t = go->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = TextAnchor::MiddleCenter;
    t->color = color;
    t->raycastTarget = false;
    return t;
}
}  // namespace

SceneObject* ShowBrokenDataScreen(World& world, const std::string& detail) {
    SceneObject* root = world.CreateObject("BrokenDataScreen");
    root->layer = LayerMask::NameToLayer("UI");
    root->AddComponent<UiRect>();
    // The order must stay above every other canvas that may be showing; the duel result, for one,
    // uses 100.
    root->AddComponent<Canvas>()->sortingOrder = 1000;
    auto* scaler = root->AddComponent<ResolutionScaler>();
    scaler->referenceResolution = {720, 1280};
    scaler->matchWidthOrHeight = 0.5f;
    world.KeepAcrossScenes(root);

    SceneObject* back = world.CreateObject("Background", root->transform());
    back->AddComponent<UiRect>()->FillParent();
    back->AddComponent<Image>()->color = {0.1f, 0.12f, 0.2f, 1};

    const Color white{1, 1, 1, 1};
    const Color soft{0.8f, 0.84f, 0.92f, 1};
    AddLine(world, root->transform(), "Title", {0, 0.58f}, {1, 0.7f}, "The game data is damaged",
            46, white)
        ->fontStyle = FontStyle::Bold;
    AddLine(world, root->transform(), "Advice", {0, 0.46f}, {1, 0.56f},
            "Please reinstall the game.\nYour coins and progress are kept.", 30, soft);
    AddLine(world, root->transform(), "Detail", {0, 0.3f}, {1, 0.44f}, detail, 22, soft);
    // The canvas is complete before quitting is asked for, and the root is returned either way, so
    // callers get a valid object in both cases.
    if (brokenDataExitCode != 0) Application::Quit(brokenDataExitCode);
    return root;
}

SceneSource ShowBrokenDataIfUnbuilt(SceneSource document, const std::string& path) {
    SceneSource source;
    source.prepare = document.prepare;
    // The build function and the path are captured by value because this lambda runs after the
    // enclosing call has returned.
    source.build = [build = document.build, path](World& world) {
        if (build(world)) return true;
        // The load said why when it failed; asked again for the screen's line.
        std::string why;
        // A load that succeeds here means the asset is readable but could not be built as a scene,
        // so the reason is supplied by hand. A failed load fills in the reason itself.
        if (Assets::Load(path, &why)) why = "not a scene document";
        Log::Error(Str("the scene \"", path, "\" cannot be built (", why,
                       "); the damaged-data screen is shown"));
        ShowBrokenDataScreen(world, Str("\"", path, "\": ", why));
        return false;
    };
    return source;
}

}  // namespace riderduel
