/*
 * Runs the dog panel from choosing a dog to starting a level. A pick goes into the record, locks
 * the buttons and starts a routine that waits and then asks LevelConfirm to play; a refused start
 * either returns to the choosing phase or hides the panel. ShowShortOfCoins and AfterPurchase fill
 * in the purchase steps of the base class. m_starting separates the two phases, and OnEnable
 * clears it.
 */
#include "shop/SelectCharacterLevel.h"

#include <string>

#include "data/Characters.h"
#include "data/DataCtrl.h"
#include "data/GameData.h"
#include "menus/LevelConfirm.h"
#include "objects/GFXCtrl.h"
#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "shop/CharacterSelectButton.h"
#include "shop/Purchase.h"

namespace fq {

FQ_REGISTER_COMPONENT(SelectCharacterLevel);

namespace {
void Show(const Ref<GameObject>& panel, bool shown) {
    if (GameObject* go = panel.Get()) go->SetActive(shown);
}
} // namespace

void SelectCharacterLevel::Describe(Describer& d) {
    CharacterPurchasePanel::Describe(d);
    d.Field("SelectedSprite", SelectedSprite);
    d.Field("levelConfirm", levelConfirm);
    d.Field("ShopPanel", ShopPanel);
    d.Field("HeadToShopPanel", HeadToShopPanel);
    d.ReadOnly("starting", m_starting);
    d.Call("HighlightChar", &SelectCharacterLevel::HighlightChar);
    d.Call("SelectACharacter", &SelectCharacterLevel::SelectACharacter);
    d.Call("HeadToShop", &SelectCharacterLevel::HeadToShop);
    d.Call("CancelHeadToShop", &SelectCharacterLevel::CancelHeadToShop);
}

void SelectCharacterLevel::OnCreate() {
    CheckLists("SelectCharacterLevel");
    if (!levelConfirm) Log::Error("Shop check: SelectCharacterLevel has no levelConfirm; picking a dog starts no level");
}

void SelectCharacterLevel::OnEnable() {
    m_starting = false;
    Show(PurchasePanel, false);
    Show(HeadToShopPanel, false);
    SetButtonsInteractable(true);
    const GameData* g = Purchase::Record();
    // HighlightChar paints the owned dogs and CheckAllChars the locked ones, so both calls are
    // needed to cover all the buttons.
    HighlightChar(g ? g->charSelected : k_FirstCharacter);
    CheckAllChars();
}

void SelectCharacterLevel::HighlightChar(int characterNumber) {
    const GameData* g = Purchase::Record();
    if (!g) return;
    // A saved number that is not an owned dog (an old or edited file) counts as dog 1.
    if (!IsCharacterUnlocked(*g, characterNumber)) characterNumber = k_FirstCharacter;
    // When dog 1 is not owned either, the owned buttons are left as they are. Past this point the
    // number plays no part: every owned dog gets the same text.
    if (!IsCharacterUnlocked(*g, characterNumber)) return;
    for (int i = k_FirstCharacter; i <= k_LastCharacter; ++i)
        if (IsCharacterUnlocked(*g, i)) SetButton(i, "Available", AvailableSprite);
}

void SelectCharacterLevel::CheckAllChars() {
    const GameData* g = Purchase::Record();
    if (!g) return;
    for (int i = k_FirstCharacter; i <= k_LastCharacter; ++i)
        if (!IsCharacterUnlocked(*g, i)) SetButton(i, "BUY", nullptr);
}

void SelectCharacterLevel::SetButtonsInteractable(bool interactable) {
    for (int i = k_FirstCharacter; i <= k_LastCharacter; ++i)
        if (Button* b = ButtonOf(i)) b->interactable = interactable;
}

void SelectCharacterLevel::SelectACharacter(int characterNumber) {
    if (m_starting) return;   // one pick per showing
    GameData* g = Purchase::Record();
    // A locked dog or a missing record leaves everything as it was, m_starting included, so
    // another tap can follow.
    if (!g || !IsCharacterUnlocked(*g, characterNumber)) return;
    g->charSelected = characterNumber;
    SetButton(characterNumber, "Selected", SelectedSprite);
    if (Button* b = ButtonOf(characterNumber)) {
        if (GFXCtrl* gfx = GFXCtrl::instance.Get()) gfx->ShowBulletSparkle(b->transform().position());
        if (const CharacterSelectButton* card = CardOf(characterNumber))
            Purchase::PlaySound(*this, card->bark);
    }
    SetButtonsInteractable(false);
    // Set before the routine starts, so a second tap during the two seconds returns at the top and
    // cannot queue a second start.
    m_starting = true;
    StartRoutine(StartWithCharacter());
    if (DataCtrl* store = DataCtrl::Instance()) store->Save();
}

Routine SelectCharacterLevel::StartWithCharacter() {
    co_await Seconds(k_StartDelaySeconds);
    LevelConfirm* confirm = levelConfirm.Get();
    if (confirm) confirm->Play();
    // Play may refuse (no lives: the extra-life panel opens; no scene): the panel is then
    // usable again instead of staying locked, and steps aside for the extra-life panel.
    if (!confirm || !confirm->IsStarting()) {
        // With the extra-life panel open, this panel hides itself and leaves m_starting set; the
        // next OnEnable clears it and unlocks the buttons.
        if (confirm && confirm->extraLifePanel && confirm->extraLifePanel->activeSelf()) {
            gameObject().SetActive(false);
            co_return;
        }
        m_starting = false;
        SetButtonsInteractable(true);
        const GameData* g = Purchase::Record();
        HighlightChar(g ? g->charSelected : k_FirstCharacter);
        CheckAllChars();
    }
}

void SelectCharacterLevel::ShowShortOfCoins() { Show(HeadToShopPanel, true); }

void SelectCharacterLevel::AfterPurchase(int characterNumber) {
    if (const CharacterSelectButton* card = CardOf(characterNumber)) Purchase::PlaySound(*this, card->bark);
    CheckAllChars();
}

void SelectCharacterLevel::HeadToShop() {
    Show(HeadToShopPanel, false);
    Show(PurchasePanel, false);
    // The level panel's windows close before the shop opens, so that the shop is not shown
    // together with them. Without a levelConfirm, just this panel's own windows close.
    if (LevelConfirm* confirm = levelConfirm.Get()) {
        Show(confirm->characterSelectPanel, false);
        Show(confirm->ConfirmPanel, false);
    }
    Show(ShopPanel, true);
}

void SelectCharacterLevel::CancelHeadToShop() {
    Show(HeadToShopPanel, false);
    Show(PurchasePanel, false);
}

} // namespace fq
