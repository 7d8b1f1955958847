// The house video card with the house videos behind both network shapes: a video plays on the
// card with the clock held, closing it early grants nothing, watching it to the end pays once,
// and the placement network's videos reach only the offer that started them.
#include <gtest/gtest.h>

#include "ads/AdsCtrl.h"
#include "ads/AdsRewardedVideo.h"
#include "ads/HouseVideoCard.h"
#include "data/DataCtrl.h"
#include "data/GameData.h"
#include "platform/ads/AdNetworks.h"
#include "platform/ads/HouseAds.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/Widgets.h"
#include "support/TestSupport.h"

namespace fq::test {
namespace {

// The parameter picks the network shape: false for rewarded ads, true for the placement network.
// Both run the same house videos through the same card.
class HouseVideoCardTest : public EngineTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Engine& e = Engine::Instance();
        e.CreateScene("World_1", 1);
        // The house ads are in place before the AdsCtrl is, so the controller starts on them.
        // Two-second videos keep the frame counts of the tests short.
        house = &AdNetworks::UseHouseAds();
        HouseAdSettings settings = house->settings();
        settings.videoSeconds = 2;
        house->SetSettings(settings);
        e.CreateObject("DataCtrl")->AddComponent<DataCtrl>();
        GameObject* cardObject = e.CreateObject("HouseVideoCard");
        card = cardObject->AddComponent<HouseVideoCard>();
        screen = e.CreateObject("Screen", nullptr, cardObject);
        card->screen = screen->ref();
        card->countdown = e.CreateObject("Countdown", nullptr, screen)->AddComponent<Text>();
        // The controller is created unplaced so that usePlacementNetwork is set before it starts;
        // Place then lets it start on the chosen network.
        GameObject* adsObject = e.CreateUnplacedObject("AdsCtrl", nullptr, nullptr);
        ads = adsObject->AddComponent<AdsCtrl>();
        ads->usePlacementNetwork = GetParam();
        e.Place(*adsObject);
        offer = AddOffer("btn_video");
        // From 0 lives, one paid video shows as exactly 3.
        Data().lives = 0;
    }
    AdsRewardedVideo* AddOffer(const char* name) {
        GameObject* go = Engine::Instance().CreateObject(name);
        auto* o = go->AddComponent<AdsRewardedVideo>();
        o->myButton = go->AddComponent<Button>();
        return o;
    }
    GameData& Data() { return DataCtrl::Instance()->gameData(); }
    /// Frames until the offer's button is ready (the load takes a second).
    void UntilReady(RewardedOffer& o) {
        // At 30 frames a second, 120 frames give the one-second load up to four seconds. A failed
        // ASSERT here ends just this helper, not the calling test.
        for (int i = 0; i < 120 && !o.myButton->interactable; ++i) RunFrames(1);
        ASSERT_TRUE(o.myButton->interactable);
    }

    HouseAds* house = nullptr;
    HouseVideoCard* card = nullptr;
    GameObject* screen = nullptr;
    AdsCtrl* ads = nullptr;
    AdsRewardedVideo* offer = nullptr;
};

TEST_P(HouseVideoCardTest, ClosedEarlyGrantsNothingAndWatchedToTheEndPaysOnce) {
    RunFrames(1);
    UntilReady(*offer);
    offer->ShowRewardedVideo();
    RunFrames(2);
    ASSERT_TRUE(card->playing());
    EXPECT_TRUE(screen->activeSelf());
    // The game clock stands still, yet the countdown must go on, so the video's time cannot depend
    // on timeScale.
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(card->countdown->text, "Reward in 2");
    card->Close();
    RunFrames(2);
    EXPECT_FALSE(card->playing());
    EXPECT_FALSE(screen->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(Data().lives, 0);

    UntilReady(*offer);
    offer->ShowRewardedVideo();
    // 30 frames are half of the two-second video: about one second is left, so closing now still
    // counts as early.
    RunFrames(30);
    EXPECT_EQ(card->countdown->text, "Reward in 1");
    card->Close();   // before the end: skipped
    RunFrames(2);
    EXPECT_EQ(Data().lives, 0);

    UntilReady(*offer);
    offer->ShowRewardedVideo();
    // 75 frames are 2.5 seconds, past the two-second end, so the card closes by itself and the
    // reward is paid.
    RunFrames(75);
    EXPECT_FALSE(card->playing());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(Data().lives, 3);
    // Three more seconds would bring out a reward that is paid twice.
    RunFrames(90);
    EXPECT_EQ(Data().lives, 3);
}

TEST_P(HouseVideoCardTest, OnlyTheOfferThatStartedTheVideoIsPaid) {
    // Both offers are alive on the same network; a reward paid to both would give 6 lives instead
    // of 3.
    AdsRewardedVideo* other = AddOffer("other");
    RunFrames(1);
    UntilReady(*offer);
    offer->ShowRewardedVideo();
    RunFrames(75);
    EXPECT_EQ(Data().lives, 3);
    EXPECT_FALSE(other->showing());
    EXPECT_FALSE(offer->showing());
}

TEST_P(HouseVideoCardTest, ACardGoneMidVideoEndsItUnpaidAndReleasesTheClock) {
    RunFrames(1);
    UntilReady(*offer);
    offer->ShowRewardedVideo();
    RunFrames(2);
    ASSERT_TRUE(card->playing());
    // The card goes while it holds the clock at 0. Unless its removal ends the video, the game
    // would stay frozen and the offer would go on waiting for a result.
    Engine::Instance().Destroy(&card->gameObject());
    RunFrames(3);
    EXPECT_EQ(house->current(), nullptr);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(Data().lives, 0);
    EXPECT_FALSE(offer->showing());
}

INSTANTIATE_TEST_SUITE_P(Networks, HouseVideoCardTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Placements" : "RewardedAds"); });

} // namespace
} // namespace fq::test
