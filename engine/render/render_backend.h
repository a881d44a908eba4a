#pragma once
// What a renderer backend implements: draw one gathered frame, save what it drew.
#include <string>

#include "engine/render/render_frame.h"

namespace rd {

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // Draws `frame` into the current drawable and fills `stats`.
    virtual void Render(const RenderFrame& frame, RenderStats& stats) = 0;
    // Draws `frame` again and writes the pixels to a PNG at `path`. On failure returns false
    // and says why in `error`.
    virtual bool SaveScreenshot(const RenderFrame& frame, const std::string& path,
                                std::string& error) = 0;
};

}  // namespace rd
