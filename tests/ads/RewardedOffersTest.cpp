// The ad controller and the three rewarded offers against the recording ad networks: every offer
// on both networks with every way a video can end, the reward amounts, the renewal order, the
// once-only guarantees, and the reward on disk before the video closes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../level/LevelFixture.h"
#include "ads/Ads2xCoins.h"
#include "ads/AdsCtrl.h"
#include "ads/AdsRestart3Lives.h"
#include "ads/AdsRewardedVideo.h"
#include "data/SaveStore.h"
#include "platform/ads/AdNetworks.h"
#include "platform/ads/RecordingAds.h"
#include "platform/analytics/AnalyticsServices.h"
#include "platform/analytics/RecordingAnalytics.h"
#include "platform/core/MainLoopQueue.h"
#include "platform/storage/KeyValueStore.h"

namespace fq::test {
namespace {

enum class Offer { DoubleCoins, Restart, Lives };
enum class Network { Mobile, Placement };
enum class Ending { NotLoaded, FailedToLoad, FailedToShow, Skipped, Failed, Finished };

// The three Name overloads build the names of the parameterised tests, such as
// Lives_Placement_Finished. GoogleTest accepts just letters, digits and underscores there, and
// each combination must be unique.
const char* Name(Offer o) { return o == Offer::DoubleCoins ? "DoubleCoins" : o == Offer::Restart ? "Restart" : "Lives"; }
const char* Name(Network n) { return n == Network::Mobile ? "Mobile" : "Placement"; }
const char* Name(Ending e) {
    switch (e) {
    case Ending::NotLoaded: return "NotLoaded";
    case Ending::FailedToLoad: return "FailedToLoad";
    case Ending::FailedToShow: return "FailedToShow";
    case Ending::Skipped: return "Skipped";
    case Ending::Failed: return "Failed";
    case Ending::Finished: return "Finished";
    }
    return "";
}

class OffersTest : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        // Both recorders are installed before a controller exists, so its start-up calls already
        // land in ads->calls.
        ads = std::make_shared<RecordingAds>();
        AdNetworks::Use(ads);
        analytics = std::make_shared<RecordingAnalytics>();
        AnalyticsServices::Use(analytics);
    }

    /// The controller on its network, started.
    AdsCtrl* StartController(Network network, bool testMode = false) {
        // The object stays unplaced while the network and the test mode are set, because the
        // controller goes by them when it starts; Place and one frame complete the start.
        GameObject* go = Engine::Instance().CreateUnplacedObject("AdsCtrl", nullptr, nullptr);
        AdsCtrl* c = go->AddComponent<AdsCtrl>();
        c->usePlacementNetwork = network == Network::Placement;
        c->testMode = testMode;
        Engine::Instance().Place(*go);
        RunFrames(1);
        return c;
    }

    template <class T>
    T* AddOffer(const std::string& name) {
        GameObject* go = Engine::Instance().CreateObject(name);
        T* offer = go->AddComponent<T>();
        offer->myButton = go->AddComponent<Button>();
        return offer;
    }

    // Builds each offer with what its kind needs. The lives offer also gets a text and a panel,
    // and `panel` keeps the latter so that a test can see whether it was closed; for the other two
    // offers `panel` is not set.
    RewardedOffer* MakeOffer(Offer o) {
        switch (o) {
        case Offer::DoubleCoins: return AddOffer<Ads2xCoins>("AdsX2");
        case Offer::Restart: return AddOffer<AdsRestart3Lives>("btn_restart");
        case Offer::Lives: {
            auto* lives = AddOffer<AdsRewardedVideo>("btn_video");
            panel = Engine::Instance().CreateObject("ExtraLifePanel");
            lives->panelLife = panel->ref();
            lives->lifeText = Engine::Instance().CreateObject("LifeText")->AddComponent<Text>();
            return lives;
        }
        }
        return nullptr;
    }

    /// Builds a level that is running, with the run's coins.
    void StartLevel(int coinsThisRun) {
        // Call this before making a double-coins or restart offer, since those stay off outside a
        // level. The coins given here are the amount the double-coins offer pays a second time.
        Build();
        FramesUntilMove();
        gc->coinsCollectedOnLevel = coinsThisRun;
    }

    /// The record as the save file on disk has it.
    GameData OnDisk() {
        // Waits for writes still under way, then reads through a second store, so the result comes
        // from storage and not from the live record.
        DataCtrl::Instance()->store().WaitForWrites();
        SaveStore store(KeyValueStore::Shared(), AppPaths::DataFolder());
        store.Read();
        return store.Data();
    }

    std::shared_ptr<RecordingAds> ads;
    std::shared_ptr<RecordingAnalytics> analytics;
    GameObject* panel = nullptr;
};

// ---- every offer x network x ending ------------------------------------------------------------

struct EndingCase {
    Offer offer;
    Network network;
    Ending ending;
};

class OfferEndingTest : public OffersTest, public ::testing::WithParamInterface<EndingCase> {};

// Takes one offer through one ending on one network, then compares the live record, the saved
// record and the offer's side effects with what a payment would leave. Finished is the single
// ending that pays.
TEST_P(OfferEndingTest, OnlyAVideoWatchedToItsEndPaysAndIsSaved) {
    const EndingCase c = GetParam();
    Data().coins = 10;
    Data().lives = 0;
    // The starting record is saved first, so an unpaid ending finds 10 coins and 0 lives on disk
    // rather than an older record.
    DataCtrl::Instance()->Save();
    StartLevel(4);
    AdsCtrl* ctrl = StartController(c.network);
    RewardedOffer* offer = MakeOffer(c.offer);
    RunFrames(1);
    const std::string& placement = ctrl->myPlacementId;
    // Held in its own pointer because the controller puts a new ad in the slot after use, while
    // the notices below must come from the used one. On the placement network the slots are empty
    // and this pointer is not used.
    std::shared_ptr<RewardedAd> ad = ctrl->Slot(offer->slot());
    if (c.network == Network::Mobile) {
        ASSERT_TRUE(ad);
        if (c.ending == Ending::FailedToLoad) ads->FailToLoad(ad, "No fill");
        else if (c.ending != Ending::NotLoaded) ads->Loaded(ad);
    } else {
        if (c.ending == Ending::FailedToLoad) ads->PlacementError("Placement could not be loaded");
        else if (c.ending != Ending::NotLoaded) {
            // SetReady changes what the network answers when asked, and PlacementReady sends the
            // notice; a loaded placement does both.
            ads->SetReady(placement, true);
            ads->PlacementReady(placement);
        }
    }
    RunFrames(1);
    const bool ready = c.ending != Ending::NotLoaded && c.ending != Ending::FailedToLoad;
    EXPECT_EQ(offer->myButton->interactable, ready);

    // Called in every case, ready or not. An offer without a loaded video must ignore the tap,
    // which the Show count of 0 checks on the mobile network.
    offer->ShowRewardedVideo();
    if (c.network == Network::Mobile) {
        if (ready) {
            EXPECT_EQ(ads->Count("Show " + ad->adUnitId()), 1u);
            if (c.ending == Ending::FailedToShow) ads->FailToShow(ad, "broken");
            else {
                ads->Open(ad);
                // The reward notice comes before the close; an Open and Close without it make a
                // skipped video.
                if (c.ending == Ending::Finished) ads->EarnReward(ad, "Reward", 3);
                ads->Close(ad);
            }
        } else {
            EXPECT_EQ(ads->Count("Show " + ad->adUnitId()), 0u);
        }
    } else if (!ready) {
        // The network answers a Show it cannot start with an error, never with a finish.
        ads->PlacementError("Placement " + placement + " is not ready");
    } else {
        ads->PlacementStart(placement);
        if (c.ending == Ending::Finished) ads->PlacementFinish(placement, PlacementResult::Finished);
        else if (c.ending == Ending::Skipped) ads->PlacementFinish(placement, PlacementResult::Skipped);
        else ads->PlacementFinish(placement, PlacementResult::Failed);
    }
    // Two frames give the notices time to reach the offer before the record is read.
    RunFrames(2);

    const bool paid = c.ending == Ending::Finished;
    const GameData disk = OnDisk();
    switch (c.offer) {
    case Offer::DoubleCoins:
        // 10 coins plus the run's 4 make 14. The reward's own amount of 3 plays no part in this
        // offer.
        EXPECT_EQ(Data().coins, paid ? 14 : 10);
        EXPECT_EQ(disk.coins, paid ? 14 : 10);
        EXPECT_EQ(offer->spent(), paid);
        break;
    case Offer::Restart:
        EXPECT_EQ(Data().lives, paid ? 3 : 0);
        EXPECT_EQ(disk.lives, paid ? 3 : 0);
        // The size is tested first, so back() is not called on an empty list; the whole condition
        // must then equal `paid`.
        EXPECT_EQ(analytics->events.size() > 2 && analytics->events.back().name == "Restart level 3 Lives", paid);
        break;
    case Offer::Lives:
        EXPECT_EQ(Data().lives, paid ? 3 : 0);
        EXPECT_EQ(disk.lives, paid ? 3 : 0);
        // A paid reward closes the extra-life panel; after any other ending it stays open so that
        // the player can try again.
        EXPECT_EQ(panel->activeSelf(), !paid);
        break;
    }
    // The excluded cases leave one that logs this line: the placement network with the ending
    // Failed.
    EXPECT_EQ(Log::Contains("The ad did not finish due to an error."),
              c.network == Network::Placement && c.ending != Ending::Finished && c.ending != Ending::Skipped &&
                  ready);
}

// Each network gets the endings it can report: FailedToShow belongs to the mobile one, Failed to
// the placement one. Three offers, two networks and five endings for each give 30 cases.
std::vector<EndingCase> AllEndings() {
    std::vector<EndingCase> cases;
    for (Offer o : {Offer::DoubleCoins, Offer::Restart, Offer::Lives}) {
        for (Ending e : {Ending::NotLoaded, Ending::FailedToLoad, Ending::FailedToShow, Ending::Skipped, Ending::Finished})
            cases.push_back({o, Network::Mobile, e});
        for (Ending e : {Ending::NotLoaded, Ending::FailedToLoad, Ending::Skipped, Ending::Failed, Ending::Finished})
            cases.push_back({o, Network::Placement, e});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Offers, OfferEndingTest, ::testing::ValuesIn(AllEndings()), NameCasesBy([](const EndingCase& c) {
                             return std::string(Name(c.offer)) + "_" + Name(c.network) + "_" + Name(c.ending);
                         }));

// ---- reward amounts ----------------------------------------------------------------------------

struct AmountCase {
    double amount;
    int lives;
};

class LivesAmountTest : public OffersTest, public ::testing::WithParamInterface<AmountCase> {};

TEST_P(LivesAmountTest, TheWholePartKeptToOneToTenAndThreeForABrokenAmount) {
    Data().lives = 0;
    AdsCtrl* ctrl = StartController(Network::Mobile);
    RewardedOffer* offer = MakeOffer(Offer::Lives);
    // Taken before the show, because afterwards the slot holds a new ad.
    std::shared_ptr<RewardedAd> ad = ctrl->rewardedAd;
    ads->Loaded(ad);
    RunFrames(1);
    offer->ShowRewardedVideo();
    ads->WatchToEnd(ad, "Lives", GetParam().amount);
    RunFrames(2);
    EXPECT_EQ(Data().lives, GetParam().lives);
    EXPECT_EQ(OnDisk().lives, GetParam().lives);
    // The cast is valid because MakeOffer(Offer::Lives) builds an AdsRewardedVideo.
    auto* lives = static_cast<AdsRewardedVideo*>(offer);
    EXPECT_EQ(lives->lifeText->text, "Lives: " + std::to_string(GetParam().lives));
}

// 2.9 is cut to 2. 0.5 is cut to 0 and raised to 1, -4 is raised to 1, and 1e12 is lowered to 10.
// NaN and infinity have no whole part to keep, so they give the fallback of 3.
INSTANTIATE_TEST_SUITE_P(Amounts, LivesAmountTest,
                         ::testing::Values(AmountCase{2.9, 2}, AmountCase{10.0, 10}, AmountCase{1.0, 1}, AmountCase{0.5, 1},
                                           AmountCase{-4, 1}, AmountCase{1e12, 10},
                                           AmountCase{std::numeric_limits<double>::quiet_NaN(), 3},
                                           AmountCase{std::numeric_limits<double>::infinity(), 3}),
                         NameCasesBy([](const AmountCase& c) { return "Amount" + NumberName(c.amount); }));

TEST_F(OffersTest, RewardsStopAtTheCountersLimit) {
    // One life and two coins below the limit, while the rewards are 10 lives and the run's 5
    // coins: both sums would pass the limit and must stop on it.
    Data().lives = GameData::k_MaxCount - 1;
    Data().coins = GameData::k_MaxCount - 2;
    StartLevel(5);
    AdsCtrl* ctrl = StartController(Network::Mobile);
    RewardedOffer* lives = MakeOffer(Offer::Lives);
    RewardedOffer* coins = MakeOffer(Offer::DoubleCoins);
    ads->Loaded(ctrl->rewardedAd);
    ads->Loaded(ctrl->coinx2Ad);
    RunFrames(1);
    for (RewardedOffer* offer : {lives, coins}) {
        // The ad is looked up by the offer's slot, so each video plays on the offer's own ad.
        std::shared_ptr<RewardedAd> ad = ctrl->Slot(offer->slot());
        offer->ShowRewardedVideo();
        ads->WatchToEnd(ad, "Reward", 10);
        RunFrames(2);
    }
    EXPECT_EQ(Data().lives, GameData::k_MaxCount);
    EXPECT_EQ(Data().coins, GameData::k_MaxCount);
}

TEST_F(OffersTest, TheRewardLineNamesTheAmountAsThePlatformPrintsIt) {
    AdsCtrl* ctrl = StartController(Network::Mobile);
    RewardedOffer* offer = MakeOffer(Offer::Lives);
    ads->Loaded(ctrl->rewardedAd);
    RunFrames(1);
    offer->ShowRewardedVideo();
    // An amount of 10.0 must appear as 10, without a decimal part, in both log lines.
    ads->WatchToEnd(ctrl->rewardedAd, "Lives", 10.0);
    RunFrames(2);
    EXPECT_TRUE(Log::Contains("HandleRewardedAdRewarded default event received for 10 Lives"));
    EXPECT_TRUE(Log::Contains("HandleRewardedAdRewarded event received for 10 Lives"));
}

// ---- the controller's slots and renewal ----------------------------------------------------------

TEST_F(OffersTest, TheSlotsFillInOrderAtStartWithTheirOwnUnitsOrAllWithTheTestUnit) {
    AdsCtrl* ctrl = StartController(Network::Mobile);
    // The whole call list is compared, so the order counts: each slot is created and loaded before
    // the next one is created.
    EXPECT_EQ(ads->calls, (std::vector<std::string>{"Initialize", "Create " + ctrl->RewardedID, "Load " + ctrl->RewardedID,
                                                    "Create " + ctrl->coinx2ID, "Load " + ctrl->coinx2ID,
                                                    "Create " + ctrl->lifeRestartID, "Load " + ctrl->lifeRestartID}));
    ads->calls.clear();
    // The first controller is destroyed and a frame passes before the second starts, so that the
    // two do not run side by side.
    Engine::Instance().Destroy(&ctrl->gameObject());
    RunFrames(1);
    AdsCtrl* test = StartController(Network::Mobile, true);
    // In test mode the three slots share one unit, hence three creates and three loads of the same
    // id.
    EXPECT_EQ(ads->Count("Create " + test->rewardTest), 3u);
    EXPECT_EQ(ads->Count("Load " + test->rewardTest), 3u);
}

TEST_F(OffersTest, ThePlacementNetworkStartsOnceAndNoSlotIsMade) {
    AdsCtrl* ctrl = StartController(Network::Placement);
    // The offers share one placement here, so there is a single load, and the three ad slots stay
    // empty.
    EXPECT_EQ(ads->calls, (std::vector<std::string>{"AddListener", "Initialize placements " + ctrl->placementGameID,
                                                    "Load placement " + ctrl->myPlacementId}));
    EXPECT_FALSE(ctrl->rewardedAd);
    EXPECT_FALSE(ctrl->coinx2Ad);
    EXPECT_FALSE(ctrl->restart3LivesAd);
    Engine::Instance().Destroy(&ctrl->gameObject());
    RunFrames(1);
    // A destroyed controller must take back its listener, or the network would go on calling an
    // object that is gone.
    EXPECT_EQ(ads->Count("RemoveListener"), 1u);
}

TEST_F(OffersTest, AUsedDoubleCoinsAdRenewsItsOwnSlotOnceAndNoOther) {
    StartLevel(3);
    AdsCtrl* ctrl = StartController(Network::Mobile);
    RewardedOffer* offer = MakeOffer(Offer::DoubleCoins);
    // Pointers to the slots' ads before the video, for comparison afterwards: the used slot must
    // hold a different object, the other two the same ones.
    const std::shared_ptr<RewardedAd> lives = ctrl->rewardedAd, restart = ctrl->restart3LivesAd, used = ctrl->coinx2Ad;
    ads->Loaded(used);
    RunFrames(1);
    // Drops the start-up calls, so the list compared below holds just the show and the renewal.
    ads->calls.clear();
    offer->ShowRewardedVideo();
    ads->WatchToEnd(used, "Coins", 2);
    RunFrames(2);
    EXPECT_EQ(ads->calls, (std::vector<std::string>{"Show " + ctrl->coinx2ID, "Create " + ctrl->coinx2ID, "Load " + ctrl->coinx2ID}));
    EXPECT_EQ(ctrl->rewardedAd, lives);
    EXPECT_EQ(ctrl->restart3LivesAd, restart);
    EXPECT_NE(ctrl->coinx2Ad, used);
}

TEST_F(OffersTest, ASkippedVideoRenewsItsSlotOnce) {
    AdsCtrl* ctrl = StartController(Network::Mobile);
    RewardedOffer* offer = MakeOffer(Offer::Lives);
    const std::shared_ptr<RewardedAd> used = ctrl->rewardedAd;
    ads->Loaded(used);
    RunFrames(1);
    ads->calls.clear();
    offer->ShowRewardedVideo();
    ads->Open(used);
    // Closed without a reward notice, so the video counts as skipped. The ad is used up all the
    // same, and the slot needs a new one.
    ads->Close(used);
    RunFrames(2);
    EXPECT_EQ(ads->Count("Create " + ctrl->RewardedID), 1u);
    EXPECT_TRUE(Log::Contains("HandleRewardedAdClosed event received - requesting new ad"));
}

TEST_F(OffersTest, AFailedLoadIsTriedAgainAfterAGrowingPauseAndTheButtonWaitsMeanwhile) {
    AdsCtrl* ctrl = StartController(Network::Mobile);
    RewardedOffer* offer = MakeOffer(Offer::Lives);
    ads->FailToLoad(ctrl->rewardedAd, "offline");
    RunFrames(1);
    EXPECT_TRUE(Log::Contains("HandleRewardedAdFailedToLoad event received with message: offline"));
    EXPECT_FALSE(offer->myButton->interactable);
    ads->calls.clear();
    // Brackets the pause at 30 frames a second: no new ad about five frames before it ends, and
    // exactly one after ten more frames.
    RunFrames(static_cast<int>(AdsCtrl::k_FirstRetrySeconds * 30) - 5);
    EXPECT_EQ(ads->Count("Create " + ctrl->RewardedID), 0u);
    RunFrames(10);
    EXPECT_EQ(ads->Count("Create " + ctrl->RewardedID), 1u);
    // A second failure waits twice as long.
    ads->FailToLoad(ctrl->rewardedAd, "offline");
    RunFrames(1);
    ads->calls.clear();
    // The doubled pause is bracketed in the same way, from about 10 frames before its end to 5
    // frames after it. A pause that had not grown would already fail the count of 0.
    RunFrames(static_cast<int>(2 * AdsCtrl::k_FirstRetrySeconds * 30) - 10);
    EXPECT_EQ(ads->Count("Create " + ctrl->RewardedID), 0u);
    RunFrames(15);
    EXPECT_EQ(ads->Count("Create " + ctrl->RewardedID), 1u);
    // A load that succeeds turns the button on again, even after two failures in a row.
    ads->Loaded(ctrl->rewardedAd);
    RunFrames(1);
    EXPECT_TRUE(offer->myButton->interactable);
}

// ---- once, and only to the offer that showed it ----------------------------------------------------

TEST_F(OffersTest, ASecondVideoThroughTheSameOfferAfterItsSlotWasRenewedPaysToo) {
    AdsCtrl* ctrl = StartController(Network::Mobile);
    RewardedOffer* offer = MakeOffer(Offer::Lives);
    // The record starts with 3 lives, so the two videos bring it to 6 and then 9. The ad is
    // fetched again in each pass because the first video renewed the slot; notices for the old ad
    // would not belong to the second show.
    for (int video = 1; video <= 2; ++video) {
        std::shared_ptr<RewardedAd> ad = ctrl->rewardedAd;
        ads->Loaded(ad);
        RunFrames(1);
        offer->ShowRewardedVideo();
        ads->WatchToEnd(ad, "Lives", 3);
        RunFrames(2);
        EXPECT_EQ(Data().lives, 3 + 3 * video) << "video " << video;
    }
}

TEST_F(OffersTest, ATapDuringTheVideoAndASecondRewardNoticeChangeNothing) {
    Data().lives = 0;
    AdsCtrl* ctrl = StartController(Network::Mobile);
    RewardedOffer* offer = MakeOffer(Offer::Lives);
    std::shared_ptr<RewardedAd> ad = ctrl->rewardedAd;
    ads->Loaded(ad);
    RunFrames(1);
    offer->ShowRewardedVideo();
    ads->Open(ad);
    RunFrames(1);
    EXPECT_FALSE(offer->myButton->interactable);
    // This tap comes while the video is open. The Show count stays at 1, so it starts no second
    // video.
    offer->ShowRewardedVideo();
    EXPECT_EQ(ads->Count("Show " + ad->adUnitId()), 1u);
    // Two notices of 3 lives for the same video must give 3 lives, not 6.
    ads->EarnReward(ad, "Lives", 3);
    ads->EarnReward(ad, "Lives", 3);
    ads->Close(ad);
    RunFrames(2);
    EXPECT_EQ(Data().lives, 3);
}

TEST_F(OffersTest, AVideoShownByOneOfferPaysNoOtherOfferOfTheSameSlot) {
    Data().lives = 0;
    AdsCtrl* ctrl = StartController(Network::Mobile);
    RewardedOffer* first = MakeOffer(Offer::Lives);
    // A second lives offer waits on the same slot. If it took the reward too, there would be 6
    // lives.
    AddOffer<AdsRewardedVideo>("second");
    std::shared_ptr<RewardedAd> ad = ctrl->rewardedAd;
    ads->Loaded(ad);
    RunFrames(1);
    first->ShowRewardedVideo();
    ads->WatchToEnd(ad, "Lives", 3);
    RunFrames(2);
    EXPECT_EQ(Data().lives, 3);
}

TEST_F(OffersTest, OnThePlacementNetworkOnlyTheOfferThatStartedTheVideoIsPaid) {
    Data().lives = 0;
    StartLevel(5);
    AdsCtrl* ctrl = StartController(Network::Placement);
    RewardedOffer* lives = MakeOffer(Offer::Lives);
    RewardedOffer* coins = MakeOffer(Offer::DoubleCoins);
    RewardedOffer* restart = MakeOffer(Offer::Restart);
    RunFrames(1);
    // Sets the network's answer without sending a ready notice, so the tap alone must be enough to
    // start the video.
    ads->SetReady(ctrl->myPlacementId, true);
    // Zeroed after the level has started, so a double-coins offer paid by mistake would show as
    // the run's 5 coins.
    Data().coins = 0;
    lives->ShowRewardedVideo();
    ads->PlacementStart(ctrl->myPlacementId);
    ads->PlacementFinish(ctrl->myPlacementId, PlacementResult::Finished);
    RunFrames(2);
    EXPECT_EQ(Data().lives, 3);
    EXPECT_EQ(Data().coins, 0);
    EXPECT_FALSE(coins->spent());
    EXPECT_FALSE(Log::Contains("Game Rewarded Video - Restart with 3 lives"));
    (void)restart;
}

TEST_F(OffersTest, ASpentDoubleCoinsOfferStaysSpentWhenThePlacementIsReadyAgain) {
    StartLevel(5);
    AdsCtrl* ctrl = StartController(Network::Placement);
    RewardedOffer* coins = MakeOffer(Offer::DoubleCoins);
    RunFrames(1);
    ads->SetReady(ctrl->myPlacementId, true);
    // Later values are compared with this one, so the test does not depend on what the record
    // held. The run's 5 coins must be added to it once.
    const int before = Data().coins;
    coins->ShowRewardedVideo();
    ads->PlacementStart(ctrl->myPlacementId);
    ads->PlacementFinish(ctrl->myPlacementId, PlacementResult::Finished);
    RunFrames(2);
    EXPECT_EQ(Data().coins, before + 5);
    // The placement is ready again and a second full video is reported. A spent offer must ignore
    // both: the coins stay at before + 5 instead of reaching before + 10.
    ads->PlacementReady(ctrl->myPlacementId);
    RunFrames(1);
    EXPECT_FALSE(coins->myButton->interactable);
    coins->ShowRewardedVideo();
    ads->PlacementStart(ctrl->myPlacementId);
    ads->PlacementFinish(ctrl->myPlacementId, PlacementResult::Finished);
    RunFrames(2);
    EXPECT_EQ(Data().coins, before + 5);
    EXPECT_TRUE(Log::Contains("Game Rewarded Video - Double Coins"));
}

TEST_F(OffersTest, DoubleCoinsOnARunWithoutCoinsGrantsNothingButIsSpentAndSaved) {
    // With 0 coins in the run, doubling adds 0 and the record stays at 7. The video was still
    // watched to its end, so the offer is used up and its button stays off.
    Data().coins = 7;
    StartLevel(0);
    AdsCtrl* ctrl = StartController(Network::Mobile);
    RewardedOffer* coins = MakeOffer(Offer::DoubleCoins);
    ads->Loaded(ctrl->coinx2Ad);
    RunFrames(1);
    std::shared_ptr<RewardedAd> ad = ctrl->coinx2Ad;
    coins->ShowRewardedVideo();
    ads->WatchToEnd(ad, "Coins", 2);
    RunFrames(2);
    EXPECT_EQ(Data().coins, 7);
    EXPECT_TRUE(coins->spent());
    EXPECT_FALSE(coins->myButton->interactable);
    EXPECT_TRUE(Log::Contains("Game Rewarded Video - Double game coins"));
    EXPECT_EQ(OnDisk().coins, 7);
}

TEST_F(OffersTest, TheRewardIsOnDiskBeforeTheVideoCloses) {
    Data().lives = 0;
    DataCtrl::Instance()->Save();
    AdsCtrl* ctrl = StartController(Network::Mobile);
    RewardedOffer* offer = MakeOffer(Offer::Lives);
    std::shared_ptr<RewardedAd> ad = ctrl->rewardedAd;
    ads->Loaded(ad);
    RunFrames(1);
    offer->ShowRewardedVideo();
    ads->Open(ad);
    // No Close follows the reward, so the ad still reads Showing when the disk is checked. An app
    // closed at this moment would keep the lives.
    ads->EarnReward(ad, "Lives", 3);
    RunFrames(1);
    EXPECT_EQ(ad->state(), RewardedAdState::Showing);
    // Read here without WaitForWrites, unlike OnDisk: the save made for the reward must have
    // finished its write by now, not still be under way.
    SaveStore store(KeyValueStore::Shared(), AppPaths::DataFolder());
    store.Read();
    EXPECT_EQ(store.Data().lives, 3);
}

TEST_F(OffersTest, TheRestartOfferReportsTheLevelThatWasActiveAtTheReward) {
    StartLevel(0);
    AdsCtrl* ctrl = StartController(Network::Mobile);
    auto* restart = static_cast<AdsRestart3Lives*>(MakeOffer(Offer::Restart));
    ads->Loaded(ctrl->restart3LivesAd);
    RunFrames(1);
    // Drops the events of the level's start, so the list compared below holds just the one the
    // restart offer sends.
    analytics->events.clear();
    std::shared_ptr<RewardedAd> ad = ctrl->restart3LivesAd;
    restart->ShowRewardedVideo();
    ads->WatchToEnd(ad, "Lives", 3);
    RunFrames(2);
    EXPECT_EQ(restart->thisScene, "1");
    EXPECT_EQ(analytics->EventTexts(), (std::vector<std::string>{"event log: Restart level 3 Lives {\"Level_Name\":\"1\"}"}));
}

TEST_F(OffersTest, LevelOffersOutsideALevelSayItOnceAndStayOff) {
    AdsCtrl* ctrl = StartController(Network::Mobile);
    RewardedOffer* coins = MakeOffer(Offer::DoubleCoins);
    RewardedOffer* restart = MakeOffer(Offer::Restart);
    ads->Loaded(ctrl->coinx2Ad);
    ads->Loaded(ctrl->restart3LivesAd);
    // The second frame gives each offer another chance to log; a count of 1 then shows that the
    // message is not repeated from frame to frame.
    RunFrames(2);
    EXPECT_FALSE(coins->myButton->interactable);
    EXPECT_FALSE(restart->myButton->interactable);
    EXPECT_EQ(Log::Count("Ads2xCoins works only inside a level: the offer is not shown"), 1u);
    EXPECT_EQ(Log::Count("AdsRestart3Lives works only inside a level: the offer is not shown"), 1u);
    // The ad is loaded, so the lack of a level is what stops this show.
    coins->ShowRewardedVideo();
    EXPECT_EQ(ads->Count("Show " + ctrl->coinx2ID), 0u);
}

} // namespace
} // namespace fq::test
