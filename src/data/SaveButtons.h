// Small components around the save store: re-read on start, a save button, the delete-all
// confirmation dialog and the developer panel.
#pragma once
#include "data/CountersPanel.h"
#include "platform/core/Component.h"

namespace fq {

/// When first active, the save store re-reads the save file.
class RefreshData : public Component {
public:
    void OnStart() override;
};

/// A button's response: saves the record.
class BtnSaveCtrl : public Component {
public:
    void Describe(Describer& d) override;
    void SaveData();
};

/// The dialog that confirms deleting all progress.
class DataDeleteConfirmation : public Component {
public:
    Ref<GameObject> SettingsPanel;
    void Describe(Describer& d) override;
    /// Resets to a new game, re-reads it and applies its audio levels to the mixer, then closes.
    void Confirm();
    void Deny();
    void Close();
};

/// The developer panel.
class Dev : public Component {
public:
    /// The world map's level panel (LevelConfirm), refreshed after coin and life changes.
    Ref<CountersPanel> levelConfirm;
    void Describe(Describer& d) override;
    void SaveData();
    void LoadData();
    void UnlockLevels();
    void LockLevels();
    void AddCoins();
    void RemoveCoins();
    void AddLives();
    void RemoveLives();

private:
    void RefreshPanel();
};

} // namespace fq
