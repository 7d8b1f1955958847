// The rewarded ad object: handlers in the order attached, notices only in the states that allow
// them (so no network can pay twice or without a show), safe when its owner drops it in a
// handler; driven here through the recording double, which also records what was asked.
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "platform/ads/AdNetworks.h"
#include "platform/ads/HouseAds.h"
#include "platform/ads/RecordingAds.h"
#include "platform/core/Engine.h"
#include "platform/core/MainLoopQueue.h"
#include "support/TestSupport.h"

namespace fq {
namespace {

using test::EngineTest;

class RewardedAdTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Engine::Instance().CreateScene("Test", 1);
        network = std::make_shared<RecordingAds>();
        // The registry and the fixture share the double: ads are made through the registry, while
        // the tests send notices through `network`.
        AdNetworks::Use(network);
    }

    /// An ad whose every handler writes `tag: event` to `heard`.
    std::shared_ptr<RewardedAd> AdWithHandlers(const std::string& unit, const std::string& tag) {
        auto ad = AdNetworks::Rewarded().CreateRewardedAd(unit);
        Listen(*ad, tag);
        return ad;
    }
    // The tag is captured by value because the handlers run long after this call has returned.
    // Calling it twice on one ad adds a second set of handlers and replaces nothing.
    void Listen(RewardedAd& ad, const std::string& tag) {
        ad.OnLoaded([this, tag](RewardedAd&) { heard.push_back(tag + ": loaded"); });
        ad.OnFailedToLoad([this, tag](RewardedAd&, const std::string& m) { heard.push_back(tag + ": failed to load " + m); });
        ad.OnOpening([this, tag](RewardedAd&) { heard.push_back(tag + ": opening"); });
        ad.OnFailedToShow([this, tag](RewardedAd&, const std::string& m) { heard.push_back(tag + ": failed to show " + m); });
        ad.OnUserEarnedReward([this, tag](RewardedAd&, const AdReward& r) {
            heard.push_back(tag + ": reward " + r.type + " " + std::to_string(r.amount).substr(0, 3));
        });
        ad.OnClosed([this, tag](RewardedAd&) { heard.push_back(tag + ": closed"); });
    }
    // Runs what waits in the main loop's queue without stepping a frame, so a test decides exactly
    // when notices arrive.
    void Deliver() { MainLoopQueue::RunDue(); }

    std::shared_ptr<RecordingAds> network;
    std::vector<std::string> heard;
};

TEST_F(RewardedAdTest, AWatchedVideoReachesEveryHandlerInTheOrderTheyWereAttached) {
    auto ad = AdWithHandlers("unit-lives", "controller");
    // A second set of handlers on the same ad: in the list below, both sets hear one notice before
    // either hears the next.
    Listen(*ad, "offer");
    ad->Load();
    EXPECT_EQ(ad->state(), RewardedAdState::Loading);
    network->Loaded(ad);
    EXPECT_FALSE(ad->IsLoaded()) << "notices wait for the main loop";
    Deliver();
    EXPECT_TRUE(ad->IsLoaded());
    ad->Show();
    // One call stands for a whole viewing: opening, reward and closed arrive in that order from a
    // single delivery.
    network->WatchToEnd(ad, "lives", 2.9);
    Deliver();
    EXPECT_EQ(heard, (std::vector<std::string>{"controller: loaded", "offer: loaded", "controller: opening",
                                               "offer: opening", "controller: reward lives 2.9",
                                               "offer: reward lives 2.9", "controller: closed", "offer: closed"}));
    EXPECT_EQ(ad->state(), RewardedAdState::Closed);
    // The double also records what the ad asked of its network: one load and one show, and no
    // request caused by the notices.
    EXPECT_EQ(network->calls, (std::vector<std::string>{"Create unit-lives", "Load unit-lives", "Show unit-lives"}));
}

struct NoticeCase {
    const char* name;
    // Loads the ad and clears `heard` before the sequence, so the expected list leaves out that
    // first "loaded".
    bool loadFirst;
    // Calls Show before the sequence but sends no notice, so the ad has been asked to show and has
    // not opened yet.
    bool showFirst;
    std::vector<std::string> notices;   // sent in order, each delivered before the next
    std::vector<std::string> heard;
    RewardedAdState end;
};

/// Shown by name when a case fails, not as raw bytes.
void PrintTo(const NoticeCase& c, std::ostream* os) { *os << c.name; }

// Joins the fixture with gtest's parameter interface, so the cases below share the double, the
// handlers and `heard`.
class RewardedAdNoticeTest : public RewardedAdTest, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(RewardedAdNoticeTest, OnlyNoticesTheStateAllowsReachTheHandlers) {
    const NoticeCase& c = GetParam();
    auto ad = AdWithHandlers("unit", "ad");
    if (c.loadFirst) {
        ad->Load();
        network->Loaded(ad);
        Deliver();
        heard.clear();
    }
    if (c.showFirst) ad->Show();
    // "load" and "show" are calls on the ad itself; the other words are notices from the network.
    // A word that matches nothing is passed over silently, so a misspelt one weakens its case
    // without failing it.
    for (const std::string& n : c.notices) {
        if (n == "loaded") network->Loaded(ad);
        else if (n == "fail load") network->FailToLoad(ad, "offline");
        else if (n == "open") network->Open(ad);
        else if (n == "fail show") network->FailToShow(ad, "broken");
        else if (n == "reward") network->EarnReward(ad, "coins", 1);
        else if (n == "close") network->Close(ad);
        else if (n == "load") ad->Load();
        else if (n == "show") ad->Show();
        // Delivering after each step lets the ad change state before the next notice is judged. In
        // "open", "reward", "reward", the second reward therefore meets an ad that has already
        // paid.
        Deliver();
    }
    EXPECT_EQ(heard, c.heard);
    EXPECT_EQ(ad->state(), c.end) << ToString(ad->state());
}

// A dropped notice leaves the state alone and is not made up for later: "reward, open, close" on a
// shown ad opens and closes without paying. A Show in the wrong state reports a failure but keeps
// the state, so a closed ad stays Closed, whereas the network's "fail show" before opening moves
// the ad to FailedToShow.
INSTANTIATE_TEST_SUITE_P(
    Sequences, RewardedAdNoticeTest,
    ::testing::Values(
        NoticeCase{"RewardTwiceIsPaidOnce", true, true, {"open", "reward", "reward", "close"},
                   {"ad: opening", "ad: reward coins 1.0", "ad: closed"}, RewardedAdState::Closed},
        NoticeCase{"RewardBeforeOpeningIsDropped", true, true, {"reward", "open", "close"},
                   {"ad: opening", "ad: closed"}, RewardedAdState::Closed},
        NoticeCase{"RewardAfterCloseIsDropped", true, true, {"open", "close", "reward", "close"},
                   {"ad: opening", "ad: closed"}, RewardedAdState::Closed},
        NoticeCase{"RewardWithoutAShowIsDropped", true, false, {"open", "reward", "close"}, {},
                   RewardedAdState::Loaded},
        NoticeCase{"ShowingAnUnloadedAdFailsAndKeepsItLoading", false, false, {"load", "show", "loaded"},
                   {"ad: failed to show The ad is not ready to show (loading)", "ad: loaded"},
                   RewardedAdState::Loaded},
        NoticeCase{"AFailedLoadNeverLoads", false, false, {"load", "fail load", "loaded", "show"},
                   {"ad: failed to load offline", "ad: failed to show The ad is not ready to show (failed to load)"},
                   RewardedAdState::FailedToLoad},
        NoticeCase{"AClosedAdNeverShowsAgain", true, true, {"open", "close", "show", "open", "reward"},
                   {"ad: opening", "ad: closed", "ad: failed to show The ad is not ready to show (closed)"},
                   RewardedAdState::Closed},
        NoticeCase{"FailingToShowAfterOpeningIsDropped", true, true, {"open", "fail show", "close"},
                   {"ad: opening", "ad: closed"}, RewardedAdState::Closed},
        NoticeCase{"FailingToShowEndsTheAd", true, true, {"fail show", "open", "reward", "close"},
                   {"ad: failed to show broken"}, RewardedAdState::FailedToShow},
        NoticeCase{"ASecondLoadDoesNothing", false, false, {"load", "load", "loaded", "loaded"}, {"ad: loaded"},
                   RewardedAdState::Loaded}),
    [](const ::testing::TestParamInfo<NoticeCase>& info) { return std::string(info.param.name); });

TEST_F(RewardedAdTest, AnAdItsSlotDropsInItsClosedHandlerFinishesItsHandlers) {
    std::shared_ptr<RewardedAd> slot = AdWithHandlers("unit", "first");
    // `slot` is captured by reference, so the handler holds no owning pointer to its own ad. A
    // copy of the pointer would keep the old ad alive and the test would prove nothing.
    slot->OnClosed([this, &slot](RewardedAd&) {
        // The slot is renewed: the old ad loses its last owner but its later handlers still run.
        slot = AdNetworks::Rewarded().CreateRewardedAd("unit");
        heard.push_back("renewed");
    });
    // Reads the unit id from the sender after the slot has moved on, so the old ad must live until
    // its last handler has returned.
    slot->OnClosed([this](RewardedAd& sender) { heard.push_back("after renewal: " + sender.adUnitId()); });
    slot->Load();
    network->Loaded(slot);
    Deliver();
    slot->Show();
    // Both notices are queued here and go out in the one delivery below, after the double has let
    // go of its ads.
    network->Open(slot);
    network->Close(slot);
    network->ads.clear();   // the slot is the old ad's only owner now
    Deliver();
    EXPECT_EQ(heard, (std::vector<std::string>{"first: loaded", "first: opening", "first: closed", "renewed",
                                               "after renewal: unit"}));
    // The slot now holds the new ad, which nobody has loaded.
    EXPECT_EQ(slot->state(), RewardedAdState::New);
    // The list was emptied before the delivery, so its one entry is the ad created inside the
    // handler.
    EXPECT_EQ(network->ads.size(), 1u);
}

TEST_F(RewardedAdTest, ADetachedHandlerNoLongerRuns) {
    auto ad = AdNetworks::Rewarded().CreateRewardedAd("unit");
    const auto id = ad->OnLoaded([this](RewardedAd&) { heard.push_back("detached"); });
    ad->OnLoaded([this](RewardedAd&) { heard.push_back("kept"); });
    // Removal goes by the id that attaching returned, and the handler attached after it stays.
    ad->Detach(id);
    ad->Load();
    network->Loaded(ad);
    Deliver();
    EXPECT_EQ(heard, (std::vector<std::string>{"kept"}));
}

TEST_F(RewardedAdTest, AnAdWhoseNetworkIsGoneFailsToLoadQuietly) {
    auto ad = AdWithHandlers("unit", "ad");
    // Reset drops the registry's share of the double and the next line the fixture's, so the
    // network is really destroyed. The ad stays bound to the network that made it: it reports a
    // failure and does not turn to the one now registered.
    AdNetworks::Reset();
    network.reset();
    ad->Load();
    Deliver();
    EXPECT_EQ(heard, (std::vector<std::string>{"ad: failed to load The ad network is not available"}));
}

TEST_F(RewardedAdTest, NoticesOfAnAdDroppedBeforeThemAreDropped) {
    auto ad = AdWithHandlers("unit", "ad");
    ad->Load();
    // The notice is queued while the ad is alive, then both owners let go. For nothing to be
    // heard, the queued notice must not own the ad.
    network->Loaded(ad);
    network->ads.clear();
    ad.reset();
    Deliver();   // nothing left to call: no crash, nothing heard
    EXPECT_TRUE(heard.empty());
}

TEST_F(RewardedAdTest, TheRegistryServesHouseVideosUnlessTold) {
    EXPECT_EQ(AdNetworks::houseAds(), nullptr) << "the test's double is in place";
    AdNetworks::Reset();
    HouseAds* house = AdNetworks::houseAds();
    ASSERT_NE(house, nullptr);
    // HouseAds serves both interfaces, and its two base parts may lie at different addresses.
    // Casting to each base before comparing shows that one object stands behind both.
    EXPECT_EQ(static_cast<RewardedAdNetwork*>(house), &AdNetworks::Rewarded());
    EXPECT_EQ(static_cast<PlacementAdNetwork*>(house), &AdNetworks::Placements());
}

} // namespace
} // namespace fq
