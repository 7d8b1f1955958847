// The world map's dog panel, opened from the level panel: pick an owned dog and the level starts
// two seconds later, or buy a locked one (buying does not pick it).
#pragma once
#include <memory>

#include "platform/core/Routine.h"
#include "shop/CharacterPurchasePanel.h"

namespace fq {

class LevelConfirm;

class SelectCharacterLevel : public CharacterPurchasePanel {
public:
    /// Seconds between the pick and the level's start.
    static constexpr float k_StartDelaySeconds = 2.0f;

    std::shared_ptr<Sprite> SelectedSprite;
    Ref<LevelConfirm> levelConfirm;
    Ref<GameObject> ShopPanel;
    Ref<GameObject> HeadToShopPanel;

    void Describe(Describer& d) override;
    void OnCreate() override;
    /// Every showing starts in the choosing phase with fresh texts.
    void OnEnable() override;

    /// Marks the owned dogs "Available"; a number that is not an owned dog counts as dog 1.
    void HighlightChar(int characterNumber);
    /// Picks owned dog `characterNumber`, saves, locks the buttons and starts the level 2 s later.
    void SelectACharacter(int characterNumber);
    void HeadToShop();
    void CancelHeadToShop();

    /// True from a pick until the level load starts (or is refused).
    bool IsStarting() const { return m_starting; }

protected:
    void ShowShortOfCoins() override;
    void AfterPurchase(int characterNumber) override;

private:
    void CheckAllChars();
    void SetButtonsInteractable(bool interactable);
    Routine StartWithCharacter();

    bool m_starting = false;
};

} // namespace fq
