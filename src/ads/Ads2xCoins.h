// The level complete screen's double-coins offer: a watched video credits the coins collected in
// the level a second time, once (the button is spent after the reward, also with 0 coins).
#pragma once
#include "ads/RewardedOffer.h"

namespace fq {

class Ads2xCoins : public RewardedOffer {
public:
    void Describe(Describer& d) override;
    AdSlot slot() const override { return AdSlot::Coinx2; }

    /// The record's coins + the coins collected in the running level; nothing else.
    void DoubleCoins();

protected:
    void RewardFromAd(const AdReward& reward) override;
    void RewardFromPlacement() override;
    bool OnceOnly() const override { return true; }
    bool UsableHere() const override;
    void AfterShow() override;
};

} // namespace fq
