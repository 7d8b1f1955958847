/*
 * Connects buttons, a dialog and a developer panel to the scene's save store, which each handler
 * looks up afresh through Store(). Without a store the request is dropped with a warning, but the
 * dialog still closes and the panel still refreshes. Level changes are saved at once, whereas coin
 * and life changes stay in memory until something saves.
 */
#include "data/SaveButtons.h"

#include "data/DataCtrl.h"
#include "data/GameData.h"
#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TypeRegistry.h"

namespace fq {

FQ_REGISTER_COMPONENT(RefreshData);
FQ_REGISTER_COMPONENT(BtnSaveCtrl);
FQ_REGISTER_COMPONENT(DataDeleteConfirmation);
FQ_REGISTER_COMPONENT(Dev);

namespace {
DataCtrl* Store() {
    DataCtrl* store = DataCtrl::Instance();
    if (!store) Log::Warning("There is no save store in this scene");
    return store;
}
} // namespace

void RefreshData::OnStart() {
    if (DataCtrl* store = Store()) store->Read();
}

void BtnSaveCtrl::Describe(Describer& d) { d.Call("SaveData", &BtnSaveCtrl::SaveData); }

void BtnSaveCtrl::SaveData() {
    if (DataCtrl* store = Store()) store->Save();
}

void DataDeleteConfirmation::Describe(Describer& d) {
    d.Field("SettingsPanel", SettingsPanel);
    d.Call("Confirm", &DataDeleteConfirmation::Confirm);
    d.Call("Deny", &DataDeleteConfirmation::Deny);
    d.Call("Close", &DataDeleteConfirmation::Close);
}

void DataDeleteConfirmation::Confirm() {
    if (DataCtrl* store = Store()) {
        // NewSave() writes the reset record, then Read() loads it back, waiting first for a write
        // still pending in the background.
        store->NewSave();
        store->Read();
        // The reset switched music and sound on, so its levels go to the mixer as they are.
        if (auto mixer = AudioMixer::Main()) {
            // Taken after the re-read, because SaveStore::Read() replaces the record object and an
            // earlier reference would dangle.
            const GameData& data = store->gameData();
            mixer->SetFloat("MusicVolume", data.musicVolume);
            mixer->SetFloat("MasterSFXVolume", data.masterSFXVolume);
        }
    }
    Close();
}

void DataDeleteConfirmation::Deny() { Close(); }

void DataDeleteConfirmation::Close() {
    // The panel is optional; the dialog hides its own object either way.
    if (GameObject* panel = SettingsPanel.Get()) panel->SetActive(false);
    gameObject().SetActive(false);
}

void Dev::Describe(Describer& d) {
    d.Field("levelConfirm", levelConfirm);
    d.Call("SaveData", &Dev::SaveData);
    d.Call("LoadData", &Dev::LoadData);
    d.Call("UnlockLevels", &Dev::UnlockLevels);
    d.Call("LockLevels", &Dev::LockLevels);
    d.Call("AddCoins", &Dev::AddCoins);
    d.Call("RemoveCoins", &Dev::RemoveCoins);
    d.Call("AddLives", &Dev::AddLives);
    d.Call("RemoveLives", &Dev::RemoveLives);
}

void Dev::SaveData() {
    if (DataCtrl* store = Store()) store->Save();
}

void Dev::LoadData() {
    if (DataCtrl* store = Store()) store->Read();
}

void Dev::UnlockLevels() {
    DataCtrl* store = Store();
    if (!store) return;
    // A first-boot list has 17 entries, so slots 0 and 16 keep their values.
    for (int level = 1; level <= 15; ++level) SafeSet(store->gameData().isUnlocked, level, true, "isUnlocked");
    // Saved before the scene changes: a RefreshData starting there re-reads the file and would
    // otherwise bring back the old flags.
    store->Save();
    SceneManager::LoadScene("World_1");
}

void Dev::LockLevels() {
    DataCtrl* store = Store();
    if (!store) return;
    // Level 1 stays open, as in the first-boot set-up.
    SafeSet(store->gameData().isUnlocked, 1, true, "isUnlocked");
    for (int level = 2; level <= 15; ++level) SafeSet(store->gameData().isUnlocked, level, false, "isUnlocked");
    store->Save();
    SceneManager::LoadScene("World_1");
}

void Dev::RefreshPanel() {
    if (levelConfirm) levelConfirm->UpdateText();
}

void Dev::AddCoins() {
    // Not saved here, so a Read() before the next save discards the coins.
    if (DataCtrl* store = Store()) store->gameData().coins = AddCapped(store->gameData().coins, 100);
    RefreshPanel();
}

void Dev::RemoveCoins() {
    // Empties the balance instead of undoing one AddCoins() step: 250 becomes 0, not 150.
    if (DataCtrl* store = Store()) store->gameData().coins = 0;
    RefreshPanel();
}

void Dev::AddLives() {
    if (DataCtrl* store = Store()) store->gameData().lives = AddCapped(store->gameData().lives, 1);
    RefreshPanel();
}

void Dev::RemoveLives() {
    if (DataCtrl* store = Store()) store->gameData().lives = 0;
    RefreshPanel();
}

} // namespace fq
