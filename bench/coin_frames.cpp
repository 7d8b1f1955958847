// Ten coins in a row collected in ten consecutive frames of level "1" (headless), every coin
// saving the record as the game does, on a disk whose syncs take 50 ms (an injected slow file
// system): the slowest of those frames must stay under 4 ms, since the save's file steps run on
// the store's writer thread, not in the frame.
//
// Each iteration is a round of ten such frames. Counters: slowest_ms (the slowest of a round's ten
// coin frames on the slow disk; the median round, so that one round disturbed by another program
// on a shared machine does not decide), ratio = slowest_ms / target_ms and target = 1
// (target_ms = 4); worst_ms, the slowest frame of every round. Measured in the same run beside
// them, the same way: plain_disk_ms (the same coin frames on the disk as it is) and no_coin_ms
// (the same frames with no coin, so no save); once, after the timed rounds, in_frame_ms (the slow
// disk's coin frames with each save written inside its frame, as the game did before it had a
// writer thread: about three syncs, 150 ms, per frame). saves, written and dropped count the slow rounds'
// saves, the writes the writer did and the records it dropped for newer ones; syncs_per_write
// comes from the fault injector's count. on_disk = 1 when the newest record reached the file in
// the end.
//
// The data folder is a fresh folder under $TMPDIR (or /tmp), or under the first argument that is
// not an option (a folder on another file system, for example /dev/shm).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/DataCtrl.h"
#include "data/GameData.h"
#include "data/SaveStore.h"
#include "level/GameCtrl.h"
#include "platform/content/ContentLoaders.h"
#include "platform/content/Instantiate.h"
#include "platform/content/Template.h"
#include "platform/core/Asset.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics2D.h"
#include "platform/storage/AppPaths.h"
#include "platform/storage/FileSystem.h"

namespace fq {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int k_Coins = 10;
constexpr double k_TargetMs = 4.0;
constexpr auto k_SlowSync = 50ms;

std::string& BaseFolder() {
    static std::string base;
    return base;
}

/// A fresh mkdtemp folder under the base, removed with everything in it at the end.
class BenchFolder {
public:
    BenchFolder() {
        std::string base = BaseFolder();
        if (base.empty()) {
            const char* tmp = std::getenv("TMPDIR");
            base = tmp && *tmp ? tmp : "/tmp";
        }
        std::string pattern = base + "/fq-bench-coin-frames-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (::mkdtemp(buffer.data())) m_Path = buffer.data();
    }
    ~BenchFolder() {
        std::error_code ec;
        if (!m_Path.empty()) std::filesystem::remove_all(m_Path, ec);
    }
    const std::string& path() const { return m_Path; }

private:
    std::string m_Path;
};

/// Level 1 loaded and past its countdown, the dog standing before the flat stretch at x 80-89
/// under the high road, where no critter walks.
class Level {
public:
    explicit Level(benchmark::State& state) {
        if (m_Folder.path().empty()) {
            state.SkipWithError("mkdtemp failed");
            return;
        }
        AppPaths::SetDataFolder(m_Folder.path());
        Log::SetEchoLevel(LogLevel::Error);
        Engine::Instance().Reset();
        InstallContentLoaders();
        Physics2D::Install();
        SceneManager::SetBuildList({"1"});
        Input::Reset();
        Time::SetTargetFrameRate(30);
        if (!SceneManager::LoadSceneNow("1")) {
            state.SkipWithError("level 1 could not be loaded");
            return;
        }
        for (int i = 0; i < 120; ++i) Engine::Instance().Step();
        m_Player = GameCtrl::instance ? GameCtrl::instance->player.Get() : nullptr;
        m_Coin = std::dynamic_pointer_cast<Template>(AssetDatabase::Instance().Load("template:Coin"));
        if (!m_Player || !m_Coin || !DataCtrl::Instance()) {
            state.SkipWithError("level 1 has no player, save store or coin template");
            m_Player = nullptr;
            return;
        }
        Store().WaitForWrites();
    }
    ~Level() {
        FileFaultInjector::Reset();
        Engine::Instance().Reset();
        AppPaths::SetDataFolder("");
    }
    bool ready() const { return m_Player != nullptr; }
    SaveStore& Store() { return DataCtrl::Instance()->store(); }

    /// Ten frames along the row (with a coin on each step when `withCoins`); returns the slowest
    /// frame in milliseconds, and counts the frames that collected no coin in `missed`.
    double Round(bool withCoins, int& missed) {
        if (withCoins)
            for (int i = 0; i < k_Coins; ++i) Instantiate(m_Coin, {80.5f + i, 4.5f, 0});
        m_Player->transform().SetPosition({77.5f, 4.05f, 0});
        Engine::Instance().Step();
        Input::BeginFrame();
        double slowest = 0;
        for (int i = 0; i < k_Coins; ++i) {
            const int before = DataCtrl::Instance()->gameData().coins;
            // The dog reaches the next coin of the row in this frame.
            m_Player->transform().SetPosition({80.5f + i, 4.05f, 0});
            const auto start = Clock::now();
            Engine::Instance().Step();
            slowest = std::max(slowest, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            Input::BeginFrame();
            const int gained = DataCtrl::Instance()->gameData().coins - before;
            if (gained != (withCoins ? 1 : 0)) ++missed;
        }
        return slowest;
    }

private:
    BenchFolder m_Folder;
    GameObject* m_Player = nullptr;
    std::shared_ptr<Template> m_Coin;
};

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_CoinFramesOnASlowDisk(benchmark::State& state) {
    Level level(state);
    if (!level.ready()) return;
    std::vector<double> slowest, plainDisk, noCoin;
    int missed = 0;
    std::uint64_t saves = 0, written = 0, dropped = 0, syncs = 0;
    for (auto _ : state) {
        // The baselines, on the disk as it is.
        noCoin.push_back(level.Round(false, missed));
        plainDisk.push_back(level.Round(true, missed));
        level.Store().WaitForWrites();

        // The slow disk: every fsync and fdatasync takes 50 ms more, on whichever thread does it.
        const BackgroundWriter* writer = level.Store().Writer(); // none: saves are written in the frame
        const std::uint64_t runBefore = writer ? writer->JobsRun() : 0;
        const std::uint64_t droppedBefore = writer ? writer->JobsDropped() : 0;
        FileFaultInjector::Reset();
        FileFaultInjector::DelayEvery(FileStep::Flush, k_SlowSync);
        slowest.push_back(level.Round(true, missed));
        state.PauseTiming();
        level.Store().WaitForWrites(); // the writes end after the frames, not in them
        syncs += FileFaultInjector::StepCount(FileStep::Flush);
        FileFaultInjector::Reset();
        state.ResumeTiming();
        saves += k_Coins;
        written += writer ? writer->JobsRun() - runBefore : k_Coins;
        dropped += writer ? writer->JobsDropped() - droppedBefore : 0;
    }
    if (slowest.empty()) return;

    // Once, outside the timed rounds: the same coin frames on the slow disk with every save
    // written in the frame, as before the writer thread took the file steps off the main loop.
    level.Store().WriteInBackground(BackgroundWriter::Mode::Inline);
    FileFaultInjector::DelayEvery(FileStep::Flush, k_SlowSync);
    const double inFrame = level.Round(true, missed);
    FileFaultInjector::Reset();
    level.Store().WriteInBackground(); // back to how the game writes

    if (missed > 0) {
        state.SkipWithError("a frame collected no coin, or a coinless one collected one");
        return;
    }
    // The newest record is on disk: reading the file back gives the coins in memory.
    const int coins = DataCtrl::Instance()->gameData().coins;
    DataCtrl::Instance()->Read();
    state.counters["on_disk"] = DataCtrl::Instance()->gameData().coins == coins ? 1 : 0;
    state.counters["slowest_ms"] = Median(slowest);
    state.counters["worst_ms"] = *std::max_element(slowest.begin(), slowest.end());
    state.counters["plain_disk_ms"] = Median(plainDisk);
    state.counters["no_coin_ms"] = Median(noCoin);
    state.counters["in_frame_ms"] = inFrame;
    state.counters["sync_ms"] = std::chrono::duration<double, std::milli>(k_SlowSync).count();
    state.counters["target_ms"] = k_TargetMs;
    state.counters["ratio"] = Median(slowest) / k_TargetMs;
    state.counters["target"] = 1.0;
    state.counters["saves"] = static_cast<double>(saves);
    state.counters["written"] = static_cast<double>(written);
    state.counters["dropped"] = static_cast<double>(dropped);
    state.counters["syncs_per_write"] = written > 0 ? static_cast<double>(syncs) / static_cast<double>(written) : 0.0;
}
// Each iteration is three rounds of ten frames; the slow round's writes take about 0.3 s. The
// in-frame round after them takes about 1.5 s.
BENCHMARK(BM_CoinFramesOnASlowDisk)->Iterations(7)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace fq

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // The first argument that is not an option (benchmark runners pass theirs to every program).
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] != '-') {
            fq::BaseFolder() = argv[i];
            break;
        }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
