// The game's own ad network: house videos (tips, previews of later worlds, dog tricks) served
// locally, with no network connection and no identifiers. It offers both shapes the game uses:
// rewarded-ad objects (RewardedAdNetwork) and placements with listeners (PlacementAdNetwork).
//
// Loading takes a settable time and fails at a settable rate (no fill), so that every failure
// path can be tried. A shown video is played by a presenter (the game's video card), which ends
// it through Finish, Skip or Fail; without a presenter nothing can be shown and a Show fails.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/ads/PlacementAdNetwork.h"
#include "platform/ads/RewardedAdNetwork.h"

namespace fq {

struct HouseAdSettings {
    /// Seconds of unscaled time an ad or a placement takes to load.
    double loadingDelaySeconds = 1.0;
    /// Chance from 0 to 1 that a load fails with no fill.
    double failureRate = 0;
    /// Seconds a video runs before it counts as watched to the end.
    double videoSeconds = 10;
    /// What a watched rewarded-ad video earns, unless its ad unit has its own entry below.
    AdReward reward{"Reward", 1};
    std::map<std::string, AdReward> rewardsByAdUnit;
    /// Placements made ready when the placement network is initialised (others on Load).
    std::vector<std::string> placements;
    /// Seconds before a failed placement load is tried again; doubling up to maxRetrySeconds.
    double retrySeconds = 5;
    double maxRetrySeconds = 60;
};

/// A video on screen, as the presenter sees it.
struct HouseVideo {
    enum class Kind { RewardedAd, Placement };
    std::uint64_t number = 0;
    Kind kind = Kind::RewardedAd;
    /// The ad unit id or the placement id.
    std::string id;
    bool testMode = false;
    /// Unscaled time the video started, and its length.
    double startedAt = 0;
    double lengthSeconds = 0;
    /// What watching it to the end earns (rewarded ads).
    AdReward reward;
};

/// Made with std::make_shared, like every RewardedAdNetwork.
class HouseAds : public RewardedAdNetwork, public PlacementAdNetwork {
public:
    using Presenter = std::function<void(const HouseVideo&)>;

    HouseAds();

    const HouseAdSettings& settings() const { return m_settings; }
    /// New settings apply to loads started after the call. Out-of-range values are clamped
    /// (failure rate 0..1, times at least 0) with one log line.
    void SetSettings(HouseAdSettings settings);
    /// Seeds the generator that decides failed loads (never the game's own random numbers, so
    /// replays do not depend on ads).
    void SetSeed(std::uint64_t seed) { m_random.seed(seed); }

    /// The video card: called on the main loop when a video starts. Empty: nothing can show.
    void SetPresenter(Presenter presenter) { m_presenter = std::move(presenter); }
    bool hasPresenter() const { return static_cast<bool>(m_presenter); }

    /// The video on screen, if any.
    const HouseVideo* current() const { return m_current ? &m_current->video : nullptr; }
    /// Seconds left before the current video counts as watched (0 when none is up).
    double RemainingSeconds() const;

    /// The presenter ends video `number`: watched to its end (refused, with one log line, before
    /// it has run its length), closed early, or broken. False when `number` is not on screen or
    /// the end is refused. The notices follow at the start of the next frame.
    bool Finish(std::uint64_t number);
    bool Skip(std::uint64_t number);
    bool Fail(std::uint64_t number, const std::string& message);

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

    const std::string& gameId() const { return m_gameId; }
    bool testMode() const { return m_testMode; }

protected:
    void StartLoading(RewardedAd& ad) override;
    void StartShowing(RewardedAd& ad) override;

private:
    enum class PlacementState { Unloaded, Loading, Ready };
    struct Placement {
        PlacementState state = PlacementState::Unloaded;
        std::uint64_t generation = 0;   // a newer load makes older pending results stale
        int failures = 0;               // in a row, for the retry back-off
    };
    struct Showing {
        HouseVideo video;
        std::shared_ptr<RewardedAd> ad;   // rewarded ads: kept alive until closed
    };

    bool LoadFails();
    void StartPlacementLoad(const std::string& placementId);
    void PlacementLoadDone(const std::string& placementId, std::uint64_t generation, bool failed);
    std::optional<std::string> WhyNoShow() const;
    HouseVideo StartVideo(HouseVideo::Kind kind, const std::string& id);
    /// Posts `notice` for every listener registered when it runs (main loop).
    void PostToListeners(std::function<void(PlacementListener&)> notice);
    void PostToListener(PlacementListener& listener, std::function<void(PlacementListener&)> notice);
    std::weak_ptr<HouseAds> Self();

    HouseAdSettings m_settings;
    std::mt19937_64 m_random;
    Presenter m_presenter;
    std::optional<Showing> m_current;
    std::uint64_t m_lastVideoNumber = 0;
    bool m_initialized = false;
    bool m_testMode = false;
    std::string m_gameId;
    std::vector<PlacementListener*> m_listeners;
    std::map<std::string, Placement> m_placements;
};

} // namespace fq
