#include "data/GameDataFields.h"

namespace fq {

void DescribeGameData(GameData& g, Describer& d) {
    GameData::VisitFields(g, [&](std::string_view name, auto& field) { d.Field(name, field); });
}

} // namespace fq
