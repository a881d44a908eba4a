#pragma once
// The UI system of a world: lays out every canvas, routes the primary pointer to controls and
// builds the draw list the renderer draws after the 3D scene.
//
// Frame hooks: input handling runs at the end of the Input phase (after the backends and scripts
// have fed this frame's events), so button handlers run before Update; layout and the draw list
// are rebuilt at the start of the Render phase (hook order -1000), so a renderer hook of any
// higher order reads a fresh `drawList()`.
//
// Raycast blocking: a press goes to the topmost raycast-target graphic under the pointer, then to
// the nearest control (Button, Slider) on it or above it; a graphic without a control just
// swallows the press, so an overlay blocks everything beneath it. The game asks
// UI::IsPointerOverUI() or UI::PressBeganOverUI() before starting a drag in the 3D scene.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/graphic.h"

namespace rd {

class Canvas;
class Selectable;
class UiRect;

class UiSystem final : public WorldSystem {
public:
    explicit UiSystem(World& world);
    ~UiSystem() override;

    // Lays out every active canvas now (rects, Transform positions, grids, sliders).
    void Layout();
    // Layout, then the draw list of every canvas in drawing order.
    void BuildDrawList();
    const UiDrawList& drawList() const { return list_; }

    // The topmost raycast-target graphic under a screen point (pixels, y up), null if none;
    // from the most recent layout.
    Graphic* Raycast(Vec2 screenPixel) const;
    // The control that takes a press on `hit`: the nearest enabled Selectable on it or above it.
    static Selectable* HandlerFor(Graphic* hit);

    bool pressBeganOverUI() const { return pressBeganOverUI_; }

    // The Input-phase step: one pointer down / drag / up against the current layout.
    void HandlePointer();

private:
    struct Element {
        Ref<Graphic> graphic;
        Vec2 corners[4];
        bool raycast = false;
    };
    struct GroupState {
        float alpha = 1;
        bool blocksRaycasts = true;
    };
    std::vector<Canvas*> DrawRoots() const;
    void Collect(UiMesh* mesh);
    void Walk(Transform* t, GroupState state, bool isRoot, UiMesh* mesh);
    void ApplyTints();

    World& world_;
    int inputHook_ = 0;
    int renderHook_ = 0;
    UiDrawList list_;
    std::vector<Element> elements_;
    Ref<Selectable> pressed_;
    Vec2 lastPointer_{};
    bool pressBeganOverUI_ = false;
};

// Shorthands on the current world's UI system.
struct UI {
    // The current world's UI system; created on first use.
    static UiSystem& system();
    // True when a raycast target lies under the primary pointer (or under `screenPixel`).
    static bool IsPointerOverUI();
    static bool IsPointerOverUI(Vec2 screenPixel);
    // True from a press that landed on the UI until the pointer is released: a 3D drag must not
    // start from it.
    static bool PressBeganOverUI();
    // Screen pixel -> local point of `rect` (canvas units, origin at its pivot).
    static bool ScreenPointToLocalPoint(const UiRect& rect, Vec2 screenPixel, Vec2& local);
    // Puts a marker's pivot on a screen point (e.g. a camera's world-to-screen result, pixels
    // y up); the next layout turns it into the marker's anchoredPosition.
    static void PlaceAtScreenPoint(UiRect& marker, Vec2 screenPixel);
};

// The object at `path` ("Canvas/GamePlay/FightButton": a root object's name, then child names),
// preferring active objects where names repeat; null with `error` naming the missing part.
Transform* FindUiObject(World& world, const std::string& path, std::string& error);
// The screen-space centre (pixels, y up) of the UI object at `path`, freshly laid out, for
// `tap PATH` in automation scripts. False with `error` when the object is missing, inactive, has
// no UiRect or lies off screen.
bool UiTapPoint(const std::string& path, Vec2& outPixel, std::string& error);

}  // namespace rd
