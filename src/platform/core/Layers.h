// Named layers (0..31) of game objects, used by physics masks and the renderer.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace fq {

class Layers {
public:
    /// The layer number of `name`, or -1. Names are registered on first use by Define.
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
    /// Gives layer `layer` the name `name` (the project's layer table calls this at start).
    static void Define(int layer, std::string name);
    /// A mask of the named layers (unknown names are skipped with one warning).
    static std::uint32_t Mask(std::initializer_list<std::string_view> names);
};

} // namespace fq
