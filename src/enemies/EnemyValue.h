// A plain data component: what kind of coin an enemy is worth; no behaviour reads it.
#pragma once
#include <cstdint>

#include "platform/core/Component.h"

namespace fq {

class EnemyValue : public Component {
public:
    enum class CoinType : std::int32_t { NoValue = 0, SmallCoin = 1, BigCoin = 2, BigCoinAuto = 3, BossCoinWithKey = 4 };

    CoinType coinType = CoinType::NoValue;

    void Describe(Describer& d) override;
};

} // namespace fq

FQ_ENUM_NAMES(fq::EnemyValue::CoinType, "NoValue", "SmallCoin", "BigCoin", "BigCoinAuto", "BossCoinWithKey");
