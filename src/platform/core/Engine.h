// The engine: loaded scenes, the frame loop with its per-hook lists, routines, delayed calls and
// end-of-frame removals. One instance, reached through Engine::Instance().
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"

namespace fq {

/// The physics world plugs in here (see platform/physics); the engine runs it once per step.
class PhysicsSystem {
public:
    virtual ~PhysicsSystem() = default;
    /// Transform→body sync, one world step of `seconds`, contact dispatch, body→transform sync.
    virtual void Simulate(float seconds) = 0;
    /// Called when an object is about to be freed, after its hooks ran.
    virtual void ForgetObject(GameObject&) {}
};

class Engine {
public:
    static Engine& Instance();

    /// Destroys every scene (persistent one included) and resets the clock: a fresh engine.
    void Reset();

    // ---- scenes ----------------------------------------------------------------------------
    /// A new, empty scene added to the loaded scenes (additive). The first one becomes active.
    Scene& CreateScene(const std::string& name, int buildIndex = -1);
    Scene* ActiveScene() const { return m_activeScene; }
    void SetActiveScene(Scene& scene);
    Scene& PersistentScene();
    /// Loaded scenes in load order; the persistent scene is first once it exists.
    std::vector<Scene*> LoadedScenes() const;
    Scene* FindScene(std::string_view name) const;
    /// Unloads a scene: disables and destroys its objects, then removes it.
    void UnloadScene(Scene& scene);

    // ---- objects ---------------------------------------------------------------------------
    /// A new active object in `scene` (the active scene when null) under `parent`; its hooks run
    /// as components are added.
    GameObject* CreateObject(const std::string& name, Scene* scene = nullptr, GameObject* parent = nullptr);
    /// An object whose hooks wait until Place() is called on its root (used by loaders).
    GameObject* CreateUnplacedObject(const std::string& name, Scene* scene, GameObject* parent);
    /// Runs the creation hooks of an unplaced tree, parents before children.
    void Place(GameObject& root);
    /// Removes the object (and its children) at the end of this frame, or after `delaySeconds`.
    void Destroy(GameObject* object, float delaySeconds = 0);
    void Destroy(Component* component, float delaySeconds = 0);
    /// Keeps the object's tree (from its root) across scene loads.
    void DontDestroyOnLoad(GameObject* object);
    /// Moves a root object to another scene.
    void MoveToScene(GameObject& root, Scene& scene);

    GameObject* FindObjectById(ObjectId id) const;
    /// The first active object named `name` (or path "A/B"), searching every loaded scene.
    GameObject* Find(std::string_view name, bool includeInactive = false) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        ForEachObject([&](GameObject& go) {
            if (!includeInactive && !go.activeInHierarchy()) return true;
            if (T* t = go.GetComponent<T>()) {
                found = t;
                return false;
            }
            return true;
        });
        return found;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        ForEachObject([&](GameObject& go) {
            if (includeInactive || go.activeInHierarchy())
                for (T* t : go.GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    Component* FindComponentByTypeName(std::string_view typeName, bool includeInactive = true) const;
    /// Visits every live object of every loaded scene until `visit` returns false.
    void ForEachObject(const std::function<bool(GameObject&)>& visit) const;
    /// Where ForEachObject meets `go`, as a key that orders objects as the walk does: its
    /// scene's place among the loaded scenes, then a number that grows with every object joining
    /// a scene (npos for an object in no loaded scene).
    std::pair<std::size_t, std::uint64_t> WalkPosition(const GameObject& go) const;
    /// Changes whenever objects already in the walk change places in it (a move to another scene);
    /// new objects join at the end of their scene and leave the others' order alone.
    std::uint64_t WalkOrderVersion() const { return m_walkOrderVersion; }
    std::size_t LiveObjectCount() const;

    // ---- the frame loop --------------------------------------------------------------------
    /// Runs one frame of the given length (in unscaled seconds; the frame step when <= 0).
    void Step(float unscaledSeconds = 0);
    void SetPhysics(std::unique_ptr<PhysicsSystem> physics);
    PhysicsSystem* Physics() const { return m_physics.get(); }
    /// Runs `system` once a frame right after the frame hooks (before routines and delayed calls):
    /// for engine parts that keep their own schedule rather than a frame hook on each of their
    /// components (animators wake when their picture changes). Kept across Reset.
    void AddFrameSystem(std::function<void()> system);
    /// Called at the end of every frame, after removals and scene changes (rendering, checksums).
    void AddEndOfFrameCallback(std::function<void()> callback);
    /// Runs `action` at the end of this frame (after removals), once.
    void AtEndOfFrame(std::function<void()> action);
    /// Asks the program to stop after this frame.
    void Quit() { m_quitRequested = true; }
    bool QuitRequested() const { return m_quitRequested; }

    // ---- used by components ----------------------------------------------------------------
    RoutineId StartRoutine(Component& owner, Routine routine);
    void StopRoutine(Component& owner, RoutineId id);
    void StopRoutines(const Component& owner);
    void StopRoutines(const GameObject& owner);
    std::size_t RunningRoutineCount() const;
    void Invoke(Component& target, std::string_view operation, float delaySeconds);
    void CancelInvoke(const Component& target, std::string_view operation);
    bool IsInvoking(const Component& target, std::string_view operation) const;
    void ComponentEnabledChanged(Component& c);
    void FrameHookActiveChanged(Component& c);

    // ---- dispatch helpers for subsystems (physics contact hooks) ----------------------------
    /// Calls `hook` on every enabled component of an active object whose type overrides one of
    /// the `hooks` (HookMask bits); safe if hooks destroy things.
    template <class Hook>
    void ForEachActiveComponent(GameObject& go, std::uint32_t hooks, Hook&& hook) {
        const Ref<GameObject> keep = go.ref();
        for (std::size_t i = 0; i < go.m_components.size(); ++i) {
            if (!keep || !go.m_activeInHierarchy || go.m_dead) return;
            Component& c = *go.m_components[i];
            if (c.m_enabled && c.m_created && (c.m_hooks & hooks)) hook(c);
        }
    }

private:
    Engine();
    friend class GameObject;
    friend class Component;
    struct RoutineEntry;
    struct InvokeEntry;
    struct DelayedDestroy;

    void AttachHooks(Component& c);
    void DetachHooks(Component& c);
    void ActivateComponent(Component& c);     // create (once), enable, schedule start
    void DeactivateComponent(Component& c);   // disable
    void OnObjectActivated(GameObject& go);
    void OnObjectDeactivated(GameObject& go);
    void RunStarts();
    void RunRoutines();
    void RunInvokes();
    void ProcessDestroys();
    void DestroyNow(GameObject& go);
    void FreeObject(GameObject& go);
    void CompactHookLists();
    bool ResumeRoutine(RoutineEntry& entry);
    void DispatchHookList(int list);
    template <class Call>
    static void RunHookList(std::vector<Component*>& list, Call call);

    std::vector<std::unique_ptr<Scene>> m_scenes;
    Scene* m_activeScene = nullptr;
    Scene* m_persistentScene = nullptr;
    std::vector<Component*> m_hookLists[3];
    bool m_hookListsDirty = false;
    std::vector<Ref<Component>> m_pendingStarts;
    std::vector<std::unique_ptr<RoutineEntry>> m_routines;
    std::vector<InvokeEntry> m_invokes;
    std::vector<DelayedDestroy> m_delayedDestroys;
    std::vector<Ref<GameObject>> m_destroyQueue;
    std::vector<Ref<Component>> m_componentDestroyQueue;
    std::vector<std::function<void()>> m_frameSystems;
    std::vector<std::function<void()>> m_endOfFrameCallbacks;
    std::vector<std::function<void()>> m_endOfFrameActions;
    std::unique_ptr<PhysicsSystem> m_physics;
    double m_physicsAccumulator = 0;
    RoutineId m_nextRoutineId = 1;
    std::uint64_t m_walkOrderVersion = 0;
    std::uint64_t m_nextWalkSequence = 1;
    bool m_quitRequested = false;
    bool m_inFrame = false;
};

} // namespace fq
