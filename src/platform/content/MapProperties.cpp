// The custom properties of a Tiled map for level code.
#include "platform/content/MapProperties.h"

#include "platform/core/TypeRegistry.h"

namespace fq {

FQ_REGISTER_COMPONENT(MapProperties);

void MapProperties::Describe(Describer& d) {
    d.Field("values", values);
    d.Field("width", width);
    d.Field("height", height);
}

Json MapProperties::Get(const std::string& name, const Json& fallback) const {
    if (!values.is_object()) return fallback;
    auto it = values.find(name);
    return it == values.end() ? fallback : *it;
}

} // namespace fq
