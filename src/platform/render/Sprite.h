// Sprites and animation clips: frames of sprite sheets (content/art/SHEET.png + SHEET.json).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Math.h"

namespace fq {

/// One frame of a sprite sheet. Loaded as "sprite:SHEET/FRAME" (or a whole image "image:NAME",
/// or one tile of the tile set "tile:INDEX"). Only the description is read at load time; the
/// pixels are loaded by a renderer the first time it draws the sheet.
class Sprite : public Asset {
public:
    std::string sheet;      // the sheet's image path relative to content/art
    int x = 0, y = 0, w = 0, h = 0;   // pixels in the sheet
    Vector2 pivot{0.5f, 0.5f};        // fraction of the frame from its bottom-left
    float pixelsPerUnit = 128;
    int slice[4] = {0, 0, 0, 0};      // 9-slice borders in pixels: left, top, right, bottom
    /// Size in world units.
    Vector2 size() const { return {w / pixelsPerUnit, h / pixelsPerUnit}; }
    bool hasSlice() const { return slice[0] || slice[1] || slice[2] || slice[3]; }
    void Describe(Describer& d) override;
};

/// A clip of frames. Loaded as "anim:SHEET/CLIP".
class AnimationClip : public Asset {
public:
    std::vector<std::shared_ptr<Sprite>> frames;
    float fps = 10;
    bool loop = true;
    float length() const { return fps > 0 ? static_cast<float>(frames.size()) / fps : 0; }
    void Describe(Describer& d) override;
};

/// Registers the "sprite:", "anim:", "image:" and "tile:" loaders with the asset database.
/// Idempotent; it also runs by itself when the program starts, so calling it is only a guarantee.
void InstallRenderLoaders();

/// Tile set layout used by "tile:INDEX" and by tile layers (content/art/tiles.png).
inline constexpr int k_TileSetColumns = 16;
inline constexpr int k_TileSizePixels = 128;

} // namespace fq
