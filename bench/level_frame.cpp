// Frames of level "1" headless (logic and physics, no drawing) with the dog running back and
// forth over the flat stretch at x 20-39.
//
// BM_LevelFrame: what the game's own work and the engine around Box2D cost on top of the raw
// Box2D steps inside those same frames: ratio = (frame - box2d) / box2d, target 1.
// BM_LevelFrameIdleCoins, BM_LevelFrameCritters: how the frame grows with what a level holds.
// The same run first times the plain level, then adds 1000 coins that nothing touches (or 100
// critters patrolling a floor of their own above the map) and times it again: ratio = frame with
// them / frame without, targets 1.3 and 4. box2d_only_ratio is the ratio if the engine and the
// game added nothing but the raw Box2D steps of what was added.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "enemies/EnemyPatrol.h"
#include "level/DialogueCtrl.h"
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
#include "platform/core/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics2D.h"
#include "platform/storage/AppPaths.h"
#include "player/PlayerCtrl.h"

namespace fq {
namespace {

using Clock = std::chrono::steady_clock;

/// Adds up the raw Box2D step times of a frame: each physics step reads the time of the step
/// before it, and the frame's last step is read after the frame.
class BenchStepTimer : public Component {
public:
    void OnPhysicsStep() override {
        if (m_seenStep) m_seconds += Physics2D::LastStepSeconds();
        m_seenStep = true;
    }
    void BeginFrame() {
        m_seenStep = false;
        m_seconds = 0;
    }
    double EndFrame() const { return m_seconds + (m_seenStep ? Physics2D::LastStepSeconds() : 0.0); }

private:
    bool m_seenStep = false;
    double m_seconds = 0;
};
FQ_REGISTER_COMPONENT(BenchStepTimer);

/// Level 1 loaded in a fresh engine, past its countdown, the dog running on the flat stretch.
class RunningLevel {
public:
    RunningLevel() : m_data(MakeDataFolder()) {}
    ~RunningLevel() {
        Engine::Instance().Reset();
        AppPaths::SetDataFolder("");
        if (!m_data.empty()) std::filesystem::remove_all(m_data);
    }
    RunningLevel(const RunningLevel&) = delete;
    RunningLevel& operator=(const RunningLevel&) = delete;

    /// An empty text when the level runs, else what went wrong.
    std::string Start() {
        if (m_data.empty()) return "no data folder could be made";
        AppPaths::SetDataFolder(m_data);
        Log::SetEchoLevel(LogLevel::Error);
        Engine::Instance().Reset();
        InstallContentLoaders();
        Physics2D::Install();
        SceneManager::SetBuildList({"1"});
        Input::Reset();
        Time::SetTargetFrameRate(30);
        if (!SceneManager::LoadSceneNow("1")) return "level 1 could not be loaded";
        m_timer = Engine::Instance().CreateObject("BenchStepTimer")->AddComponent<BenchStepTimer>();
        // Past the countdown, then onto the flat stretch.
        for (int i = 0; i < 120; ++i) Engine::Instance().Step();
        m_player = PlayerCtrl::instance.Get();
        if (!m_player || !GameCtrl::instance || GameCtrl::instance->currentState != GameState::Move)
            return "the level did not start";
        // The stretch has a sign: its dialogue would hold the clock and the frames would measure a
        // paused level. It counts as read; the sign stays and costs what it costs.
        for (DialogueCtrl* sign : Engine::Instance().FindObjectsOfType<DialogueCtrl>(true)) sign->dialogUsed = true;
        m_player->transform().SetPosition({21, 4.05f, 0});
        m_player->MobileMoveRight();
        return {};
    }

    /// One frame; adds its time and the time of its Box2D steps.
    void Frame() {
        const float x = m_player->transform().position().x;
        if (x > 38 && m_player->rightPressed) {
            m_player->MobileMoveStop();
            m_player->MobileMoveLeft();
        } else if (x < 21 && m_player->leftPressed) {
            m_player->MobileMoveStop();
            m_player->MobileMoveRight();
        }
        m_timer->BeginFrame();
        const auto start = Clock::now();
        Engine::Instance().Step();
        frameSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        box2dSeconds += m_timer->EndFrame();
        ++frames;
        Input::BeginFrame();
    }

    /// Seconds per frame, and of Box2D steps per frame, over `count` frames of their own (the
    /// totals are kept as they were).
    std::pair<double, double> TimeFrames(int count) {
        const double seconds = frameSeconds, box2d = box2dSeconds;
        const long before = frames;
        for (int i = 0; i < count; ++i) Frame();
        const std::pair<double, double> spent{(frameSeconds - seconds) / count, (box2dSeconds - box2d) / count};
        frameSeconds = seconds;
        box2dSeconds = box2d;
        frames = before;
        return spent;
    }

    void ResetTotals() {
        frameSeconds = box2dSeconds = 0;
        frames = 0;
    }

    PlayerCtrl* player() const { return m_player; }
    double frameSeconds = 0, box2dSeconds = 0;
    long frames = 0;

private:
    /// A folder of its own: runs at the same time (other benchmarks, callgrind) must not share
    /// a save.
    static std::string MakeDataFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "fq-bench-level-frame-XXXXXX").string();
        return ::mkdtemp(pattern.data()) ? pattern : std::string();
    }

    std::string m_data;
    BenchStepTimer* m_timer = nullptr;
    PlayerCtrl* m_player = nullptr;
};

std::shared_ptr<Template> LoadTemplate(const std::string& name) {
    return std::dynamic_pointer_cast<Template>(AssetDatabase::Instance().Load("template:" + name));
}

void BM_LevelFrame(benchmark::State& state) {
    RunningLevel level;
    if (const std::string problem = level.Start(); !problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    for (auto _ : state) level.Frame();
    const double n = static_cast<double>(level.frames);
    state.counters["ms_per_frame"] = level.frameSeconds * 1e3 / n;
    state.counters["box2d_ms_per_frame"] = level.box2dSeconds * 1e3 / n;
    state.counters["ratio"] =
        level.box2dSeconds > 0 ? (level.frameSeconds - level.box2dSeconds) / level.box2dSeconds : 0.0;
    state.counters["target"] = 1.0;
    state.counters["grounded"] = level.player()->isGrounded ? 1 : 0;
    state.counters["time_scale"] = Time::timeScale();
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond);

/// Frames timed before anything is added: eight seconds of running, about four trips.
constexpr int k_BaselineFrames = 240;
/// Frames run after adding, untimed: the new objects start, critters land and begin to walk.
constexpr int k_SettleFrames = 60;

/// Times the plain level, calls `add`, then times the frames of the benchmark loop.
template <class Add>
void GrowthBenchmark(benchmark::State& state, double target, Add add) {
    RunningLevel level;
    if (const std::string problem = level.Start(); !problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    level.TimeFrames(k_SettleFrames);   // warm caches
    const auto [plain, plainBox2d] = level.TimeFrames(k_BaselineFrames);
    const std::size_t objectsBefore = Engine::Instance().LiveObjectCount();
    if (const std::string problem = add(); !problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    level.TimeFrames(k_SettleFrames);
    level.ResetTotals();
    for (auto _ : state) level.Frame();
    const double grown = level.frameSeconds / static_cast<double>(level.frames);
    const double grownBox2d = level.box2dSeconds / static_cast<double>(level.frames);
    state.counters["plain_us_per_frame"] = plain * 1e6;
    state.counters["us_per_frame"] = grown * 1e6;
    state.counters["ratio"] = plain > 0 ? grown / plain : 0.0;
    state.counters["target"] = target;
    // What the raw Box2D steps alone add: the ratio no engine could beat on this Box2D.
    state.counters["box2d_us_per_frame"] = grownBox2d * 1e6;
    state.counters["box2d_only_ratio"] = plain > 0 ? (plain + grownBox2d - plainBox2d) / plain : 0.0;
    state.counters["time_scale"] = Time::timeScale();
    state.counters["objects_added"] =
        static_cast<double>(Engine::Instance().LiveObjectCount()) - static_cast<double>(objectsBefore);
}

void BM_LevelFrameIdleCoins(benchmark::State& state) {
    GrowthBenchmark(state, 1.3, [] {
        const auto coin = LoadTemplate("Coin");
        if (!coin) return std::string("no coin template");
        // A block of 50 x 20 coins over the sky of the map, where nothing reaches them.
        for (int i = 0; i < 1000; ++i)
            Instantiate(coin, {0.5f + static_cast<float>(i % 50) * 2, 30.5f + static_cast<float>(i / 50), 0});
        return std::string();
    });
}
BENCHMARK(BM_LevelFrameIdleCoins)->Unit(benchmark::kMicrosecond);

void BM_LevelFrameCritters(benchmark::State& state) {
    GrowthBenchmark(state, 4.0, [] {
        const auto critter = LoadTemplate("Critter");
        if (!critter) return std::string("no critter template");
        // A floor of their own high above the map, each critter patrolling one tile of it.
        constexpr int k_Critters = 100;
        constexpr float k_Spacing = 2.5f, k_FloorTop = 60;
        Engine& engine = Engine::Instance();
        GameObject* floor = engine.CreateUnplacedObject("Critter floor", nullptr, nullptr);
        floor->transform().SetPosition({k_Spacing * k_Critters / 2, k_FloorTop - 0.5f, 0});
        floor->AddComponent<BoxCollider2D>()->size = {k_Spacing * k_Critters + 4, 1};
        engine.Place(*floor);
        for (int i = 0; i < k_Critters; ++i) {
            const float x = k_Spacing * (static_cast<float>(i) + 0.5f);
            GameObject* left = engine.CreateObject("Critter bound");
            left->transform().SetPosition({x - 0.5f, k_FloorTop, 0});
            GameObject* right = engine.CreateObject("Critter bound");
            right->transform().SetPosition({x + 0.5f, k_FloorTop, 0});
            GameObject* go = Instantiate(critter, {x, k_FloorTop + 0.05f, 0});
            auto* patrol = go ? go->GetComponent<EnemyPatrol>() : nullptr;
            if (!patrol) return std::string("the critter template has no patrol");
            patrol->leftBound = left->ref();
            patrol->rightBound = right->ref();
        }
        return std::string();
    });
}
BENCHMARK(BM_LevelFrameCritters)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace fq

BENCHMARK_MAIN();
