// The game's fixed colours (see the art guide): the outline and the pickups' glow colours.
#pragma once
#include <cstdint>

#include "platform/core/Math.h"

namespace fq {

/// A colour from 0xRRGGBB (opaque).
constexpr Color HexColor(std::uint32_t rgb, float alpha = 1) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

namespace palette {
inline constexpr Color k_Outline = HexColor(0x2b2140);   // every outline, text outlines too
inline constexpr Color k_Shade = HexColor(0x3b2d63);
inline constexpr Color k_Highlight = HexColor(0xfffdf2);
inline constexpr Color k_CoinGold = HexColor(0xffcf3f);
inline constexpr Color k_HeartRed = HexColor(0xff4d6d);
inline constexpr Color k_BoneIvory = HexColor(0xfff4d6);
inline constexpr Color k_Sky = HexColor(0x8ccdf2);       // the default clear colour
inline constexpr Color k_Placeholder = HexColor(0xff3fd0, 0.75f);   // missing images
} // namespace palette

} // namespace fq
