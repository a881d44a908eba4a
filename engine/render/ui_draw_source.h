#pragma once
// Where the renderer finds the UI it draws over the scene. The UI toolkit installs itself here
// when it starts in a world, so the renderer never needs to know it; another front end (or a
// test) may install something else. `RenderSystem::SetUiSource` overrides it for one renderer.
#include <functional>

#include "engine/core/world.h"
#include "engine/render/ui_draw_list.h"

namespace rd {

class UiDrawSource final : public WorldSystem {
public:
    explicit UiDrawSource(World&) {}
    // This frame's UI, or null for none.
    std::function<const UiDrawList*()> current;
};

}  // namespace rd
