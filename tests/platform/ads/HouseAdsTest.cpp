// The house videos: loads take their time and fail at their rate, a video is played by the
// presenter and ends only through it (watched to the end, skipped or broken), one video at a
// time, with the same guarantees for rewarded ads and for placements.
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "platform/ads/AdNetworks.h"
#include "platform/ads/HouseAds.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "support/TestSupport.h"

namespace fq {
namespace {

using test::EngineTest;

/// A listener that writes each notice it hears.
class ListenerProbe : public PlacementListener {
public:
    // The probe keeps a reference to the caller's list, so the list must outlive it. Two probes
    // may share one list: the tag then tells who heard a notice, and the order across both is
    // kept.
    explicit ListenerProbe(std::vector<std::string>& heard, std::string tag) : m_heard(heard), m_tag(std::move(tag)) {}
    void OnPlacementReady(const std::string& id) override { m_heard.push_back(m_tag + ": ready " + id); }
    void OnPlacementError(const std::string& message) override { m_heard.push_back(m_tag + ": error " + message); }
    void OnPlacementStart(const std::string& id) override { m_heard.push_back(m_tag + ": start " + id); }
    void OnPlacementFinish(const std::string& id, PlacementResult result) override {
        m_heard.push_back(m_tag + ": finish " + id + " " + ToString(result));
    }

private:
    std::vector<std::string>& m_heard;
    std::string m_tag;
};

class HouseAdsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Engine::Instance().CreateScene("Test", 1);
        house = &AdNetworks::UseHouseAds();
        HouseAdSettings s;
        s.loadingDelaySeconds = 0.1;   // 3 frames
        s.videoSeconds = 0.5;          // 15 frames
        // The fraction shows that the amount reaches the handlers untouched by rounding. Units
        // without an entry here, such as "unit", pay the default "Reward 1.0" seen further down.
        s.rewardsByAdUnit["unit-lives"] = {"lives", 2.9};
        s.placements = {"rewardedVideo"};
        house->SetSettings(s);
        // The presenter just notes the video and never ends it, so a test has to call Finish, Skip
        // or Fail itself, with the number found in `shown`.
        house->SetPresenter([this](const HouseVideo& v) { shown.push_back(v); });
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::Instance().Step();
    }
    // Steps four frames: three cover the 0.1 s delay and one is to spare. It also empties `heard`,
    // which drops notices of other ads that arrived meanwhile, so load all ads before the part
    // whose notices matter. The check is an EXPECT because gtest's ASSERT macros need a function
    // that returns void.
    std::shared_ptr<RewardedAd> LoadedAd(const std::string& unit) {
        auto ad = house->CreateRewardedAd(unit);
        Listen(*ad);
        ad->Load();
        Frames(4);
        EXPECT_TRUE(ad->IsLoaded());
        heard.clear();
        return ad;
    }
    // The handlers capture the fixture and not the ad, so they keep no ad alive and still write to
    // `heard` after a test lets go of its pointer.
    void Listen(RewardedAd& ad) {
        ad.OnLoaded([this](RewardedAd&) { heard.push_back("loaded"); });
        ad.OnFailedToLoad([this](RewardedAd&, const std::string& m) { heard.push_back("failed to load: " + m); });
        ad.OnOpening([this](RewardedAd&) { heard.push_back("opening"); });
        ad.OnFailedToShow([this](RewardedAd&, const std::string& m) { heard.push_back("failed to show: " + m); });
        ad.OnUserEarnedReward([this](RewardedAd&, const AdReward& r) {
            // std::to_string(2.9) gives "2.900000", cut to "2.9". The cut suits amounts below ten:
            // 12.5 would become "12.".
            heard.push_back("reward " + r.type + " " + std::to_string(r.amount).substr(0, 3));
        });
        ad.OnClosed([this](RewardedAd&) { heard.push_back("closed"); });
    }
    // Leaves the placement loaded and `heard` empty. A failed ASSERT in here returns from this
    // helper alone; the calling test goes on.
    void InitialisePlacements() {
        house->AddListener(offer);
        house->Initialize("game-1", true);
        Frames(4);
        ASSERT_TRUE(house->IsReady("rewardedVideo"));
        heard.clear();
    }

    HouseAds* house = nullptr;
    // One entry for each call of the presenter, oldest first, so back() is the video shown last.
    std::vector<HouseVideo> shown;
    std::vector<std::string> heard;
    // Declared after `heard`, because members are built in that order and the probe binds to the
    // list.
    ListenerProbe offer{heard, "offer"};
};

TEST_F(HouseAdsTest, AnAdLoadsAfterItsDelayNotBefore) {
    auto ad = house->CreateRewardedAd("unit");
    Listen(*ad);
    ad->Load();
    Frames(2);   // 0.067 s
    EXPECT_EQ(ad->state(), RewardedAdState::Loading);
    // Four frames in all make about 0.133 s, past the 0.1 s delay.
    Frames(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"loaded"}));
}

TEST_F(HouseAdsTest, AWatchedVideoPaysItsUnitsRewardBeforeItClosesAndOnlyAfterItsLength) {
    auto ad = LoadedAd("unit-lives");
    ad->Show();
    Frames(1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].id, "unit-lives");
    EXPECT_EQ(shown[0].kind, HouseVideo::Kind::RewardedAd);
    EXPECT_DOUBLE_EQ(shown[0].reward.amount, 2.9);
    EXPECT_EQ(heard, (std::vector<std::string>{"opening"}));

    // One frame into a 0.5 s video the call is refused and logged, but the video stays up: the
    // same number is accepted once its time has run.
    EXPECT_FALSE(house->Finish(shown[0].number)) << "a video cannot finish before its end";
    EXPECT_TRUE(Log::Contains("cannot finish"));
    Frames(15);
    // The remaining time comes from adding up frame times of 1/30 s, which are not exact in
    // binary, hence the tolerance.
    EXPECT_NEAR(house->RemainingSeconds(), 0, 1e-9);
    EXPECT_TRUE(house->Finish(shown[0].number));
    // The first Finish uses the number up, so a second Finish and a Skip are both refused and no
    // second reward can follow.
    EXPECT_FALSE(house->Finish(shown[0].number)) << "once";
    EXPECT_FALSE(house->Skip(shown[0].number));
    EXPECT_EQ(house->current(), nullptr);
    // The video is already gone from current(), but the ad's notices reach the handlers through
    // the main loop, so a frame must pass before `heard` is compared.
    Frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"opening", "reward lives 2.9", "closed"}));
}

struct EndCase {
    const char* name;
    // The test compares this with "skip" alone; any other text takes the Fail branch.
    const char* how;   // "skip" or "fail"
};

/// Shown by name when a case fails, not as raw bytes.
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class HouseAdsEndTest : public HouseAdsTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(HouseAdsEndTest, AVideoEndedEarlyClosesWithoutAReward) {
    auto ad = LoadedAd("unit");
    ad->Show();
    Frames(1);
    ASSERT_EQ(shown.size(), 1u);
    const bool skip = std::string(GetParam().how) == "skip";
    EXPECT_TRUE(skip ? house->Skip(shown[0].number) : house->Fail(shown[0].number, "the card broke"));
    // Thirty frames are twice the video's length of 15, so a reward paid by a clock that kept
    // running after the early end would show up here.
    Frames(30);
    EXPECT_EQ(heard, (std::vector<std::string>{"opening", "closed"}));
    EXPECT_FALSE(ad->rewarded());
}

// The lambda's result becomes the last part of the test's name, so names must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Ends, HouseAdsEndTest,
                         ::testing::Values(EndCase{"Skipped", "skip"}, EndCase{"Broken", "fail"}),
                         [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST_F(HouseAdsTest, WithoutAPresenterOrWithAVideoUpNothingMoreShows) {
    auto first = LoadedAd("unit");
    // Both ads are loaded before either is shown, because this second call empties `heard`.
    auto second = LoadedAd("unit");
    first->Show();
    second->Show();
    Frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"opening", "failed to show: Another video is showing"}));
    EXPECT_EQ(second->state(), RewardedAdState::FailedToShow);

    // Skipping takes the first video down, so the third ad is refused for lack of a presenter and
    // not because a video is up. The first ad's "closed" arrives during the four frames of
    // LoadedAd and is cleared there, which is why the last list holds a single entry.
    house->Skip(shown[0].number);
    house->SetPresenter(nullptr);
    auto third = LoadedAd("unit");
    third->Show();
    Frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"failed to show: No video player is available"}));
}

TEST_F(HouseAdsTest, AShownAdDroppedByItsSlotStillPaysAndCloses) {
    auto ad = LoadedAd("unit");
    ad->Show();
    ad.reset();   // the slot was renewed while the video runs
    // One frame for the video to come up and 15 for its 0.5 s; with fewer, Finish would be
    // refused.
    Frames(16);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(house->Finish(shown[0].number));
    Frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"opening", "reward Reward 1.0", "closed"}));
}

TEST_F(HouseAdsTest, TheFailureRateDecidesLoadsAndTheSeedRepeatsThem) {
    // Loads 40 ads and returns one letter for each in the order created. The seed is set on each
    // call, so the draws start afresh and do not depend on earlier calls.
    auto outcomes = [&](double rate, std::uint64_t seed) {
        HouseAdSettings s = house->settings();
        s.failureRate = rate;
        house->SetSettings(s);
        house->SetSeed(seed);
        std::vector<std::shared_ptr<RewardedAd>> ads;
        for (int i = 0; i < 40; ++i) {
            ads.push_back(house->CreateRewardedAd("unit"));
            ads.back()->Load();
        }
        Frames(4);
        std::string result;
        // An ad still loading would count as 'F' too, so the four frames before this are needed
        // for the letters to mean outcomes.
        for (const auto& ad : ads) result += ad->IsLoaded() ? 'L' : 'F';
        return result;
    };
    EXPECT_EQ(outcomes(0, 1), std::string(40, 'L'));
    EXPECT_EQ(outcomes(1, 1), std::string(40, 'F'));
    // At even odds, 40 equal outcomes have a chance of about 2 in 2^40, so both letters are
    // expected. With the seed fixed the result does not vary between runs.
    const std::string half = outcomes(0.5, 7);
    EXPECT_NE(half.find('L'), std::string::npos);
    EXPECT_NE(half.find('F'), std::string::npos);
    EXPECT_EQ(outcomes(0.5, 7), half) << "the same seed, the same loads";
}

TEST_F(HouseAdsTest, AFailedLoadSaysNoFill) {
    HouseAdSettings s = house->settings();
    s.failureRate = 1;
    house->SetSettings(s);
    auto ad = house->CreateRewardedAd("unit");
    Listen(*ad);
    ad->Load();
    Frames(4);
    EXPECT_EQ(heard, (std::vector<std::string>{"failed to load: No fill: no house video is available right now"}));
}

TEST_F(HouseAdsTest, BadSettingsAreClampedWithOneLine) {
    HouseAdSettings s;
    s.failureRate = 3;
    s.loadingDelaySeconds = -1;
    // NaN compares false with every number, so a plain test for "below 0" does not catch it; it
    // has to end up as 0 like the negative delay.
    s.videoSeconds = std::numeric_limits<double>::quiet_NaN();
    house->SetSettings(s);
    EXPECT_EQ(house->settings().failureRate, 1);
    EXPECT_EQ(house->settings().loadingDelaySeconds, 0);
    EXPECT_EQ(house->settings().videoSeconds, 0);
    // Three bad values in one call, yet one line in the log.
    EXPECT_EQ(Log::Count("House videos: a failure rate outside 0..1"), 1u);
}

// ---- placements -----------------------------------------------------------------------------

TEST_F(HouseAdsTest, APlacementIsReadyAfterStartUpAndAWatchedVideoFinishesThenReloads) {
    house->AddListener(offer);
    house->Initialize("game-1", true);
    // Initialize starts the load but does not wait for it; the placement has its 0.1 s delay like
    // an ad.
    EXPECT_FALSE(house->IsReady("rewardedVideo"));
    Frames(4);
    EXPECT_EQ(heard, (std::vector<std::string>{"offer: ready rewardedVideo"}));
    heard.clear();

    house->Show("rewardedVideo");
    // Readiness ends with the Show call itself, before a frame has passed, so a second Show cannot
    // use the same video.
    EXPECT_FALSE(house->IsReady("rewardedVideo")) << "a shown video is used up";
    Frames(1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, HouseVideo::Kind::Placement);
    EXPECT_TRUE(shown[0].testMode);
    Frames(15);
    EXPECT_TRUE(house->Finish(shown[0].number));
    // The finish notice comes first, then the placement loads again by itself for 0.1 s; four
    // frames cover both.
    Frames(4);
    EXPECT_EQ(heard, (std::vector<std::string>{"offer: start rewardedVideo", "offer: finish rewardedVideo finished",
                                               "offer: ready rewardedVideo"}));
}

TEST_F(HouseAdsTest, SkippedAndBrokenPlacementVideosSaySo) {
    InitialisePlacements();
    house->Show("rewardedVideo");
    Frames(1);
    house->Skip(shown.back().number);
    Frames(4);
    house->Show("rewardedVideo");
    Frames(1);
    house->Fail(shown.back().number, "the card broke");
    // A single frame brings the finish notice but is too short for the reload, so the list ends
    // without another "ready".
    Frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"offer: start rewardedVideo", "offer: finish rewardedVideo skipped",
                                               "offer: ready rewardedVideo", "offer: start rewardedVideo",
                                               "offer: finish rewardedVideo failed"}));
}

TEST_F(HouseAdsTest, AShowThatCannotStartIsAnErrorNeverAFinish) {
    // The listener is added after this call and still hears the error, since notices go out with
    // the next frame.
    house->Show("rewardedVideo");   // before start-up
    house->AddListener(offer);
    Frames(1);
    house->Initialize("game-1", false);
    house->Show("rewardedVideo");   // still loading
    Frames(4);
    house->Show("rewardedVideo");
    house->Show("rewardedVideo");   // one is up
    Frames(1);
    house->Skip(shown.back().number);
    // The skip on the line before has already taken the video down, so the answer is "not ready"
    // and not "Another video is showing".
    house->Show("other");           // never loaded
    Frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"offer: error The placement network is not initialised",
                                               "offer: error Placement rewardedVideo is not ready",
                                               "offer: ready rewardedVideo", "offer: start rewardedVideo",
                                               "offer: error Another video is showing",
                                               "offer: finish rewardedVideo skipped",
                                               "offer: error Placement other is not ready"}));
}

TEST_F(HouseAdsTest, NoticesGoToTheListenersRegisteredWhenTheyArriveAndALateOneHearsWhatIsReady) {
    ListenerProbe other{heard, "other"};
    house->AddListener(offer);
    house->AddListener(other);
    house->AddListener(offer);   // once only
    house->Initialize("game-1", false);
    // Removed after the load began but before it ended: the listeners are looked up when the
    // notice arrives, so this one hears nothing.
    house->RemoveListener(other);
    Frames(4);
    EXPECT_EQ(heard, (std::vector<std::string>{"offer: ready rewardedVideo"}));
    house->AddListener(other);
    Frames(1);
    EXPECT_EQ(heard.back(), "other: ready rewardedVideo");
    // The late notice went to the new listener alone; `offer` did not hear "ready" a second time.
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(HouseAdsTest, AFailedPlacementLoadIsTriedAgainLessAndLessOften) {
    HouseAdSettings s = house->settings();
    s.failureRate = 1;
    s.retrySeconds = 1;
    s.maxRetrySeconds = 2;
    house->SetSettings(s);
    house->AddListener(offer);
    house->Initialize("game-1", false);
    // Steps frames for the given time and returns the errors heard since the test began, not just
    // those of this stretch.
    auto errorsAfter = [&](double seconds) {
        const auto until = Time::unscaledTime() + seconds;
        while (Time::unscaledTime() < until) Frames(1);
        return std::count_if(heard.begin(), heard.end(), [](const std::string& h) { return h.find("error") != std::string::npos; });
    };
    // Loads fail at 0.1 s, then after waits of 1, 2, 2 s (each load taking 0.1 s): at 1.2, 3.3, 5.4 s.
    EXPECT_EQ(errorsAfter(0.2), 1);
    // The checks fall at about 0.2, 1.3, 3.4 and 5.5 s, each some 0.1 s after an expected failure.
    // Changing a delay or a wait in the settings means working these stretches out again.
    EXPECT_EQ(errorsAfter(1.1), 2);
    EXPECT_EQ(errorsAfter(2.1), 3);
    EXPECT_EQ(errorsAfter(2.1), 4);
    EXPECT_NE(heard[0].find("could not be loaded"), std::string::npos) << heard[0];
    // Back online: the next try succeeds and the tries stop.
    s.failureRate = 0;
    house->SetSettings(s);
    // After the failure at 5.4 s the next try starts at 7.4 s and loads by 7.5 s; this stretch
    // runs to about 7.7 s.
    errorsAfter(2.2);
    EXPECT_TRUE(house->IsReady("rewardedVideo"));
    const std::size_t count = heard.size();
    // Five seconds is more than twice the longest wait of 2 s, so a retry still pending would add
    // a notice.
    errorsAfter(5);
    EXPECT_EQ(heard.size(), count);
}

} // namespace
} // namespace fq
