// Scene loading speed: a generated scene file of 1000 objects (a quarter of them template copies),
// loaded again and again; reports the load time per object as `us_per_object`.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/content/ContentLoaders.h"
#include "platform/core/Asset.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeRegistry.h"

namespace fq {
namespace {

// Number of game objects wanted, not of entries in the file, because one template copy brings two.
// The file ends up with 800 entries: the player, 599 plain objects and 200 copies, and 1 + 599 +
// 200 * 2 = 1000.
constexpr int k_Objects = 1000;

struct Loot {
    float chance = 0;
    std::string item;
    // The keys here must stay equal to those WriteContent puts into its "loot" entries.
    void Describe(Describer& d) {
        d.Field("chance", chance);
        d.Field("item", item);
    }
};

/// A component of a typical size: numbers, a vector, a reference and a list of records.
class BenchWalker : public Component {
public:
    float speed = 1;
    int health = 1;
    bool facingLeft = false;
    Vector2 bounds{0, 0};
    Ref<GameObject> target;
    std::vector<Loot> loot;
    void Describe(Describer& d) override {
        d.Field("speed", speed);
        d.Field("health", health);
        d.Field("facingLeft", facingLeft);
        d.Field("bounds", bounds);
        d.Field("target", target);
        d.Field("loot", loot);
    }
};
// The generated files name this component as "BenchWalker" in their "type" entries, so a rename
// has to reach WriteContent too.
FQ_REGISTER_COMPONENT(BenchWalker);

/// Writes content/scenes/Bench.json and content/templates/BenchCritter.json under `root`.
void WriteContent(const std::string& root) {
    namespace fs = std::filesystem;
    // The folders must exist first: an ofstream creates no folders and fails without throwing,
    // which would leave the benchmark with no scene to load.
    fs::create_directories(root + "/scenes");
    fs::create_directories(root + "/templates");
    // The temporary stream closes at the end of the statement, so the file is complete before any
    // load reads it. The walker's target is the template's own child "Head", while plain objects
    // point at "Player".
    std::ofstream(root + "/templates/BenchCritter.json") << R"({"name": "Critter", "tag": "Enemy", "components": [
        {"type": "BenchWalker", "fields": {"speed": 1.5, "health": 1, "target": "Head",
                                           "loot": [{"chance": 0.6, "item": "coin"}]}}],
        "children": [{"name": "Head", "position": [0, 0.5]}]})";
    Json objects = Json::array();
    objects.push_back({{"name", "Player"}, {"tag", "Player"}});
    // Copies count as two objects (root and head).
    int made = 1;
    for (int i = 0; made < k_Objects; ++i) {
        Json o = {{"name", "Thing" + std::to_string(i)}, {"position", {i % 100, i / 100}}};
        // Every fourth entry becomes a copy, unless its two objects would overshoot the total;
        // with 999 made, a plain object fills the last place.
        if (i % 4 == 0 && made + 2 <= k_Objects) {
            o["template"] = "BenchCritter";
            // A copy states only its speed, which cycles through 2, 3 and 4: i = 8 gives 2.0 + 2 =
            // 4.0.
            o["components"] = Json::array({{{"type", "BenchWalker"}, {"fields", {{"speed", 2.0 + i % 3}}}}});
            made += 2;
        } else {
            o["components"] = Json::array(
                {{{"type", "BenchWalker"},
                  {"fields", {{"speed", i * 0.1}, {"bounds", {i, i + 4}}, {"target", "Player"},
                              {"loot", Json::array({{{"chance", 0.5}, {"item", "bone"}}})}}}}});
            made += 1;
        }
        objects.push_back(std::move(o));
    }
    std::ofstream(root + "/scenes/Bench.json") << Json{{"objects", objects}}.dump(1);
}

// The framework may call this function more than once with different iteration counts, so each
// call writes its own content and removes it at the end. Everything before the loop is set up once
// per call and stays out of the timing.
void BM_LoadScene(benchmark::State& state) {
    const std::string root = (std::filesystem::temp_directory_path() / "fq-bench-scene-load").string();
    WriteContent(root);
    AssetDatabase::SetContentRoot(root);
    AssetDatabase::Instance().Clear();
    InstallContentLoaders();
    Log::SetEchoLevel(LogLevel::Error);
    Engine::Instance().Reset();
    double seconds = 0;
    std::size_t objects = 0;
    for (auto _ : state) {
        // Unloading the previous copy is not part of a load.
        state.PauseTiming();
        Engine::Instance().Reset();
        state.ResumeTiming();
        // A second clock beside the framework's own, needed because the per-object figure is
        // computed here; it spans LoadSceneNow alone.
        const auto start = std::chrono::steady_clock::now();
        Scene* scene = SceneManager::LoadSceneNow("Bench", LoadSceneMode::Single);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // A null scene adds no objects, though its time is still summed.
        objects += scene ? scene->ObjectCount() : 0;
        benchmark::DoNotOptimize(scene);
    }
    state.counters["objects"] = static_cast<double>(objects) / static_cast<double>(state.iterations());
    // For example, 0.02 s over 10000 objects gives 2 us each. With no objects at all it reports 0
    // instead of dividing by zero.
    state.counters["us_per_object"] = objects ? seconds * 1e6 / static_cast<double>(objects) : 0.0;
    Engine::Instance().Reset();
    std::filesystem::remove_all(root);
}
// The unit affects only the printed iteration time; the counter above stays in microseconds.
BENCHMARK(BM_LoadScene)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace fq

BENCHMARK_MAIN();
