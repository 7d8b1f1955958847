// What the two dog panels share: one button per dog with its status text, the dogs' cards, and
// the purchase panel that buys a locked dog. The world map's panel (SelectCharacterLevel) also
// picks a dog and starts the level; the shop's page (SelectCharacterShop) only buys.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Widgets.h"

namespace fq {

class CharacterSelectButton;
class GameSignal;

class CharacterPurchasePanel : public Component {
public:
    /// By dog number (entry 0 is the empty slot).
    std::vector<Ref<Button>> selectButton;
    std::vector<Ref<Text>> selectButtonText;
    std::vector<Ref<GameObject>> Characters;
    std::shared_ptr<Sprite> AvailableSprite;
    Ref<GameObject> PurchasePanel;
    Ref<Text> TitleDescription;
    Ref<Text> TitleCost;
    /// Raised after a purchase, so that the counters listening to it refresh (also when the
    /// shop has not been opened yet).
    std::shared_ptr<GameSignal> coinSignal;

    void Describe(Describer& d) override;

    /// Opens the purchase panel for dog `characterNumber`; nothing when it is owned (a dog's
    /// button also calls the pick, of which only the one matching the lock acts).
    void LoadPurchase(int characterNumber);
    /// Buys the dog of the open purchase panel: the coins and the unlock are one change of the
    /// record and one save. Acts once per opened panel; short of coins it shows the notice.
    void BuyChar();
    void CancelBuy();

    /// The card of dog `characterNumber`, or nullptr.
    CharacterSelectButton* CardOf(int characterNumber) const;
    /// The dog whose purchase panel is open (0 when none).
    int CharToBuy() const { return charToBuy; }

protected:
    /// The panel's notice for a player short of coins.
    virtual void ShowShortOfCoins() = 0;
    /// After a purchase was made and saved.
    virtual void AfterPurchase(int characterNumber) { (void)characterNumber; }
    /// The designer check of the lists, once.
    void CheckLists(const std::string& panelName);
    /// Status text and look of dog `characterNumber`'s button; a missing widget is skipped.
    void SetButton(int characterNumber, const std::string& status, const std::shared_ptr<Sprite>& sprite);
    Button* ButtonOf(int characterNumber) const;

private:
    Ref<CharacterSelectButton> characterSelectButton;
    std::int32_t charToBuy = 0;
    bool m_checked = false;
};

} // namespace fq
