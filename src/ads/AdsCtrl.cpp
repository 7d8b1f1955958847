// The ad controller: slots, renewal, retries and the controller's log lines.
#include "ads/AdsCtrl.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/ads/AdNetworks.h"
#include "platform/ads/HouseAds.h"
#include "platform/content/Instantiate.h"
#include "platform/content/Template.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/MainLoopQueue.h"
#include "platform/core/TypeRegistry.h"

namespace fq {

FQ_REGISTER_COMPONENT(AdsCtrl);

// Default stream formatting drops trailing zeros, where std::to_string would turn 3.0 into
// "3.000000". It keeps six significant digits.
std::string RewardAmountText(double amount) {
    std::ostringstream out;
    out << amount;
    return out.str();
}

void AdsCtrl::Describe(Describer& d) {
    Singleton<AdsCtrl>::Describe(d);
    d.Field("RewardedID", RewardedID);
    d.Field("LifeAdd3ID", LifeAdd3ID);
    d.Field("lifeRestartID", lifeRestartID);
    d.Field("coinx2ID", coinx2ID);
    d.Field("placementGameID", placementGameID);
    d.Field("myPlacementId", myPlacementId);
    d.Field("rewardTest", rewardTest);
    d.Field("testMode", testMode);
    d.Field("usePlacementNetwork", usePlacementNetwork);
    d.Field("videoCard", videoCard);
    d.Computed<&AdsCtrl::SlotStates>("slots", *this);
    d.Call("RequestRewardedAd", &AdsCtrl::RequestRewardedAd);
    d.Call("RequestCoinx2Ad", &AdsCtrl::RequestCoinx2Ad);
    d.Call("RequestAdRestart3Lives", &AdsCtrl::RequestAdRestart3Lives);
}

std::string AdsCtrl::SlotStates() const {
    auto state = [](const std::shared_ptr<RewardedAd>& ad) { return ad ? std::string(ToString(ad->state())) : "empty"; };
    return "rewardedAd " + state(rewardedAd) + ", coinx2Ad " + state(coinx2Ad) + ", restart3LivesAd " +
           state(restart3LivesAd);
}

void AdsCtrl::OnCreate() { SingletonCreate(); }

void AdsCtrl::OnStart() {
    // A controller that is not the registered instance stops here, so it never starts a network
    // and started() stays false.
    if (Registered() != this) return;
    // Comes before either network starts, so the house rewards and the card are in place when the
    // first ads are requested.
    MakeVideoCard();
    if (usePlacementNetwork) StartPlacementNetwork();
    else StartRewardedNetwork();
    m_started = true;
}

void AdsCtrl::OnDestroy() {
    // The placement network was handed this object itself and must let go of it before it is
    // destroyed. The rewarded ads need no such step, because their handlers check a Ref first.
    if (m_listening) AdNetworks::Placements().RemoveListener(*this);
    m_listening = false;
}

void AdsCtrl::StartPlacementNetwork() {
    PlacementAdNetwork& network = AdNetworks::Placements();
    // Listening begins before Initialize and Load so that no event from either is missed.
    network.AddListener(*this);
    m_listening = true;
    network.Initialize(placementGameID, testMode);
    // The network reloads a placement after each show; the first load is asked for here.
    network.Load(myPlacementId);
}

void AdsCtrl::StartRewardedNetwork() {
    // The callback is empty because nothing waits for it: the three slots are requested straight
    // away.
    AdNetworks::Rewarded().Initialize([] {});
    RequestRewardedAd();
    RequestCoinx2Ad();
    RequestAdRestart3Lives();
}

void AdsCtrl::MakeVideoCard() {
    HouseAds* house = AdNetworks::houseAds();
    if (!house) return;
    // What each of the game's units pays is set at the network; the house network is ours.
    HouseAdSettings settings = house->settings();
    // Works on a copy of the settings that SetSettings hands back below. emplace leaves an
    // existing entry alone, so a reward already configured for a unit wins over these defaults.
    for (const auto& [unit, reward] : {std::pair{RewardedID, AdReward{"Lives", 3}}, std::pair{LifeAdd3ID, AdReward{"Lives", 3}},
                                       std::pair{lifeRestartID, AdReward{"Lives", 3}}, std::pair{coinx2ID, AdReward{"Coins", 2}}})
        settings.rewardsByAdUnit.emplace(unit, reward);
    house->SetSettings(settings);
    // One presenter is enough; a card is made only when none has registered. A videoCard that is
    // already set is preferred to the asset loaded by name.
    if (house->hasPresenter()) return;
    if (!videoCard) videoCard = AssetDatabase::Instance().Load<Template>("template:HouseVideoCard");
    if (!videoCard) {
        Log::Error("AdsCtrl: there is no house video card; house videos cannot be shown");
        return;
    }
    Instantiate(videoCard, {0, 0, 0}, &gameObject());
}

// ---- slots ----------------------------------------------------------------------------------

std::shared_ptr<RewardedAd>& AdsCtrl::Slot(AdSlot slot) {
    // Returns a reference to the member itself, because Request replaces the ad through it. A
    // value without its own case ends up at rewardedAd.
    switch (slot) {
    case AdSlot::Coinx2: return coinx2Ad;
    case AdSlot::Restart3Lives: return restart3LivesAd;
    case AdSlot::RewardedLives: break;
    }
    return rewardedAd;
}

std::string AdsCtrl::AdUnitFor(AdSlot slot) const {
    // In test mode all three slots load the same unit but still hold separate ads, so an ad unit
    // id cannot tell which slot an ad belongs to.
    if (testMode) return rewardTest;
    switch (slot) {
    case AdSlot::Coinx2: return coinx2ID;
    case AdSlot::Restart3Lives: return lifeRestartID;
    case AdSlot::RewardedLives: break;
    }
    return RewardedID;
}

// Compares addresses, not unit ids. An ad that has been replaced in its slot is no longer found,
// which is how the handlers tell an outdated ad from a current one; `slot` is then left unwritten
// and must not be read.
bool AdsCtrl::FindSlot(const RewardedAd& ad, AdSlot& slot) {
    for (AdSlot s : {AdSlot::RewardedLives, AdSlot::Coinx2, AdSlot::Restart3Lives}) {
        if (Slot(s).get() == &ad) {
            slot = s;
            return true;
        }
    }
    return false;
}

std::shared_ptr<RewardedAd> AdsCtrl::CreateAndLoadRewardedAd(const std::string& adUnitId) {
    std::shared_ptr<RewardedAd> ad = AdNetworks::Rewarded().CreateRewardedAd(adUnitId);
    // The handlers may outlive the controller (an ad on screen is kept by its network).
    Ref<AdsCtrl> self(this);
    ad->OnLoaded([self](RewardedAd& s) {
        if (self) self->HandleRewardedAdLoaded(s);
    });
    ad->OnFailedToLoad([self](RewardedAd& s, const std::string& m) {
        if (self) self->HandleRewardedAdFailedToLoad(s, m);
    });
    ad->OnUserEarnedReward([self](RewardedAd& s, const AdReward& r) {
        if (self) self->HandleUserEarnedReward(s, r);
    });
    ad->OnClosed([self](RewardedAd& s) {
        if (self) self->HandleRewardedAdClosed(s);
    });
    // Loading starts only after the handlers are attached, so its outcome cannot arrive unheard.
    ad->Load();
    return ad;
}

// Overwriting the slot gives up the controller's share of the old ad. Another owner can keep that
// ad alive, but its later events no longer match a slot.
void AdsCtrl::Request(AdSlot slot) { Slot(slot) = CreateAndLoadRewardedAd(AdUnitFor(slot)); }
void AdsCtrl::RequestRewardedAd() { Request(AdSlot::RewardedLives); }
void AdsCtrl::RequestCoinx2Ad() { Request(AdSlot::Coinx2); }
void AdsCtrl::RequestAdRestart3Lives() { Request(AdSlot::Restart3Lives); }

void AdsCtrl::ScheduleRetry(AdSlot slot, const RewardedAd& failed) {
    int& failures = m_failuresInARow[static_cast<std::size_t>(slot)];
    // The pauses run 5, 10, 20, 40, then 60 s: the fifth failure in a row would give 5 * 16 = 80
    // and is cut to the maximum. Capping the exponent at 8 keeps the power small however long the
    // failures go on.
    const double wait = std::min(k_MaxRetrySeconds, k_FirstRetrySeconds * std::pow(2.0, std::min(failures, 8)));
    ++failures;
    Log::Info("The " + std::string(EnumName(slot)) + " ad is tried again in " + RewardAmountText(wait) + " s");
    Ref<AdsCtrl> self(this);
    // Kept only to be compared with the slot's ad when the pause is over; it is never
    // dereferenced.
    const RewardedAd* failedAd = &failed;
    // Unscaled time: a held game clock (a paused level) must not stop the retries.
    MainLoopQueue::PostAfter(wait, [self, slot, failedAd] {
        // Only when nothing renewed the slot meanwhile.
        if (self && self->Slot(slot).get() == failedAd) self->Request(slot);
    });
}

// ---- the controller's handlers ----------------------------------------------------------------

void AdsCtrl::HandleRewardedAdLoaded(RewardedAd& sender) {
    Log::Info("HandleRewardedAdLoaded event received");
    AdSlot slot;
    // A successful load ends the run of failures, so the next failure waits 5 s again. An ad that
    // has left its slot does not touch the count.
    if (FindSlot(sender, slot)) m_failuresInARow[static_cast<std::size_t>(slot)] = 0;
}

void AdsCtrl::HandleRewardedAdFailedToLoad(RewardedAd& sender, const std::string& message) {
    Log::Info("HandleRewardedAdFailedToLoad event received with message: " + message);
    // The network does not try again by itself; one failed load (offline) must not leave the
    // offer dead for the session.
    AdSlot slot;
    // The failed ad stays in its slot during the pause, and that is what tells the delayed task
    // that the slot still needs a new one.
    if (FindSlot(sender, slot)) ScheduleRetry(slot, sender);
}

void AdsCtrl::HandleRewardedAdOpening(RewardedAd&) { Log::Info("HandleRewardedAdOpening event received"); }

void AdsCtrl::HandleRewardedAdFailedToShow(RewardedAd&, const std::string& message) {
    Log::Info("HandleRewardedAdFailedToShow event received with message: " + message);
}

void AdsCtrl::HandleRewardedAdClosed(RewardedAd& sender) {
    // Only the slot the closed ad came from is renewed, and only if nothing renewed it already
    // (an offer renews its slot in its reward step): one new ad per use.
    AdSlot slot;
    if (!FindSlot(sender, slot)) {
        Log::Info("HandleRewardedAdClosed event received");
        return;
    }
    // Reached when the closed ad still occupies its slot, as after a video that earned nothing.
    // `sender` must not be used after this call, since replacing the slot may release the last
    // owner of the ad.
    Request(slot);
    Log::Info("HandleRewardedAdClosed event received - requesting new ad");
}

// Only logs: adding lives or coins is left to the offers, and doing it here as well would pay
// twice.
void AdsCtrl::HandleUserEarnedReward(RewardedAd&, const AdReward& reward) {
    Log::Info("HandleRewardedAdRewarded default event received for " + RewardAmountText(reward.amount) + " " +
              reward.type);
}

// ---- placement network -------------------------------------------------------------------------

void AdsCtrl::OnPlacementReady(const std::string&) {}
void AdsCtrl::OnPlacementError(const std::string&) {}
void AdsCtrl::OnPlacementStart(const std::string&) {}

void AdsCtrl::OnPlacementFinish(const std::string&, PlacementResult result) {
    // Other results need nothing here, because the offers handle the reward and the network
    // reloads the placement itself.
    if (result == PlacementResult::Failed) Log::Warning("The ad did not finish due to an error.");
}

} // namespace fq
