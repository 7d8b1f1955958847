// The world map's extra-lives offer on the no-lives panel: a watched video adds lives (the
// amount the ad network attaches to the reward, kept to 1..10; 3 on the placement network),
// shows them and closes the panel. It works offline (house videos), so a player with no lives
// and no coins always has a way back.
#pragma once
#include "ads/RewardedOffer.h"

namespace fq {

class AdsRewardedVideo : public RewardedOffer {
public:
    static constexpr int k_PlacementLives = 3;
    /// The range of lives one video may add; an amount that is not a finite number adds 3.
    static constexpr int k_MinLives = 1;
    static constexpr int k_MaxLives = 10;

    /// The panel closed after the reward.
    Ref<GameObject> panelLife;
    /// Shows the lives.
    Ref<Text> lifeText;

    void Describe(Describer& d) override;
    AdSlot slot() const override { return AdSlot::RewardedLives; }

    /// lifeText = "Lives: " and the record's lives.
    void UpdateLife();
    /// The lives a reward of `amount` adds: the whole part, kept to 1..10; 3 when not finite.
    static int LivesFor(double amount);

protected:
    void RewardFromAd(const AdReward& reward) override;
    void RewardFromPlacement() override;

private:
    void AddLives(int lives);
};

} // namespace fq
