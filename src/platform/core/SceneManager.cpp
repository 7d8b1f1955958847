// Scene loading: the build list, scene sources, single and additive loads at once, at the end of
// the frame or time-sliced in the background on the main thread.
#include "platform/core/SceneManager.h"

#include <algorithm>
#include <climits>

#include "platform/core/Asset.h"
#include "platform/core/BackgroundWriter.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace fq {

namespace {

/// The state behind an AsyncOperation (its `work`).
struct BackgroundLoad {
    std::unique_ptr<SceneBuilder> builder;
    Scene* scene = nullptr;
    bool built = false;
    std::uint64_t lastFrame = 0;
};

struct State {
    std::vector<std::string> buildList;
    std::vector<std::pair<std::string, SceneManager::SourceFactory>> sources;
    std::vector<std::function<void(Scene&, LoadSceneMode)>> loadedListeners;
    std::vector<std::function<void(Scene&)>> unloadingListeners;
    std::vector<std::shared_ptr<AsyncOperation>> background;
    bool pumpInstalled = false;
};

// Function-local, so sources can be added from other files' start-up code.
State& S() {
    static State state;
    return state;
}

BackgroundLoad* LoadOf(const AsyncOperation& op) { return static_cast<BackgroundLoad*>(op.work.get()); }

bool IsLoaded(const Scene* scene) {
    if (!scene) return false;
    const auto scenes = Engine::Instance().LoadedScenes();
    return std::find(scenes.begin(), scenes.end(), scene) != scenes.end();
}

bool IsBeingBuilt(const Scene* scene) {
    for (const auto& op : S().background)
        if (const BackgroundLoad* load = LoadOf(*op); load && load->scene == scene) return true;
    return false;
}

std::unique_ptr<SceneBuilder> MakeBuilder(const std::string& name) {
    // Copy: a factory may add sources.
    const auto sources = S().sources;
    for (const auto& [key, factory] : sources)
        if (factory)
            if (auto builder = factory(name)) return builder;
    return nullptr;
}

void UnloadNow(Scene& scene) {
    const auto listeners = S().unloadingListeners;
    for (const auto& l : listeners) l(scene);
    if (IsLoaded(&scene)) Engine::Instance().UnloadScene(scene);
}

/// Every non-persistent scene except `keep` and scenes still being built in the background.
void UnloadOthers(const Scene* keep) {
    for (Scene* scene : Engine::Instance().LoadedScenes())
        if (scene != keep && !scene->isPersistent() && !IsBeingBuilt(scene) && IsLoaded(scene)) UnloadNow(*scene);
}

void Activate(Scene& scene, SceneBuilder& builder, LoadSceneMode mode) {
    if (mode == LoadSceneMode::Single) UnloadOthers(&scene);
    // A scene change finishes the pending file writes (the ending scene's save among them) before
    // the new scene's objects start.
    BackgroundWriter::WaitForAll();
    for (GameObject* root : builder.BuiltRoots())
        if (!root->IsDestroyRequested()) Engine::Instance().Place(*root);
    builder.AfterPlace();
    if (mode == LoadSceneMode::Single && IsLoaded(&scene)) Engine::Instance().SetActiveScene(scene);
    const auto listeners = S().loadedListeners;
    for (const auto& l : listeners) l(scene, mode);
    // What only the ending scenes used (their sounds) is let go; what the new one holds stays.
    if (mode == LoadSceneMode::Single) AssetDatabase::Instance().ReleaseUnused();
}

void ReportMissing(const std::string& name) {
    Log::Error("Scene " + name + " cannot be loaded: there is no scene or level of that name");
}

/// Once per frame: the oldest background load builds its budget, or activates when it may.
void PumpBackgroundLoads() {
    State& s = S();
    if (s.background.empty()) return;
    std::shared_ptr<AsyncOperation> op = s.background.front();
    BackgroundLoad* load = LoadOf(*op);
    auto drop = [&] { s.background.erase(s.background.begin()); };
    if (!load) {
        drop();
        return;
    }
    if (load->scene && (!IsLoaded(load->scene) || Time::frameCount() < load->lastFrame)) {
        // Unloaded meanwhile, or the engine was reset under it.
        Log::Warning("The background load of " + op->sceneName + " stopped: its scene is gone");
        drop();
        return;
    }
    load->lastFrame = Time::frameCount();
    if (!load->scene) {
        load->scene = &Engine::Instance().CreateScene(op->sceneName, SceneManager::BuildIndexOf(op->sceneName));
    }
    if (!load->built) {
        load->built = load->builder->Build(*load->scene, std::max(1, SceneManager::backgroundBudgetObjects));
        op->progress = 0.9f * (load->built ? 1.0f : std::min(load->builder->Progress(), 1.0f));
    }
    if (!load->built || !op->allowSceneActivation) return;
    drop();
    Activate(*load->scene, *load->builder, op->mode);
    op->progress = 1;
    op->isDone = true;
    op->work.reset();
    if (op->completed) op->completed();
}

void EnsurePump() {
    State& s = S();
    if (s.pumpInstalled) return;
    s.pumpInstalled = true;
    // End-of-frame callbacks survive Engine::Reset, so this is installed once per program.
    Engine::Instance().AddEndOfFrameCallback(&PumpBackgroundLoads);
}

} // namespace

void SceneManager::SetBuildList(std::vector<std::string> names) { S().buildList = std::move(names); }

const std::vector<std::string>& SceneManager::BuildList() { return S().buildList; }

int SceneManager::BuildIndexOf(std::string_view name) {
    const auto& list = S().buildList;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == name) return static_cast<int>(i);
    return -1;
}

std::string SceneManager::NameOfBuildIndex(int index) {
    const auto& list = S().buildList;
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)] : std::string();
}

bool SceneManager::Exists(std::string_view name) {
    return BuildIndexOf(name) >= 0 && MakeBuilder(std::string(name)) != nullptr;
}

void SceneManager::AddSource(SourceFactory factory) { S().sources.emplace_back(std::string(), std::move(factory)); }

void SceneManager::AddSource(const std::string& key, SourceFactory factory) {
    auto& sources = S().sources;
    for (auto& [k, f] : sources)
        if (!key.empty() && k == key) {
            f = std::move(factory);
            return;
        }
    sources.emplace_back(key, std::move(factory));
}

bool SceneManager::HasSource(const std::string& key) {
    for (const auto& [k, f] : S().sources)
        if (k == key) return true;
    return false;
}

void SceneManager::ClearSources() { S().sources.clear(); }

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    Engine::Instance().AtEndOfFrame([name, mode] { LoadSceneNow(name, mode); });
}

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    const std::string name = NameOfBuildIndex(buildIndex);
    if (name.empty()) {
        Log::Error("Scene " + std::to_string(buildIndex) + " cannot be loaded: the build list has no such index");
        return;
    }
    LoadScene(name, mode);
}

Scene* SceneManager::LoadSceneNow(const std::string& name, LoadSceneMode mode) {
    std::unique_ptr<SceneBuilder> builder = MakeBuilder(name);
    if (!builder) {
        ReportMissing(name);
        return nullptr;
    }
    // Unload first, so a reload of the active scene never sees its old objects.
    if (mode == LoadSceneMode::Single) UnloadOthers(nullptr);
    Scene& scene = Engine::Instance().CreateScene(name, BuildIndexOf(name));
    // A builder finishes in one call with this budget; the bound only guards against a broken one.
    for (int guard = 0; guard < 1024 && !builder->Build(scene, INT_MAX / 2); ++guard) {
    }
    Activate(scene, *builder, mode);
    return IsLoaded(&scene) ? &scene : nullptr;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName = name;
    op->mode = mode;
    std::unique_ptr<SceneBuilder> builder = MakeBuilder(name);
    if (!builder) {
        // Done at once with nothing loaded, so a loading screen waiting on it cannot hang.
        ReportMissing(name);
        op->isDone = true;
        return op;
    }
    auto load = std::make_shared<BackgroundLoad>();
    load->builder = std::move(builder);
    op->work = load;
    S().background.push_back(op);
    EnsurePump();
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    const std::string name = NameOfBuildIndex(buildIndex);
    if (name.empty()) {
        Log::Error("Scene " + std::to_string(buildIndex) + " cannot be loaded: the build list has no such index");
        auto op = std::make_shared<AsyncOperation>();
        op->mode = mode;
        op->isDone = true;
        return op;
    }
    return LoadSceneAsync(name, mode);
}

void SceneManager::UnloadScene(const std::string& name) {
    Engine::Instance().AtEndOfFrame([name] {
        Scene* scene = Engine::Instance().FindScene(name);
        if (!scene) {
            Log::Warning("Scene " + name + " cannot be unloaded: it is not loaded");
            return;
        }
        UnloadNow(*scene);
    });
}

Scene* SceneManager::GetActiveScene() { return Engine::Instance().ActiveScene(); }

bool SceneManager::SetActiveScene(Scene* scene) {
    if (!scene || scene->isPersistent() || !IsLoaded(scene)) return false;
    Engine::Instance().SetActiveScene(*scene);
    return true;
}

void SceneManager::AddSceneLoadedListener(std::function<void(Scene&, LoadSceneMode)> listener) {
    S().loadedListeners.push_back(std::move(listener));
}

void SceneManager::AddSceneUnloadingListener(std::function<void(Scene&)> listener) {
    S().unloadingListeners.push_back(std::move(listener));
}

void SceneManager::Reset() {
    State& s = S();
    s.background.clear();
    s.loadedListeners.clear();
    s.unloadingListeners.clear();
}

} // namespace fq
