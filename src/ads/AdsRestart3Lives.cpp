/*
 * Puts the player back into the level after a watched video. Both reward steps run Restart, which
 * leaves the lives and the reload to LevelState, then saves and reports the restart to Analytics.
 * On the ad path AdsCtrl is asked for the slot's next video afterwards. Outside a level UsableHere
 * logs an error and refuses the offer.
 */
#include "ads/AdsRestart3Lives.h"

#include "analytics/Analytics.h"
#include "level/LevelState.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TypeRegistry.h"

namespace fq {

FQ_REGISTER_COMPONENT(AdsRestart3Lives);

void AdsRestart3Lives::Describe(Describer& d) {
    RewardedOffer::Describe(d);
    d.ReadOnly("thisScene", thisScene);
}

bool AdsRestart3Lives::UsableHere() const {
    if (LevelState::Current()) return true;
    Log::Error("AdsRestart3Lives works only inside a level: the offer is not shown");
    return false;
}

void AdsRestart3Lives::Restart() {
    const Scene* active = SceneManager::GetActiveScene();
    // The name is stored before ResetCharacterAfterAd starts the reload, so the event below
    // reports the level the reward was earned in. It is empty when no scene is active.
    thisScene = active ? active->name() : std::string();
    Log::Info("Game Rewarded Video - Restart with 3 lives");
    // The level controller gives the lives, saves and reloads the level.
    if (LevelState* level = LevelState::Current()) level->ResetCharacterAfterAd();
    SaveNow();
    Analytics::LogEvent("Restart level 3 Lives", "Level_Name", thisScene);
}

void AdsRestart3Lives::RewardFromAd(const AdReward& reward) {
    Restart();
    Log::Info("HandleRewardedAdRewarded event received for " + RewardAmountText(reward.amount) + " " + reward.type);
    if (AdsCtrl* ads = AdsCtrl::Registered()) ads->RequestAdRestart3Lives();
}

void AdsRestart3Lives::RewardFromPlacement() { Restart(); }

} // namespace fq
