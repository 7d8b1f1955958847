// The house videos: loads are timed on the main loop's queue, failures drawn from the provider's
// own generator, and one video at most is on screen, played by the presenter.
#include "platform/ads/HouseAds.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/MainLoopQueue.h"
#include "platform/core/Time.h"

namespace fq {
namespace {
constexpr const char* k_NoFill = "No fill: no house video is available right now";
// A frame's worth of slack: a card that counts down in frames may end a little early.
constexpr double k_FinishToleranceSeconds = 0.05;

// NaN and infinities become 0 too. SetSettings relies on this: a value that differs from its own
// clamped form was bad, and NaN differs from everything.
double NonNegative(double v) { return std::isfinite(v) && v > 0 ? v : 0; }
} // namespace

const char* ToString(PlacementResult result) {
    switch (result) {
    case PlacementResult::Failed: return "failed";
    case PlacementResult::Skipped: return "skipped";
    case PlacementResult::Finished: return "finished";
    }
    // Reached only by a value outside the enumerators, for instance one cast from an integer.
    return "failed";
}

// The fixed seed gives every new provider the same sequence of load failures until SetSeed is
// called.
HouseAds::HouseAds() : m_random(20240601u) {}

std::weak_ptr<HouseAds> HouseAds::Self() {
    // Empty when the provider is not owned by a shared_ptr: its notices are then dropped.
    return std::static_pointer_cast<HouseAds>(RewardedAdNetwork::weak_from_this().lock());
}

void HouseAds::SetSettings(HouseAdSettings s) {
    const bool badRate = !std::isfinite(s.failureRate) || s.failureRate < 0 || s.failureRate > 1;
    const bool badTime = NonNegative(s.loadingDelaySeconds) != s.loadingDelaySeconds ||
                         NonNegative(s.videoSeconds) != s.videoSeconds || NonNegative(s.retrySeconds) != s.retrySeconds ||
                         NonNegative(s.maxRetrySeconds) != s.maxRetrySeconds;
    if (badRate || badTime)
        Log::Warning("House videos: a failure rate outside 0..1 or a negative time was set; it is clamped");
    // The finite check comes first because std::clamp would let NaN through; NaN and infinities
    // both mean that no load fails.
    s.failureRate = std::isfinite(s.failureRate) ? std::clamp(s.failureRate, 0.0, 1.0) : 0.0;
    s.loadingDelaySeconds = NonNegative(s.loadingDelaySeconds);
    s.videoSeconds = NonNegative(s.videoSeconds);
    s.retrySeconds = NonNegative(s.retrySeconds);
    // The cap is raised to the first wait without a warning: a retry of 5 s with a maximum of 2 s
    // gives a maximum of 5 s, so the first retry still waits as long as was asked.
    s.maxRetrySeconds = std::max(NonNegative(s.maxRetrySeconds), s.retrySeconds);
    m_settings = std::move(s);
}

bool HouseAds::LoadFails() {
    // Rates of 0 and 1 are settled without a draw, so they are exact and do not advance the
    // generator.
    if (m_settings.failureRate <= 0) return false;
    if (m_settings.failureRate >= 1) return true;
    return std::uniform_real_distribution<double>(0.0, 1.0)(m_random) < m_settings.failureRate;
}

double HouseAds::RemainingSeconds() const {
    if (!m_current) return 0;
    const HouseVideo& v = m_current->video;
    // A 10 s video started at 100 has 6 s left at 104. Past its end the result stays at 0 instead
    // of going negative.
    return std::max(0.0, v.startedAt + v.lengthSeconds - Time::unscaledTime());
}

std::optional<std::string> HouseAds::WhyNoShow() const {
    if (m_current) return std::string("Another video is showing");
    if (!m_presenter) return std::string("No video player is available");
    return std::nullopt;
}

HouseVideo HouseAds::StartVideo(HouseVideo::Kind kind, const std::string& id) {
    HouseVideo video;
    // Counting starts at 1, so the default number 0 never names a started video. The presenter
    // hands this number back to Finish, Skip or Fail.
    video.number = ++m_lastVideoNumber;
    video.kind = kind;
    video.id = id;
    video.testMode = m_testMode;
    video.startedAt = Time::unscaledTime();
    // Length and reward are copied into the video, so a SetSettings call during playback does not
    // change the video that is running.
    video.lengthSeconds = m_settings.videoSeconds;
    if (kind == HouseVideo::Kind::RewardedAd) {
        auto it = m_settings.rewardsByAdUnit.find(id);
        video.reward = it != m_settings.rewardsByAdUnit.end() ? it->second : m_settings.reward;
    }
    return video;
}

// ---- rewarded ads ------------------------------------------------------------------------------

void HouseAds::Initialize(std::function<void()> onComplete) {
    // The callback is queued, not run inside the call, so the caller can finish its own setup
    // first. An empty one is not posted, since calling an empty std::function throws.
    if (onComplete) MainLoopQueue::Post(std::move(onComplete));
}

void HouseAds::StartLoading(RewardedAd& ad) {
    // The outcome is drawn when the load starts, so it follows the settings of that moment even if
    // they change during the delay.
    const bool fails = LoadFails();
    // Held weakly, so a pending load does not keep an ad alive; an ad dropped in the meantime gets
    // no notice.
    std::weak_ptr<RewardedAd> weak = ad.weak_from_this();
    MainLoopQueue::PostAfter(m_settings.loadingDelaySeconds, [weak, fails] {
        auto a = weak.lock();
        if (!a) return;
        if (fails) a->NotifyFailedToLoad(k_NoFill);
        else a->NotifyLoaded();
    });
}

void HouseAds::StartShowing(RewardedAd& ad) {
    std::weak_ptr<RewardedAd> weak = ad.weak_from_this();
    if (auto why = WhyNoShow()) {
        MainLoopQueue::Post([weak, message = *why] {
            if (auto a = weak.lock()) a->NotifyFailedToShow(message);
        });
        return;
    }
    // The screen is taken at once, before the queued part runs, so a second Show in the same frame
    // is refused. The shared pointer stored here keeps the ad alive while its video is up, even if
    // the game drops it.
    m_current = Showing{StartVideo(HouseVideo::Kind::RewardedAd, ad.adUnitId()), weak.lock()};
    auto self = Self();
    const HouseVideo video = m_current->video;
    MainLoopQueue::Post([self, weak, video] {
        auto house = self.lock();
        auto a = weak.lock();
        if (!house || !a) return;
        // Checked again because SetPresenter may have cleared the presenter since the show was
        // accepted.
        if (house->m_presenter) house->m_presenter(video);
        a->NotifyOpening();
    });
}

// ---- ending a video -----------------------------------------------------------------------------

bool HouseAds::Finish(std::uint64_t number) {
    // The number protects the video on screen from a late call meant for an earlier one.
    if (!m_current || m_current->video.number != number) return false;
    // With a 10 s video, an end at 9.96 s is accepted (0.04 s left) and one at 9.9 s is refused
    // (0.1 s left). A refusal leaves m_current in place, so the presenter can call again later.
    if (RemainingSeconds() > k_FinishToleranceSeconds) {
        Log::Warning("House videos: video " + std::to_string(number) + " cannot finish " +
                     std::to_string(RemainingSeconds()) + " s before its end; it runs on");
        return false;
    }
    // The video is moved out and the screen freed before anything is posted, so code reacting to
    // the notices can already show another. The queued notices hold the ad through their own
    // shared pointer.
    Showing ended = std::move(*m_current);
    m_current.reset();
    if (ended.video.kind == HouseVideo::Kind::RewardedAd) {
        // The reward comes before the close, so it is granted (and saved) while the video is up.
        MainLoopQueue::Post([ad = ended.ad, reward = ended.video.reward] {
            ad->NotifyEarnedReward(reward);
            ad->NotifyClosed();
        });
    } else {
        const std::string id = ended.video.id;
        PostToListeners([id](PlacementListener& l) { l.OnPlacementFinish(id, PlacementResult::Finished); });
        // Showing used the placement up, so a new load starts however its video ended; Skip and
        // Fail do the same.
        StartPlacementLoad(id);
    }
    return true;
}

// Unlike Finish, this does not look at the time left, so a video can be closed at any moment. A
// rewarded ad then gets its close notice alone, and the missing reward notice is what tells the
// game that nothing was earned.
bool HouseAds::Skip(std::uint64_t number) {
    if (!m_current || m_current->video.number != number) return false;
    Showing ended = std::move(*m_current);
    m_current.reset();
    if (ended.video.kind == HouseVideo::Kind::RewardedAd) {
        MainLoopQueue::Post([ad = ended.ad] { ad->NotifyClosed(); });
    } else {
        const std::string id = ended.video.id;
        PostToListeners([id](PlacementListener& l) { l.OnPlacementFinish(id, PlacementResult::Skipped); });
        StartPlacementLoad(id);
    }
    return true;
}

// Ends the video as Skip does, but logs the message and reports a placement as Failed. The message
// goes to the log only; listeners receive just the result.
bool HouseAds::Fail(std::uint64_t number, const std::string& message) {
    if (!m_current || m_current->video.number != number) return false;
    Showing ended = std::move(*m_current);
    m_current.reset();
    Log::Warning("House videos: video " + std::to_string(number) + " broke off: " + message);
    if (ended.video.kind == HouseVideo::Kind::RewardedAd) {
        // It was open already: it ends by closing, without a reward.
        MainLoopQueue::Post([ad = ended.ad] { ad->NotifyClosed(); });
    } else {
        const std::string id = ended.video.id;
        PostToListeners([id](PlacementListener& l) { l.OnPlacementFinish(id, PlacementResult::Failed); });
        StartPlacementLoad(id);
    }
    return true;
}

// ---- placements ------------------------------------------------------------------------------------

void HouseAds::Initialize(const std::string& gameId, bool testMode) {
    // Set before the early return, so a repeated call still changes the test mode while the first
    // game id stays.
    m_testMode = testMode;
    if (m_initialized) return;
    m_initialized = true;
    m_gameId = gameId;
    // The list is read only here, so placements must be in the settings before this call. One
    // added later loads when Load asks for it.
    for (const std::string& id : m_settings.placements) StartPlacementLoad(id);
}

void HouseAds::AddListener(PlacementListener& listener) {
    // Returning here also keeps a repeated add from queuing the ready notices a second time.
    if (std::find(m_listeners.begin(), m_listeners.end(), &listener) != m_listeners.end()) return;
    m_listeners.push_back(&listener);
    // A listener that comes late still hears of what is ready, so its button can wake up.
    for (const auto& [id, p] : m_placements)
        if (p.state == PlacementState::Ready)
            PostToListener(listener, [placementId = id](PlacementListener& l) { l.OnPlacementReady(placementId); });
}

void HouseAds::RemoveListener(PlacementListener& listener) {
    // Takes effect for notices already queued as well, since they look in this list before calling
    // a listener.
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), &listener), m_listeners.end());
}

void HouseAds::Load(const std::string& placementId) {
    if (!m_initialized) {
        PostToListeners([](PlacementListener& l) { l.OnPlacementError("The placement network is not initialised"); });
        return;
    }
    // An id seen for the first time gets an Unloaded entry here and so starts loading. A placement
    // already loading is left alone, because its pending result will bring the notice. One waiting
    // for a retry loads at once, without sitting out the wait.
    Placement& p = m_placements[placementId];
    if (p.state == PlacementState::Ready)
        PostToListeners([placementId](PlacementListener& l) { l.OnPlacementReady(placementId); });
    else if (p.state == PlacementState::Unloaded) StartPlacementLoad(placementId);
}

bool HouseAds::IsReady(const std::string& placementId) const {
    // Uses find instead of operator[], so asking about an unknown id does not create an entry.
    auto it = m_placements.find(placementId);
    return m_initialized && it != m_placements.end() && it->second.state == PlacementState::Ready;
}

void HouseAds::StartPlacementLoad(const std::string& placementId) {
    Placement& p = m_placements[placementId];
    p.state = PlacementState::Loading;
    // Lets PlacementLoadDone tell the newest load from older ones. If Load is called while the
    // placement's video is up, that load may get generation 2; the end of the video then starts
    // generation 3, and the result of 2 is ignored when it arrives.
    const std::uint64_t generation = ++p.generation;
    const bool fails = LoadFails();
    auto self = Self();
    MainLoopQueue::PostAfter(m_settings.loadingDelaySeconds, [self, placementId, generation, fails] {
        if (auto house = self.lock()) house->PlacementLoadDone(placementId, generation, fails);
    });
}

void HouseAds::PlacementLoadDone(const std::string& placementId, std::uint64_t generation, bool failed) {
    Placement& p = m_placements[placementId];
    if (p.generation != generation || p.state != PlacementState::Loading) return;   // stale
    if (!failed) {
        p.state = PlacementState::Ready;
        // A success ends the run of failures, so the next failure waits only retrySeconds again.
        p.failures = 0;
        PostToListeners([placementId](PlacementListener& l) { l.OnPlacementReady(placementId); });
        return;
    }
    // Like a real network, it keeps trying, ever less often, so one offline moment does not
    // leave the placement dead for the session.
    p.state = PlacementState::Unloaded;
    // The count is read before it is raised, so the first failure waits retrySeconds times 1. With
    // the defaults of 5 s and 60 s the waits are 5, 10, 20, 40 and then 60 s, where doubling alone
    // would give 80.
    const double wait = std::min(m_settings.maxRetrySeconds, m_settings.retrySeconds * std::pow(2.0, p.failures));
    ++p.failures;
    PostToListeners([placementId](PlacementListener& l) {
        l.OnPlacementError("Placement " + placementId + " could not be loaded: " + k_NoFill);
    });
    auto self = Self();
    MainLoopQueue::PostAfter(wait, [self, placementId] {
        auto house = self.lock();
        // A Load call may have restarted the placement during the wait; if it is loading or ready
        // by now, the retry does nothing.
        if (house && house->m_placements[placementId].state == PlacementState::Unloaded)
            house->StartPlacementLoad(placementId);
    });
}

void HouseAds::Show(const std::string& placementId) {
    std::optional<std::string> why;
    // The order decides which reason is reported. A placement on screen is already marked
    // Unloaded, so a running video has to be tested before readiness, or showing the same
    // placement twice would be reported as not ready. In the last branch only a missing presenter
    // can still refuse.
    if (!m_initialized) why = "The placement network is not initialised";
    else if (m_current) why = WhyNoShow();
    else if (!IsReady(placementId)) why = "Placement " + placementId + " is not ready";
    else why = WhyNoShow();
    if (why) {
        PostToListeners([message = *why](PlacementListener& l) { l.OnPlacementError(message); });
        return;
    }
    m_placements[placementId].state = PlacementState::Unloaded;   // a shown video is used up
    // A placement has no ad object to keep alive; its listeners are told by placement id instead.
    m_current = Showing{StartVideo(HouseVideo::Kind::Placement, placementId), nullptr};
    auto self = Self();
    const HouseVideo video = m_current->video;
    MainLoopQueue::Post([self, video] {
        if (auto house = self.lock(); house && house->m_presenter) house->m_presenter(video);
    });
    PostToListeners([placementId](PlacementListener& l) { l.OnPlacementStart(placementId); });
}

void HouseAds::PostToListeners(std::function<void(PlacementListener&)> notice) {
    auto self = Self();
    MainLoopQueue::Post([self, notice = std::move(notice)] {
        auto house = self.lock();
        if (!house) return;
        // Those registered when the notice runs; one removed by an earlier listener's reaction
        // is skipped.
        const std::vector<PlacementListener*> listeners = house->m_listeners;
        // The loop runs over a copy because a notice may add or remove listeners, which would
        // invalidate iterators into m_listeners. A listener added by a notice is not in the copy
        // and does not get that notice.
        for (PlacementListener* l : listeners)
            if (std::find(house->m_listeners.begin(), house->m_listeners.end(), l) != house->m_listeners.end()) notice(*l);
    });
}

void HouseAds::PostToListener(PlacementListener& listener, std::function<void(PlacementListener&)> notice) {
    auto self = Self();
    // The raw pointer is only compared with the list until it is found there, so a listener
    // removed and destroyed before the notice runs is never dereferenced.
    PlacementListener* target = &listener;
    MainLoopQueue::Post([self, target, notice = std::move(notice)] {
        auto house = self.lock();
        if (house && std::find(house->m_listeners.begin(), house->m_listeners.end(), target) != house->m_listeners.end())
            notice(*target);
    });
}

} // namespace fq
