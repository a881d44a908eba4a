#pragma once
// A darkening of the whole screen drawn as the first thing of the UI (a dim panel behind a
// popup: a plain quad over every pixel at some alpha) is the same as shading the scene darker.
// Blended as a quad it costs a read and a write of every pixel; folded into the scene's shaders
// it costs nothing. FoldScreenTint finds such quads at the start of a UI list.
#include <cstdint>

#include "engine/math/vec.h"
#include "engine/render/ui_draw_list.h"

namespace rd {

// What the scene's colours become under the folded quads: rgb * keep + add (each channel 0..1).
struct ScreenTint {
    float keep = 1;               // share of the scene's own colour that shows through
    Color add{0, 0, 0, 0};        // premultiplied colour laid over it (alpha unused)
    uint32_t skippedIndices = 0;  // leading indices of the list, in draw order, now folded
    bool active() const { return skippedIndices > 0; }
    // The colour `c` takes under the tint.
    Color Apply(Color c) const {
        return {c.r * keep + add.r, c.g * keep + add.g, c.b * keep + add.b, c.a};
    }
};

// Folds the plain-colour quads that open `list` and each cover the whole width x height
// drawable (pixels, y up) with one colour; stops at the first one that does not.
ScreenTint FoldScreenTint(const UiDrawList& list, int width, int height);

}  // namespace rd
