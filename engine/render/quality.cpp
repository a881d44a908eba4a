/*
 * Keeps the chosen quality level and turns it into renderer settings. SetQualityLevel clamps the
 * index, then copies that table row into a RenderQuality and applies it globally, whereas
 * SceneRenderScale reads the scale back from the applied settings and not from the table.
 */
#include "engine/render/quality.h"

#include "engine/core/screen.h"
#include "engine/render/render_quality.h"

namespace rd {

namespace {
const QualityLevel kLevels[] = {
    {"Low", 0.75f, false, false},
    {"High", 1.0f, true, true},
};
constexpr int kCount = static_cast<int>(sizeof(kLevels) / sizeof(kLevels[0]));
}  // namespace

// Starts at the top level without calling SetRenderQuality, which works because RenderQuality's
// defaults equal that row.
int Quality::level_ = kCount - 1;

int Quality::levelCount() {
    return kCount;
}

void Quality::SetQualityLevel(int level) {
    level_ = level < 0 ? 0 : (level >= kCount ? kCount - 1 : level);
    const QualityLevel& l = kLevels[level_];
    RenderQuality q;
    q.frameScale = l.renderScale;
    q.blobShadows = l.blobShadows;
    q.trails = l.trails;
    SetRenderQuality(q);
}

void Quality::Reset() {
    SetQualityLevel(kCount - 1);
}

const QualityLevel& Quality::current() {
    return kLevels[level_];
}

std::string Quality::Name(int level) {
    return level >= 0 && level < kCount ? kLevels[level].name : "";
}

float Quality::SceneRenderScale() {
    float request = Screen::renderScale(), level = CurrentRenderQuality().frameScale;
    return request < level ? request : level;
}

}  // namespace rd
