// A coin shop built in code for the purchase tests: the save store, the power-up section with
// one card per item, its confirmation and short-of-coins panels, the two dog panels with three
// cards each, and a helper that reads the saved file back into a fresh record.
#pragma once
#include <array>
#include <string>

#include "menus/LevelConfirm.h"
#include "menus/MenuTestSupport.h"
#include "platform/core/Engine.h"
#include "shop/BuyPowerUps.h"
#include "shop/CharacterSelectButton.h"
#include "shop/PowerUpPurchase.h"
#include "shop/SelectCharacterLevel.h"
#include "shop/SelectCharacterShop.h"
#include "shop/ShopCtrl.h"

namespace fq::test {

/// The prices the tests use, by item value (4 has no item).
constexpr std::array<int, 7> k_ItemPrice{30, 1500, 50, 90, 0, 200, 350};
/// The dogs' prices by number (0 is the empty slot).
constexpr std::array<int, 4> k_DogPrice{0, 0, 300, 600};

// The builders share one pattern: they create objects unplaced, fill in the fields of their
// components, and place the root last, so that no component is placed while its references are
// half set. The pointers handed out and kept here are plain ones that do not own the objects. A
// test calls the builders it needs after SetUp and then reads the result through the static
// helpers below.
class ShopTest : public MenuTest {
protected:
    // The store and the two sprites must exist before a builder runs, because the builders copy
    // `available` and `selected` into the components. A derived fixture that overrides this has to
    // call it before building anything.
    void SetUp() override {
        MenuTest::SetUp();
        MakeStore();
        available = std::make_shared<Sprite>();
        available->name = "sprite:ui/button";
        selected = std::make_shared<Sprite>();
        selected->name = "sprite:ui/button_pressed";
    }

    /// The power-up section: BuyPowerUps with its panels and a card per item.
    BuyPowerUps* MakePowerUps() {
        Engine& e = Engine::Instance();
        GameObject* section = e.CreateUnplacedObject("PowerUpPanel", nullptr, nullptr);
        buy = section->AddComponent<BuyPowerUps>();
        // Both panels are switched off before the section is placed, so a test starts with neither
        // of them showing.
        buy->PurchasePanel = e.CreateUnplacedObject("PurchasePanel", nullptr, section);
        buy->PurchasePanel->SetActive(false);
        buy->CoinPurchasePanel = e.CreateUnplacedObject("CoinPurchasePanel", nullptr, section);
        buy->CoinPurchasePanel->SetActive(false);
        buy->PurchaseTitle = e.CreateUnplacedObject("PurchaseTitle", nullptr, buy->PurchasePanel.Get())->AddComponent<Text>();
        buy->PurchaseDescription =
            e.CreateUnplacedObject("PurchaseDescription", nullptr, buy->PurchasePanel.Get())->AddComponent<Text>();
        // The list is indexed by item value, not by card order, so it needs seven slots for six
        // cards.
        buy->selectButton.resize(7);
        for (int v = 0; v < 7; ++v) {
            // Slot 4 keeps its place but gets no card: `cards[4]` stays null, and a test that
            // loops over the cards has to skip it.
            if (v == 4) continue;
            GameObject* card = e.CreateUnplacedObject("Card" + std::to_string(v), nullptr, section);
            card->AddComponent<Image>();
            Button* cardButton = card->AddComponent<Button>();
            auto* p = card->AddComponent<PowerUpPurchase>();
            p->itemType = static_cast<BuyPowerUps::ItemType>(v);
            p->btn_card = cardButton;
            GameObject* buyButton = e.CreateUnplacedObject("Buy", nullptr, card);
            buyButton->AddComponent<Image>();
            p->btn_BuyButton = buyButton->AddComponent<Button>();
            // BuyLabel finds this text by searching the button's children, so a button without it
            // would leave that helper nothing to read.
            e.CreateUnplacedObject("Label", nullptr, buyButton)->AddComponent<Text>();
            p->txt_PowerUpName = e.CreateUnplacedObject("Name", nullptr, card)->AddComponent<Text>();
            p->txt_PowerUpCost = e.CreateUnplacedObject("Cost", nullptr, card)->AddComponent<Text>();
            p->PowerUpName = "Item " + std::to_string(v);
            p->PowerUpDescription = "What item " + std::to_string(v) + " does";
            // The price comes from the table by the same value that picks the type: card 2 costs
            // k_ItemPrice[2], which is 50 coins.
            p->PowerUpCost = k_ItemPrice[static_cast<std::size_t>(v)];
            p->Available = available;
            buy->selectButton[static_cast<std::size_t>(v)] = cardButton;
            cards[static_cast<std::size_t>(v)] = p;
        }
        // Placing comes after the loop, when each card has its texts, button and price and
        // `selectButton` is filled.
        e.Place(*section);
        return buy;
    }

    /// Three dog cards and buttons under `parent`, filling `panel`'s lists.
    void MakeDogs(CharacterPurchasePanel& panel, GameObject* parent) {
        Engine& e = Engine::Instance();
        // Dogs count from 1, so the lists have four slots and slot 0 stays empty; a dog's number
        // then serves as its index without any shift.
        panel.selectButton.resize(4);
        panel.selectButtonText.resize(4);
        panel.Characters.resize(4);
        panel.AvailableSprite = available;
        for (int n = 1; n <= 3; ++n) {
            GameObject* card = e.CreateUnplacedObject("Dog" + std::to_string(n), nullptr, parent);
            card->AddComponent<Image>();
            Button* b = card->AddComponent<Button>();
            auto* c = card->AddComponent<CharacterSelectButton>();
            c->button = b;
            c->characterNumber = n;
            c->characterNameText = "Dog " + std::to_string(n);
            c->characterDescription = "About dog " + std::to_string(n);
            // Dog 1 costs 0, dog 2 costs 300 and dog 3 costs 600.
            c->characterUnlockValue = k_DogPrice[static_cast<std::size_t>(n)];
            c->Available = available;
            c->characterName = e.CreateUnplacedObject("Name", nullptr, card)->AddComponent<Text>();
            c->characterUnlock = e.CreateUnplacedObject("Cost", nullptr, card)->AddComponent<Text>();
            panel.selectButton[static_cast<std::size_t>(n)] = b;
            // This text is separate from the card's name and cost, and it is the one that Status
            // reads.
            panel.selectButtonText[static_cast<std::size_t>(n)] =
                e.CreateUnplacedObject("Status", nullptr, card)->AddComponent<Text>();
            panel.Characters[static_cast<std::size_t>(n)] = card;
        }
        panel.PurchasePanel = e.CreateUnplacedObject("DogPurchasePanel", nullptr, parent);
        panel.PurchasePanel->SetActive(false);
        panel.TitleDescription = e.CreateUnplacedObject("TitleDescription", nullptr, panel.PurchasePanel.Get())->AddComponent<Text>();
        panel.TitleCost = e.CreateUnplacedObject("TitleCost", nullptr, panel.PurchasePanel.Get())->AddComponent<Text>();
    }

    /// The shop's dog page.
    SelectCharacterShop* MakeShopDogs() {
        Engine& e = Engine::Instance();
        GameObject* page = e.CreateUnplacedObject("CharacterPanel", nullptr, nullptr);
        auto* p = page->AddComponent<SelectCharacterShop>();
        // The shop page and the level page both pass themselves as the CharacterPurchasePanel to
        // fill, so a change in MakeDogs reaches the tests of both.
        MakeDogs(*p, page);
        p->CoinPurchasePanel = e.CreateUnplacedObject("DogCoinPanel", nullptr, page);
        p->CoinPurchasePanel->SetActive(false);
        e.Place(*page);
        return p;
    }

    /// The level panel (no scenes to load: Play shows its extra-life panel or refuses) and the
    /// map's dog panel with its notices.
    SelectCharacterLevel* MakeLevelDogs() {
        Engine& e = Engine::Instance();
        GameObject* root = e.CreateUnplacedObject("LevelConfirm", nullptr, nullptr);
        confirm = root->AddComponent<LevelConfirm>();
        confirm->ConfirmPanel = e.CreateUnplacedObject("ConfirmPanel", nullptr, root);
        confirm->coinText = e.CreateUnplacedObject("CoinText", nullptr, confirm->ConfirmPanel.Get())->AddComponent<Text>();
        confirm->extraLifePanel = e.CreateUnplacedObject("ExtraLifePanel", nullptr, root);
        confirm->extraLifePanel->SetActive(false);
        confirm->LoadingPanel = e.CreateUnplacedObject("LoadingPanel", nullptr, root);
        confirm->LoadingPanel->SetActive(false);
        confirm->ShopPanel = e.CreateUnplacedObject("Shop", nullptr, root);
        confirm->ShopPanel->SetActive(false);
        GameObject* page = e.CreateUnplacedObject("CharacterSelect", nullptr, root);
        // The page and the level panel refer to each other: this is one direction, `levelConfirm`
        // below is the other. Both are set before the root is placed.
        confirm->characterSelectPanel = page;
        auto* p = page->AddComponent<SelectCharacterLevel>();
        MakeDogs(*p, page);
        p->SelectedSprite = selected;
        p->levelConfirm = confirm;
        // The page and the level panel share one shop object, so a test sees it open whichever of
        // the two opened it.
        p->ShopPanel = confirm->ShopPanel;
        p->HeadToShopPanel = e.CreateUnplacedObject("HeadToShopPanel", nullptr, page);
        p->HeadToShopPanel->SetActive(false);
        e.Place(*root);
        RunFrames(1);   // the level panel's first frame hides its confirmation
        return p;
    }

    // An empty reference counts as not active, so a test may ask about a panel that was never
    // made.
    static bool Active(const Ref<GameObject>& go) { return go && go->activeSelf(); }

    // `n` is a dog's number from 1 to 3; slot 0 holds no text to read.
    static std::string Status(const CharacterPurchasePanel& p, int n) {
        return p.selectButtonText[static_cast<std::size_t>(n)]->text;
    }
    // Tests can compare the result with `available` or `selected` by pointer. It refers to the
    // image's own field, so it follows later changes and is valid only as long as the image
    // exists.
    static const std::shared_ptr<Sprite>& Look(const CharacterPurchasePanel& p, int n) {
        return p.selectButton[static_cast<std::size_t>(n)]->gameObject().GetComponent<Image>()->overrideSprite;
    }
    static std::string BuyLabel(const PowerUpPurchase& card) {
        return card.btn_BuyButton->gameObject().GetComponentInChildren<Text>(true)->text;
    }

    /// The record as the save file holds it now (read into the store, replacing the live one).
    static GameData& Reloaded() {
        // Changes that were not saved are lost here. The result is the live record itself, not a
        // copy: a later purchase changes it, and a process forked afterwards starts from it.
        DataCtrl::Instance()->Read();
        return Data();
    }

    // Null until MakePowerUps has run; a second call points it, and `cards`, at the new section.
    BuyPowerUps* buy = nullptr;
    // Null until MakeLevelDogs has run.
    LevelConfirm* confirm = nullptr;
    // Indexed by item value, like `selectButton`.
    std::array<PowerUpPurchase*, 7> cards{};
    std::shared_ptr<Sprite> available;
    std::shared_ptr<Sprite> selected;
};

} // namespace fq::test
