// The save-store component: one instance kept across scene loads, later copies make it re-read.
#include <gtest/gtest.h>

#include "data/DataCtrl.h"
#include "data/SaveButtons.h"
#include "data/GameData.h"
#include "data/SaveStore.h"
#include "doubles/InterfaceDoubles.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/AppPaths.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/StorageTestUtil.h"
#include "support/TestSupport.h"

namespace fq {
namespace {

class DataCtrlTest : public test::EngineTest {
protected:
    // Callers use the instance right after this returns, without running a frame, so adding the
    // component must already have loaded or set up the record.
    DataCtrl* MakeStore(Scene* scene = nullptr) {
        return Engine::Instance().CreateObject("DataCtrl", scene)->AddComponent<DataCtrl>();
    }
};

TEST_F(DataCtrlTest, FirstStartSetsUpAndSavesANewGame) {
    DataCtrl* store = MakeStore();
    ASSERT_EQ(DataCtrl::Instance(), store);
    EXPECT_EQ(store->gameData().lives, 3);
    // Entries 0 to 16; the tests address levels 1 to 16 by their own number as the index.
    EXPECT_EQ(store->gameData().isUnlocked.size(), 17u);
    EXPECT_TRUE(store->IsUnlocked(1));
    EXPECT_FALSE(store->IsUnlocked(2));
    EXPECT_TRUE(store->gameData().playMusic);
    // The object has to sit in a persistent scene to outlive the level it was created in.
    EXPECT_TRUE(store->gameObject().scene()->isPersistent());
}

TEST_F(DataCtrlTest, ALaterCopyGoesAwayAndTheInstanceRereads) {
    DataCtrl* store = MakeStore();
    store->gameData().coins = 250;
    store->Save();
    store->gameData().coins = 7;   // not saved: the copy's reload brings back 250
    Scene& level = Engine::Instance().CreateScene("Level");
    // Held through a Ref, which turns false once the object is destroyed; a raw pointer would
    // dangle after the frame below.
    Ref<GameObject> copy = &MakeStore(&level)->gameObject();
    test::RunFrames(1);
    EXPECT_FALSE(copy);
    EXPECT_EQ(DataCtrl::Instance(), store);
    EXPECT_EQ(DataCtrl::Instance()->gameData().coins, 250);
}

TEST_F(DataCtrlTest, RecordIsDescribedForScripts) {
    DataCtrl* store = MakeStore();
    store->gameData().coins = 42;
    Operation op;
    ASSERT_TRUE(store->FindOperation("GetStars", op));
    // Two lookups in a row: the component's description yields a pointer to the record and its
    // type, and that type's own describe function then finds the coins inside it.
    FieldAccess data = FindField(store, [](void* c, Describer& d) { static_cast<Component*>(c)->Describe(d); },
                                 "gameData");
    ASSERT_TRUE(data);
    FieldAccess coins = FindField(data.ptr, data.type->describe, "coins");
    ASSERT_TRUE(coins);
    EXPECT_EQ(coins.type->toJson(coins.ptr), 42);
}

TEST_F(DataCtrlTest, OutOfRangeLevelIsFalseWithOneWarning) {
    DataCtrl* store = MakeStore();
    // Drops what the start logged, so the two lines counted below come from the two calls, one
    // each. Index 17 is the first past the 17 entries, and -1 lies before them.
    Log::ClearCapture();
    EXPECT_FALSE(store->IsUnlocked(17));
    EXPECT_EQ(store->GetStars(-1), 0);
    EXPECT_EQ(Log::Lines().size(), 2u);
}

TEST_F(DataCtrlTest, DeveloperUnlockLeavesEntrySixteenAndLockKeepsLevelOne) {
    DataCtrl* store = MakeStore();
    Dev* dev = Engine::Instance().CreateObject("Dev")->AddComponent<Dev>();
    dev->UnlockLevels();
    for (int level = 1; level <= 15; ++level) EXPECT_TRUE(store->IsUnlocked(level)) << level;
    // The unlock stops at level 15, while the lock below reaches 16 and spares level 1.
    EXPECT_FALSE(store->IsUnlocked(16));
    dev->LockLevels();
    EXPECT_TRUE(store->IsUnlocked(1));
    for (int level = 2; level <= 16; ++level) EXPECT_FALSE(store->IsUnlocked(level)) << level;
}

TEST_F(DataCtrlTest, DeveloperCoinAndLifeChangesDoNotSave) {
    DataCtrl* store = MakeStore();
    Dev* dev = Engine::Instance().CreateObject("Dev")->AddComponent<Dev>();
    dev->AddCoins();
    dev->AddLives();
    EXPECT_EQ(store->gameData().coins, 100);
    EXPECT_EQ(store->gameData().lives, 4);
    // Reading again replaces the record in memory with the saved one, so 100 coins and 4 lives
    // fall back to the first-start values 0 and 3. Had either change been saved, it would survive
    // here.
    store->Read();
    EXPECT_EQ(store->gameData().coins, 0);
    EXPECT_EQ(store->gameData().lives, 3);
}

TEST_F(DataCtrlTest, DeveloperCoinAndLifeChangesRefreshTheLevelPanel) {
    MakeStore();
    Dev* dev = Engine::Instance().CreateObject("Dev")->AddComponent<Dev>();
    dev->AddCoins();   // without a panel: nothing to refresh
    auto* panel = Engine::Instance().CreateObject("LevelConfirm")->AddComponent<test::CountersPanelDouble>();
    dev->levelConfirm = panel;
    dev->AddCoins();
    dev->RemoveCoins();
    dev->AddLives();
    dev->RemoveLives();
    // One update for each of the four calls made after the panel was set; the first AddCoins came
    // before it and does not count.
    EXPECT_EQ(panel->updates, 4);
}

TEST_F(DataCtrlTest, DeleteConfirmationResetsAndClosesBothPanels) {
    DataCtrl* store = MakeStore();
    store->gameData().coins = 900;
    // Saved first, so that the reset starts from a stored game with 900 coins and not just from a
    // changed value in memory.
    store->Save();
    GameObject* settings = Engine::Instance().CreateObject("Settings");
    GameObject* dialog = Engine::Instance().CreateObject("Confirm", nullptr, settings);
    auto* confirm = dialog->AddComponent<DataDeleteConfirmation>();
    confirm->SettingsPanel = settings;
    confirm->Confirm();
    EXPECT_EQ(DataCtrl::Instance()->gameData().coins, 0);
    EXPECT_FALSE(settings->activeSelf());
    // Each object's own flag is checked, so closing only the settings panel would not pass.
    EXPECT_FALSE(dialog->activeSelf());
}

// Files too large to be ours (a 3 GiB save, a 600 MB key-value store): both are moved aside
// unread and the game starts with a new record.
TEST_F(DataCtrlTest, HugeSaveAndPrefsFilesAreMovedAsideAndTheGameStarts) {
    // The files must be in place before MakeStore(), since creating the component is what opens
    // them. Being sparse, they report their full size while taking up hardly any disk space.
    const std::string folder = dataFolder.path();
    if (!testing::MakeSparseFile(folder + "/game.dat", 3ull << 30) ||
        !testing::MakeSparseFile(folder + "/prefs.json", 600ull << 20))
        GTEST_SKIP() << "no huge sparse files on this file system";
    DataCtrl* store = MakeStore();
    ASSERT_EQ(DataCtrl::Instance(), store);
    EXPECT_EQ(store->gameData().lives, 3);
    EXPECT_TRUE(store->IsUnlocked(1));
    // A second read must work too, now that the huge save is out of the way.
    store->Read();
    EXPECT_EQ(store->gameData().isUnlocked.size(), 17u);
    // The full size under the new name shows that the file was renamed, not cut short or
    // rewritten.
    EXPECT_EQ(FileSystem::FileSize(folder + "/game.dat.rejected"), 3ull << 30);
    EXPECT_EQ(FileSystem::FileSize(folder + "/prefs.json.rejected"), 600ull << 20);
    // With a limit of 1 MiB, only the two renamed files may show up; whatever now bears the
    // original names has to be small.
    EXPECT_EQ(testing::FilesLargerThan(folder, 1u << 20),
              (std::vector<std::string>{"game.dat.rejected", "prefs.json.rejected"}));
}

} // namespace
} // namespace fq
