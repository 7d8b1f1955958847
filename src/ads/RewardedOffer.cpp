// The rewarded offers' shared part: button state, showing, handlers and placement notices.
#include "ads/RewardedOffer.h"

#include <cmath>

#include "data/DataCtrl.h"
#include "data/GameSignal.h"
#include "data/SaveStore.h"
#include "platform/ads/AdNetworks.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/Widgets.h"

namespace fq {

namespace {
constexpr float k_SpinnerStepSeconds = 0.3f;
}

void RewardedOffer::Describe(Describer& d) {
    d.Field("myButton", myButton);
    d.Field("spinner", spinner);
    d.Field("rewardSignal", rewardSignal);
    d.ReadOnly("spent", m_spent);
    d.Computed<&RewardedOffer::VideoReady>("videoReady", *this);
    d.Computed<&RewardedOffer::showing>("videoShowing", *this);
    d.Call("ShowRewardedVideo", &RewardedOffer::ShowRewardedVideo);
}

bool RewardedOffer::usePlacementNetwork() {
    AdsCtrl* ads = AdsCtrl::Instance();
    return ads && ads->usePlacementNetwork;
}

void RewardedOffer::OnStart() {
    m_usable = UsableHere();
    AdsCtrl* ads = AdsCtrl::Instance();
    if (m_usable && ads && ads->usePlacementNetwork) {
        PlacementAdNetwork& network = AdNetworks::Placements();
        network.AddListener(*this);
        m_listening = true;
        // The controller's test mode, not always test videos: a second initialise would switch
        // the whole network to test videos.
        network.Initialize(ads->placementGameID, ads->testMode);
        if (!network.IsReady(ads->myPlacementId)) network.Load(ads->myPlacementId);
    }
    RefreshButton();
}

void RewardedOffer::OnDestroy() {
    if (m_listening) AdNetworks::Placements().RemoveListener(*this);
    m_listening = false;
}

void RewardedOffer::OnFrame() { RefreshButton(); }

bool RewardedOffer::VideoReady() const {
    AdsCtrl* ads = AdsCtrl::Registered();
    if (!ads || !m_usable) return false;
    if (ads->usePlacementNetwork) return AdNetworks::Placements().IsReady(ads->myPlacementId);
    const std::shared_ptr<RewardedAd>& ad = ads->Slot(slot());
    return ad && ad->IsLoaded();
}

void RewardedOffer::RefreshButton() {
    const bool ready = VideoReady();
    const bool usable = m_usable && !m_spent;
    if (Button* button = myButton.Get()) button->interactable = usable && ready && !showing();
    if (Text* mark = spinner.Get()) {
        const bool loading = usable && !ready && !showing();
        if (mark->gameObject().activeSelf() != loading) mark->gameObject().SetActive(loading);
        if (loading) {
            const int dots = 1 + static_cast<int>(Time::unscaledTime() / k_SpinnerStepSeconds) % 3;
            mark->text = std::string(static_cast<std::size_t>(dots), '.');
        }
    }
}

void RewardedOffer::Spend() {
    m_spent = true;
    if (Button* button = myButton.Get()) button->interactable = false;
}

void RewardedOffer::SaveNow() {
    DataCtrl* store = DataCtrl::Instance();
    if (!store) return;
    store->Save();
    // On disk before the video closes: a reward the player saw is never lost to a kill.
    store->store().WaitForWrites();
}

void RewardedOffer::RaiseRewardSignal() {
    if (rewardSignal) rewardSignal->Raise();
}

void RewardedOffer::ShowRewardedVideo() {
    if (m_spent || showing() || !m_usable) return;
    AdsCtrl* ads = AdsCtrl::Instance();
    if (!ads) return;
    if (ads->usePlacementNetwork) {
        m_placementAsked = true;
        m_placementShown = false;
        AdNetworks::Placements().Show(ads->myPlacementId);
        AfterShow();
        return;
    }
    std::shared_ptr<RewardedAd> ad = ads->Slot(slot());
    // A video that is not loaded is simply not shown.
    if (!ad || !ad->IsLoaded()) return;
    AttachHandlers(*ad);
    m_shownAd = ad;
    ad->Show();
    AfterShow();
    RefreshButton();
}

void RewardedOffer::AttachHandlers(RewardedAd& ad) {
    if (m_handlersOn == &ad) return;
    m_handlersOn = &ad;
    // The ad may outlive this offer (a scene reload while it is on screen).
    Ref<RewardedOffer> self(this);
    ad.OnLoaded([self](RewardedAd& s) {
        if (self) self->HandleRewardedAdLoaded(s);
    });
    ad.OnFailedToLoad([self](RewardedAd& s, const std::string& m) {
        if (self) self->HandleRewardedAdFailedToLoad(s, m);
    });
    ad.OnOpening([self](RewardedAd& s) {
        if (self) self->HandleRewardedAdOpening(s);
    });
    ad.OnFailedToShow([self](RewardedAd& s, const std::string& m) {
        if (self) self->HandleRewardedAdFailedToShow(s, m);
    });
    ad.OnUserEarnedReward([self](RewardedAd& s, const AdReward& r) {
        if (self) self->HandleUserEarnedReward(s, r);
    });
    ad.OnClosed([self](RewardedAd& s) {
        if (self) self->HandleRewardedAdClosed(s);
    });
}

// ---- handlers ---------------------------------------------------------------------------------

void RewardedOffer::HandleRewardedAdLoaded(RewardedAd&) { Log::Info("HandleRewardedAdLoaded event received"); }

void RewardedOffer::HandleRewardedAdFailedToLoad(RewardedAd&, const std::string& message) {
    Log::Info("HandleRewardedAdFailedToLoad event received with message: " + message);
}

void RewardedOffer::HandleRewardedAdOpening(RewardedAd&) { Log::Info("HandleRewardedAdOpening event received"); }

void RewardedOffer::HandleRewardedAdFailedToShow(RewardedAd& sender, const std::string& message) {
    Log::Info("HandleRewardedAdFailedToShow event received with message: " + message);
    if (m_shownAd.get() == &sender) m_shownAd.reset();
}

void RewardedOffer::HandleUserEarnedReward(RewardedAd& sender, const AdReward& reward) {
    // Only the video this offer showed pays it, and a spent offer stays spent.
    if (m_shownAd.get() != &sender || m_spent) return;
    RewardFromAd(reward);
}

void RewardedOffer::HandleRewardedAdClosed(RewardedAd& sender) {
    Log::Info("HandleRewardedAdClosed event received");
    if (m_shownAd.get() == &sender) m_shownAd.reset();
    // The controller renewed the slot already unless the reward step did; one new ad per use.
    AdsCtrl* ads = AdsCtrl::Registered();
    if (ads && ads->Slot(slot()).get() == &sender) ads->Request(slot());
}

// ---- placement notices --------------------------------------------------------------------------

void RewardedOffer::OnPlacementReady(const std::string& placementId) {
    AdsCtrl* ads = AdsCtrl::Registered();
    if (!ads || placementId != ads->myPlacementId || m_spent || !m_usable) return;
    if (Button* button = myButton.Get()) button->interactable = !showing();
}

void RewardedOffer::OnPlacementError(const std::string&) {
    // A Show of ours that could not start is answered by an error, never by a finish.
    if (m_placementAsked && !m_placementShown) m_placementAsked = false;
}

void RewardedOffer::OnPlacementStart(const std::string&) {
    if (m_placementAsked) m_placementShown = true;
}

void RewardedOffer::OnPlacementFinish(const std::string&, PlacementResult result) {
    // Another offer's video: not ours to reward.
    if (!m_placementShown) return;
    m_placementAsked = m_placementShown = false;
    switch (result) {
    case PlacementResult::Failed: Log::Warning("The ad did not finish due to an error."); break;
    case PlacementResult::Skipped: break;
    case PlacementResult::Finished:
        if (!m_spent) RewardFromPlacement();
        break;
    }
}

} // namespace fq
