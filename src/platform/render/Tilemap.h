// A tile layer of a level map, drawn from a tile set (Tiled tile ids with flip bits).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EnabledComponents.h"
#include "platform/core/GameObject.h"   // GetComponent<T>() of components is defined there
#include "platform/render/Sprite.h"

namespace fq {

/// An animated tile: local tile id → frames (local ids), each shown for frameMilliseconds.
struct TileAnimation {
    int tile = 0;
    std::vector<int> frames;
    int frameMilliseconds = 150;
    void Describe(Describer& d) {
        d.Field("tile", tile, AtLeast(0));
        d.Field("frames", frames, AtLeast(0));
        d.Field("frameMilliseconds", frameMilliseconds, Range(1, 3600000));
    }
};

/// One unit per tile. The object's position is the map's bottom-left corner: tile (x, y), counted
/// from the top row as Tiled does, covers local x..x+1 and (height-1-y)..(height-y).
class TilemapRenderer : public Component {
public:
    int width = 0;
    int height = 0;
    /// Row-major from the top row, Tiled global ids (0 = empty) including flip bits.
    std::vector<std::uint32_t> tiles;
    int firstGid = 1;
    std::string tilesetImage = "tiles.png";   // relative to content/art
    int tilesetColumns = k_TileSetColumns;
    int tileSizePixels = k_TileSizePixels;
    int sortingOrder = -10;
    Color color{1, 1, 1, 1};
    std::vector<TileAnimation> animations;

    /// Tiled's flip bits on a global id.
    static constexpr std::uint32_t k_FlipHorizontal = 0x80000000u;
    static constexpr std::uint32_t k_FlipVertical = 0x40000000u;
    static constexpr std::uint32_t k_FlipDiagonal = 0x20000000u;
    static constexpr std::uint32_t k_IdMask = 0x0FFFFFFFu;

    void Describe(Describer& d) override;
    void OnEnable() override;
    void OnDisable() override;
    /// Every enabled tile layer on an active object.
    static EnabledComponents<TilemapRenderer>& Enabled();
    /// The local tile id (without flip bits and firstGid) at column x, row y from the top; -1 empty.
    int TileAt(int x, int y) const;
    /// The raw global id with flip bits at column x, row y from the top (0 when empty or outside).
    std::uint32_t GidAt(int x, int y) const;
    /// The local tile id shown at `timeSeconds` for a tile (its animation frame, or itself).
    int AnimatedTile(int localId, double timeSeconds) const;
    /// The world centre of tile (x, y).
    Vector3 TileCentre(int x, int y) const;
};

} // namespace fq
