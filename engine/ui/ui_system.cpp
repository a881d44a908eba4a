/*
 * Flattens every canvas into one back-to-front list of elements, which serves both drawing and hit
 * testing. The two frame hooks share the same path: Layout settles the rectangles, then Collect
 * takes the layers from DrawRoots and Walk descends each one. The render hook passes a mesh and so
 * also fills the draw list; the input hook passes null and refreshes only the elements. Raycast
 * answers from whichever Collect ran last, so layout and collection must come before any hit test
 * that needs current positions.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/render/ui_draw_source.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_rect.h"

namespace rd {

namespace {

// After the backends and the script runner have fed the frame's events.
constexpr int kInputOrder = 1000;
// Before any renderer hook reads the list.
constexpr int kRenderOrder = -1000;

float Cross(Vec2 a, Vec2 b, Vec2 p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// The sign of the area gives the winding, so a mirrored quad works too. Corners (0,0), (0,2),
// (2,2), (2,0) sum to -8, so sign is -1; for point (1,1) the first edge gives -2, which becomes 2
// and passes. A point exactly on an edge gives 0 and counts as inside.
bool InsideQuad(const Vec2 c[4], Vec2 p) {
    float area = Cross(c[0], c[1], c[2]) + Cross(c[0], c[2], c[3]);
    if (std::fabs(area) < 1e-6f) return false;  // collapsed (scale 0): nothing to hit
    float sign = area > 0 ? 1.0f : -1.0f;
    for (int i = 0; i < 4; ++i)
        if (sign * Cross(c[i], c[(i + 1) % 4], p) < 0) return false;
    return true;
}

// Sibling indices from the root (the root's place among the world's objects first): sorting by
// it is hierarchy order.
std::vector<size_t> HierarchyKey(const World& world, const Transform* t) {
    // Collected from the leaf upwards, then reversed. A grandchild at index 2 under child 1 of
    // root object 3 gets {3, 1, 2}; its parent's {3, 1} is a prefix and so compares lower, which
    // puts parents before their descendants.
    std::vector<size_t> key;
    for (; t->parent(); t = t->parent()) key.push_back(static_cast<size_t>(t->GetSiblingIndex()));
    const auto& objs = world.objects();
    size_t rootIndex = 0;
    for (size_t i = 0; i < objs.size(); ++i)
        if (objs[i] && objs[i]->transform() == t) {
            rootIndex = i;
            break;
        }
    key.push_back(rootIndex);
    std::reverse(key.begin(), key.end());
    return key;
}

bool Enabled(const Canvas* c) {
    return c && c->enabled();
}

}  // namespace

UiSystem::UiSystem(World& world) : world_(world) {
    inputHook_ = world_.AddHook(
        Phase::Input, "ui.pointer", [this] { HandlePointer(); }, kInputOrder);
    renderHook_ = world_.AddHook(
        Phase::Render, "ui.draw", [this] { BuildDrawList(); }, kRenderOrder);
    // The callback captures this system, so the destructor has to clear it, just as it removes the
    // two hooks.
    world_.System<UiDrawSource>().current = [this] { return &list_; };
}

UiSystem::~UiSystem() {
    // The source was made with this system, so it is still there (systems go in reverse order).
    if (UiDrawSource* source = world_.FindSystem<UiDrawSource>()) source->current = nullptr;
    world_.RemoveHook(inputHook_);
    world_.RemoveHook(renderHook_);
}

void UiSystem::Layout() {
    for (Canvas* c : world_.FindObjectsOfType<Canvas>())
        if (c->isRootCanvas()) UiLayout::LayoutRootCanvas(*c);
}

std::vector<Canvas*> UiSystem::DrawRoots() const {
    struct Entry {
        Canvas* canvas;
        std::vector<size_t> key;
    };
    std::vector<Entry> entries;
    for (Canvas* c : world_.FindObjectsOfType<Canvas>()) {
        // Other enabled canvases are not layers of their own; Walk meets them while descending
        // from the layer that contains them.
        if (!c->enabled() || c->drawRoot() != c) continue;
        entries.push_back({c, HierarchyKey(world_, c->transform())});
    }
    // Lower sorting orders come first, so they are drawn first and hit last; equal orders fall
    // back to hierarchy order.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.canvas->sortingOrder != b.canvas->sortingOrder)
            return a.canvas->sortingOrder < b.canvas->sortingOrder;
        return a.key < b.key;
    });
    std::vector<Canvas*> out;
    for (auto& e : entries) out.push_back(e.canvas);
    return out;
}

void UiSystem::ApplyTints() {
    for (Selectable* s : world_.FindObjectsOfType<Selectable>()) s->ApplyTint();
}

void UiSystem::Collect(UiMesh* mesh) {
    elements_.clear();
    for (Canvas* canvas : DrawRoots()) {
        // A canvas drawn on its own still takes the groups above it.
        GroupState state;
        // Starts at the parent because Walk applies the groups on the canvas's own object.
        // Starting at the canvas would count its group twice, turning an alpha of 0.5 into 0.25.
        for (Transform* t = canvas->transform()->parent(); t; t = t->parent())
            for (CanvasGroup* g : t->sceneObject()->GetComponents<CanvasGroup>()) {
                if (!g->enabled()) continue;
                state.alpha *= g->alpha;
                state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts;
            }
        Walk(canvas->transform(), state, true, mesh);
    }
}

// Visits a parent before its children, so children land on top. The state is passed by value: a
// group affects its own subtree and never leaks to siblings. Nested alphas multiply, and one group
// that does not block raycasts switches them off for everything below it. An inactive object ends
// the descent for its whole subtree.
void UiSystem::Walk(Transform* t, GroupState state, bool isRoot, UiMesh* mesh) {
    SceneObject* go = t->sceneObject();
    if (!go->activated() || go->destroyRequested()) return;
    if (Canvas* c = go->GetComponent<Canvas>()) {
        if (!Enabled(c)) return;
        // DrawRoots supplies such a canvas separately; descending here as well would collect it
        // twice. The isRoot flag lets a layer's own canvas through.
        if (!isRoot && c->overrideSorting) return;  // drawn as its own layer
    }
    for (CanvasGroup* g : go->GetComponents<CanvasGroup>()) {
        if (!g->enabled()) continue;
        state.alpha *= g->alpha;
        state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts;
    }
    UiRect* rt = go->GetComponent<UiRect>();
    Graphic* graphic = nullptr;
    for (Graphic* g : go->GetComponents<Graphic>())
        if (g->enabled()) {
            graphic = g;
            break;
        }
    if (graphic && rt) {
        Element e;
        e.graphic = graphic;
        rt->GetWorldCorners(e.corners);
        e.raycast = graphic->raycastTarget && state.blocksRaycasts;
        elements_.push_back(e);
        // The element is already recorded, so a fully transparent graphic emits no geometry but
        // can still take a press.
        if (mesh && state.alpha > 0) {
            mesh->Begin(t->localToWorldMatrix(), state.alpha);
            graphic->Populate(*mesh, rt->rect(), graphic->tint());
        }
    }
    for (Transform* child : t->children()) Walk(child, state, false, mesh);
}

void UiSystem::BuildDrawList() {
    Layout();
    ApplyTints();
    list_.Clear();
    UiMesh mesh(list_);
    Collect(&mesh);
}

// Walks the elements backwards, so the last drawn is tested first. Destruction and raycastTarget
// are checked again because either may have changed since the elements were collected.
Graphic* UiSystem::Raycast(Vec2 p) const {
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
        if (!it->raycast) continue;
        Graphic* g = it->graphic.get();
        if (!g || g->destroyRequested() || !g->raycastTarget) continue;
        if (InsideQuad(it->corners, p)) return g;
    }
    return nullptr;
}

// Interactability is not considered here: a disabled-looking but enabled control still captures
// the press, which therefore does not pass to a control above it.
Selectable* UiSystem::HandlerFor(Graphic* hit) {
    if (!hit) return nullptr;
    for (Transform* t = hit->transform(); t; t = t->parent())
        for (Selectable* s : t->sceneObject()->GetComponents<Selectable>())
            if (s->enabled()) return s;
    return nullptr;
}

void UiSystem::HandlePointer() {
    const bool down = Input::GetMouseButtonDown(0);
    const bool held = Input::GetMouseButton(0);
    const bool up = Input::GetMouseButtonUp(0);
    // On the release frame `up` is still true, so pressBeganOverUI_ keeps its value through that
    // frame and is cleared on the first idle one.
    if (!down && !held && !up) {
        pressBeganOverUI_ = false;
        return;
    }
    const Vec2 pos = Input::mousePosition();
    Layout();
    Collect(nullptr);

    if (down) {
        // A new press while an older one is still captured drops the old control's flags without
        // sending it OnPointerUp.
        if (Selectable* old = pressed_.get()) old->pressed_ = old->pointerInside_ = false;
        Graphic* hit = Raycast(pos);
        pressBeganOverUI_ = hit != nullptr;
        Selectable* s = HandlerFor(hit);
        pressed_ = s;
        lastPointer_ = pos;
        if (s) {
            s->pressed_ = s->pointerInside_ = true;
            if (s->IsInteractable()) s->OnPointerDown(pos);
        }
    }
    if (held && !down) {
        if (Selectable* s = pressed_.get()) {
            // Checked even when the pointer rests, since the control itself may have moved.
            // Dragging continues outside the control, but OnDrag is sent only when the position
            // changes.
            s->pointerInside_ = HandlerFor(Raycast(pos)) == s;
            if (pos != lastPointer_ && s->IsInteractable()) s->OnDrag(pos);
        }
        lastPointer_ = pos;
    }
    // Not an else branch: a press and release within one frame run both steps in order. The
    // capture and flags are cleared before OnPointerUp, so the handler sees the press as finished.
    if (up) {
        Selectable* s = pressed_.get();
        pressed_.reset();
        if (!s) return;
        const bool over = HandlerFor(Raycast(pos)) == s;
        s->pressed_ = s->pointerInside_ = false;
        s->OnPointerUp(pos, over);
    }
}

UiSystem& UI::system() {
    return World::Current().System<UiSystem>();
}

bool UI::IsPointerOverUI() {
    return IsPointerOverUI(Input::mousePosition());
}

// Uses FindSystem, unlike system(), so asking never creates a UI system; without a world or a
// system the answer is false.
bool UI::IsPointerOverUI(Vec2 p) {
    World* w = World::CurrentOrNull();
    UiSystem* ui = w ? w->FindSystem<UiSystem>() : nullptr;
    return ui && ui->Raycast(p) != nullptr;
}

bool UI::PressBeganOverUI() {
    World* w = World::CurrentOrNull();
    UiSystem* ui = w ? w->FindSystem<UiSystem>() : nullptr;
    return ui && ui->pressBeganOverUI();
}

bool UI::ScreenPointToLocalPoint(const UiRect& rect, Vec2 p, Vec2& local) {
    return rect.ScreenToLocal(p, local);
}

void UI::PlaceAtScreenPoint(UiRect& marker, Vec2 p) {
    Transform* t = marker.transform();
    // Screen pixels serve directly as world x and y, as in Raycast; the marker keeps its depth.
    t->SetPosition({p.x, p.y, t->position().z});
}

}  // namespace rd
