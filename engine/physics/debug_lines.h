#pragma once
// Debug geometry as plain data: world-space line segments with a colour, for a renderer to draw
// behind a switch.
#include <vector>

#include "engine/math/vec.h"

namespace rd {

struct Shape;

struct DebugLine {
    Vec3 from, to;  // world, metres
    Color color;
};

// Appends the outline of a shape: a box's 12 edges; three great circles for a sphere; for a
// capsule, the rings at both ends, four side lines and the two caps' arcs.
void AppendShapeLines(const Shape& shape, Color color, std::vector<DebugLine>& out);

}  // namespace rd
