// The rewarded ad's states and handler lists; the network behind it does the loading and showing.
#include "platform/ads/RewardedAd.h"

#include <algorithm>

#include "platform/ads/RewardedAdNetwork.h"
#include "platform/core/MainLoopQueue.h"

namespace fq {

// Show puts this text inside its failure message. The switch has no default label, so a compiler
// can warn when a new state has no name here; the last return serves only a value outside the
// enum.
const char* ToString(RewardedAdState state) {
    switch (state) {
    case RewardedAdState::New: return "new";
    case RewardedAdState::Loading: return "loading";
    case RewardedAdState::Loaded: return "loaded";
    case RewardedAdState::FailedToLoad: return "failed to load";
    case RewardedAdState::Showing: return "showing";
    case RewardedAdState::FailedToShow: return "failed to show";
    case RewardedAdState::Closed: return "closed";
    }
    return "new";
}

// The ad gets only a weak handle, so a network not owned by a shared_ptr hands out an empty one
// and Load then ends in failed to load. OnAdCreated runs before the caller has the ad, so no
// handler is attached yet.
std::shared_ptr<RewardedAd> RewardedAdNetwork::CreateRewardedAd(const std::string& adUnitId) {
    auto ad = std::make_shared<RewardedAd>(adUnitId, weak_from_this());
    OnAdCreated(ad);
    return ad;
}

RewardedAd::RewardedAd(std::string adUnitId, std::weak_ptr<RewardedAdNetwork> network)
    : m_adUnitId(std::move(adUnitId)), m_network(std::move(network)) {}

// All six lists draw ids from one counter, so OnLoaded followed by OnClosed on a new ad gives 1
// and 2. NextId has already raised m_lastHandlerId when it is returned, so it is this entry's id.
RewardedAd::HandlerId RewardedAd::OnLoaded(Handler handler) {
    m_loaded.push_back({NextId(), std::move(handler)});
    return m_lastHandlerId;
}
RewardedAd::HandlerId RewardedAd::OnFailedToLoad(MessageHandler handler) {
    m_failedToLoad.push_back({NextId(), std::move(handler)});
    return m_lastHandlerId;
}
RewardedAd::HandlerId RewardedAd::OnOpening(Handler handler) {
    m_opening.push_back({NextId(), std::move(handler)});
    return m_lastHandlerId;
}
RewardedAd::HandlerId RewardedAd::OnFailedToShow(MessageHandler handler) {
    m_failedToShow.push_back({NextId(), std::move(handler)});
    return m_lastHandlerId;
}
RewardedAd::HandlerId RewardedAd::OnUserEarnedReward(RewardHandler handler) {
    m_earned.push_back({NextId(), std::move(handler)});
    return m_lastHandlerId;
}
RewardedAd::HandlerId RewardedAd::OnClosed(Handler handler) {
    m_closed.push_back({NextId(), std::move(handler)});
    return m_lastHandlerId;
}

// The id does not tell which list holds it, so all are searched; as ids are never shared between
// lists, at most one entry goes.
void RewardedAd::Detach(HandlerId id) {
    auto drop = [id](auto& list) {
        list.erase(std::remove_if(list.begin(), list.end(), [id](const auto& e) { return e.id == id; }), list.end());
    };
    drop(m_loaded);
    drop(m_failedToLoad);
    drop(m_opening);
    drop(m_failedToShow);
    drop(m_earned);
    drop(m_closed);
}

template <class H, class... A>
void RewardedAd::Dispatch(std::vector<Entry<H>>& list, const A&... args) {
    // A handler may drop the last other owner of this ad (a slot renewed in a closed handler):
    // the ad lives until its handlers have run. Handlers attached meanwhile wait for the next
    // notice; a handler detached meanwhile does not run.
    const std::shared_ptr<RewardedAd> keepAlive = weak_from_this().lock();
    // Ids are noted first because a handler may change the list. With handlers 1, 2 and 3, if 1
    // detaches 2 and attaches 4, this round still runs 3, skips 2 and leaves 4 out.
    std::vector<HandlerId> ids;
    ids.reserve(list.size());
    for (const auto& e : list) ids.push_back(e.id);
    for (HandlerId id : ids) {
        // Looked up afresh each time, since an attach or detach in the previous handler can
        // invalidate iterators. An empty std::function is skipped because calling it would throw.
        auto it = std::find_if(list.begin(), list.end(), [id](const auto& e) { return e.id == id; });
        if (it == list.end() || !it->handler) continue;
        H handler = it->handler;   // a copy: the handler may detach itself
        handler(*this, args...);
    }
}

void RewardedAd::Load() {
    if (m_state != RewardedAdState::New) return;
    // Set before the network is called: NotifyLoaded and NotifyFailedToLoad are refused in any
    // other state, even when they come from inside StartLoading.
    m_state = RewardedAdState::Loading;
    if (auto network = m_network.lock()) {
        network->StartLoading(*this);
        return;
    }
    // Posted rather than reported from inside Load, so the caller can still attach handlers after
    // the call. The weak handle lets an ad dropped in the meantime go without a notice.
    std::weak_ptr<RewardedAd> self = weak_from_this();
    MainLoopQueue::Post([self] {
        if (auto ad = self.lock()) ad->NotifyFailedToLoad("The ad network is not available");
    });
}

void RewardedAd::Show() {
    if (m_state != RewardedAdState::Loaded) {
        // Reported, never shown: the state stays as it is (a loading ad may still load).
        const std::string why = std::string("The ad is not ready to show (") + ToString(m_state) + ")";
        std::weak_ptr<RewardedAd> self = weak_from_this();
        // Dispatches directly because NotifyFailedToShow would refuse every state but Showing, and
        // would end the ad. The reason was built at the call, so it may say "loading" although the
        // ad has loaded since. A second Show during a video also comes here, so this notice alone
        // does not mean the ad is finished.
        MainLoopQueue::Post([self, why] {
            if (auto ad = self.lock()) ad->Dispatch(ad->m_failedToShow, why);
        });
        return;
    }
    m_state = RewardedAdState::Showing;
    if (auto network = m_network.lock()) {
        network->StartShowing(*this);
        return;
    }
    std::weak_ptr<RewardedAd> self = weak_from_this();
    MainLoopQueue::Post([self] {
        if (auto ad = self.lock()) ad->NotifyFailedToShow("The ad network is not available");
    });
}

bool RewardedAd::NotifyLoaded() {
    if (m_state != RewardedAdState::Loading) return false;
    // The state changes before the handlers run, so a loaded handler can call Show at once and
    // pass its check.
    m_state = RewardedAdState::Loaded;
    Dispatch(m_loaded);
    return true;
}

bool RewardedAd::NotifyFailedToLoad(const std::string& message) {
    if (m_state != RewardedAdState::Loading) return false;
    m_state = RewardedAdState::FailedToLoad;
    Dispatch(m_failedToLoad, message);
    return true;
}

bool RewardedAd::NotifyOpening() {
    if (m_state != RewardedAdState::Showing || m_opened) return false;
    // The state stays Showing; this flag alone divides the show into the part that can still fail
    // and the part that can be rewarded and closed.
    m_opened = true;
    Dispatch(m_opening);
    return true;
}

bool RewardedAd::NotifyFailedToShow(const std::string& message) {
    // Only before the video opened: after that it ends by closing (without a reward).
    if (m_state != RewardedAdState::Showing || m_opened) return false;
    m_state = RewardedAdState::FailedToShow;
    Dispatch(m_failedToShow, message);
    return true;
}

bool RewardedAd::NotifyEarnedReward(const AdReward& reward) {
    if (m_state != RewardedAdState::Showing || !m_opened || m_rewarded) return false;
    // Set before the dispatch, so a second reward notice is refused even when it is sent from
    // within a handler.
    m_rewarded = true;
    Dispatch(m_earned, reward);
    return true;
}

bool RewardedAd::NotifyClosed() {
    // A close before the opening is refused. Once Closed is set a reward is refused too, so a
    // network has to report the reward first.
    if (m_state != RewardedAdState::Showing || !m_opened) return false;
    m_state = RewardedAdState::Closed;
    Dispatch(m_closed);
    return true;
}

} // namespace fq
