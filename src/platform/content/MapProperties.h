// The custom properties of a Tiled map, on the object "LevelSettings", for level code to read
// (maxTime, bossType, theme, ...).
#pragma once
#include <string>

#include "platform/core/Component.h"

namespace fq {

class MapProperties : public Component {
public:
    /// Property name → value (bool, number, text, colour as [r, g, b, a], class values as objects).
    Json values = Json::object();
    /// The map's size in tiles (= world units).
    int width = 0;
    int height = 0;

    void Describe(Describer& d) override;
    /// The value of property `name`, or `fallback` when the map does not have it.
    Json Get(const std::string& name, const Json& fallback = nullptr) const;
    bool Has(const std::string& name) const { return values.is_object() && values.contains(name); }
};

} // namespace fq
