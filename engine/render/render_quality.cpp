#include "engine/render/render_quality.h"

#include <algorithm>

namespace rd {
namespace {
RenderQuality g_quality;
}

void SetRenderQuality(const RenderQuality& quality) {
    g_quality = quality;
    // NaN fails both comparisons of clamp's bounds: it means "no request", full size.
    g_quality.frameScale = quality.frameScale == quality.frameScale
                               ? std::clamp(quality.frameScale, 0.5f, 1.0f)
                               : 1.0f;
}

const RenderQuality& CurrentRenderQuality() {
    return g_quality;
}

}  // namespace rd
