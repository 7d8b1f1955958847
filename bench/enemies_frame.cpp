// One frame of a level-sized scene full of this game's ranged, flying and swimming enemies, headless
// (logic and physics, no drawing): 20 archers firing at a target in their zones, 20 bees chasing a
// target that paces inside each zone, and 10 pools with fish spawners, on a 400-tile floor.
// Reports ms_per_frame, box2d_ms_per_frame (the raw Box2D steps inside those same frames) and
// ratio = (frame - box2d) / box2d: what these enemies' own work and the engine around Box2D cost
// on top of the physics of the same world, target 1. Counters also show what was on the move.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "data/DataCtrl.h"
#include "enemies/Arrow.h"
#include "enemies/BeeActivator.h"
#include "enemies/BomberBeeAI.h"
#include "enemies/FishAI.h"
#include "level/GameCtrl.h"
#include "platform/content/ContentLoaders.h"
#include "platform/content/Instantiate.h"
#include "platform/content/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics2D.h"
#include "platform/storage/AppPaths.h"

namespace fq {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int k_Archers = 20;
constexpr int k_Bees = 20;
constexpr int k_Pools = 10;
constexpr float k_Floor = 420;

/// Adds up the raw Box2D step times of a frame: each physics step reads the time of the step
/// before it, and the frame's last step is read after the frame.
class EnemiesStepTimer : public Component {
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
FQ_REGISTER_COMPONENT(EnemiesStepTimer);

/// Stands in for the dog's controller: a hit makes the level Hurt for a moment, then it runs on;
/// and the targets never run out of hearts, so the level never stops for a death.
class LevelKeepsRunning : public Component {
public:
    void OnLateFrame() override {
        if (!GameCtrl::instance) return;
        GameCtrl::instance->invincible = true;
        if (GameCtrl::instance->currentState == GameState::Hurt) GameCtrl::instance->currentState = GameState::Move;
    }
};
FQ_REGISTER_COMPONENT(LevelKeepsRunning);

/// A target tagged "Player" on a dynamic body, as the dog's: it paces between two points on the
/// floor, or stands.
class PacingTarget : public Component {
public:
    float from = 0, to = 0, speed = 3;
    void OnPhysicsStep() override {
        const Vector3 p = transform().position();
        if (p.x > to) m_right = false;
        if (p.x < from) m_right = true;
        // A bee that flies into it shoves it, as it would the dog; the dog would walk back.
        if (p.x > to + 1 || p.x < from - 1 || p.y > 3) transform().SetPosition({(from + to) / 2, 0.02f, 0});
        if (auto* body = GetComponent<Rigidbody2D>()) body->SetVelocity({m_right ? speed : -speed, body->velocity().y});
    }

private:
    bool m_right = true;
};
FQ_REGISTER_COMPONENT(PacingTarget);

GameObject* Solid(Vector2 centre, Vector2 size) {
    GameObject* go = Engine::Instance().CreateUnplacedObject("Ground", nullptr, nullptr);
    go->tag = "Ground";
    go->layer = Layers::NameToLayer("Ground");
    go->transform().SetPosition({centre.x, centre.y, 0});
    go->AddComponent<BoxCollider2D>()->size = size;
    Engine::Instance().Place(*go);
    return go;
}

GameObject* Target(Vector2 at, float pace) {
    GameObject* go = Engine::Instance().CreateUnplacedObject("Target", nullptr, nullptr);
    go->tag = "Player";
    go->layer = Layers::NameToLayer("Player");
    go->transform().SetPosition({at.x, at.y, 0});
    go->AddComponent<Rigidbody2D>()->mass = 10;   // bees bump it, arrows hardly
    auto* box = go->AddComponent<BoxCollider2D>();
    box->size = {0.8f, 0.88f};
    box->offset = {0, 0.44f};
    auto* pacing = go->AddComponent<PacingTarget>();
    pacing->from = at.x - pace;
    pacing->to = at.x + pace;
    if (pace <= 0) pacing->speed = 0;
    Engine::Instance().Place(*go);
    return go;
}

/// The scene: the floor with its pools, the level's controller, dispatchers and camera, and the
/// enemies with their targets. An empty text when it was built, else what is missing.
std::string BuildScene() {
    Engine& e = Engine::Instance();
    for (const char* name : {"DataCtrl", "GameCtrl", "GFXCtrl", "AudioCtrl", "MainCamera"})
        if (!Template::Find(name)) return std::string("no template ") + name;
    for (const char* name : {"DataCtrl", "GameCtrl", "GFXCtrl", "AudioCtrl"}) Instantiate(*Template::Find(name), {0, 0, 0});
    Instantiate(*Template::Find("MainCamera"), {20, 5, -10});
    e.CreateObject("LevelKeepsRunning")->AddComponent<LevelKeepsRunning>();

    // The floor's top at y 0, cut by 10 pools 4 tiles wide and 2 deep, every 40 tiles from x 30.
    float x = 0;
    for (int i = 0; i < k_Pools; ++i) {
        const float pool = 30 + 40.0f * static_cast<float>(i);
        Solid({(x + pool) / 2, -1}, {pool - x, 2});
        Solid({pool + 2, -2.5f}, {4, 1});
        GameObject* water = Instantiate(*Template::Find("Water"), {pool + 2, -1, 0});
        water->GetComponent<BoxCollider2D>()->size = {4, 2};
        GameObject* spawner = Instantiate(*Template::Find("FishSpawner"), {pool + 2, -1.7f, 0});
        if (!spawner) return "no FishSpawner";
        x = pool + 4;
    }
    Solid({(x + k_Floor) / 2, -1}, {k_Floor - x, 2});

    // Archers every 20 tiles from x 10, each facing a target 4 tiles to its left.
    for (int i = 0; i < k_Archers; ++i) {
        const float ax = 10 + 20.0f * static_cast<float>(i);
        if (!Instantiate(*Template::Find("Archer"), {ax, 0, 0})) return "no Archer";
        Target({ax - 4.5f, 0.02f}, 0);
    }
    // Bees every 20 tiles from x 20, 5 tiles up, each zone 8 wide (clear of the archers' targets);
    // a target paces 2.5 tiles either way under each.
    for (int i = 0; i < k_Bees; ++i) {
        const float bx = 20 + 20.0f * static_cast<float>(i);
        GameObject* bee = Instantiate(*Template::Find("Bee"), {bx, 5, 0});
        GameObject* zone = Instantiate(*Template::Find("BeeZone"), {bx, 3, 0});
        if (!bee || !zone) return "no Bee or BeeZone";
        zone->GetComponent<BoxCollider2D>()->size = {8, 8};
        zone->GetComponent<BeeActivator>()->bee = bee->ref();
        Target({bx, 0.02f}, 2.5f);
    }
    return {};
}

void BM_EnemiesFrame(benchmark::State& state) {
    const std::string data = (std::filesystem::temp_directory_path() / "fq-bench-enemies-frame").string();
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    AppPaths::SetDataFolder(data);
    Log::SetEchoLevel(LogLevel::Error);
    Log::SetEchoToStderr(false);   // the bare level's own checks: no player, cameras or HUD here
    Engine::Instance().Reset();
    InstallContentLoaders();
    Physics2D::Install();
    Engine::Instance().CreateScene("Bench", 1);
    Time::SetTargetFrameRate(30);
    if (const std::string problem = BuildScene(); !problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    auto* timer = Engine::Instance().CreateObject("EnemiesStepTimer")->AddComponent<EnemiesStepTimer>();
    // Past the countdown: the controller's routine sets Move; from then on the level runs.
    for (int i = 0; i < 150; ++i) Engine::Instance().Step();
    if (!GameCtrl::instance || GameCtrl::instance->currentState != GameState::Move) {
        state.SkipWithError("the level did not start");
        return;
    }
    Log::ClearCapture();

    double frameSeconds = 0, box2dSeconds = 0;
    double arrows = 0, chasing = 0, fish = 0;
    for (auto _ : state) {
        timer->BeginFrame();
        const auto start = Clock::now();
        Engine::Instance().Step();
        frameSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        box2dSeconds += timer->EndFrame();
        state.PauseTiming();
        arrows += static_cast<double>(Engine::Instance().FindObjectsOfType<Arrow>().size());
        for (BomberBeeAI* bee : Engine::Instance().FindObjectsOfType<BomberBeeAI>())
            if (!NearlyEqual(bee->playerPos, Vector3{0, 0, 0})) chasing += 1;
        fish += static_cast<double>(Engine::Instance().FindObjectsOfType<FishAI>().size());
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ms_per_frame"] = frameSeconds * 1e3 / n;
    state.counters["box2d_ms_per_frame"] = box2dSeconds * 1e3 / n;
    state.counters["ratio"] = box2dSeconds > 0 ? (frameSeconds - box2dSeconds) / box2dSeconds : 0.0;
    state.counters["target"] = 1.0;
    state.counters["arrows_in_flight"] = arrows / n;
    state.counters["bees_chasing"] = chasing / n;
    state.counters["fish_out"] = fish / n;
    Engine::Instance().Reset();
    Log::SetEchoToStderr(true);
    AppPaths::SetDataFolder("");
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_EnemiesFrame)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace fq

BENCHMARK_MAIN();
