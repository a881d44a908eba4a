#pragma once
// Paints the debug overlay's text (a small built-in bitmap font) as UI quads, top-left corner.
#include <string>

#include "engine/render/ui_draw_list.h"

namespace rd {

void PaintDebugText(const std::string& text, UiDrawList& out);

}  // namespace rd
