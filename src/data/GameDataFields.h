// Lets the saved record take part in designer values: scripts read and set `data.coins`, and the
// save-store component describes its record through this.
#pragma once
#include "data/GameData.h"
#include "platform/core/Describe.h"

namespace fq {

/// Describes every field of the record under its own name, in declaration order; a number field
/// carries its bounds as its range, so scripts cannot set a value a save may not hold.
void DescribeGameData(GameData& data, Describer& d);

template <>
struct FieldTraits<GameData> {
    static constexpr FieldType::Kind kind = FieldType::Kind::Record;
    static void DescribeThis(void* v, Describer& d) { DescribeGameData(*static_cast<GameData*>(v), d); }
    static Json ToJson(const GameData& v) { return WriteRecordFields(const_cast<GameData*>(&v), &DescribeThis); }
    static bool FromJson(GameData& v, const Json& j, LoadContext& ctx) {
        if (!j.is_object()) return false;
        ReadRecordFields(&v, &DescribeThis, j, ctx, "gameData");
        return true;
    }
};

} // namespace fq
