// The coin shop of the world map: switches between its section panels (the section menu, the
// power-ups, the dogs), shows the player's lives, bones and coins, and makes the coin deduction
// every purchase of the shop and of the dog panels goes through. It sits on an object that stays
// active while the shop's window opens and closes, so the map's panels find it from the start.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "data/CountersPanel.h"
#include "data/Singleton.h"
#include "platform/core/Ref.h"
#include "platform/ui/Widgets.h"

namespace fq {

struct GameData;
class AudioClip;
class GameSignal;
class LevelConfirm;

class ShopCtrl : public Singleton<ShopCtrl, CountersPanel> {
public:
    Ref<LevelConfirm> levelConfirm;
    Ref<GameObject> ContentPanel;
    Ref<GameObject> CharacterPanel;
    Ref<GameObject> PowerUpPanel;
    /// Kept for the designers' layout; no operation uses it.
    Ref<GameObject> PurchasePanel;
    /// The shop's own counters.
    Ref<Text> lifeText;
    Ref<Text> boneText;
    Ref<Text> coinText;
    /// Raised after every purchase, so that the counters listening to it refresh.
    std::shared_ptr<GameSignal> countersSignal;
    /// Played on the shop's sound source when a purchase is made or refused.
    std::shared_ptr<AudioClip> purchaseSound;
    std::shared_ptr<AudioClip> deniedSound;

    void Describe(Describer& d) override;
    void OnCreate() override;
    /// The section menu shows, with fresh counters.
    void OnEnable() override;

    void SelectCharacterPanel();
    void SelectPowerUpPanel();
    void CancelCharacterPanel();
    void CancelPowerUpPanel();

    /// Takes `amount` coins (never more than owned, never a negative amount), saves, and
    /// refreshes the counters. Returns true when the coins were taken.
    bool RemoveCoin(int amount);
    /// Unlocks dog `Characater` (1 to 3) and saves.
    void UnlockCharacter(int Characater);
    /// One purchase: `cost` coins for `grant` (see Purchase::Buy), then the counters refresh and
    /// the shop's counters' signal is raised. Works without a shop in the scene too (the dog
    /// panel of the level panel).
    static bool Spend(std::int32_t cost, const std::function<bool(GameData&)>& grant);
    /// The purchase / refusal sounds of the shop (nothing when there is no shop).
    static void PlayPurchased();
    static void PlayDenied();

    void UpdateText() override;
};

} // namespace fq
