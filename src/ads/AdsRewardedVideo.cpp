/*
 * Turns a watched video into extra lives in the player's record. The ad path converts the
 * network's amount with LivesFor, while the placement path uses a fixed count. Both end in
 * AddLives, which changes the record before it refreshes the text, closes the panel, saves and
 * raises the reward signal.
 */
#include "ads/AdsRewardedVideo.h"

#include <algorithm>
#include <cmath>

#include "data/DataCtrl.h"
#include "data/GameData.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Widgets.h"

namespace fq {

FQ_REGISTER_COMPONENT(AdsRewardedVideo);

void AdsRewardedVideo::Describe(Describer& d) {
    d.Field("panelLife", panelLife);
    d.Field("lifeText", lifeText);
    RewardedOffer::Describe(d);
    d.Call("UpdateLife", &AdsRewardedVideo::UpdateLife);
}

// Examples: 2.9 gives 2, 0.5 and -4 give 1, 250 gives 10, and NaN gives 3. The finite check has to
// come first because clamping lets NaN through, and the clamp has to precede the cast because
// converting an out-of-range double to int is undefined.
int AdsRewardedVideo::LivesFor(double amount) {
    // A broken amount from a network (negative, NaN, huge) must not save broken lives.
    if (!std::isfinite(amount)) return k_PlacementLives;
    return static_cast<int>(std::clamp(std::trunc(amount), double(k_MinLives), double(k_MaxLives)));
}

void AdsRewardedVideo::UpdateLife() {
    DataCtrl* store = DataCtrl::Instance();
    if (!store) return;
    if (Text* t = lifeText.Get()) t->text = "Lives: " + std::to_string(store->gameData().lives);
}

void AdsRewardedVideo::AddLives(int lives) {
    if (DataCtrl* store = DataCtrl::Instance()) {
        GameData& g = store->gameData();
        g.lives = AddCapped(g.lives, lives);
    }
    UpdateLife();
    if (GameObject* panel = panelLife.Get()) panel->SetActive(false);
    SaveNow();
    RaiseRewardSignal();
}

void AdsRewardedVideo::RewardFromAd(const AdReward& reward) {
    AddLives(LivesFor(reward.amount));
    Log::Info("HandleRewardedAdRewarded event received for " + RewardAmountText(reward.amount) + " " + reward.type);
    if (AdsCtrl* ads = AdsCtrl::Registered()) ads->RequestRewardedAd();
}

void AdsRewardedVideo::RewardFromPlacement() { AddLives(k_PlacementLives); }

} // namespace fq
