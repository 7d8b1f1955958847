// A tile layer of a level map, drawn from a tile set (Tiled tile ids with flip bits).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Sprite.h"

namespace fq {

class TilemapRenderer : public Component {
public:
    int width = 0;
    int height = 0;
    /// Row-major from the top row, Tiled global ids (0 = empty) including flip bits.
    std::vector<std::uint32_t> tiles;
    int firstGid = 1;
    std::string tilesetImage;   // relative to content/art, e.g. "tiles.png"
    int tilesetColumns = 16;
    int tileSizePixels = 128;
    int sortingOrder = -10;
    Color color{1, 1, 1, 1};
    /// Tile animations: local tile id → frames (local ids) and milliseconds per frame.
    struct Animation {
        std::vector<int> frames;
        int frameMilliseconds = 150;
    };
    std::vector<std::pair<int, Animation>> animations;

    void Describe(Describer& d) override;
    /// The local tile id (without flip bits and firstGid) at column x, row y from the top; -1 empty.
    int TileAt(int x, int y) const;
};

} // namespace fq
