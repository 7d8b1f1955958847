// Merging solid tiles into few rectangles, so a tile layer becomes a handful of box colliders
// instead of one per tile.
#pragma once
#include <vector>

namespace fq {

/// A rectangle of whole tiles; `row` counts from the top as Tiled does.
struct TileRect {
    int column = 0;
    int row = 0;
    int width = 0;
    int height = 0;
    bool operator==(const TileRect&) const = default;
};

/// The solid cells (row-major from the top) as rectangles: each row's maximal horizontal runs,
/// then runs of equal extent on consecutive rows joined into one (unless `mergeRows` is false,
/// as for one-way platforms, where each run stays its own). Ordered by their top row, then column.
std::vector<TileRect> MergeSolidTiles(const std::vector<bool>& solid, int width, int height, bool mergeRows = true);

} // namespace fq
