// The one-tap coin buttons: lives and bones for coins, grey while they cannot buy, the
// extra-life panel's paid and free ways back, and the counters' signals after a purchase.
#include <gtest/gtest.h>

#include "data/GameSignal.h"
#include "shop/BonePurchaseWithCoin.h"
#include "shop/LifePurchaseWithCoin.h"
#include "shop/ShopFixture.h"

namespace fq {
namespace {

// Builds a coin button of either kind with its own images, price text and signals, so the tests
// differ only in the record and in the amounts they set.
class CoinButtonsTest : public test::ShopTest {
protected:
    // Set the coins before calling this: the button takes its lock and colours from the record
    // during a frame, and one frame is run here so callers can check them at once. Later changes
    // to the record need another RunFrames.
    template <class T>
    T* MakeButton(int cost) {
        Engine& e = Engine::Instance();
        GameObject* go = e.CreateUnplacedObject("CoinButton", nullptr, nullptr);
        go->AddComponent<Button>();
        T* b = go->AddComponent<T>();
        b->purchaseCost = cost;
        b->Background = go->AddComponent<Image>();
        b->purchaseItem = e.CreateUnplacedObject("Item", nullptr, go)->AddComponent<Image>();
        b->Coin = e.CreateUnplacedObject("Coin", nullptr, go)->AddComponent<Image>();
        b->PurchaseValue = e.CreateUnplacedObject("Value", nullptr, go)->AddComponent<Text>();
        b->powerupSignal = std::make_shared<GameSignal>();
        b->coinSignal = std::make_shared<GameSignal>();
        e.Place(*go);
        test::RunFrames(1);
        return b;
    }
    // True when all three images and the price text have the disabled value in all four channels,
    // alpha included. A false result therefore means that at least one part is not grey, not that
    // the whole button is in full colour.
    static bool Grey(const CoinPurchaseButton& b) {
        const float c = CoinPurchaseButton::k_DisabledChannel;
        for (const Image* i : {b.Background.Get(), b.purchaseItem.Get(), b.Coin.Get()})
            if (!(i->color == Color{c, c, c, c})) return false;
        return b.PurchaseValue->color == Color{c, c, c, c};
    }
};

TEST_F(CoinButtonsTest, ALifeButtonIsGreyAndBuysNothingUntilTheCoinsSuffice) {
    // The cost is 50, so the rows are one coin short, exactly enough, and 30 to spare.
    const struct {
        int coins;
        bool buys;
    } cases[] = {{49, false}, {50, true}, {80, true}};
    for (const auto& c : cases) {
        Data().coins = c.coins;
        Data().lives = 0;
        DataCtrl::Instance()->Save();
        auto* b = MakeButton<LifePurchaseWithCoin>(50);
        b->LivesToAdd = 2;
        EXPECT_EQ(b->button()->interactable, c.buys) << c.coins;
        EXPECT_EQ(Grey(*b), !c.buys) << c.coins;
        EXPECT_EQ(b->PurchaseValue->text, "x50");
        // Called directly, which bypasses the disabled button. With 49 coins the method itself
        // must refuse and leave 49 coins and 0 lives in the save file.
        b->PurchaseLife();
        const GameData& saved = Reloaded();
        EXPECT_EQ(saved.coins, c.buys ? c.coins - 50 : c.coins);
        EXPECT_EQ(saved.lives, c.buys ? 2 : 0);
        Engine::Instance().Destroy(&b->gameObject());
        test::RunFrames(1);
    }
}

TEST_F(CoinButtonsTest, ASingleButtonKeepsItsColoursButStillLocks) {
    Data().coins = 0;
    auto* b = MakeButton<LifePurchaseWithCoin>(50);
    b->singleButton = true;
    // The frame inside MakeButton ran before singleButton was set and may already have greyed the
    // parts. White is put back by hand, and the next frame must leave it while still keeping the
    // button locked.
    b->Background->color = Color{1, 1, 1, 1};
    test::RunFrames(1);
    EXPECT_FALSE(b->button()->interactable);
    EXPECT_FALSE(Grey(*b));
}

TEST_F(CoinButtonsTest, BonesStopSellingOnceUnlimited) {
    Data().coins = 100;
    Data().bones = 4;
    auto* b = MakeButton<BonePurchaseWithCoin>(30);
    b->BonesToAdd = 10;
    EXPECT_TRUE(b->button()->interactable);
    b->PurchaseBones();
    EXPECT_EQ(Reloaded().bones, 14);
    EXPECT_EQ(Data().coins, 70);
    // The remaining 70 coins would still cover the cost of 30, so the lock that follows can come
    // only from the unlimited flag.
    Data().UnlimitedBones = true;
    test::RunFrames(1);
    EXPECT_FALSE(b->button()->interactable);
    EXPECT_TRUE(Grey(*b));
    b->PurchaseBones();   // a tap that still arrives takes no coins
    EXPECT_EQ(Data().coins, 70);
}

TEST_F(CoinButtonsTest, APurchaseRaisesBothSignalsAndTheExtraLifePanelCloses) {
    Data().coins = 60;
    Data().lives = 0;
    auto* b = MakeButton<LifePurchaseWithCoin>(50);
    GameObject* panel = Panel("ExtraLifePanel", true);
    b->panelLife = panel;
    b->Lives = Widget<Text>("Lives");
    b->Coins = Widget<Text>("Coins");
    // Each signal's listener repaints a dog card's price, which shows that it heard the signal.
    std::vector<Text*> heard;
    // Each signal gets a listener and card of its own, so one signal that is not raised cannot
    // hide behind the other.
    for (const auto& signal : {b->powerupSignal, b->coinSignal}) {
        GameObject* go = Engine::Instance().CreateUnplacedObject("Listener", nullptr, nullptr);
        auto* card = go->AddComponent<CharacterSelectButton>();
        card->characterNumber = 2;
        card->characterUnlockValue = 300;
        card->characterUnlock = Widget<Text>("Price");
        auto* l = go->AddComponent<SignalListener>();
        l->signal = signal;
        l->signalEvent.Add(go, "CharacterSelectButton", "CheckUnlock");
        Engine::Instance().Place(*go);
        card->characterUnlock->text = "";
        heard.push_back(card->characterUnlock.Get());
    }
    // Takes 50 of the 60 coins and adds one life, as LivesToAdd is left at its default. The
    // signals, the two texts and the closing panel are checked without running a frame, so all
    // must be done before the call returns.
    b->PurchaseLifeStart();
    for (const Text* t : heard) EXPECT_EQ(t->text, "COST: 300");
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(b->Lives->text, "Lives: 1");
    EXPECT_EQ(b->Coins->text, "Coins: 10");
    // The free way back: the lives without coins, saved, and the panel closes.
    panel->SetActive(true);
    // Adds one more life to the one just bought, giving 2, and leaves the coins at 10.
    b->CancelExtraLife();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(Reloaded().lives, 2);
    EXPECT_EQ(Data().coins, 10);
}

TEST_F(CoinButtonsTest, RestartingWithABoughtLifeNeedsALevel) {
    // 100 coins cover the cost twice over, so the refusal can come only from being outside a
    // level. That check must happen before any coins are taken.
    Data().coins = 100;
    auto* b = MakeButton<LifePurchaseWithCoin>(50);
    Log::ClearCapture();
    b->PurchaseLifeWithRestart();
    EXPECT_EQ(Data().coins, 100) << "outside a level nothing is bought";
    EXPECT_TRUE(Log::Contains("PurchaseLifeWithRestart works only inside a level"));
}

} // namespace
} // namespace fq
