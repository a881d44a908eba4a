/*
 * Works out marker scale and spacing in screen pixels. SpreadMarkers goes over the pairs of shown
 * points round by round, moving both points of a close pair apart and back inside the bounds, and
 * stops early after a round without a push. It uses no random numbers and keeps nothing between
 * calls.
 */
#include "game/riders/marker_layout.h"

#include <algorithm>
#include <cmath>

namespace riderduel {

using rd::Vec2;

float MarkerScale(int screenWidth, int screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0) return 1;
    // A 1080x1920 screen gives 1.5 both ways; 1080x1280 gives 1.5 and 1, and the smaller wins so
    // the layout fits.
    return std::min(static_cast<float>(screenWidth) / 720.0f,
                    static_cast<float>(screenHeight) / 1280.0f);
}

void SpreadMarkers(std::vector<Vec2>& points, const std::vector<bool>& shown, float gap,
                   const rd::Rect& bounds) {
    const size_t n = std::min(points.size(), shown.size());
    auto clampIn = [&bounds](Vec2& p) {
        p.x = std::clamp(p.x, bounds.x, bounds.x + bounds.width);
        p.y = std::clamp(p.y, bounds.y, bounds.y + bounds.height);
    };
    // Pairwise pushes converge in a few rounds for eight markers; the bound keeps it cheap.
    for (int round = 0; round < 48; ++round) {
        bool moved = false;
        for (size_t i = 0; i < n; ++i) {
            if (!shown[i]) continue;
            for (size_t j = i + 1; j < n; ++j) {
                if (!shown[j]) continue;
                Vec2 d = points[j] - points[i];
                float dist = d.magnitude();
                if (dist >= gap) continue;
                if (dist < 1e-3f) {
                    // On top of each other: part them along a direction of their own.
                    const float a = 1.3f + 2.39996f * static_cast<float>(i * 8 + j);
                    d = {std::cos(a), std::sin(a)};
                    dist = 0;
                } else {
                    d = d * (1 / dist);
                }
                // With a gap of 76 and a distance of 60, each point moves 8.25 and the pair is
                // 76.5 apart before clamping; the extra quarter pixel keeps rounding from leaving
                // it just under the gap.
                const float push = (gap - dist) * 0.5f + 0.25f;
                points[i] = points[i] - d * push;
                points[j] = points[j] + d * push;
                clampIn(points[i]);
                clampIn(points[j]);
                moved = true;
            }
        }
        if (!moved) break;
    }
}

}  // namespace riderduel
