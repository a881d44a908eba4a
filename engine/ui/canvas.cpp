/*
 * Works out how canvases nest and how many screen pixels one canvas unit covers, climbing the
 * transform parents anew on each query. Sorting stops the climb at a canvas that overrides it,
 * while scaling goes on to the outermost one, so a nested layer sorts by itself yet keeps the
 * root's scale. That scale comes from the root's scaler, fed with the current screen size.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/resolution_scaler.h"
#include "engine/ui/ui_system.h"

namespace rd {

namespace {
const Canvas* EnclosingCanvas(const Canvas* c) {
    for (const Transform* t = c->transform()->parent(); t; t = t->parent())
        if (const Canvas* outer = t->sceneObject()->GetComponent<Canvas>()) return outer;
    return nullptr;
}
}  // namespace

bool Canvas::isRootCanvas() const {
    return EnclosingCanvas(this) == nullptr;
}

const Canvas* Canvas::drawRoot() const {
    const Canvas* c = this;
    while (!c->overrideSorting) {
        const Canvas* outer = EnclosingCanvas(c);
        if (!outer) break;
        c = outer;
    }
    return c;
}

Rect Canvas::pixelRect() const {
    return {0, 0, static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
}

float Canvas::scaleFactor() const {
    const Canvas* root = this;
    while (const Canvas* outer = EnclosingCanvas(root)) root = outer;
    const ResolutionScaler* scaler = root->GetComponent<ResolutionScaler>();
    return scaler ? scaler->currentScale() : 1.0f;
}

void Canvas::OnWake() {
    world().System<UiSystem>();
}

float ResolutionScaler::ScaleFor(Vec2 screen) const {
    float s = scaleFactor;
    if (uiScaleMode == ScaleMode::ScaleWithScreenSize) {
        if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 ||
            screen.y <= 0)
            return 1;
        float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
        float logW = std::log2(screen.x / referenceResolution.x);
        float logH = std::log2(screen.y / referenceResolution.y);
        // Averages the two ratios as logarithms, so opposite ones cancel: twice the reference
        // width and half its height at m = 0.5 give 2^(1 - 2 * 0.5) = 1.
        s = std::exp2(logW + (logH - logW) * m);
    }
    return s > 1e-4f && std::isfinite(s) ? s : 1.0f;
}

float ResolutionScaler::currentScale() const {
    return ScaleFor({static_cast<float>(Screen::width), static_cast<float>(Screen::height)});
}

}  // namespace rd
