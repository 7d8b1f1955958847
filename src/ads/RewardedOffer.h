// What the three rewarded offers share: the button that shows the video, its state (enabled
// only while a video is ready, a loading mark while one loads, spent after a once-only reward),
// the ad handlers and the placement notices. A reward reaches only the offer that showed the
// video, once, and is applied and saved in the step of the reward notice, before the video closes.
//
// On the mobile-style network the offer attaches its handlers to the ad it shows, when it shows
// it (so a slot renewed meanwhile never leaves a watched video unpaid). On the placement network
// it counts a finish only for a video it started itself.
#pragma once
#include <memory>
#include <string>

#include "ads/AdsCtrl.h"
#include "platform/ads/PlacementAdNetwork.h"
#include "platform/ads/RewardedAd.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace fq {

class Button;
class Text;
class GameSignal;

class RewardedOffer : public Component, public PlacementListener {
public:
    /// The offer's button: interactable only while a video can be shown.
    Ref<Button> myButton;
    /// Shown while the video is still loading (its text cycles through dots); optional.
    Ref<Text> spinner;
    /// Raised after a reward, so that counters showing the record refresh; optional.
    std::shared_ptr<GameSignal> rewardSignal;

    void Describe(Describer& d) override;
    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;

    /// Bound to the offer's button: shows the offer's video when one is ready.
    void ShowRewardedVideo();

    /// The slot this offer shows on the mobile-style network.
    virtual AdSlot slot() const = 0;
    /// True once a once-only offer has paid.
    bool spent() const { return m_spent; }
    /// True while a video of this offer is up (shown, not yet closed or finished).
    bool showing() const { return m_shownAd != nullptr || m_placementShown; }
    /// Whether a video could be shown now.
    bool VideoReady() const;

    // The offer's handlers, attached to the ad it shows.
    void HandleRewardedAdLoaded(RewardedAd& sender);
    void HandleRewardedAdFailedToLoad(RewardedAd& sender, const std::string& message);
    void HandleRewardedAdOpening(RewardedAd& sender);
    void HandleRewardedAdFailedToShow(RewardedAd& sender, const std::string& message);
    void HandleUserEarnedReward(RewardedAd& sender, const AdReward& reward);
    void HandleRewardedAdClosed(RewardedAd& sender);

    // ---- PlacementListener --------------------------------------------------------------------
    void OnPlacementReady(const std::string& placementId) override;
    void OnPlacementError(const std::string& message) override;
    void OnPlacementStart(const std::string& placementId) override;
    void OnPlacementFinish(const std::string& placementId, PlacementResult result) override;

protected:
    /// The reward steps of a watched video of the mobile-style network / of the placement network.
    virtual void RewardFromAd(const AdReward& reward) = 0;
    virtual void RewardFromPlacement() = 0;
    /// An offer that can be used once (the level's coins double once).
    virtual bool OnceOnly() const { return false; }
    /// False when the offer cannot work where it is placed (logged once at start).
    virtual bool UsableHere() const { return true; }
    /// Hook after a video was shown (Ads2xCoins logs it).
    virtual void AfterShow() {}

    /// Marks a once-only offer spent and disables its button.
    void Spend();
    /// Saves the record and waits until it is on disk.
    static void SaveNow();
    void RaiseRewardSignal();
    static bool usePlacementNetwork();

private:
    void RefreshButton();
    void AttachHandlers(RewardedAd& ad);

    bool m_spent = false;
    bool m_usable = true;
    bool m_listening = false;
    /// The ad this offer showed and has not heard closed.
    std::shared_ptr<RewardedAd> m_shownAd;
    /// The ads that carry this offer's handlers (attached once each).
    const RewardedAd* m_handlersOn = nullptr;
    /// Placement network: a Show asked for, and the start notice that answered it.
    bool m_placementAsked = false;
    bool m_placementShown = false;
};

} // namespace fq
