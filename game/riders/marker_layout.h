#pragma once
// Where the handle markers go on screen: over their handles, pushed apart until no two shown
// markers are closer than a gap, so that every touch grabs one handle and it is clear which.
#include <vector>

#include "engine/core/screen.h"
#include "engine/math/vec.h"

namespace riderduel {

// Pushes the shown points apart (screen pixels) until every pair is at least `gap` apart, and
// keeps them inside `bounds`. Deterministic: the same handle points give the same markers, so
// markers do not wander from frame to frame. Hidden points are left as they are.
void SpreadMarkers(std::vector<rd::Vec2>& points, const std::vector<bool>& shown, float gap,
                   const rd::Rect& bounds);

// The pixels of a 720x1280 layout on the current screen (the shorter side decides).
float MarkerScale(int screenWidth, int screenHeight);

// Marker spacing and grab radius at 720x1280, pixels.
constexpr float kMarkerGap = 76;
constexpr float kMarkerGrabRadius = 38;

}  // namespace riderduel
