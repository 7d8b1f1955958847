/*
 * Walks the record's field list and describes each field, adding a range only where its type takes
 * one and its bounds limit something.
 */
#include "data/GameDataFields.h"

namespace fq {

void DescribeGameData(GameData& g, Describer& d) {
    GameData::VisitFields(g, [&](std::string_view name, auto& field, GameData::Bounds b) {
        if constexpr (RangedField<std::decay_t<decltype(field)>>) {
            if (b.Limits()) {
                d.Field(name, field, Range(b.min, b.max));
                return;
            }
        }
        d.Field(name, field);
    });
}

} // namespace fq
