// The lives panel's restart offer: a watched video puts the player back into the level with at
// least three lives (the level reloads) and reports the restart with the level's name.
#pragma once
#include <string>

#include "ads/RewardedOffer.h"

namespace fq {

class AdsRestart3Lives : public RewardedOffer {
public:
    /// The active scene's name at the moment of the reward.
    std::string thisScene;

    void Describe(Describer& d) override;
    AdSlot slot() const override { return AdSlot::Restart3Lives; }

protected:
    void RewardFromAd(const AdReward& reward) override;
    void RewardFromPlacement() override;
    bool UsableHere() const override;

private:
    void Restart();
};

} // namespace fq
