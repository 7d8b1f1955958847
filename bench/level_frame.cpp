// One frame of level "1" headless (logic and physics, no drawing) with the dog running back and
// forth over the flat stretch at x 20-39. Reports ms_per_frame, box2d_ms_per_frame (the raw Box2D
// steps inside those same frames) and ratio = ms_per_frame / box2d_ms_per_frame: what the game's
// own work and the engine around Box2D cost on top of the physics.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/content/ContentLoaders.h"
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
#include "level/GameCtrl.h"
#include "player/PlayerCtrl.h"

namespace fq {
namespace {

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

void BM_LevelFrameRunning(benchmark::State& state) {
    const std::string data = (std::filesystem::temp_directory_path() / "fq-bench-level-frame").string();
    std::filesystem::create_directories(data);
    AppPaths::SetDataFolder(data);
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
    auto* timer = Engine::Instance().CreateObject("BenchStepTimer")->AddComponent<BenchStepTimer>();
    // Past the countdown, then onto the flat stretch.
    for (int i = 0; i < 120; ++i) Engine::Instance().Step();
    PlayerCtrl* player = PlayerCtrl::instance.Get();
    if (!player || !GameCtrl::instance || GameCtrl::instance->currentState != GameState::Move) {
        state.SkipWithError("the level did not start");
        return;
    }
    player->transform().SetPosition({21, 4.05f, 0});
    player->MobileMoveRight();

    double frameSeconds = 0, box2dSeconds = 0;
    for (auto _ : state) {
        const float x = player->transform().position().x;
        if (x > 38 && player->rightPressed) {
            player->MobileMoveStop();
            player->MobileMoveLeft();
        } else if (x < 21 && player->leftPressed) {
            player->MobileMoveStop();
            player->MobileMoveRight();
        }
        timer->BeginFrame();
        const auto start = std::chrono::steady_clock::now();
        Engine::Instance().Step();
        frameSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        box2dSeconds += timer->EndFrame();
        Input::BeginFrame();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ms_per_frame"] = frameSeconds * 1e3 / n;
    state.counters["box2d_ms_per_frame"] = box2dSeconds * 1e3 / n;
    state.counters["ratio"] = box2dSeconds > 0 ? frameSeconds / box2dSeconds : 0.0;
    state.counters["grounded"] = player->isGrounded ? 1 : 0;
    Engine::Instance().Reset();
    AppPaths::SetDataFolder("");
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_LevelFrameRunning)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace fq

BENCHMARK_MAIN();
