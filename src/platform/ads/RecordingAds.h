// A test double of both ad networks: it records what the game asks of them, in order, and
// reports only what the test tells it to, through the main loop's queue as a real network does
// (run a frame, or MainLoopQueue::RunDue, to deliver).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/PlacementAdNetwork.h"
#include "platform/ads/RewardedAdNetwork.h"

namespace fq {

/// Made with std::make_shared and put in place with AdNetworks::Use.
class RecordingAds : public RewardedAdNetwork, public PlacementAdNetwork {
public:
    /// What the game asked, one entry per call: "Initialize", "Create rewarded-id", "Load
    /// rewarded-id", "Show rewarded-id", "Initialize placements game-id test", "AddListener",
    /// "RemoveListener", "Load placement video", "Show placement video".
    std::vector<std::string> calls;
    /// Every ad made, oldest first.
    std::vector<std::shared_ptr<RewardedAd>> ads;

    /// The newest ad made for `adUnitId`, or nullptr.
    std::shared_ptr<RewardedAd> LastAd(const std::string& adUnitId) const;
    /// How many calls equal `call`.
    std::size_t Count(const std::string& call) const;

    // ---- the notices a test sends (each delivered at the next frame's start) -------------------
    void Loaded(const std::shared_ptr<RewardedAd>& ad);
    void FailToLoad(const std::shared_ptr<RewardedAd>& ad, const std::string& message);
    void Open(const std::shared_ptr<RewardedAd>& ad);
    void FailToShow(const std::shared_ptr<RewardedAd>& ad, const std::string& message);
    void EarnReward(const std::shared_ptr<RewardedAd>& ad, const std::string& type, double amount);
    void Close(const std::shared_ptr<RewardedAd>& ad);
    /// Open, reward and close in one go: a video watched to its end.
    void WatchToEnd(const std::shared_ptr<RewardedAd>& ad, const std::string& type, double amount);

    void PlacementReady(const std::string& placementId);
    void PlacementError(const std::string& message);
    void PlacementStart(const std::string& placementId);
    void PlacementFinish(const std::string& placementId, PlacementResult result);
    /// Sets what IsReady answers (Ready notices do not change it).
    void SetReady(const std::string& placementId, bool ready);

    // ---- RewardedAdNetwork -------------------------------------------------------------------
    void Initialize(std::function<void()> onComplete) override;

    // ---- PlacementAdNetwork ------------------------------------------------------------------
    void Initialize(const std::string& gameId, bool testMode) override;
    bool isInitialized() const override { return m_initialized; }
    void AddListener(PlacementListener& listener) override;
    void RemoveListener(PlacementListener& listener) override;
    void Load(const std::string& placementId) override;
    bool IsReady(const std::string& placementId) const override;
    void Show(const std::string& placementId) override;
    const std::vector<PlacementListener*>& listeners() const { return m_listeners; }

protected:
    void OnAdCreated(const std::shared_ptr<RewardedAd>& ad) override;
    void StartLoading(RewardedAd& ad) override;
    void StartShowing(RewardedAd& ad) override;

private:
    void PostToListeners(std::function<void(PlacementListener&)> notice);
    bool m_initialized = false;
    std::vector<PlacementListener*> m_listeners;
    std::vector<std::string> m_ready;
};

} // namespace fq
