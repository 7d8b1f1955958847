// Helpers of the save-store tests.
#pragma once
#include <memory>
#include <string>

#include "data/SaveStore.h"
#include "data/SecureEncryption.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/StorageTestUtil.h"

namespace fq::testing {

/// A key-value store and a save store on the test's temporary folder; Reopen() starts them over
/// from the files, as the next start of the game would.
class SaveStoreTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        Reopen();
    }

    void Reopen() {
        store.reset();
        prefs = std::make_unique<KeyValueStore>(folder.path());
        store = std::make_unique<SaveStore>(*prefs, folder.path(), DeviceKind::Desktop);
    }

    std::string SavePath() const { return folder / "game.dat"; }
    std::string TempPath() const { return folder / "game.dat.tmp"; }

    /// Writes `json` as the save file (scrambled with the default key), and its digest unless
    /// `storeDigest` is false.
    void WriteSave(const std::string& json, bool storeDigest = true) {
        WriteBytes(SavePath(), SecureEncryption::EncptyDecrypt(json, SaveStore::k_DefaultKey));
        if (storeDigest) {
            ASSERT_TRUE(prefs->SetString("HASH", SecureEncryption::Hash(json)));
        }
    }

    /// The plain JSON text of the save file on disk.
    std::string SavedJson() const {
        return SecureEncryption::EncptyDecrypt(ReadBytes(SavePath()), SaveStore::k_DefaultKey);
    }

    /// A fresh store on the same files reads them: what the next start of the game gets.
    GameData LoadFresh(ReadOutcome* outcome = nullptr) {
        KeyValueStore freshPrefs(folder.path());
        SaveStore fresh(freshPrefs, folder.path(), DeviceKind::Desktop);
        ReadOutcome got = fresh.Read();
        if (outcome) *outcome = got;
        return *fresh.gameData;
    }

    std::unique_ptr<KeyValueStore> prefs;
    std::unique_ptr<SaveStore> store;
};

/// A record with every list filled (as after first boot) and non-default values.
inline GameData FullRecord(std::int32_t coins = 250) {
    GameData d;
    SaveStore::ApplyFirstBootSetup(d);
    d.coins = coins;
    d.bones = 12;
    d.score = 0;
    for (int i = 0; i < GameData::k_LevelSlots; ++i) {
        d.highscores[i] = 1000 + 37 * i;
        d.coinsPerLevel[i] = 10 + i;
        d.numberOfStars[i] = i % 4;
        d.isUnlocked[i] = i >= 1 && i <= 9;
    }
    d.numberOfStars[0] = 0;
    d.keyFound = {true, false, true};
    d.powerupSold = {true, false, true, false, false, true, false};
    d.charsUnlocked = {false, true, true, false};
    d.charSelected = 2;
    d.magnetTime = 12.5f;
    return d;
}

} // namespace fq::testing
