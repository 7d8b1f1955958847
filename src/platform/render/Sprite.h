// Sprites and animation clips: frames of sprite sheets (content/art/SHEET.png + SHEET.json).
#pragma once
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Math.h"

namespace fq {

/// One frame of a sprite sheet. Loaded as "sprite:SHEET/FRAME" (or a whole image "image:NAME").
class Sprite : public Asset {
public:
    std::string sheet;      // the sheet's image path relative to content/art
    int x = 0, y = 0, w = 0, h = 0;   // pixels in the sheet
    Vector2 pivot{0.5f, 0.5f};        // fraction of the frame from its bottom-left
    float pixelsPerUnit = 128;
    int slice[4] = {0, 0, 0, 0};      // 9-slice borders in pixels: left, top, right, bottom
    /// Size in world units.
    Vector2 size() const { return {w / pixelsPerUnit, h / pixelsPerUnit}; }
};

/// A clip of frames. Loaded as "anim:SHEET/CLIP".
class AnimationClip : public Asset {
public:
    std::vector<std::shared_ptr<Sprite>> frames;
    float fps = 10;
    bool loop = true;
    float length() const { return fps > 0 ? static_cast<float>(frames.size()) / fps : 0; }
};

} // namespace fq
