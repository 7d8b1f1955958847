/*
 * Pays out the double-coins offer by adding the running level's coins to the player's record
 * again. Both reward steps, one per ad network, call DoubleCoins first, then spend the offer, save
 * and raise the reward signal, so the save already holds the new coins. UsableHere refuses the
 * offer outside a level, since the amount comes from LevelState.
 */
#include "ads/Ads2xCoins.h"

#include "data/DataCtrl.h"
#include "data/GameData.h"
#include "level/LevelState.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace fq {

FQ_REGISTER_COMPONENT(Ads2xCoins);

void Ads2xCoins::Describe(Describer& d) {
    RewardedOffer::Describe(d);
    d.Call("DoubleCoins", &Ads2xCoins::DoubleCoins);
}

bool Ads2xCoins::UsableHere() const {
    if (LevelState::Current()) {
        if (!usePlacementNetwork()) Log::Info("Rewarded Ad prepared for double coins");
        return true;
    }
    Log::Error("Ads2xCoins works only inside a level: the offer is not shown");
    return false;
}

// Adds the level's coins rather than doubling the record: 120 in the record and 35 from the level
// give 155, subject to AddCapped. The level's count is not cleared, so a second call would pay
// again.
void Ads2xCoins::DoubleCoins() {
    LevelState* level = LevelState::Current();
    DataCtrl* store = DataCtrl::Instance();
    if (!level || !store) return;
    GameData& g = store->gameData();
    g.coins = AddCapped(g.coins, level->coinsCollectedOnLevel);
}

void Ads2xCoins::AfterShow() {
    if (!usePlacementNetwork()) Log::Info("Showing Rewarded Ad");
}

void Ads2xCoins::RewardFromAd(const AdReward& reward) {
    DoubleCoins();
    Spend();
    Log::Info("Game Rewarded Video - Double game coins");
    SaveNow();
    RaiseRewardSignal();
    Log::Info("HandleRewardedAdRewarded event received for " + RewardAmountText(reward.amount) + " " + reward.type);
    // Refilling the slot here means that a later close of the watched ad no longer finds it there
    // and asks for no second one.
    if (AdsCtrl* ads = AdsCtrl::Registered()) ads->RequestCoinx2Ad();
}

void Ads2xCoins::RewardFromPlacement() {
    DoubleCoins();
    Log::Info("Game Rewarded Video - Double Coins");
    Spend();
    SaveNow();
    RaiseRewardSignal();
}

} // namespace fq
