// Faults while saving: each file step failed in turn, a read-only folder, a full disk, and
// processes killed at random moments of a save.
#include <csignal>
#include <chrono>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "data/SaveStoreTestUtil.h"

namespace fq {
namespace {

using testing::CountLines;
using testing::FullRecord;
using testing::ReadBytes;

class SaveStoreFaultTest : public testing::SaveStoreTest {
protected:
    void ClearFolder() {
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            std::filesystem::remove_all(entry.path());
    }

    /// Starts over with the previous record (coins 100) saved. `afterRead`: the store then reads
    /// the file (no temporary file left), else it has just saved (a spare temporary file may be
    /// there, after an exchange).
    void SaveBaseline(bool afterRead) {
        ClearFolder();
        Reopen();
        *store->gameData = FullRecord(100);
        ASSERT_TRUE(store->Save());
        if (afterRead) {
            ASSERT_EQ(store->Read(), ReadOutcome::Loaded);
        }
        Log::ClearCapture();
    }

    /// What the next start gets must be a whole, accepted record: the previous or the new one.
    void ExpectPreviousOrNew(bool saved) {
        ReadOutcome outcome;
        GameData loaded = LoadFresh(&outcome);
        EXPECT_EQ(outcome, ReadOutcome::Loaded);
        EXPECT_EQ(CountLines(LogLevel::Error, "Invalid Hash"), 0u);
        if (saved)
            EXPECT_EQ(loaded, FullRecord(200));
        else
            EXPECT_TRUE(loaded == FullRecord(100) || loaded == FullRecord(200)) << "coins " << loaded.coins;
    }
};

TEST_F(SaveStoreFaultTest, EveryFailingFileStepLeavesThePreviousOrTheNewRecord) {
    for (bool afterRead : {false, true}) {
        SaveBaseline(afterRead);
        FileFaultInjector::Reset();
        *store->gameData = FullRecord(200);
        ASSERT_TRUE(store->Save());
        const std::size_t steps = FileFaultInjector::StepCount();
        ASSERT_GE(steps, 6u);

        for (std::size_t n = 1; n <= steps; ++n) {
            SCOPED_TRACE("after a read: " + std::to_string(afterRead) + ", failing step " + std::to_string(n) +
                         " of " + std::to_string(steps));
            SaveBaseline(afterRead);
            *store->gameData = FullRecord(200);
            FileFaultInjector::Reset();
            FileFaultInjector::FailNth(n);
            const bool saved = store->Save();
            EXPECT_EQ(FileFaultInjector::FaultsInjected(), 1u);
            FileFaultInjector::Reset();
            EXPECT_EQ(*store->gameData, FullRecord(200)); // the record in memory is unchanged
            if (!saved) {
                EXPECT_EQ(CountLines(LogLevel::Error), 1u) << "one error line per failed save";
            }
            ExpectPreviousOrNew(saved);

            // The same store saves fine afterwards.
            store->gameData->coins = 300;
            ASSERT_TRUE(store->Save());
            EXPECT_EQ(LoadFresh().coins, 300);
        }
    }
}

TEST_F(SaveStoreFaultTest, EveryFailingStepOfAnotherStoresSaveAlsoRecovers) {
    // The next start is a new process: it must cope with whatever a failed save left, even
    // without the failed store saving again.
    SaveBaseline(false);
    FileFaultInjector::Reset();
    *store->gameData = FullRecord(200);
    ASSERT_TRUE(store->Save());
    const std::size_t steps = FileFaultInjector::StepCount();
    for (std::size_t n = 1; n <= steps; ++n) {
        SCOPED_TRACE("failing step " + std::to_string(n));
        SaveBaseline(false);
        *store->gameData = FullRecord(200);
        FileFaultInjector::Reset();
        FileFaultInjector::FailNth(n);
        const bool saved = store->Save();
        FileFaultInjector::Reset();
        store.reset();
        ExpectPreviousOrNew(saved);
        ExpectPreviousOrNew(saved); // and a second start agrees with the first
    }
}

struct EveryCase {
    const char* name;
    FileStep step;
};

class SaveStoreFailEveryTest : public SaveStoreFaultTest, public ::testing::WithParamInterface<EveryCase> {};

// A read-only folder (no file can be opened for writing), a full disk (writes fail), a disk that
// cannot flush, a folder where nothing can be renamed.
TEST_P(SaveStoreFailEveryTest, SaveFailsWithOneErrorAndThePreviousRecordStays) {
    SaveBaseline(true);
    *store->gameData = FullRecord(200);
    FileFaultInjector::FailEvery(GetParam().step);
    EXPECT_FALSE(store->Save());
    EXPECT_FALSE(store->Save());
    FileFaultInjector::Reset();
    EXPECT_EQ(CountLines(LogLevel::Error), 2u);
    EXPECT_EQ(*store->gameData, FullRecord(200));
    ReadOutcome outcome;
    EXPECT_EQ(LoadFresh(&outcome), FullRecord(100));
    EXPECT_EQ(outcome, ReadOutcome::Loaded);
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(LoadFresh(), FullRecord(200));
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveStoreFailEveryTest,
                         ::testing::Values(EveryCase{"readOnlyFolder", FileStep::Open},
                                           EveryCase{"diskFull", FileStep::Write},
                                           EveryCase{"noFlush", FileStep::Flush},
                                           EveryCase{"noRename", FileStep::Rename}),
                         [](const auto& info) { return std::string(info.param.name); });

// The real thing. Root ignores the folder's mode bits (CI runs as root), so there this variant is
// skipped and the readOnlyFolder case above (fault injector) stands in for it.
TEST_F(SaveStoreFaultTest, ChmodReadOnlyFolder) {
    if (::geteuid() == 0) GTEST_SKIP() << "running as root: chmod 0555 does not stop writes";
    SaveBaseline(true);
    *store->gameData = FullRecord(200);
    ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0);
    const bool saved = store->Save();
    ::chmod(folder.path().c_str(), 0755);
    EXPECT_FALSE(saved);
    EXPECT_EQ(CountLines(LogLevel::Error), 1u);
    EXPECT_EQ(LoadFresh(), FullRecord(100));
}

// ---- killed while saving ----

struct Report {
    std::int32_t kind; // 1: a save starts (in the background: is handed over), 2: it returned true
    std::int32_t coins;
};

void SetRecord(GameData& d, std::int32_t coins) {
    d.coins = coins;
    d.highscores[static_cast<std::size_t>(coins) % d.highscores.size()] = coins; // sizes vary too
}

[[noreturn]] void SaveForever(const std::string& folderPath, int fd, std::int32_t firstCoins, bool background) {
    KeyValueStore prefs(folderPath);
    SaveStore store(prefs, folderPath, DeviceKind::Desktop);
    if (background) store.WriteInBackground(BackgroundWriter::Mode::Thread);
    store.Create();
    std::int32_t coins = firstCoins;
    if (background) {
        // The first record is on disk before the parent's clock starts, so that every kill lands
        // while the writer works through later records, however slow the disk is today.
        SetRecord(store.Data(), coins);
        if (!store.Save()) ::_exit(3);
        store.WaitForWrites();
        ++coins;
    }
    for (;; ++coins) {
        SetRecord(store.Data(), coins);
        Report started{1, coins};
        if (::write(fd, &started, sizeof started) != sizeof started) ::_exit(3);
        bool ok = store.Save();
        Report done{ok ? 2 : 0, coins};
        if (::write(fd, &done, sizeof done) != sizeof done) ::_exit(3);
    }
}

struct KillCase {
    const char* name;
    bool background; // saves handed to the writer thread, as the game does
};

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

class SaveStoreKillTest : public SaveStoreFaultTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(SaveStoreKillTest, KilledAtRandomMomentsOfSavingAlwaysLeavesAWholeAcceptedRecord) {
    const bool background = GetParam().background;
    constexpr int k_Kills = 200;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    std::mt19937 rng(20240601);
    std::uniform_int_distribution<int> delayUs(0, 4000);

    store->Create();
    std::int32_t accepted = store->gameData->coins; // 0: the first-boot record
    int kills = 0, midSave = 0, finished = 0, advanced = 0;
    for (; kills < k_Kills && std::chrono::steady_clock::now() < deadline; ++kills) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const std::int32_t first = (kills + 1) * 100000;
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            SaveForever(folder.path(), fds[1], first, background);
        }
        ::close(fds[1]);
        Report report{};
        ASSERT_EQ(::read(fds[0], &report, sizeof report), static_cast<ssize_t>(sizeof report)); // it is saving
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << WEXITSTATUS(status);

        std::int32_t lastStarted = report.coins, lastDone = -1;
        while (::read(fds[0], &report, sizeof report) == static_cast<ssize_t>(sizeof report)) {
            if (report.kind == 1) lastStarted = report.coins;
            if (report.kind == 2) lastDone = report.coins;
            ASSERT_NE(report.kind, 0) << "a save failed in the child";
        }
        ::close(fds[0]);
        if (lastStarted != lastDone) ++midSave;

        Log::ClearCapture();
        ReadOutcome outcome;
        GameData loaded = LoadFresh(&outcome);
        ASSERT_EQ(outcome, ReadOutcome::Loaded) << "kill " << kills;
        ASSERT_EQ(CountLines(LogLevel::Error, "Invalid Hash"), 0u);
        ASSERT_EQ(CountLines(LogLevel::Error), 0u);
        ASSERT_EQ(loaded.highscores.size(), 17u);
        finished += static_cast<int>(CountLines(LogLevel::Info, "Finished an interrupted save"));
        if (background) {
            // The record that was waited for, or a newer whole one: a kill costs only the records
            // not yet written.
            ASSERT_TRUE(loaded.coins >= first && loaded.coins <= lastStarted)
                << "kill " << kills << ": loaded " << loaded.coins << ", the child's first record (on disk) " << first
                << ", its last " << lastStarted;
            if (loaded.coins > first) ++advanced;
        } else {
            const std::int32_t before = lastDone >= 0 ? lastDone : accepted;
            ASSERT_TRUE(loaded.coins == before || loaded.coins == lastStarted)
                << "kill " << kills << ": loaded " << loaded.coins << ", last finished " << before
                << ", last started " << lastStarted;
        }
        ASSERT_EQ(loaded.highscores[static_cast<std::size_t>(loaded.coins) % 17], loaded.coins) << "a mixed record";
        accepted = loaded.coins;
    }
    EXPECT_GE(kills, 50) << "too slow a machine for a meaningful kill test";
    if (!background) {
        EXPECT_GE(midSave, kills / 10) << "kills did not land inside saves";
    }
    std::printf("[ kill test ] %s: %d kills, %d inside a save, %d interrupted saves finished at the next load",
                GetParam().name, kills, midSave, finished);
    if (background) std::printf(", %d loaded a record written in the background after the first", advanced);
    std::printf("\n");
    EXPECT_FALSE(FileSystem::Exists(folder / "game.dat.rejected"));
    // Nothing piles up: temporary files of killed writers are cleaned at the next start.
    for (const auto& name : testing::ListFolder(folder.path()))
        EXPECT_TRUE(name == "game.dat" || name == "game.dat.tmp" || name == "prefs.json") << name;
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveStoreKillTest,
                         ::testing::Values(KillCase{"writtenAtOnce", false}, KillCase{"inTheBackground", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace fq
