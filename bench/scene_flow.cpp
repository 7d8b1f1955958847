// The path from launch to play, headless, on the real content. Launch: engine set-up, the boot
// scene, frames until the world map is active, and its first frame drawn (software renderer, cold
// caches). Level: from the level panel's Play on the map to the first countdown frame of level 1
// drawn. Frames run back to back at the fixed step, so the designed holds (1 s at boot, 4 s on the
// level panel) cost only their frames' work; `frames` counts them.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/BuildList.h"
#include "level/GameCtrl.h"
#include "menus/LevelConfirm.h"
#include "platform/content/ContentLoaders.h"
#include "platform/core/Asset.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Renderer.h"
#include "platform/storage/AppPaths.h"

namespace fq {
namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

/// A 1280x720 software target with a renderer whose caches start empty, as at launch.
struct DrawTarget {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    std::unique_ptr<Renderer> renderer = sdl ? std::make_unique<Renderer>(sdl, true) : nullptr;
    ~DrawTarget() {
        renderer.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }
    void Draw() {
        renderer->DrawFrame();
        SDL_RenderFlush(sdl);
    }
};

std::string ActiveName() {
    Scene* s = Engine::Instance().ActiveScene();
    return s ? s->name() : std::string();
}

/// Steps frames until `done` (at most `limit`); the frames run.
int StepUntil(const std::function<bool()>& done, int limit = 600) {
    int frames = 0;
    while (!done() && frames < limit) {
        Engine::Instance().Step();
        Input::BeginFrame();
        ++frames;
    }
    return frames;
}

void SetUpProgram() {
    const std::string data = (std::filesystem::temp_directory_path() / "fq-bench-scene-flow").string();
    std::filesystem::create_directories(data);
    AppPaths::SetDataFolder(data);
    Log::SetEchoLevel(LogLevel::Error);
}

/// What the program does before its first frame, then the boot scene.
bool Launch() {
    Engine::Instance().Reset();
    SceneManager::Reset();
    AssetDatabase::Instance().Clear();
    InstallContentLoaders();
    Physics2D::Install();
    BuildList::Install();
    Input::Reset();
    Time::SetTargetFrameRate(30);
    return SceneManager::LoadSceneNow("Boot") != nullptr;
}

void BM_LaunchToWorldMap(benchmark::State& state) {
    SetUpProgram();
    double total = 0, frames = 0, draw = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        DrawTarget target;
        if (!target.renderer || !Launch()) {
            state.SkipWithError("the boot scene could not be loaded");
            return;
        }
        frames += StepUntil([] { return ActiveName() == "World_1"; });
        const auto drawStart = Clock::now();
        target.Draw();
        const auto end = Clock::now();
        total += Ms(end - start);
        draw += Ms(end - drawStart);
        if (ActiveName() != "World_1") {
            state.SkipWithError("the world map did not open");
            return;
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["launch_to_map_ms"] = total / n;
    state.counters["first_draw_ms"] = draw / n;
    state.counters["frames"] = frames / n;
    Engine::Instance().Reset();
}
BENCHMARK(BM_LaunchToWorldMap)->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_WorldMapToLevelCountdown(benchmark::State& state) {
    SetUpProgram();
    double total = 0, building = 0, afterHold = 0, frames = 0, activation = 0, firstFrame = 0, draw = 0;
    for (auto _ : state) {
        state.PauseTiming();
        DrawTarget target;
        if (!target.renderer || !Launch()) {
            state.SkipWithError("the boot scene could not be loaded");
            return;
        }
        StepUntil([] { return ActiveName() == "World_1"; });
        Engine::Instance().Step();   // the map's first frame: its buttons paint themselves
        target.Draw();
        LevelConfirm* panel = LevelConfirm::Registered();
        if (!panel) {
            state.SkipWithError("the world map has no level panel");
            return;
        }
        state.ResumeTiming();

        const auto start = Clock::now();
        panel->levelToLoad = 1;
        panel->Play();
        // Building in the background until the level is ready.
        frames += StepUntil([&] { return panel->Operation() && panel->Operation()->progress >= 0.9f; });
        const auto ready = Clock::now();
        // The hold, then the activation frame, the level's first frame (its countdown) and its draw.
        Clock::time_point released{};
        Clock::time_point lastFrameStart = Clock::now();
        // The panel goes with the map when the level activates: only a Ref may look at it then.
        const Ref<LevelConfirm> panelRef(panel);
        frames += StepUntil([&] {
            LevelConfirm* live = panelRef.Get();
            if (released == Clock::time_point{} && live && live->Operation() && live->Operation()->allowSceneActivation)
                released = Clock::now();
            if (ActiveName() == "1") return true;
            // The loading screen keeps drawing, as in the window, while the level waits.
            if (released == Clock::time_point{}) {
                state.PauseTiming();
                target.Draw();
                state.ResumeTiming();
            }
            lastFrameStart = Clock::now();
            return false;
        });
        const auto activated = Clock::now();
        Engine::Instance().Step();
        ++frames;
        const auto drawStart = Clock::now();
        target.Draw();
        const auto end = Clock::now();
        activation += Ms(activated - lastFrameStart);
        firstFrame += Ms(drawStart - activated);
        draw += Ms(end - drawStart);
        GameCtrl* level = GameCtrl::instance.Get();
        if (!level || level->currentState != GameState::Loading) {
            state.SkipWithError("level 1 did not start its countdown");
            return;
        }
        total += Ms(end - start);
        building += Ms(ready - start);
        // The hold usually ends in the very frame that activates the level (the map and its
        // panel are gone by the time the frame returns): that frame's start ends the hold then.
        afterHold += Ms(end - (released == Clock::time_point{} ? lastFrameStart : released));
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["map_to_countdown_ms"] = total / n;
    state.counters["background_build_ms"] = building / n;
    state.counters["load_after_hold_ms"] = afterHold / n;
    state.counters["activation_frame_ms"] = activation / n;
    state.counters["first_level_frame_ms"] = firstFrame / n;
    state.counters["first_draw_ms"] = draw / n;
    state.counters["frames"] = frames / n;
    Engine::Instance().Reset();
}
BENCHMARK(BM_WorldMapToLevelCountdown)->Unit(benchmark::kMillisecond)->Iterations(8);

} // namespace
} // namespace fq

BENCHMARK_MAIN();
