// The ad controller: the single instance that keeps the rewarded videos ready on one of the two
// ad networks. On the mobile-style network it holds three slots (extra lives, double coins,
// restart with three lives), each with a loading or loaded ad of its own ad unit, renewed after
// every use and retried with a growing pause after a failed load; on the placement network it
// starts the network once and keeps the one rewarded placement loaded. It grants nothing itself:
// the offers (RewardedOffer and its kinds) read its slots and settings.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "data/Singleton.h"
#include "platform/ads/PlacementAdNetwork.h"
#include "platform/ads/RewardedAd.h"

namespace fq {

class Template;

/// The three slots of the mobile-style network, one per offer.
enum class AdSlot : std::int32_t { RewardedLives = 0, Coinx2 = 1, Restart3Lives = 2 };

class AdsCtrl : public Singleton<AdsCtrl>, public PlacementListener {
public:
    /// First pause after a failed slot load, doubled after each further failure up to the most.
    static constexpr double k_FirstRetrySeconds = 5;
    static constexpr double k_MaxRetrySeconds = 60;

    /// The ad unit ids at the mobile-style network (the house videos' own units).
    std::string RewardedID = "house-rewarded-lives";
    /// Kept for the designers; no offer uses it.
    std::string LifeAdd3ID = "house-rewarded-lives-3";
    std::string lifeRestartID = "house-rewarded-restart";
    std::string coinx2ID = "house-rewarded-coins-x2";
    /// The game at the placement network, and the rewarded placement every offer shows there.
    std::string placementGameID = "fetchquest-house";
    std::string myPlacementId = "rewardedVideo";
    /// The test unit that replaces all three unit ids while testMode is set.
    std::string rewardTest = "house-rewarded-test";
    bool testMode = false;
    bool usePlacementNetwork = false;
    /// The slots (empty before start and on the placement network).
    std::shared_ptr<RewardedAd> rewardedAd;
    std::shared_ptr<RewardedAd> coinx2Ad;
    std::shared_ptr<RewardedAd> restart3LivesAd;
    /// The house video card, made when the house videos serve the ads and no card plays them yet.
    std::shared_ptr<Template> videoCard;

    void Describe(Describer& d) override;
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    /// A new ad for `adUnitId` with the controller's handlers attached, already loading.
    std::shared_ptr<RewardedAd> CreateAndLoadRewardedAd(const std::string& adUnitId);
    void RequestRewardedAd();
    void RequestCoinx2Ad();
    void RequestAdRestart3Lives();
    void Request(AdSlot slot);

    /// The slot's current ad (may be null).
    std::shared_ptr<RewardedAd>& Slot(AdSlot slot);
    /// The ad unit a slot loads: its own, or the test unit in test mode.
    std::string AdUnitFor(AdSlot slot) const;
    /// The slot holding `ad`, if any.
    bool FindSlot(const RewardedAd& ad, AdSlot& slot);
    /// True once the controller has started its network.
    bool started() const { return m_started; }

    // The controller's own handlers, attached to every ad it makes.
    void HandleRewardedAdLoaded(RewardedAd& sender);
    void HandleRewardedAdFailedToLoad(RewardedAd& sender, const std::string& message);
    void HandleRewardedAdOpening(RewardedAd& sender);
    void HandleRewardedAdFailedToShow(RewardedAd& sender, const std::string& message);
    void HandleRewardedAdClosed(RewardedAd& sender);
    void HandleUserEarnedReward(RewardedAd& sender, const AdReward& reward);

    // ---- PlacementListener --------------------------------------------------------------------
    void OnPlacementReady(const std::string& placementId) override;
    void OnPlacementError(const std::string& message) override;
    void OnPlacementStart(const std::string& placementId) override;
    void OnPlacementFinish(const std::string& placementId, PlacementResult result) override;

private:
    std::string SlotStates() const;
    void StartPlacementNetwork();
    void StartRewardedNetwork();
    void MakeVideoCard();
    void ScheduleRetry(AdSlot slot, const RewardedAd& failed);

    bool m_started = false;
    bool m_listening = false;
    std::array<int, 3> m_failuresInARow{};
};

/// "10" for 10.0, "2.9" for 2.9: the amounts in the reward lines.
std::string RewardAmountText(double amount);

} // namespace fq

FQ_ENUM_NAMES(fq::AdSlot, "RewardedLives", "Coinx2", "Restart3Lives");
