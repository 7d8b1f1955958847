// One rewarded video of a mobile-style ad network, for one ad unit: it loads once, reports loaded
// or failed, shows once, and reports opening, the earned reward and closing to its handlers.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fq {

class RewardedAdNetwork;

/// What a finished video earns: a kind named by the ad network and an amount (may be fractional).
struct AdReward {
    std::string type;
    double amount = 0;
};

enum class RewardedAdState {
    New,           ///< made, not loading
    Loading,       ///< the network is fetching it
    Loaded,        ///< ready to show
    FailedToLoad,  ///< never shows; a new ad takes its place
    Showing,       ///< on screen (or about to be)
    FailedToShow,  ///< could not be shown; never shows
    Closed,        ///< shown and closed; never shows again
};

const char* ToString(RewardedAdState state);

/// Made by a RewardedAdNetwork, always owned through a shared_ptr (an ad on screen is kept alive
/// by its network until it closes, whoever else dropped it).
///
/// Handlers run on the main loop only, in the order they were attached, with the ad as sender.
/// The notices follow the ad's states: loaded or failed to load once, after Load; opening, the
/// reward and closed, or failed to show, once each, after Show. The reward comes only between
/// opening and closed, at most once, and only when the network says the video was watched.
class RewardedAd : public std::enable_shared_from_this<RewardedAd> {
public:
    using Handler = std::function<void(RewardedAd& sender)>;
    using MessageHandler = std::function<void(RewardedAd& sender, const std::string& message)>;
    using RewardHandler = std::function<void(RewardedAd& sender, const AdReward& reward)>;
    using HandlerId = std::uint64_t;

    RewardedAd(std::string adUnitId, std::weak_ptr<RewardedAdNetwork> network);
    RewardedAd(const RewardedAd&) = delete;
    RewardedAd& operator=(const RewardedAd&) = delete;

    const std::string& adUnitId() const { return m_adUnitId; }
    RewardedAdState state() const { return m_state; }
    /// True while the ad is loaded and has not been shown.
    bool IsLoaded() const { return m_state == RewardedAdState::Loaded; }

    HandlerId OnLoaded(Handler handler);
    HandlerId OnFailedToLoad(MessageHandler handler);
    HandlerId OnOpening(Handler handler);
    HandlerId OnFailedToShow(MessageHandler handler);
    HandlerId OnUserEarnedReward(RewardHandler handler);
    HandlerId OnClosed(Handler handler);
    /// Removes one attached handler (an unknown id does nothing).
    void Detach(HandlerId id);

    /// Starts loading with a default request (no targeting). Only a new ad loads; later calls do
    /// nothing.
    void Load();
    /// Shows a loaded ad. Any other ad does not show: its failed-to-show handlers hear why at the
    /// start of the next frame.
    void Show();

    // ---- notices: for ad networks only, on the main loop --------------------------------------
    // Each is ignored (returns false) when the ad's state does not allow it, so a network can
    // never report a reward twice, a reward without a show, or a second close.
    bool NotifyLoaded();
    bool NotifyFailedToLoad(const std::string& message);
    bool NotifyOpening();
    bool NotifyFailedToShow(const std::string& message);
    bool NotifyEarnedReward(const AdReward& reward);
    bool NotifyClosed();

    /// True once the opening notice came for this show.
    bool opened() const { return m_opened; }
    /// True once the reward notice came.
    bool rewarded() const { return m_rewarded; }

private:
    template <class H>
    struct Entry {
        HandlerId id;
        H handler;
    };
    template <class H, class... A>
    void Dispatch(std::vector<Entry<H>>& list, const A&... args);
    HandlerId NextId() { return ++m_lastHandlerId; }

    std::string m_adUnitId;
    std::weak_ptr<RewardedAdNetwork> m_network;
    RewardedAdState m_state = RewardedAdState::New;
    bool m_opened = false;
    bool m_rewarded = false;
    HandlerId m_lastHandlerId = 0;
    std::vector<Entry<Handler>> m_loaded, m_opening, m_closed;
    std::vector<Entry<MessageHandler>> m_failedToLoad, m_failedToShow;
    std::vector<Entry<RewardHandler>> m_earned;
};

} // namespace fq
