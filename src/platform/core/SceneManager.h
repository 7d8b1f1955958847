// Scene loading: a build list (index → name), single or additive loads, at once or in the
// background with progress and held-back activation.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fq {

class Scene;
class GameObject;

enum class LoadSceneMode { Single, Additive };

/// A background load. progress goes 0..0.9 while loading and stops at 0.9 until activation is
/// allowed; isDone turns true after the scene is activated (progress 1).
class AsyncOperation {
public:
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
    std::string sceneName;
    LoadSceneMode mode = LoadSceneMode::Single;
    /// Runs when the operation is done.
    std::function<void()> completed;
    /// Loader state (the scene being built), owned by the scene manager.
    std::shared_ptr<void> work;
};

/// Builds a scene's objects (unplaced) step by step; returns the progress 0..1 after each call.
class SceneBuilder {
public:
    virtual ~SceneBuilder() = default;
    /// Does up to `budgetObjects` objects of work; returns true when everything is built.
    virtual bool Build(Scene& into, int budgetObjects) = 0;
    virtual float Progress() const = 0;
    /// Roots that were built, to be placed (their creation hooks run) at activation.
    virtual std::vector<GameObject*> BuiltRoots() const = 0;
    /// Called once the roots are placed (load-time checks such as designer-bound responses).
    virtual void AfterPlace() {}
};

class SceneManager {
public:
    /// Scene sources: given a scene name, a builder for it, or nullptr when this source has none.
    using SourceFactory = std::function<std::unique_ptr<SceneBuilder>(const std::string& name)>;

    static void SetBuildList(std::vector<std::string> names);
    static const std::vector<std::string>& BuildList();
    /// -1 when the name is not in the build list.
    static int BuildIndexOf(std::string_view name);
    static std::string NameOfBuildIndex(int index);
    /// Whether a scene of that name can be loaded (in the build list and a source has it).
    static bool Exists(std::string_view name);

    /// Scene sources are asked in the order they were added.
    static void AddSource(SourceFactory factory);
    /// Adds a source under `key`, replacing the one of that key (so installing twice is harmless).
    static void AddSource(const std::string& key, SourceFactory factory);
    static bool HasSource(const std::string& key);
    static void ClearSources();

    /// Loads at the end of this frame (a single load unloads every other non-kept scene).
    static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    /// Loads at once, now (tests, the boot of the program); nullptr (one log line) when no source
    /// has the scene. Not from a hook of an object in a scene that a single load unloads.
    static Scene* LoadSceneNow(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    /// Loads in the background, time-sliced over frames.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    /// Unloads the loaded scene of that name at the end of this frame.
    static void UnloadScene(const std::string& name);

    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);

    /// Called after a scene was loaded and placed (name, mode).
    static void AddSceneLoadedListener(std::function<void(Scene&, LoadSceneMode)> listener);
    /// Called before a scene is unloaded.
    static void AddSceneUnloadingListener(std::function<void(Scene&)> listener);

    /// Objects built per frame by background loads.
    static inline int backgroundBudgetObjects = 40;

    /// Drops pending loads and listeners (a fresh engine); the build list and sources stay.
    static void Reset();
};

} // namespace fq
