// TilemapRenderer's values and tile look-ups; drawing lives in the renderer.
#include "platform/render/Tilemap.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace fq {

FQ_REGISTER_COMPONENT(TilemapRenderer);

void TilemapRenderer::Describe(Describer& d) {
    d.Field("width", width, Range(0, 4096));
    d.Field("height", height, Range(0, 4096));
    d.Field("tiles", tiles);
    d.Field("firstGid", firstGid, Range(1, k_IdMask));
    d.Field("tilesetImage", tilesetImage);
    d.Field("tilesetColumns", tilesetColumns, Range(1, 1 << 16));
    d.Field("tileSizePixels", tileSizePixels, Range(1, 4096));
    d.Field("sortingOrder", sortingOrder);
    d.Field("color", color);
    d.Field("animations", animations);
}

EnabledComponents<TilemapRenderer>& TilemapRenderer::Enabled() {
    static EnabledComponents<TilemapRenderer> layers;
    return layers;
}

void TilemapRenderer::OnEnable() { Enabled().Add(*this); }

void TilemapRenderer::OnDisable() { Enabled().Remove(*this); }

// Answers 0 outside the map and also where tiles holds fewer than width * height entries. The
// index is computed in size_t, so a large map cannot overflow int.
std::uint32_t TilemapRenderer::GidAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    return i < tiles.size() ? tiles[i] : 0;
}

int TilemapRenderer::TileAt(int x, int y) const {
    // The mask clears the top four bits, flip bits included, so the casts to int below stay
    // positive. With firstGid 1, 0x80000005 becomes 5 and gives local id 4.
    const std::uint32_t gid = GidAt(x, y) & k_IdMask;
    if (gid == 0 || static_cast<int>(gid) < firstGid) return -1;
    return static_cast<int>(gid) - firstGid;
}

// The first entry for this tile that has frames decides; without one the tile shows itself.
int TilemapRenderer::AnimatedTile(int localId, double timeSeconds) const {
    for (const TileAnimation& a : animations) {
        if (a.tile != localId || a.frames.empty()) continue;
        const double ms = a.frameMilliseconds > 0 ? a.frameMilliseconds : 150;
        const auto step = static_cast<long long>(std::floor(timeSeconds * 1000.0 / ms));
        const auto n = static_cast<long long>(a.frames.size());
        // The second modulo keeps negative times in range: with 3 frames, step -1 gives -1, then
        // 2, the last frame.
        return a.frames[static_cast<std::size_t>(((step % n) + n) % n)];
    }
    return localId;
}

Vector3 TilemapRenderer::TileCentre(int x, int y) const {
    // Rows count down while local y goes up: with height 10, row 0 has its centre at 9.5.
    return transform().TransformPoint({x + 0.5f, height - 1 - y + 0.5f, 0});
}

} // namespace fq
