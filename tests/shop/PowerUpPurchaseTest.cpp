// The power-up section: every item bought with more, exactly, and one coin less than its price,
// and again once sold; what the cards show; one purchase per opened confirmation; the record
// that reaches the save file.
#include <gtest/gtest.h>

#include <string>

#include "shop/ShopFixture.h"

namespace fq {
namespace {

using Type = BuyPowerUps::ItemType;

// How the coins compare with the price: 25 more, equal, or one less. AlreadySold also has 25 more,
// so a refusal there cannot be blamed on the coins.
enum class Wallet { Affordable, Exact, OneShort, AlreadySold };

struct ItemCase {
    Type item;
    Wallet wallet;
};

std::string WalletName(Wallet w) {
    switch (w) {
    case Wallet::Affordable: return "Affordable";
    case Wallet::Exact: return "Exact";
    case Wallet::OneShort: return "OneShort";
    case Wallet::AlreadySold: return "AlreadySold";
    }
    return "?";
}

/// What an item changes, as the record shows it after one purchase from a record of 5 bones,
/// 3 lives and 10 magnet seconds.
struct Grant {
    int bones;
    bool unlimited;
    int lives;
    float magnetTime;
    // Indexes into powerupSold that the purchase must set. Empty for items that can be bought
    // again.
    std::vector<int> soldEntries;
    // The part of the log line after "Analytics event log: ", which the test puts in front.
    const char* eventLine;
    const char* infoLine;   // "" for none
};

// The numbers are end values, not amounts added: two lives on top of 3 give 5, and 5 magnet
// seconds on top of 10 give 15. Infinite bones sets the count to 999 instead of adding to the 5,
// and marks entry 0 as well as its own entry 1. Unused gets an empty Grant with null strings, so
// it must stay out of the table, which reads through infoLine.
Grant GrantOf(Type item) {
    switch (item) {
    case Type::Bones10: return {15, false, 3, 10, {}, "Purchases {Bones=10}", ""};
    case Type::InfiniteBones: return {999, true, 3, 10, {0, 1}, "Purchases {Bones=999}", "Buy Infinite Bones"};
    case Type::Life1: return {5, false, 4, 10, {}, "Purchases {Life=1}", "Buy 1 Life"};
    case Type::Life2: return {5, false, 5, 10, {}, "Purchases {Life=2}", "Buy 2 Life"};
    case Type::Magnet5: return {5, false, 3, 15, {5}, "Purchases {Magnet=5}", "Buy 5 extra magnet seconds"};
    case Type::Magnet10: return {5, false, 3, 20, {6}, "Purchases {Magnet=10}", "Buy 10 extra magnet seconds"};
    case Type::Unused: break;
    }
    return {};
}

// Decides whether an AlreadySold row expects a refusal. These items leave no sold mark, so for
// them that row is an ordinary purchase.
bool Repeatable(Type item) { return item == Type::Bones10 || item == Type::Life1 || item == Type::Life2; }

class PowerUpPurchaseTable : public test::ShopTest, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(PowerUpPurchaseTable, ConfirmTakesTheCoinsGrantsTheItemAndSavesBothOrNeither) {
    const ItemCase c = GetParam();
    // The enum value serves as the index into both the price table and the cards, so the order of
    // all three must agree.
    const int v = static_cast<int>(c.item);
    const int price = test::k_ItemPrice[static_cast<std::size_t>(v)];
    GameData& g = Data();
    g.bones = 5;
    g.lives = 3;
    g.magnetTime = 10;
    int coins = price + 25;
    if (c.wallet == Wallet::Exact) coins = price;
    if (c.wallet == Wallet::OneShort) coins = price - 1;
    g.coins = coins;
    const Grant grant = GrantOf(c.item);
    if (c.wallet == Wallet::AlreadySold) {
        // Bought once before; a repeatable item has no mark and sells again.
        for (int e : grant.soldEntries) g.powerupSold[static_cast<std::size_t>(e)] = true;
        // An earlier purchase leaves the flag as well as the marks, so both are set to build a
        // believable record.
        if (c.item == Type::InfiniteBones) g.UnlimitedBones = true;
    }
    const bool sold = c.wallet == Wallet::AlreadySold && !Repeatable(c.item);
    // A copy, not a reference: g goes on changing with the purchase, while the checks need the
    // values from before it.
    const GameData before = g;
    DataCtrl::Instance()->Save();

    // Built after the record is filled, so the cards see the coins and sold marks of this row.
    BuyPowerUps* b = MakePowerUps();
    PowerUpPurchase* card = cards[static_cast<std::size_t>(v)];
    Log::ClearCapture();
    // Two methods share a name. The card's BuyPowerUp loads the item and opens the confirmation;
    // the section's BuyPowerUp, called further down, is the confirm tap that takes the coins.
    card->BuyPowerUp();
    EXPECT_EQ(Active(b->PurchasePanel), !sold) << "a sold item opens no confirmation";
    if (!sold) {
        EXPECT_EQ(b->PurchaseTitle->text, "Cost: " + std::to_string(price));
        EXPECT_EQ(b->PurchaseDescription->text, card->PowerUpDescription);
    }
    // Also called when the item is sold and no confirmation opened, where it must do nothing.
    b->BuyPowerUp();
    EXPECT_FALSE(Active(b->PurchasePanel));

    const bool buys = !sold && c.wallet != Wallet::OneShort;
    EXPECT_EQ(Active(b->CoinPurchasePanel), !sold && c.wallet == Wallet::OneShort);
    const GameData& after = Reloaded();   // what the save file holds
    // A refused purchase must leave coins, bones, lives, magnet seconds and marks as they were and
    // log no purchase event. The checks after this block apply to real purchases.
    if (!buys) {
        EXPECT_EQ(after.coins, before.coins);
        EXPECT_EQ(after.bones, before.bones);
        EXPECT_EQ(after.lives, before.lives);
        EXPECT_EQ(after.magnetTime, before.magnetTime);
        EXPECT_EQ(after.powerupSold, before.powerupSold);
        EXPECT_FALSE(Log::Contains("Analytics event log: Purchases"));
        return;
    }
    EXPECT_EQ(after.coins, coins - price);
    EXPECT_GE(after.coins, 0);
    EXPECT_EQ(after.bones, grant.bones);
    EXPECT_EQ(after.UnlimitedBones, grant.unlimited);
    EXPECT_EQ(after.lives, grant.lives);
    EXPECT_FLOAT_EQ(after.magnetTime, grant.magnetTime);
    // Starting from the old marks and adding the item's own catches a purchase that marks a wrong
    // entry as well as one that misses its own. Magnet5, for example, may change entry 5 and
    // nothing else.
    std::vector<bool> marks = before.powerupSold;
    for (int e : grant.soldEntries) marks[static_cast<std::size_t>(e)] = true;
    EXPECT_EQ(after.powerupSold, marks) << "the sold marks reach the file with the coins";
    EXPECT_FALSE(after.powerupSold[4]);
    EXPECT_EQ(Log::Count(std::string("Analytics event log: ") + grant.eventLine), 1u);
    // Tests the first character, so the empty string of Bones10 skips the check.
    if (*grant.infoLine) {
        EXPECT_TRUE(Log::Contains(grant.infoLine));
    }
}

// Six items times four wallets give 24 rows. Unused is left out because GrantOf has no result for
// it.
std::vector<ItemCase> AllItemCases() {
    std::vector<ItemCase> out;
    for (Type t : {Type::Bones10, Type::InfiniteBones, Type::Life1, Type::Life2, Type::Magnet5, Type::Magnet10})
        for (Wallet w : {Wallet::Affordable, Wallet::Exact, Wallet::OneShort, Wallet::AlreadySold}) out.push_back({t, w});
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryItem, PowerUpPurchaseTable, ::testing::ValuesIn(AllItemCases()),
                         test::NameCasesBy([](const ItemCase& c) {
                             return std::string(EnumName(c.item)) + "_" + WalletName(c.wallet);
                         }));

using PowerUpPurchaseTest = test::ShopTest;

TEST_F(PowerUpPurchaseTest, CardsShowNamePriceAndWhetherTheyCanBeBought) {
    Data().coins = 60;
    MakePowerUps();
    // 60 coins: bones (30) and one life (50) can be bought; the rest keep their plain look.
    for (int v : {0, 2}) {
        EXPECT_EQ(BuyLabel(*cards[static_cast<std::size_t>(v)]), "Buy") << v;
        EXPECT_EQ(cards[static_cast<std::size_t>(v)]->btn_BuyButton->gameObject().GetComponent<Image>()->overrideSprite,
                  available);
    }
    for (int v : {1, 3, 5, 6}) {
        const PowerUpPurchase& card = *cards[static_cast<std::size_t>(v)];
        EXPECT_EQ(card.btn_BuyButton->gameObject().GetComponent<Image>()->overrideSprite, nullptr) << v;
        EXPECT_TRUE(card.btn_card->interactable) << "a card the player cannot afford stays tappable";
        EXPECT_EQ(card.txt_PowerUpCost->text, "Cost: " + std::to_string(card.PowerUpCost));
        EXPECT_EQ(card.txt_PowerUpName->text, card.PowerUpName);
    }
}

TEST_F(PowerUpPurchaseTest, InfiniteBonesMarksTheBagOfBonesBoughtAndBothCardsLocked) {
    Data().coins = 2000;
    BuyPowerUps* b = MakePowerUps();
    cards[1]->BuyPowerUp();
    b->BuyPowerUp();
    // Only card 1 was bought, yet card 0 must change too, because unlimited bones make the bag
    // pointless. Both are checked on the same cards without rebuilding the section, so the
    // purchase itself has to repaint them.
    for (int v : {0, 1}) {
        const PowerUpPurchase& card = *cards[static_cast<std::size_t>(v)];
        EXPECT_EQ(BuyLabel(card), "Bought") << v;
        EXPECT_EQ(card.txt_PowerUpCost->text, "") << v;
        EXPECT_FALSE(card.btn_card->interactable) << v;
        EXPECT_FALSE(card.btn_BuyButton->interactable) << v;
    }
    // A tap on the bag of bones now opens nothing and takes nothing.
    cards[0]->BuyPowerUp();
    EXPECT_FALSE(Active(b->PurchasePanel));
    b->BuyPowerUp();
    // Had the bag sold as well, its 30 coins would be missing from the 500 left.
    EXPECT_EQ(Data().coins, 2000 - 1500);
    EXPECT_EQ(Data().bones, 999);
}

TEST_F(PowerUpPurchaseTest, ASecondConfirmTapBuysNothing) {
    Data().coins = 1000;
    Data().lives = 3;
    Data().magnetTime = 0;
    BuyPowerUps* b = MakePowerUps();
    // One repeatable and one once-only item. 1000 coins would pay for both twice, and a life has
    // no sold mark, so what stops the second tap is that the first one used up the confirmation.
    // The result is 750 coins, 4 lives and 5 magnet seconds.
    for (Type t : {Type::Life1, Type::Magnet5}) {
        cards[static_cast<std::size_t>(t)]->BuyPowerUp();
        b->BuyPowerUp();
        b->BuyPowerUp();
    }
    EXPECT_EQ(Data().coins, 1000 - 50 - 200);
    EXPECT_EQ(Data().lives, 4);
    EXPECT_FLOAT_EQ(Data().magnetTime, 5);
}

TEST_F(PowerUpPurchaseTest, RepeatableItemsSellAgainAndAgainOnceOnlyItemsOnce) {
    Data().coins = 5000;
    Data().lives = 0;
    Data().magnetTime = 0;
    BuyPowerUps* b = MakePowerUps();
    // The lives sell in all three rounds: 3 * (1 + 2) = 9. The magnets sell in the first round
    // only, giving 5 + 10 = 15 seconds, and their later taps open nothing. The coins end at 5000 -
    // 420 - 550 = 4030.
    for (int round = 0; round < 3; ++round)
        for (Type t : {Type::Life1, Type::Life2, Type::Magnet5, Type::Magnet10}) {
            cards[static_cast<std::size_t>(t)]->BuyPowerUp();
            b->BuyPowerUp();
        }
    EXPECT_EQ(Data().lives, 9);
    EXPECT_FLOAT_EQ(Data().magnetTime, 15);
    EXPECT_EQ(Data().coins, 5000 - 3 * (50 + 90) - 200 - 350);
    const GameData& saved = Reloaded();
    EXPECT_EQ(saved.coins, 5000 - 3 * (50 + 90) - 200 - 350);
    EXPECT_TRUE(saved.powerupSold[5]);
    EXPECT_TRUE(saved.powerupSold[6]);
}

TEST_F(PowerUpPurchaseTest, CancelAndTheShortOfCoinsNoticeCloseTheirPanels) {
    Data().coins = 10;
    BuyPowerUps* b = MakePowerUps();
    cards[2]->BuyPowerUp();
    b->CancelBuy();
    EXPECT_FALSE(Active(b->PurchasePanel));
    b->BuyPowerUp();   // the closed confirmation buys nothing
    // With 10 coins against a price of 50, a confirmation that still remembered its item would
    // open this notice. Its staying closed shows that CancelBuy dropped the item.
    EXPECT_FALSE(Active(b->CoinPurchasePanel));
    cards[2]->BuyPowerUp();
    b->BuyPowerUp();
    EXPECT_TRUE(Active(b->CoinPurchasePanel));
    b->CancelCoin();
    EXPECT_FALSE(Active(b->CoinPurchasePanel));
    EXPECT_EQ(Data().coins, 10);
}

TEST_F(PowerUpPurchaseTest, APurchaseRefreshesTheLevelPanelsCounters) {
    Data().coins = 100;
    GameObject* root = Engine::Instance().CreateUnplacedObject("LevelConfirm", nullptr, nullptr);
    auto* lc = root->AddComponent<LevelConfirm>();
    // Just the two counters are filled in, as they are all this test reads. The panel is placed
    // before the purchase so that it is there to be refreshed.
    lc->coinText = Engine::Instance().CreateUnplacedObject("CoinText", nullptr, root)->AddComponent<Text>();
    lc->lifeText = Engine::Instance().CreateUnplacedObject("LifeText", nullptr, root)->AddComponent<Text>();
    Engine::Instance().Place(*root);
    BuyPowerUps* b = MakePowerUps();
    cards[2]->BuyPowerUp();
    b->BuyPowerUp();
    EXPECT_EQ(lc->coinText->text, "Coins: 50");
    // The test sets no lives, so this relies on a new record starting with 3. Changing that
    // default means changing this number.
    EXPECT_EQ(lc->lifeText->text, "Lives: 4");
}

TEST_F(PowerUpPurchaseTest, ItemValuesWithoutAnItemDoNothing) {
    Data().coins = 1000;
    BuyPowerUps* b = MakePowerUps();
    // Below the first item, the gap between the lives and the magnets, just past the last item,
    // and far past it. LoadPurchase is called directly because no card carries these values. With
    // 1000 coins in hand, the confirm tap that follows must find nothing loaded to charge for.
    for (int v : {-1, 4, 7, 99}) {
        b->LoadPurchase(v);
        EXPECT_FALSE(Active(b->PurchasePanel)) << v;
        b->BuyPowerUp();
    }
    EXPECT_EQ(Data().coins, 1000);
}

} // namespace
} // namespace fq
