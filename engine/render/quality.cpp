#include "engine/render/quality.h"

#include "engine/core/screen.h"

namespace rd {

namespace {
const QualityLevel kLevels[] = {
    {"Low", 0.6f, false, false},
    {"High", 1.0f, true, true},
};
constexpr int kCount = static_cast<int>(sizeof(kLevels) / sizeof(kLevels[0]));
}  // namespace

int Quality::level_ = kCount - 1;

int Quality::levelCount() {
    return kCount;
}

void Quality::SetQualityLevel(int level) {
    level_ = level < 0 ? 0 : (level >= kCount ? kCount - 1 : level);
}

const QualityLevel& Quality::current() {
    return kLevels[level_];
}

std::string Quality::Name(int level) {
    return level >= 0 && level < kCount ? kLevels[level].name : "";
}

float Quality::SceneRenderScale() {
    float s = Screen::renderScale() * current().renderScale;
    return s < 0.25f ? 0.25f : s;
}

}  // namespace rd
