// Splits a simple polygon outline into convex pieces small enough for Box2D, and tests points
// against an outline.
#pragma once
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace fq {

/// Convex, counter-clockwise pieces of at most `maxVertices` points that together cover the
/// outline (any winding, convex or not, without self-crossings). Duplicate and collinear points
/// are dropped. Returns no pieces and sets `problem` when the outline cannot be used.
std::vector<std::vector<Vector2>> SplitIntoConvexPieces(const std::vector<Vector2>& outline, int maxVertices,
                                                        std::string& problem);

/// True when `point` lies inside the closed outline (even-odd rule, so any simple outline works).
bool PointInOutline(const std::vector<Vector2>& outline, Vector2 point);

} // namespace fq
