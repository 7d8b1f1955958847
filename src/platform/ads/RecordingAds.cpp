/*
 * Stands in for both ad networks without playing anything, so that a test decides what happens.
 * Requests from the game are written as text to `calls`, and created ads are kept in `ads`. Apart
 * from the completion callback of the rewarded Initialize, no request is answered on its own: the
 * test sends the notices itself through methods such as Loaded, Open or PlacementStart. These are
 * queued on the main loop, so their effects show only once the queue has run.
 */
#include "platform/ads/RecordingAds.h"

#include <algorithm>

#include "platform/core/MainLoopQueue.h"

namespace fq {

namespace {
template <class Notice>
void PostToAd(const std::shared_ptr<RewardedAd>& ad, Notice notice) {
    // The queued notice does not keep the ad alive, so a test can also drop an ad while a notice
    // is pending; that notice then does nothing.
    std::weak_ptr<RewardedAd> weak = ad;
    MainLoopQueue::Post([weak, notice] {
        if (auto a = weak.lock()) notice(*a);
    });
}
} // namespace

std::shared_ptr<RewardedAd> RecordingAds::LastAd(const std::string& adUnitId) const {
    // Searches from the newest, so when the game has made two ads for one unit, the second is
    // returned.
    for (auto it = ads.rbegin(); it != ads.rend(); ++it)
        if ((*it)->adUnitId() == adUnitId) return *it;
    return nullptr;
}

std::size_t RecordingAds::Count(const std::string& call) const {
    // Compares whole strings: "Show x" counts shows of ad unit x, but neither "Show placement x"
    // nor "Show xy".
    return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
}

void RecordingAds::Loaded(const std::shared_ptr<RewardedAd>& ad) {
    PostToAd(ad, [](RewardedAd& a) { a.NotifyLoaded(); });
}
void RecordingAds::FailToLoad(const std::shared_ptr<RewardedAd>& ad, const std::string& message) {
    PostToAd(ad, [message](RewardedAd& a) { a.NotifyFailedToLoad(message); });
}
void RecordingAds::Open(const std::shared_ptr<RewardedAd>& ad) {
    PostToAd(ad, [](RewardedAd& a) { a.NotifyOpening(); });
}
void RecordingAds::FailToShow(const std::shared_ptr<RewardedAd>& ad, const std::string& message) {
    PostToAd(ad, [message](RewardedAd& a) { a.NotifyFailedToShow(message); });
}
void RecordingAds::EarnReward(const std::shared_ptr<RewardedAd>& ad, const std::string& type, double amount) {
    PostToAd(ad, [reward = AdReward{type, amount}](RewardedAd& a) { a.NotifyEarnedReward(reward); });
}
void RecordingAds::Close(const std::shared_ptr<RewardedAd>& ad) {
    PostToAd(ad, [](RewardedAd& a) { a.NotifyClosed(); });
}
void RecordingAds::WatchToEnd(const std::shared_ptr<RewardedAd>& ad, const std::string& type, double amount) {
    // Three notices are queued in the order a watched house video gives them, with the reward
    // before the close. Tests of other orders can call the single steps themselves.
    Open(ad);
    EarnReward(ad, type, amount);
    Close(ad);
}

void RecordingAds::PlacementReady(const std::string& placementId) {
    // Sends the notice only. IsReady keeps its answer until SetReady changes it, so a test that
    // needs both calls both.
    PostToListeners([placementId](PlacementListener& l) { l.OnPlacementReady(placementId); });
}
void RecordingAds::PlacementError(const std::string& message) {
    PostToListeners([message](PlacementListener& l) { l.OnPlacementError(message); });
}
void RecordingAds::PlacementStart(const std::string& placementId) {
    PostToListeners([placementId](PlacementListener& l) { l.OnPlacementStart(placementId); });
}
void RecordingAds::PlacementFinish(const std::string& placementId, PlacementResult result) {
    PostToListeners([placementId, result](PlacementListener& l) { l.OnPlacementFinish(placementId, result); });
}

void RecordingAds::SetReady(const std::string& placementId, bool ready) {
    // Erasing first keeps one entry per id however often it is set ready, and is all that is
    // needed for false.
    m_ready.erase(std::remove(m_ready.begin(), m_ready.end(), placementId), m_ready.end());
    if (ready) m_ready.push_back(placementId);
}

void RecordingAds::Initialize(std::function<void()> onComplete) {
    calls.push_back("Initialize");
    if (onComplete) MainLoopQueue::Post(std::move(onComplete));
}

void RecordingAds::OnAdCreated(const std::shared_ptr<RewardedAd>& ad) {
    calls.push_back("Create " + ad->adUnitId());
    // The shared pointer kept here lets a test still reach an ad after the game has let go of it.
    ads.push_back(ad);
}

// Only recorded: the ad goes on waiting until the test calls Loaded or FailToLoad, and likewise
// Open or FailToShow after a show.
void RecordingAds::StartLoading(RewardedAd& ad) { calls.push_back("Load " + ad.adUnitId()); }
void RecordingAds::StartShowing(RewardedAd& ad) { calls.push_back("Show " + ad.adUnitId()); }

void RecordingAds::Initialize(const std::string& gameId, bool testMode) {
    // Each call is recorded, repeated ones too. Game id "g" in test mode gives "Initialize
    // placements g test".
    calls.push_back("Initialize placements " + gameId + (testMode ? " test" : ""));
    m_initialized = true;
}

void RecordingAds::AddListener(PlacementListener& listener) {
    // Recorded before the duplicate check, so the count of these calls can exceed the number of
    // registered listeners.
    calls.push_back("AddListener");
    if (std::find(m_listeners.begin(), m_listeners.end(), &listener) == m_listeners.end())
        m_listeners.push_back(&listener);
}

void RecordingAds::RemoveListener(PlacementListener& listener) {
    calls.push_back("RemoveListener");
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), &listener), m_listeners.end());
}

void RecordingAds::Load(const std::string& placementId) { calls.push_back("Load placement " + placementId); }

bool RecordingAds::IsReady(const std::string& placementId) const {
    return std::find(m_ready.begin(), m_ready.end(), placementId) != m_ready.end();
}

// Readiness is not checked and no error is sent, so a show of a placement that is not ready is
// recorded like any other.
void RecordingAds::Show(const std::string& placementId) { calls.push_back("Show placement " + placementId); }

void RecordingAds::PostToListeners(std::function<void(PlacementListener&)> notice) {
    // Weak, so a notice still queued when the test's double is dropped does nothing.
    std::weak_ptr<RecordingAds> self =
        std::static_pointer_cast<RecordingAds>(RewardedAdNetwork::weak_from_this().lock());
    MainLoopQueue::Post([self, notice = std::move(notice)] {
        auto ads = self.lock();
        if (!ads) return;
        // A copy, since a listener may add or remove listeners while it is being told; the check
        // in the loop skips those removed meanwhile.
        const std::vector<PlacementListener*> listeners = ads->m_listeners;
        for (PlacementListener* l : listeners)
            if (std::find(ads->m_listeners.begin(), ads->m_listeners.end(), l) != ads->m_listeners.end()) notice(*l);
    });
}

} // namespace fq
