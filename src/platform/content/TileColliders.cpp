// Merging solid tiles into rectangles: horizontal runs first, then equal runs stacked vertically.
#include "platform/content/TileColliders.h"

#include <algorithm>
#include <map>
#include <utility>

namespace fq {

// Scans rows from the top and keeps the rectangles that end on the row just above. A run with the
// same start and width makes such a rectangle one row taller, otherwise it opens a new one. With
// width 3, the rows 110, 110, 010 give {0,0,2,2} and {1,2,1,1}.
std::vector<TileRect> MergeSolidTiles(const std::vector<bool>& solid, int width, int height, bool mergeRows) {
    std::vector<TileRect> rects;
    if (width <= 0 || height <= 0) return rects;
    // Runs of the previous row that are still open: (first column, width) → index in rects.
    std::map<std::pair<int, int>, std::size_t> open;
    for (int row = 0; row < height; ++row) {
        std::map<std::pair<int, int>, std::size_t> next;
        for (int x = 0; x < width;) {
            const auto at = [&](int column) {
                const std::size_t i = static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                                      static_cast<std::size_t>(column);
                // Cells past the end of `solid` count as empty, so a short list is never read out
                // of bounds.
                return i < solid.size() && solid[i];
            };
            if (!at(x)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < width && at(x)) ++x;
            const std::pair<int, int> run{start, x - start};
            auto it = mergeRows ? open.find(run) : open.end();
            if (it != open.end()) {
                rects[it->second].height += 1;
                next[run] = it->second;
            } else {
                rects.push_back({start, row, x - start, 1});
                next[run] = rects.size() - 1;
            }
        }
        // Runs not met in this row drop out here, so an empty row between two equal runs keeps
        // them apart.
        open = std::move(next);
    }
    std::stable_sort(rects.begin(), rects.end(), [](const TileRect& a, const TileRect& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    return rects;
}

} // namespace fq
