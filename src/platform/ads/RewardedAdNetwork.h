// The mobile-style ad network: an SDK that starts once and makes rewarded-ad objects, one per
// use, each for an ad unit id (the game's ids are its settings).
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/ads/RewardedAd.h"

namespace fq {

/// Implementations are made with std::make_shared (their ads reach them through a weak handle,
/// so an ad outliving its network fails quietly instead of calling a dead one), and report every
/// notice on the main loop (MainLoopQueue), never from their own threads.
class RewardedAdNetwork : public std::enable_shared_from_this<RewardedAdNetwork> {
public:
    virtual ~RewardedAdNetwork() = default;

    /// Starts the SDK; `onComplete` (may be empty) runs on the main loop once it is ready.
    /// Ads may be made and loaded before that.
    virtual void Initialize(std::function<void()> onComplete) = 0;

    /// A new rewarded ad for `adUnitId`, not loading yet: attach its handlers, then Load().
    std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& adUnitId);

protected:
    friend class RewardedAd;
    /// A new ad was made (a network may keep a weak list of them).
    virtual void OnAdCreated(const std::shared_ptr<RewardedAd>&) {}
    /// `ad` went from New to Loading: fetch it, then report loaded or failed to load.
    virtual void StartLoading(RewardedAd& ad) = 0;
    /// `ad` went from Loaded to Showing: put it on screen and report opening, the reward (only
    /// for a video watched to its end) and closed, or failed to show.
    virtual void StartShowing(RewardedAd& ad) = 0;
};

} // namespace fq
