/*
 * Translates between layer names and numbers through one shared table of 32 slots, and builds bit
 * masks from names. Define rewrites a slot, which changes the lookups made after it but not masks
 * already built.
 */
#include "platform/core/Layers.h"

#include <array>

#include "platform/core/Log.h"

namespace fq {
namespace {
std::array<std::string, 32>& Names() {
    // The project's layer table: the engine's fixed ones and the game's.
    static std::array<std::string, 32> names = {
        "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "",
        "Ground", "Player", "Enemy", "Platform", "PlayerBullet", "EnemyBullet", "Pickup", "Trigger",
        "Bounds", "PlayerFeet", "Effects", "Background", "", "", "", "",
        "", "", "", "", "", "", "", ""};
    return names;
}
} // namespace

int Layers::NameToLayer(std::string_view name) {
    auto& names = Names();
    // Unnamed slots are skipped, so an empty name gives -1. If two slots share a name, the lower
    // number wins.
    for (int i = 0; i < 32; ++i)
        if (!names[static_cast<std::size_t>(i)].empty() && names[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= 32) return {};
    return Names()[static_cast<std::size_t>(layer)];
}

void Layers::Define(int layer, std::string name) {
    if (layer < 0 || layer >= 32) return;
    Names()[static_cast<std::size_t>(layer)] = std::move(name);
}

std::uint32_t Layers::Mask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    for (auto n : names) {
        const int l = NameToLayer(n);
        if (l < 0) Log::Warning("Unknown layer " + std::string(n));
        else mask |= 1u << l;
    }
    return mask;
}

} // namespace fq
