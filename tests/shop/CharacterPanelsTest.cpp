// The two dog panels: each dog locked or owned, with enough or too few coins, on the map's panel
// (pick and buy) and the shop's page (buy only); the pick that starts the level once; a saved
// dog number that is no owned dog.
#include <gtest/gtest.h>

#include <string>

#include "data/GameSignal.h"
#include "shop/ShopFixture.h"

namespace fq {
namespace {

enum class PanelKind { Map, Shop };

// One row of the purchase table. The price is not stored here but looked up from the dog number,
// so a row stays valid when prices change. With enoughCoins the wallet holds the price plus 7,
// otherwise the price minus 10.
struct DogCase {
    PanelKind panel;
    int dog;
    bool owned;
    bool enoughCoins;
};

class DogPurchaseTable : public test::ShopTest, public ::testing::WithParamInterface<DogCase> {};

// LoadPurchase opens the confirmation and BuyChar acts on it. Coins and unlock must change
// together: a buying row ends with 7 coins and the dog owned, while the other rows end with the
// starting coins and the ownership they began with. Results are read back with Reloaded, so a
// change made in memory but not saved would fail.
TEST_P(DogPurchaseTable, BuyingTakesThePriceAndUnlocksTogetherOrNotAtAll) {
    const DogCase c = GetParam();
    const int price = test::k_DogPrice[static_cast<std::size_t>(c.dog)];
    GameData& g = Data();
    if (c.owned) g.charsUnlocked[static_cast<std::size_t>(c.dog)] = true;
    g.coins = c.enoughCoins ? price + 7 : price - 10;
    const int startCoins = g.coins;
    // The starting record has to be in the save file before the taps, because rows that buy
    // nothing still compare the reloaded coins with startCoins.
    DataCtrl::Instance()->Save();
    // The base pointer lets the same taps and checks run on both panels. What differs is the
    // notice for too few coins: HeadToShopPanel on the map, CoinPurchasePanel in the shop.
    CharacterPurchasePanel* panel = nullptr;
    Ref<GameObject> shortNotice;
    if (c.panel == PanelKind::Map) {
        SelectCharacterLevel* p = MakeLevelDogs();
        shortNotice = p->HeadToShopPanel;
        panel = p;
    } else {
        SelectCharacterShop* p = MakeShopDogs();
        shortNotice = p->CoinPurchasePanel;
        panel = p;
    }
    // The event count below is exact, so lines logged while the panel was built must not be
    // included.
    Log::ClearCapture();
    panel->LoadPurchase(c.dog);
    EXPECT_EQ(Active(panel->PurchasePanel), !c.owned) << "an owned dog opens no purchase panel";
    if (!c.owned) {
        EXPECT_EQ(panel->TitleCost->text, "Cost: " + std::to_string(price));
        EXPECT_EQ(panel->TitleDescription->text, "About dog " + std::to_string(c.dog));
    }
    // BuyChar is called for an owned dog too, where no confirmation is open. That shows the method
    // itself refuses, not just that the panel is hidden.
    panel->BuyChar();
    panel->BuyChar();   // a second tap
    EXPECT_FALSE(Active(panel->PurchasePanel));
    const bool buys = !c.owned && c.enoughCoins;
    EXPECT_EQ(Active(shortNotice), !c.owned && !c.enoughCoins);
    const GameData& saved = Reloaded();
    EXPECT_EQ(saved.coins, buys ? 7 : startCoins);
    EXPECT_EQ(saved.charsUnlocked[static_cast<std::size_t>(c.dog)], c.owned || buys);
    EXPECT_EQ(saved.charSelected, 1) << "buying does not pick the dog";
    // Both panels repaint at once after a purchase. The shop then reads "Available" as well,
    // although it paints a dog that was owned when it opened as "Bought".
    if (buys) {
        EXPECT_EQ(Status(*panel, c.dog), "Available");
        EXPECT_EQ(Look(*panel, c.dog), available);
    }
    // Buying in the shop logs the event once despite two taps. The same purchase on the map's
    // panel is expected to log none.
    const bool event = buys && c.panel == PanelKind::Shop;
    EXPECT_EQ(Log::Count("Analytics event log: Purchases {Character_Bought=" + std::to_string(c.dog) + "}"),
              event ? 1u : 0u);
}

// Two panels, two dogs, owned or not and enough coins or not give 16 rows. Dog 1 is left out
// because the panels treat it as owned from the start.
std::vector<DogCase> AllDogCases() {
    std::vector<DogCase> out;
    for (PanelKind p : {PanelKind::Map, PanelKind::Shop})
        for (int dog : {2, 3})
            for (bool owned : {false, true})
                for (bool enough : {true, false}) out.push_back({p, dog, owned, enough});
    return out;
}

// The four fields all go into the name, so no two rows share one, as gtest requires. The first row
// is named Map_Dog2_Locked_EnoughCoins.
INSTANTIATE_TEST_SUITE_P(EachDog, DogPurchaseTable, ::testing::ValuesIn(AllDogCases()),
                         test::NameCasesBy([](const DogCase& c) {
                             return std::string(c.panel == PanelKind::Map ? "Map" : "Shop") + "_Dog" +
                                    std::to_string(c.dog) + (c.owned ? "_Owned" : "_Locked") +
                                    (c.enoughCoins ? "_EnoughCoins" : "_10Short");
                         }));

using CharacterPanelsTest = test::ShopTest;

// Guards the boundary of the price check: coins equal to the price must be enough, and the wallet
// then ends at 0.
TEST_F(CharacterPanelsTest, ExactlyThePriceLeavesNoCoinsAndTheCountersHearOfIt) {
    Data().coins = test::k_DogPrice[3];
    SelectCharacterShop* p = MakeShopDogs();
    // A listener of the panel's coin signal repaints a card's price, which shows that it heard.
    p->coinSignal = std::make_shared<GameSignal>();
    GameObject* go = Engine::Instance().CreateUnplacedObject("Listener", nullptr, nullptr);
    auto* card = go->AddComponent<CharacterSelectButton>();
    // The card shows dog 2 while dog 3 is bought. Dog 2 stays locked, so its card still has a
    // price to paint; a card of the bought dog would go blank.
    card->characterNumber = 2;
    card->characterUnlockValue = 300;
    card->characterUnlock = Widget<Text>("Price");
    auto* listener = go->AddComponent<SignalListener>();
    listener->signal = p->coinSignal;
    // The target is found by component and method name given as strings, so renaming CheckUnlock
    // or its class means changing this line by hand.
    listener->signalEvent.Add(go, "CharacterSelectButton", "CheckUnlock");
    Engine::Instance().Place(*go);
    // Cleared after placing, so a price found later can only have been painted by the signal
    // during BuyChar.
    card->characterUnlock->text = "";
    p->LoadPurchase(3);
    p->BuyChar();
    EXPECT_EQ(card->characterUnlock->text, "COST: 300");
    EXPECT_EQ(Reloaded().coins, 0);
    EXPECT_TRUE(Data().charsUnlocked[3]);
}

TEST_F(CharacterPanelsTest, PanelsPaintOwnedAndLockedDogs) {
    Data().charsUnlocked[2] = true;
    // 350 coins lie below dog 3's price of 600, so dog 3 must show no affordable look on either
    // panel.
    Data().coins = 350;
    SelectCharacterShop* shop = MakeShopDogs();
    // The same ownership reads differently on the two panels: "Bought" in the shop, where a dog
    // can only be bought, and "Available" on the map, where it can be picked.
    EXPECT_EQ(Status(*shop, 1), "Bought");
    EXPECT_EQ(Status(*shop, 2), "Bought");
    EXPECT_EQ(Status(*shop, 3), "BUY");
    EXPECT_EQ(Look(*shop, 3), nullptr);
    SelectCharacterLevel* map = MakeLevelDogs();
    EXPECT_EQ(Status(*map, 1), "Available");
    EXPECT_EQ(Status(*map, 2), "Available");
    EXPECT_EQ(Status(*map, 3), "BUY");
    // The cards: price while locked, nothing once owned; the affordable look from the coins.
    const CharacterSelectButton* dog3 = map->CardOf(3);
    EXPECT_EQ(dog3->characterUnlock->text, "COST: 600");
    EXPECT_EQ(dog3->characterName->text, "Dog 3");
    EXPECT_EQ(map->CardOf(2)->characterUnlock->text, "");
    EXPECT_EQ(Look(*map, 2), available);
    EXPECT_EQ(Look(*map, 3), nullptr);
}

TEST_F(CharacterPanelsTest, APickSavesLocksTheButtonsAndStartsTheLevelOnce) {
    Data().charsUnlocked[2] = true;
    Data().lives = 0;   // the level panel then shows its extra-life panel instead of loading
    SelectCharacterLevel* p = MakeLevelDogs();
    p->SelectACharacter(3);   // locked: nothing
    EXPECT_FALSE(p->IsStarting());
    p->SelectACharacter(2);
    EXPECT_EQ(Reloaded().charSelected, 2);
    EXPECT_EQ(Status(*p, 2), "Selected");
    EXPECT_EQ(Look(*p, 2), selected);
    // Dogs are numbered from 1, so entry 0 is skipped. The locked dog's button is disabled too,
    // which means no button can interrupt the pending start.
    for (int n = 1; n <= 3; ++n) EXPECT_FALSE(p->selectButton[static_cast<std::size_t>(n)]->interactable) << n;
    p->SelectACharacter(1);   // no second choice
    EXPECT_EQ(Data().charSelected, 2);
    // At 30 frames a second the 2 s delay is 60 frames. The test stops at 57 and then at 63, so it
    // brackets the start without depending on the exact frame.
    test::RunFrames(static_cast<int>(SelectCharacterLevel::k_StartDelaySeconds * 30) - 3);
    EXPECT_FALSE(Active(confirm->extraLifePanel)) << "the level starts 2 s after the pick";
    test::RunFrames(6);
    EXPECT_TRUE(Active(confirm->extraLifePanel));
    // The level could not start: the dog panel steps aside for the extra-life panel, and is a
    // fresh choice when it is shown again.
    EXPECT_FALSE(Active(confirm->characterSelectPanel));
    confirm->ToCharacterSelect();
    EXPECT_FALSE(p->IsStarting());
    EXPECT_TRUE(p->selectButton[1]->interactable);
}

TEST_F(CharacterPanelsTest, APickWhoseLevelHasNoSceneLeavesThePanelUsable) {
    SelectCharacterLevel* p = MakeLevelDogs();
    confirm->levelToLoad = 15;   // no such scene here
    p->SelectACharacter(1);
    // 63 frames take the test past the 60-frame delay, so the load has been tried and has failed.
    // The panel must then drop its starting state, or its buttons would stay locked with no level
    // coming.
    test::RunFrames(static_cast<int>(SelectCharacterLevel::k_StartDelaySeconds * 30) + 3);
    EXPECT_TRUE(Active(confirm->characterSelectPanel));
    EXPECT_FALSE(p->IsStarting());
    EXPECT_TRUE(p->selectButton[1]->interactable);
}

TEST_F(CharacterPanelsTest, ShowingTheMapPanelAgainStartsAFreshChoice) {
    SelectCharacterLevel* p = MakeLevelDogs();
    p->SelectACharacter(1);
    // No frame runs between the pick and the hiding, so the start is still pending. Showing the
    // panel again must cancel it and repaint "Selected" as "Available".
    p->gameObject().SetActive(false);
    p->gameObject().SetActive(true);
    EXPECT_FALSE(p->IsStarting());
    EXPECT_TRUE(p->selectButton[1]->interactable);
    EXPECT_EQ(Status(*p, 1), "Available");
}

TEST_F(CharacterPanelsTest, ASavedDogNumberThatIsNoOwnedDogCountsAsDog1) {
    // 2 is a real dog that is still locked; 0 and -1 lie below the first dog, 4 is just past the
    // last and 7 is further out. Each must fall back to dog 1 without being used as an index.
    for (int saved : {0, 2, 4, 7, -1}) {
        Data().charSelected = saved;
        SelectCharacterLevel* p = MakeLevelDogs();
        EXPECT_EQ(Status(*p, 1), "Available") << saved;
        EXPECT_EQ(Status(*p, 2), "BUY") << saved;
        Engine::Instance().Destroy(p->gameObject().parent());
        // A frame runs after the Destroy so that the old panel can go before the next round builds
        // its own.
        test::RunFrames(1);
    }
}

TEST_F(CharacterPanelsTest, ShortOfCoinsTheNoticeLeadsToTheShop) {
    Data().coins = 5;
    SelectCharacterLevel* p = MakeLevelDogs();
    // Opened by hand so that its closing by HeadToShop can be seen.
    confirm->ConfirmPanel->SetActive(true);
    p->LoadPurchase(2);
    p->BuyChar();
    ASSERT_TRUE(Active(p->HeadToShopPanel));
    p->HeadToShop();
    EXPECT_FALSE(Active(p->HeadToShopPanel));
    EXPECT_FALSE(Active(confirm->characterSelectPanel));
    EXPECT_FALSE(Active(confirm->ConfirmPanel));
    EXPECT_TRUE(Active(confirm->ShopPanel));
    // HeadToShop closed the dog panel, so it is shown again to try the other way out.
    // CancelHeadToShop must close both the notice and the purchase panel and leave the 5 coins
    // alone.
    p->gameObject().SetActive(true);
    p->LoadPurchase(3);
    p->BuyChar();
    p->CancelHeadToShop();
    EXPECT_FALSE(Active(p->HeadToShopPanel));
    EXPECT_FALSE(Active(p->PurchasePanel));
    EXPECT_EQ(Data().coins, 5);
}

TEST_F(CharacterPanelsTest, TheLevelPanelsPlayWithADogNotOwnedOpensTheDogPanel) {
    SelectCharacterLevel* p = MakeLevelDogs();
    // Hidden first, so finding the panel active afterwards proves that Play opened it. Dog 3 is
    // locked here, and Play must not begin a start with it.
    p->gameObject().SetActive(false);
    Data().charSelected = 3;
    confirm->levelToLoad = 1;
    confirm->Play();
    EXPECT_TRUE(Active(confirm->characterSelectPanel));
    EXPECT_FALSE(confirm->IsStarting());
}

TEST_F(CharacterPanelsTest, BackFromTheShopWithALifeTheNoLivesNoticeCloses) {
    MakeLevelDogs();
    // Returning with 0 lives leaves the notice open, since the player still cannot play; with 1
    // life it closes. The notice is reopened in each round, so the second does not depend on the
    // first.
    for (int lives : {0, 1}) {
        Data().lives = lives;
        confirm->extraLifePanel->SetActive(true);
        confirm->ToShop();
        EXPECT_TRUE(Active(confirm->ShopPanel));
        confirm->CancelShop();
        EXPECT_FALSE(Active(confirm->ShopPanel));
        EXPECT_EQ(Active(confirm->extraLifePanel), lives == 0) << lives;
    }
}

} // namespace
} // namespace fq
