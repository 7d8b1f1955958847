// Saves written by the store's writer thread, as the game writes them: read back at once, the
// newest of a burst written, a failed write logged once, nothing lost when the store goes; and
// the number of syncs a save costs.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "data/SaveStoreTestUtil.h"

namespace fq {
namespace {

using namespace std::chrono_literals;
using testing::CountLines;
using testing::FullRecord;

class SaveStoreBackgroundTest : public testing::SaveStoreTest {
protected:
    void SetUp() override {
        SaveStoreTest::SetUp();
        store->WriteInBackground(BackgroundWriter::Mode::Thread);
        store->Create(); // the first-boot record, saved
        store->WaitForWrites();
        Log::ClearCapture();
        FileFaultInjector::Reset(); // counts from here
    }
};

TEST_F(SaveStoreBackgroundTest, ASaveIsReadBackAtOnce) {
    *store->gameData = FullRecord(321);
    ASSERT_TRUE(store->Save());
    ASSERT_EQ(store->Read(), ReadOutcome::Loaded); // waits for the write
    EXPECT_EQ(*store->gameData, FullRecord(321));
    EXPECT_EQ(LoadFresh(), FullRecord(321)); // and the next start finds it
    EXPECT_TRUE(Log::Lines().empty());
}

TEST_F(SaveStoreBackgroundTest, SaveReturnsWhileTheSlowDiskStillSyncs) {
    FileFaultInjector::DelayEvery(FileStep::Flush, 100ms);
    store->gameData->coins = 5;
    ASSERT_TRUE(store->Save());
    EXPECT_FALSE(store->Writer()->Idle()) << "Save() waited for the disk";
    store->WaitForWrites();
    FileFaultInjector::Reset();
    EXPECT_EQ(LoadFresh().coins, 5);
}

TEST_F(SaveStoreBackgroundTest, ASaveDoesNoFileStepOnTheCallersThread) {
    FileFaultInjector::DelayEvery(FileStep::Flush, 200ms);
    store->gameData->coins = 1;
    ASSERT_TRUE(store->Save());
    // The writer counts its first sync, then sleeps in it: no other step can happen meanwhile.
    while (FileFaultInjector::StepCount(FileStep::Flush) == 0) std::this_thread::sleep_for(1ms);
    const std::size_t steps = FileFaultInjector::StepCount();
    store->gameData->coins = 2;
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(FileFaultInjector::StepCount(), steps) << "the second Save() touched a file itself";
    store->WaitForWrites();
    FileFaultInjector::Reset();
    EXPECT_EQ(LoadFresh().coins, 2);
}

TEST_F(SaveStoreBackgroundTest, ABurstOfSavesWritesTheNewestAndDropsTheOthers) {
    const std::uint64_t runBefore = store->Writer()->JobsRun();
    FileFaultInjector::DelayEvery(FileStep::Flush, 20ms); // the first write of the burst takes 60 ms or more
    for (std::int32_t coins = 1; coins <= 50; ++coins) {
        store->gameData->coins = coins;
        ASSERT_TRUE(store->Save());
    }
    store->WaitForWrites();
    const std::size_t syncs = FileFaultInjector::StepCount(FileStep::Flush);
    FileFaultInjector::Reset();
    EXPECT_EQ(LoadFresh().coins, 50);
    const std::uint64_t written = store->Writer()->JobsRun() - runBefore;
    EXPECT_LE(written, 3u) << "50 saves, written one by one";
    EXPECT_GE(store->Writer()->JobsDropped(), 47u);
    EXPECT_LE(syncs, 4 * written);
}

TEST_F(SaveStoreBackgroundTest, AFailedWriteIsOneErrorLineAndThePreviousRecordStays) {
    *store->gameData = FullRecord(100);
    ASSERT_TRUE(store->Save());
    store->WaitForWrites();
    FileFaultInjector::FailEvery(FileStep::Write);
    *store->gameData = FullRecord(200);
    EXPECT_TRUE(store->Save()) << "handed over; the write fails later";
    store->WaitForWrites();
    FileFaultInjector::Reset();
    EXPECT_EQ(CountLines(LogLevel::Error), 1u);
    EXPECT_EQ(CountLines(LogLevel::Error, "Save failed"), 1u);
    EXPECT_EQ(*store->gameData, FullRecord(200)); // the record in memory is unchanged
    EXPECT_EQ(LoadFresh(), FullRecord(100));
    ASSERT_TRUE(store->Save());
    store->WaitForWrites();
    EXPECT_EQ(LoadFresh(), FullRecord(200));
}

TEST_F(SaveStoreBackgroundTest, TheLastSaveIsOnDiskWhenTheStoreGoes) {
    FileFaultInjector::DelayEvery(FileStep::Flush, 20ms);
    store->gameData->coins = 76;
    store->Save();
    store->gameData->coins = 77;
    store->Save();
    store.reset(); // as when the game quits
    FileFaultInjector::Reset();
    EXPECT_EQ(LoadFresh().coins, 77);
}

TEST_F(SaveStoreBackgroundTest, InlineWritesAreDoneWhenSaveReturns) {
    store->WriteInBackground(BackgroundWriter::Mode::Inline); // the web build's way
    store->gameData->coins = 9;
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(LoadFresh().coins, 9);
    FileFaultInjector::FailEvery(FileStep::Write);
    store->gameData->coins = 10;
    store->Save();
    EXPECT_EQ(CountLines(LogLevel::Error, "Save failed"), 1u) << "logged at once";
}

TEST_F(SaveStoreBackgroundTest, ADataFolderChangeFinishesTheWriteInTheOldFolder) {
    SaveStore shared; // follows AppPaths
    shared.WriteInBackground(BackgroundWriter::Mode::Thread);
    shared.Create();
    FileFaultInjector::DelayEvery(FileStep::Flush, 20ms);
    shared.Data().coins = 41;
    shared.Save();
    testing::TempFolder other;
    AppPaths::SetDataFolder(other.path());
    shared.Data().coins = 42;
    shared.Save();
    shared.WaitForWrites();
    FileFaultInjector::Reset();
    EXPECT_EQ(LoadFresh().coins, 41);
    KeyValueStore otherPrefs(other.path());
    SaveStore reader(otherPrefs, other.path());
    ASSERT_EQ(reader.Read(), ReadOutcome::Loaded);
    EXPECT_EQ(reader.gameData->coins, 42);
    AppPaths::SetDataFolder(folder.path());
}

// ---- syncs ----

class SaveStoreSyncTest : public testing::SaveStoreTest {};

// Three syncs once the temporary file is there (data, the digest's file, the folder); four when
// it has to be made (after a load, or every time where the OS cannot exchange two names).
TEST_F(SaveStoreSyncTest, ASaveSyncsThreeTimesOrFourWhenItMakesItsTemporaryFile) {
    store->Create();
    ASSERT_TRUE(store->Save());
    const bool exchanges = FileSystem::Exists(TempPath()); // the previous record waits there
    FileFaultInjector::Reset();
    store->gameData->coins = 1;
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(FileFaultInjector::StepCount(FileStep::Flush), exchanges ? 3u : 4u);

    ASSERT_EQ(store->Read(), ReadOutcome::Loaded); // drops the spare temporary file
    FileFaultInjector::Reset();
    store->gameData->coins = 2;
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(FileFaultInjector::StepCount(FileStep::Flush), 4u);
    EXPECT_EQ(LoadFresh().coins, 2);
}

} // namespace
} // namespace fq
