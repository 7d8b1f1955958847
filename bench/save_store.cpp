// Save() of a full record against a raw crash-safe write (FileSystem::WriteFileAtomic: temp
// file, fsync, rename, folder fsync) of the same bytes, measured in the same run, on the same
// file system, interleaved so that both see the same disk. Counters: save_us and raw_us per
// call, ratio = save / raw, and target = 1.5 (the most a save may cost). Also Read() per load.
// Files go to a fresh mkdtemp folder (under $TMPDIR or /tmp), never to the user's data folder.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/SaveStore.h"
#include "data/SecureEncryption.h"
#include "platform/core/Log.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/KeyValueStore.h"

namespace {

using namespace fq;
using Clock = std::chrono::steady_clock;

class BenchFolder {
public:
    BenchFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/fq-bench-XXXXXX";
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

/// A record as a player far into the game has it: every list full, values of several digits.
void FillFullRecord(GameData& d) {
    SaveStore::ApplyFirstBootSetup(d);
    d.coins = 123456;
    d.bones = 87;
    d.lives = 12;
    d.magnetTime = 17.5f;
    for (int i = 0; i < GameData::k_LevelSlots; ++i) {
        d.highscores[i] = 100000 + 7919 * i;
        d.coinsPerLevel[i] = 100 + i;
        d.numberOfStars[i] = i % 4;
        d.isUnlocked[i] = i <= 15;
    }
    d.keyFound = {true, true, false};
    d.powerupSold = {true, true, true, false, true, false, true};
    d.charsUnlocked = {false, true, true, true};
    d.musicVolume = -12.5f;
    d.masterSFXVolume = -3.25f;
}

struct Setup {
    BenchFolder folder;
    std::unique_ptr<KeyValueStore> prefs;
    std::unique_ptr<SaveStore> store;

    explicit Setup(benchmark::State& state) {
        Log::SetEchoLevel(LogLevel::Error);
        if (folder.path().empty()) {
            state.SkipWithError("mkdtemp failed");
            return;
        }
        prefs = std::make_unique<KeyValueStore>(folder.path());
        store = std::make_unique<SaveStore>(*prefs, folder.path(), DeviceKind::Desktop);
        FillFullRecord(store->Data());
        if (!store->Save()) state.SkipWithError("Save() failed");
    }
};

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

/// Save() and a raw atomic write of the same bytes, alternating which goes first; each save
/// changes the record (as every collected coin does), so the digest is stored every time.
void BM_SaveVsRawWrite(benchmark::State& state) {
    Setup s(state);
    if (!s.store) return;
    const std::string rawPath = FileSystem::Join(s.folder.path(), "raw.dat");
    double saveUs = 0, rawUs = 0;
    std::int64_t n = 0;
    for (auto _ : state) {
        GameData& d = s.store->Data();
        ++d.coins;
        state.PauseTiming();
        const std::string bytes = SecureEncryption::EncptyDecrypt(d.ToJson(), s.store->key);
        state.ResumeTiming();
        auto timeRaw = [&] {
            auto t0 = Clock::now();
            FileResult r = FileSystem::WriteFileAtomic(rawPath, bytes);
            rawUs += Micros(Clock::now() - t0);
            if (!r) state.SkipWithError(r.error.c_str());
        };
        auto timeSave = [&] {
            auto t0 = Clock::now();
            bool ok = s.store->Save();
            saveUs += Micros(Clock::now() - t0);
            if (!ok) state.SkipWithError("Save() failed");
        };
        if (n % 2 == 0) {
            timeRaw();
            timeSave();
        } else {
            timeSave();
            timeRaw();
        }
        ++n;
    }
    if (n == 0) return;
    state.counters["save_us"] = saveUs / static_cast<double>(n);
    state.counters["raw_us"] = rawUs / static_cast<double>(n);
    state.counters["ratio"] = rawUs > 0 ? saveUs / rawUs : 0.0;
    state.counters["target"] = 1.5;
    state.counters["bytes"] = static_cast<double>(FileSystem::FileSize(s.store->GetFilePath("game.dat")).value_or(0));
}
BENCHMARK(BM_SaveVsRawWrite)->Unit(benchmark::kMicrosecond);

/// Save() alone, the record changing each time.
void BM_Save(benchmark::State& state) {
    Setup s(state);
    if (!s.store) return;
    for (auto _ : state) {
        ++s.store->Data().coins;
        if (!s.store->Save()) state.SkipWithError("Save() failed");
    }
}
BENCHMARK(BM_Save)->Unit(benchmark::kMicrosecond);

/// The raw atomic write alone, of a full record's bytes.
void BM_RawWriteFileAtomic(benchmark::State& state) {
    Setup s(state);
    if (!s.store) return;
    const std::string rawPath = FileSystem::Join(s.folder.path(), "raw.dat");
    std::string bytes = SecureEncryption::EncptyDecrypt(s.store->Data().ToJson(), s.store->key);
    std::size_t i = 0;
    for (auto _ : state) {
        bytes[3 * (++i % 10) + 2] ^= 1; // different content each time, same length
        FileResult r = FileSystem::WriteFileAtomic(rawPath, bytes);
        if (!r) state.SkipWithError(r.error.c_str());
    }
}
BENCHMARK(BM_RawWriteFileAtomic)->Unit(benchmark::kMicrosecond);

/// Read() of a full record: file read, unscramble, digest check, JSON, repairs.
void BM_Read(benchmark::State& state) {
    Setup s(state);
    if (!s.store) return;
    for (auto _ : state) {
        if (s.store->Read() != ReadOutcome::Loaded) state.SkipWithError("Read() did not load");
        benchmark::DoNotOptimize(s.store->gameData.get());
    }
}
BENCHMARK(BM_Read)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
