/*
 * Runs the object world of the game: scenes own their objects, objects own their components, and
 * Step advances it all by one frame. Within a frame, control passes from due main-loop notices and
 * pending starts through physics steps, frame hooks, routines and delayed calls to late hooks and
 * removals. Hooks may create, disable or destroy things while these lists are being walked, so the
 * code marks entries, empties slots or queues work, and tidies up at a later point. A component
 * moves through OnCreate, OnEnable and OnStart, and its flags keep a repeated or nested call from
 * running a hook twice.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/BackgroundWriter.h"
#include "platform/core/Log.h"
#include "platform/core/MainLoopQueue.h"
#include "platform/core/MoveWatch.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"

namespace fq {

std::unordered_map<ObjectId, GameObject*>& LiveObjectsById();

namespace {
// Slack in seconds for comparisons of summed times. A call due at 1.0 runs when the clock reads
// 0.9999995, where an exact test would hold it back for one more frame.
constexpr double k_TimeEpsilon = 1e-6;
constexpr int k_HookListCount = 3;
// The position in this table is also the index into m_hookLists and Component::m_hookSlot, so its
// order must match enum HookList below.
constexpr std::uint32_t k_HookBits[k_HookListCount] = {k_HookFrame, k_HookPhysicsStep, k_HookLateFrame};
enum HookList { k_ListFrame = 0, k_ListPhysics = 1, k_ListLate = 2 };
} // namespace

// Entries are held by unique_ptr, so a reference to one stays valid when a resumed routine starts
// another and m_routines grows. The Ref tells whether the owner still lives; the raw pointer
// serves for comparing identity.
struct Engine::RoutineEntry {
    RoutineId id = 0;
    Routine::Handle handle{};
    Ref<Component> owner;
    const Component* ownerRaw = nullptr;
    RoutineWait wait;
    // Measured on the clock that the wait kind selects: Time::time() for GameSeconds,
    // Time::unscaledTime() for RealSeconds.
    double until = 0;
    std::uint64_t untilFrame = 0;
    std::uint64_t lastResumedFrame = 0;
    bool finished = false;   // done or stopped; the handle is freed by the sweep
    // Set while the handle is being resumed. The sweep skips such an entry, because destroying a
    // coroutine that is not suspended is undefined behaviour.
    bool running = false;
};

// An entry that has fired is marked cancelled as well, so one flag covers both cases until
// RunInvokes erases it.
struct Engine::InvokeEntry {
    Ref<Component> target;
    const Component* targetRaw = nullptr;
    std::string operation;
    double due = 0;
    bool cancelled = false;
};

// One of the two Refs is set, depending on which Destroy overload made the entry. ProcessDestroys
// sets due to -1 once it has handled the entry, and erases by that sign.
struct Engine::DelayedDestroy {
    Ref<GameObject> object;
    Ref<Component> component;
    double due = 0;
};

Engine& Engine::Instance() {
    static Engine engine;
    return engine;
}

Engine::Engine() = default;

// Scenes go before the lists are cleared, because unloading runs OnDisable and OnDestroy, which
// can still queue work; clearing afterwards discards it. Physics, the frame systems and the
// end-of-frame callbacks stay registered across a reset.
void Engine::Reset() {
    // Quitting (and every fresh start of the engine) first finishes the pending file writes.
    BackgroundWriter::WaitForAll();
    // Unload newest first, so the persistent scene (which others may reference) goes last.
    while (!m_scenes.empty()) UnloadScene(*m_scenes.back());
    for (auto& r : m_routines)
        if (r->handle) r->handle.destroy();
    m_routines.clear();
    m_invokes.clear();
    m_delayedDestroys.clear();
    m_destroyQueue.clear();
    m_componentDestroyQueue.clear();
    m_pendingStarts.clear();
    m_endOfFrameActions.clear();
    for (auto& list : m_hookLists) list.clear();
    m_activeScene = nullptr;
    m_persistentScene = nullptr;
    m_physicsAccumulator = 0;
    m_quitRequested = false;
    MainLoopQueue::Clear();
    Time::Reset();
}

// ---- scenes ------------------------------------------------------------------------------

Scene& Engine::CreateScene(const std::string& name, int buildIndex) {
    m_scenes.push_back(std::make_unique<Scene>(name, buildIndex));
    Scene& scene = *m_scenes.back();
    if (!m_activeScene && !scene.isPersistent()) m_activeScene = &scene;
    return scene;
}

void Engine::SetActiveScene(Scene& scene) {
    if (scene.isPersistent()) {
        Log::Warning("The scene of kept objects cannot be the active scene");
        return;
    }
    m_activeScene = &scene;
}

Scene& Engine::PersistentScene() {
    if (!m_persistentScene) {
        // Placed at the front so that walks meet kept objects first and Reset, which unloads from
        // the back, reaches this scene last. The other scenes shift by one index but keep their
        // order among themselves.
        m_scenes.insert(m_scenes.begin(), std::make_unique<Scene>("DontDestroyOnLoad", Scene::k_PersistentIndex));
        m_persistentScene = m_scenes.front().get();
    }
    return *m_persistentScene;
}

std::vector<Scene*> Engine::LoadedScenes() const {
    std::vector<Scene*> out;
    for (const auto& s : m_scenes) out.push_back(s.get());
    return out;
}

Scene* Engine::FindScene(std::string_view name) const {
    for (const auto& s : m_scenes)
        if (s->name() == name && !s->isPersistent()) return s.get();
    return nullptr;
}

// Destroys at once instead of through the destroy queue, so the hooks have run and the memory is
// freed when this returns. The limit of 16 rounds ends the loop even if a hook creates a new
// object every time.
void Engine::UnloadScene(Scene& scene) {
    // Roots first; DestroyNow takes each subtree. Hooks may create objects in this scene, so loop.
    for (int guard = 0; guard < 16; ++guard) {
        std::vector<GameObject*> roots = scene.Roots();
        if (roots.empty()) break;
        for (GameObject* root : roots)
            if (!root->m_dead) DestroyNow(*root);
        auto& objs = scene.m_objects;
        objs.erase(std::remove_if(objs.begin(), objs.end(), [](const auto& o) { return o->m_dead; }), objs.end());
    }
    scene.m_loaded = false;
    if (m_physics)
        for (auto& o : scene.m_objects) m_physics->ForgetObject(*o);
    scene.m_objects.clear();
    if (&scene == m_persistentScene) m_persistentScene = nullptr;
    // Has to be read before the erase, which destroys the scene this reference names. If it was
    // the active one, the first remaining scene that is not persistent takes over; with none left,
    // the next such scene created becomes active.
    const bool wasActive = &scene == m_activeScene;
    m_scenes.erase(std::remove_if(m_scenes.begin(), m_scenes.end(), [&](const auto& s) { return s.get() == &scene; }),
                   m_scenes.end());
    if (wasActive) {
        m_activeScene = nullptr;
        for (const auto& s : m_scenes)
            if (!s->isPersistent()) {
                m_activeScene = s.get();
                break;
            }
    }
}

// ---- objects -----------------------------------------------------------------------------

GameObject* Engine::CreateUnplacedObject(const std::string& name, Scene* scene, GameObject* parent) {
    // A parent overrides the scene argument, so a child starts in the same scene as its parent.
    // With neither a parent, a scene nor an active scene, a new "Untitled" scene is made, which
    // CreateScene also makes active.
    if (parent) scene = parent->scene();
    if (!scene) scene = m_activeScene;
    if (!scene) scene = &CreateScene("Untitled");
    scene->m_objects.push_back(std::make_unique<GameObject>(name, scene));
    GameObject* go = scene->m_objects.back().get();
    // Numbers only grow and objects are appended, so within a scene the number follows the
    // position in m_objects. WalkPosition can therefore give an object's order without searching
    // the list.
    go->m_walkSequence = m_nextWalkSequence++;
    if (parent) {
        go->m_parent = parent;
        parent->m_children.push_back(go);
    }
    return go;
}

GameObject* Engine::CreateObject(const std::string& name, Scene* scene, GameObject* parent) {
    GameObject* go = CreateUnplacedObject(name, scene, parent);
    Place(*go);
    return go;
}

namespace {
void MarkPlaced(GameObject& go, std::vector<GameObject*>& stack) {
    stack.push_back(&go);
    for (GameObject* c : go.children()) MarkPlaced(*c, stack);
}
} // namespace

void Engine::Place(GameObject& root) {
    // The flag is set on the whole subtree before activation starts, so a hook that runs on the
    // first object finds its descendants placed already. ComponentEnabledChanged ignores objects
    // that are not placed. A root without a parent is treated as if its parent were active.
    std::vector<GameObject*> tree;
    MarkPlaced(root, tree);
    for (GameObject* go : tree) go->m_placed = true;
    root.UpdateActiveInHierarchy(root.m_parent ? root.m_parent->m_activeInHierarchy : true);
}

// Nothing is removed here: the object is queued for ProcessDestroys and stays usable for the rest
// of the current hook. The request flag keeps it from being queued twice. A delayed request leaves
// the flag alone, so an immediate one can still overtake it; the delay runs on scaled game time.
void Engine::Destroy(GameObject* object, float delaySeconds) {
    if (!object || object->m_dead) return;
    if (delaySeconds > 0) {
        m_delayedDestroys.push_back({object->ref(), {}, Time::time() + delaySeconds});
        return;
    }
    if (object->m_destroyRequested) return;
    object->m_destroyRequested = true;
    m_destroyQueue.push_back(object->ref());
}

void Engine::Destroy(Component* component, float delaySeconds) {
    if (!component) return;
    if (delaySeconds > 0) {
        m_delayedDestroys.push_back({{}, component->SelfRef(), Time::time() + delaySeconds});
        return;
    }
    // Duplicates are allowed in this queue. After the first removal the other Refs yield null, and
    // ProcessDestroys skips them.
    m_componentDestroyQueue.push_back(component->SelfRef());
}

// Moves the whole subtree, first cutting it from its parent so that no tree spans two scenes.
// Moving the unique_ptr leaves object addresses unchanged. The fresh sequence number is needed for
// order: if the target holds 5 and 9, an object keeping 7 would sort between them although it now
// sits at the end. The raised version makes EnabledComponents sort again.
void Engine::MoveToScene(GameObject& root, Scene& target) {
    Scene* from = root.m_scene;
    if (from == &target) return;
    ++m_walkOrderVersion;
    if (root.m_parent) root.SetParent(nullptr, true);
    std::vector<GameObject*> tree;
    MarkPlaced(root, tree);   // only collects; the flag is set below as it was
    for (GameObject* go : tree) {
        auto& objs = from->m_objects;
        auto it = std::find_if(objs.begin(), objs.end(), [&](const auto& o) { return o.get() == go; });
        if (it == objs.end()) continue;
        target.m_objects.push_back(std::move(*it));
        objs.erase(it);
        go->m_scene = &target;
        go->m_walkSequence = m_nextWalkSequence++;   // it joins the end of the other scene
    }
}

// Works on the topmost ancestor, so calling it on a child keeps the entire tree that contains it.
void Engine::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    GameObject* root = object;
    while (root->m_parent) root = root->m_parent;
    MoveToScene(*root, PersistentScene());
}

// A dead object can remain in the map until its memory is freed, hence the extra test of m_dead.
GameObject* Engine::FindObjectById(ObjectId id) const {
    auto& map = LiveObjectsById();
    auto it = map.find(id);
    return (it == map.end() || it->second->m_dead) ? nullptr : it->second;
}

// Loops by index because a visitor may create objects, which can reallocate the vector and would
// invalidate iterators. Objects appended to a scene during its walk are visited too. Returning
// false from the visitor ends the whole walk.
void Engine::ForEachObject(const std::function<bool(GameObject&)>& visit) const {
    for (std::size_t s = 0; s < m_scenes.size(); ++s) {
        Scene& scene = *m_scenes[s];
        for (std::size_t i = 0; i < scene.m_objects.size(); ++i) {
            GameObject& go = *scene.m_objects[i];
            if (go.m_dead) continue;
            if (!visit(go)) return;
        }
    }
}

// Pairs compare by scene first, then by sequence: {0, 40} comes before {1, 3}. An object whose
// scene is not in the list gets the largest index and sorts last.
std::pair<std::size_t, std::uint64_t> Engine::WalkPosition(const GameObject& go) const {
    for (std::size_t s = 0; s < m_scenes.size(); ++s)
        if (m_scenes[s].get() == go.m_scene) return {s, go.m_walkSequence};
    return {static_cast<std::size_t>(-1), go.m_walkSequence};
}

std::size_t Engine::LiveObjectCount() const {
    std::size_t n = 0;
    ForEachObject([&](GameObject&) {
        ++n;
        return true;
    });
    return n;
}

// The part before the first slash may match any object, not just a root; the rest goes to
// FindChild. For "Menu/Panel/Title" the walk looks for "Menu" and asks it for "Panel/Title". If
// that fails, the walk goes on to the next object called "Menu".
GameObject* Engine::Find(std::string_view name, bool includeInactive) const {
    GameObject* found = nullptr;
    const auto slash = name.find('/');
    const std::string_view first = name.substr(0, slash);
    ForEachObject([&](GameObject& go) {
        if (!includeInactive && !go.activeInHierarchy()) return true;
        if (go.name != first) return true;
        if (slash == std::string_view::npos) {
            found = &go;
            return false;
        }
        GameObject* child = go.FindChild(name.substr(slash + 1));
        if (child && (includeInactive || child->activeInHierarchy())) {
            found = child;
            return false;
        }
        return true;
    });
    return found;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    ForEachObject([&](GameObject& go) {
        if (go.activeInHierarchy() && go.tag == tag) {
            found = &go;
            return false;
        }
        return true;
    });
    return found;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    ForEachObject([&](GameObject& go) {
        if (go.activeInHierarchy() && go.tag == tag) out.push_back(&go);
        return true;
    });
    return out;
}

Component* Engine::FindComponentByTypeName(std::string_view typeName, bool includeInactive) const {
    Component* found = nullptr;
    ForEachObject([&](GameObject& go) {
        if (!includeInactive && !go.activeInHierarchy()) return true;
        if (Component* c = go.GetComponentByTypeName(typeName)) {
            found = c;
            return false;
        }
        return true;
    });
    return found;
}

// ---- component activation ----------------------------------------------------------------

void Engine::AttachHooks(Component& c) {
    // A slot of 0 or more means the component is already in that list, so repeated calls add
    // nothing. The slot stores the list index, which lets DetachHooks work without a search.
    for (int l = 0; l < k_HookListCount; ++l) {
        if (!(c.m_hooks & k_HookBits[l]) || c.m_hookSlot[l] >= 0) continue;
        if (l == k_ListFrame && c.m_frameHookOff) continue;
        c.m_hookSlot[l] = static_cast<int>(m_hookLists[l].size());
        m_hookLists[l].push_back(&c);
    }
}

// Empties the slot instead of erasing it. RunHookList may be walking this list, and an erase would
// shift later entries and make their stored slots wrong.
void Engine::DetachHooks(Component& c) {
    for (int l = 0; l < k_HookListCount; ++l) {
        if (c.m_hookSlot[l] < 0) continue;
        m_hookLists[l][static_cast<std::size_t>(c.m_hookSlot[l])] = nullptr;
        c.m_hookSlot[l] = -1;
        m_hookListsDirty = true;
    }
}

// Switching the frame hook on attaches it only if the component is enabled; otherwise
// ActivateComponent attaches it later. Switching it off leaves the physics and late hooks in
// place.
void Engine::FrameHookActiveChanged(Component& c) {
    if (!c.m_frameHookOff) {
        if (c.m_enabledCalled) AttachHooks(c);
        return;
    }
    if (const int slot = c.m_hookSlot[k_ListFrame]; slot >= 0) {
        m_hookLists[k_ListFrame][static_cast<std::size_t>(slot)] = nullptr;
        c.m_hookSlot[k_ListFrame] = -1;
        m_hookListsDirty = true;
    }
}

// Closes the gaps and rewrites the stored slots: in [A, null, B], B moves from slot 2 to slot 1.
// It must not run during a walk of a list, since entries moving down past the walk's index would
// be missed.
void Engine::CompactHookLists() {
    if (!m_hookListsDirty) return;
    m_hookListsDirty = false;
    for (int l = 0; l < k_HookListCount; ++l) {
        auto& list = m_hookLists[l];
        std::size_t w = 0;
        for (std::size_t r = 0; r < list.size(); ++r) {
            if (!list[r]) continue;
            list[r]->m_hookSlot[l] = static_cast<int>(w);
            list[w++] = list[r];
        }
        list.resize(w);
    }
}

// OnCreate runs even for a disabled component, since m_enabled is checked afterwards. Each flag is
// set before its hook is called, so a hook that toggles the component or its object cannot cause a
// second call.
void Engine::ActivateComponent(Component& c) {
    GameObject& go = *c.m_gameObject;
    if (!c.m_created) {
        c.m_created = true;
        c.OnCreate();
        // OnCreate may have destroyed the component or deactivated its object, in which case
        // OnEnable must not follow.
        if (!c.IsAlive() || !go.m_activeInHierarchy || go.m_dead) return;
    }
    if (!c.m_enabled || c.m_enabledCalled) return;
    c.m_enabledCalled = true;
    AttachHooks(c);
    c.OnEnable();
    // The start is only queued, and RunStarts calls OnStart later. The pending flag keeps a
    // component that is switched off and on in between from being queued twice.
    if (!c.m_started && !c.m_pendingStart) {
        c.m_pendingStart = true;
        m_pendingStarts.push_back(c.SelfRef());
    }
}

// Returns unless OnEnable was called before, which keeps the two hooks in pairs. Routines are not
// stopped here: disabling a component leaves them running, while deactivating its object stops
// them.
void Engine::DeactivateComponent(Component& c) {
    if (!c.m_enabledCalled) return;
    c.m_enabledCalled = false;
    DetachHooks(c);
    c.OnDisable();
}

// Does nothing on an object that is unplaced, inactive or dead. The new m_enabled value takes
// effect when OnObjectActivated reaches the component.
void Engine::ComponentEnabledChanged(Component& c) {
    GameObject& go = *c.m_gameObject;
    if (!go.m_placed || !go.m_activeInHierarchy || go.m_dead) return;
    if (c.m_enabled) ActivateComponent(c);
    else DeactivateComponent(c);
}

// Reads the size again on each pass because hooks may add components, and stops as soon as a hook
// deactivates the object.
void Engine::OnObjectActivated(GameObject& go) {
    for (std::size_t i = 0; i < go.m_components.size(); ++i) {
        if (!go.m_activeInHierarchy) return;
        ActivateComponent(*go.m_components[i]);
    }
}

void Engine::OnObjectDeactivated(GameObject& go) {
    for (std::size_t i = 0; i < go.m_components.size(); ++i) DeactivateComponent(*go.m_components[i]);
    StopRoutines(go);
}

// ---- routines ----------------------------------------------------------------------------

RoutineId Engine::StartRoutine(Component& owner, Routine routine) {
    // Takes over the coroutine handle, so each early exit has to destroy it or find it null. The
    // routine runs at once up to its first wait, within this call. A result of 0 means that
    // nothing was started; a routine that finishes immediately still returns its id.
    Routine::Handle h = routine.Release();
    if (!h) return 0;
    if (!owner.m_gameObject || !owner.m_gameObject->m_activeInHierarchy) {
        Log::Warning("A routine cannot start on the inactive object " +
                     (owner.m_gameObject ? owner.m_gameObject->name : std::string("?")));
        h.destroy();
        return 0;
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = m_nextRoutineId++;
    entry->handle = h;
    entry->owner = owner.SelfRef();
    entry->ownerRaw = &owner;
    RoutineEntry* raw = entry.get();
    m_routines.push_back(std::move(entry));
    ResumeRoutine(*raw);
    return raw->id;
}

// Runs the routine to its next wait and turns that wait into a deadline. Seconds count from the
// moment of this resume, so a wait of 0.25 reached at time 1.0 ends at 1.25. A next-frame wait
// reached in frame 10 is ready in frame 11.
bool Engine::ResumeRoutine(RoutineEntry& e) {
    e.running = true;
    e.lastResumedFrame = Time::frameCount();
    e.handle.resume();
    e.running = false;
    if (e.handle.done()) {
        e.finished = true;
        return false;
    }
    e.wait = std::move(e.handle.promise().wait);
    e.handle.promise().wait = {};
    switch (e.wait.kind) {
    case RoutineWait::Kind::GameSeconds: e.until = Time::time() + e.wait.seconds; break;
    case RoutineWait::Kind::RealSeconds: e.until = Time::unscaledTime() + e.wait.seconds; break;
    case RoutineWait::Kind::NextFrame:
    case RoutineWait::Kind::None: e.untilFrame = Time::frameCount() + 1; break;
    case RoutineWait::Kind::Until: break;
    }
    return true;
}

// Routines started during the loop lie beyond the saved count and are not visited in this pass.
void Engine::RunRoutines() {
    const std::size_t count = m_routines.size();
    for (std::size_t i = 0; i < count && i < m_routines.size(); ++i) {
        RoutineEntry& e = *m_routines[i];
        if (e.finished) continue;
        if (!e.owner) {
            e.finished = true;
            continue;
        }
        // A routine started earlier in this frame has already run once, so it is not resumed again
        // before the next frame.
        if (e.lastResumedFrame == Time::frameCount()) continue;
        bool ready = false;
        switch (e.wait.kind) {
        case RoutineWait::Kind::GameSeconds: ready = Time::time() + k_TimeEpsilon >= e.until; break;
        case RoutineWait::Kind::RealSeconds: ready = Time::unscaledTime() + k_TimeEpsilon >= e.until; break;
        case RoutineWait::Kind::NextFrame:
        case RoutineWait::Kind::None: ready = Time::frameCount() >= e.untilFrame; break;
        case RoutineWait::Kind::Until: ready = !e.wait.condition || e.wait.condition(); break;
        }
        if (ready) ResumeRoutine(e);
    }
    // Sweep: free finished frames that are not running.
    auto& rs = m_routines;
    // Freeing is left to this point because a stop request can come from inside the routine
    // itself, whose frame is then still in use.
    for (auto& r : rs)
        if (r->finished && !r->running && r->handle) {
            r->handle.destroy();
            r->handle = {};
        }
    rs.erase(std::remove_if(rs.begin(), rs.end(), [](const auto& r) { return r->finished && !r->running; }),
             rs.end());
}

// Only marks the entry. A routine that stops itself runs on to its next wait and is not resumed
// after that. An id with a different owner has no effect.
void Engine::StopRoutine(Component& owner, RoutineId id) {
    for (auto& r : m_routines)
        if (r->id == id && r->ownerRaw == &owner) r->finished = true;
}

void Engine::StopRoutines(const Component& owner) {
    for (auto& r : m_routines)
        if (r->ownerRaw == &owner) r->finished = true;
}

// Compares through the owner Ref, so it has to be called before the components are marked dead, as
// DestroyNow does.
void Engine::StopRoutines(const GameObject& owner) {
    for (auto& r : m_routines)
        if (r->owner && &r->owner->gameObject() == &owner) r->finished = true;
}

std::size_t Engine::RunningRoutineCount() const {
    std::size_t n = 0;
    for (const auto& r : m_routines)
        if (!r->finished && r->owner) ++n;
    return n;
}

// ---- delayed calls -----------------------------------------------------------------------

void Engine::Invoke(Component& target, std::string_view operation, float delaySeconds) {
    // A negative delay counts as zero, and even then the call waits for RunInvokes. Asked for in a
    // frame hook, it runs in the same frame; asked for in a late hook, in the next one.
    m_invokes.push_back({target.SelfRef(), &target, std::string(operation),
                         Time::time() + std::max(0.0f, delaySeconds), false});
}

// An empty operation name matches every pending call of the target. Entries are marked rather than
// erased, since RunInvokes may be walking the list.
void Engine::CancelInvoke(const Component& target, std::string_view operation) {
    for (auto& inv : m_invokes)
        if (inv.targetRaw == &target && (operation.empty() || inv.operation == operation)) inv.cancelled = true;
}

bool Engine::IsInvoking(const Component& target, std::string_view operation) const {
    for (const auto& inv : m_invokes)
        if (!inv.cancelled && inv.target && inv.targetRaw == &target &&
            (operation.empty() || inv.operation == operation))
            return true;
    return false;
}

void Engine::RunInvokes() {
    const std::size_t count = m_invokes.size();
    for (std::size_t i = 0; i < count && i < m_invokes.size(); ++i) {
        if (m_invokes[i].cancelled) continue;
        if (!m_invokes[i].target) {
            m_invokes[i].cancelled = true;   // the target is gone: dropped silently
            continue;
        }
        if (Time::time() + k_TimeEpsilon < m_invokes[i].due) continue;
        // Marked before the call, so the operation can schedule itself again without the new entry
        // being confused with this one. The target and name are copied out because such a call may
        // reallocate m_invokes.
        m_invokes[i].cancelled = true;
        Component* target = m_invokes[i].target.Get();
        const std::string op = m_invokes[i].operation;
        target->CallOperation(op);
    }
    m_invokes.erase(std::remove_if(m_invokes.begin(), m_invokes.end(), [](const auto& e) { return e.cancelled; }),
                    m_invokes.end());
}

// ---- removal -----------------------------------------------------------------------------

namespace {
void CollectTree(GameObject& go, std::vector<GameObject*>& out) {
    out.push_back(&go);
    for (GameObject* c : go.children()) CollectTree(*c, out);
}
} // namespace

// Removes a subtree in a fixed order: disable, mark dead, run OnDestroy, unlink from the parent,
// then clear the Refs. The memory stays until ProcessDestroys or UnloadScene erases the dead
// objects, so pointers in use further up the call stack remain valid until then.
void Engine::DestroyNow(GameObject& root) {
    if (root.m_dead) return;
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    // Disable first (the whole subtree leaves the hierarchy), then the destroy hooks.
    if (root.m_activeInHierarchy) {
        root.m_activeSelf = false;
        root.UpdateActiveInHierarchy(false);
    }
    // The whole tree is marked before the first OnDestroy, so walks and id lookups made by those
    // hooks no longer find any part of it.
    for (GameObject* go : tree) go->m_dead = true;
    for (GameObject* go : tree) {
        StopRoutines(*go);
        for (std::size_t i = 0; i < go->m_components.size(); ++i) {
            Component& c = *go->m_components[i];
            DetachHooks(c);
            CancelInvoke(c, {});
            // OnDestroy is the counterpart of OnCreate: a component on an object that was never
            // active gets neither.
            if (c.m_created) {
                c.m_created = false;
                c.OnDestroy();
            }
        }
        if (m_physics) m_physics->ForgetObject(*go);
    }
    if (root.m_parent) {
        auto& siblings = root.m_parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &root), siblings.end());
        MoveWatch::Reparented(root, root.m_parent, nullptr);
        root.m_parent = nullptr;
    }
    // Refs test false from here on, though the memory is freed by the sweep.
    for (GameObject* go : tree) {
        go->MarkDead();
        for (auto& c : go->m_components) c->MarkDeadForOwner();
    }
}

void Engine::ProcessDestroys() {
    // Delayed removals that are due join the queue.
    for (auto& d : m_delayedDestroys) {
        // An entry that is due only moves to the ordinary queue here, and the passes below remove
        // it within the same call.
        if (Time::time() + k_TimeEpsilon < d.due) continue;
        if (d.object) Destroy(d.object.Get());
        if (d.component) m_componentDestroyQueue.push_back(d.component);
        d.due = -1;
        d.object.Reset();
        d.component.Reset();
    }
    m_delayedDestroys.erase(std::remove_if(m_delayedDestroys.begin(), m_delayedDestroys.end(),
                                           [](const auto& d) { return d.due < 0; }),
                            m_delayedDestroys.end());

    bool any = false;
    // The queues are moved out before being walked because OnDisable and OnDestroy may request
    // more removals. Those are handled in the next pass; whatever is left after 64 passes waits
    // for the next call.
    for (int guard = 0; guard < 64 && (!m_destroyQueue.empty() || !m_componentDestroyQueue.empty()); ++guard) {
        auto components = std::move(m_componentDestroyQueue);
        m_componentDestroyQueue.clear();
        for (auto& ref : components) {
            Component* c = ref.Get();
            if (!c) continue;
            GameObject& go = c->gameObject();
            DeactivateComponent(*c);
            DetachHooks(*c);
            CancelInvoke(*c, {});
            StopRoutines(*c);
            if (c->m_created) {
                c->m_created = false;
                c->OnDestroy();
            }
            auto& comps = go.m_components;
            auto it = std::find_if(comps.begin(), comps.end(), [&](const auto& p) { return p.get() == c; });
            if (it != comps.end()) {
                (*it)->MarkDeadForOwner();
                // Freed now: nothing holds a raw pointer to it past this point (hooks detached).
                comps.erase(it);
                ++go.m_componentsVersion;
            }
        }
        auto objects = std::move(m_destroyQueue);
        m_destroyQueue.clear();
        for (auto& ref : objects)
            if (GameObject* go = ref.Get()) {
                DestroyNow(*go);
                any = true;
            }
    }
    if (!any) return;
    for (auto& scene : m_scenes) {
        auto& objs = scene->m_objects;
        objs.erase(std::remove_if(objs.begin(), objs.end(), [](const auto& o) { return o->m_dead; }), objs.end());
    }
}

// ---- the frame ---------------------------------------------------------------------------

void Engine::SetPhysics(std::unique_ptr<PhysicsSystem> physics) { m_physics = std::move(physics); }

void Engine::AddFrameSystem(std::function<void()> system) { m_frameSystems.push_back(std::move(system)); }

void Engine::AddEndOfFrameCallback(std::function<void()> callback) {
    m_endOfFrameCallbacks.push_back(std::move(callback));
}

void Engine::AtEndOfFrame(std::function<void()> action) { m_endOfFrameActions.push_back(std::move(action)); }

// An OnStart that activates further components has them started in the next round. After 8 rounds
// the rest stays queued for the next call.
void Engine::RunStarts() {
    for (int guard = 0; guard < 8 && !m_pendingStarts.empty(); ++guard) {
        auto starts = std::move(m_pendingStarts);
        m_pendingStarts.clear();
        for (auto& ref : starts) {
            Component* c = ref.Get();
            if (!c) continue;
            // Cleared before the checks, so a component disabled ahead of its start can be queued
            // again when it is enabled later.
            c->m_pendingStart = false;
            if (c->m_started || !c->m_enabledCalled) continue;   // disabled before it started
            c->m_started = true;
            c->OnStart();
        }
    }
}

template <class Call>
void Engine::RunHookList(std::vector<Component*>& list, Call call) {
    // Hooks may add components (they join the end and wait for the next frame) or remove them
    // (their slots turn null until the list is compacted).
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count && i < list.size(); ++i) {
        // Hooks are attached before OnStart has run, so the m_started test holds them back until
        // then.
        Component* c = list[i];
        if (c && c->m_started) call(*c);
    }
}

void Engine::DispatchHookList(int l) {
    switch (l) {
    case k_ListFrame: RunHookList(m_hookLists[l], [](Component& c) { c.OnFrame(); }); break;
    case k_ListPhysics: RunHookList(m_hookLists[l], [](Component& c) { c.OnPhysicsStep(); }); break;
    case k_ListLate: RunHookList(m_hookLists[l], [](Component& c) { c.OnLateFrame(); }); break;
    default: break;
    }
}

// A step of zero or less is replaced by Time::FrameStep(). With a time scale of 0 the game clock
// and physics stand still, but frame hooks, routines and real-time waits go on.
void Engine::Step(float unscaledSeconds) {
    const float step = unscaledSeconds > 0 ? unscaledSeconds : Time::FrameStep();
    m_inFrame = true;
    Time::s_frameCount++;
    Time::s_unscaledDeltaTime = step;
    Time::s_unscaledTime += step;
    Time::s_frameDeltaTime = step * Time::s_timeScale;
    Time::s_deltaTime = Time::s_frameDeltaTime;
    Time::s_time += Time::s_frameDeltaTime;

    // Notices of outside services (ads, analytics) reach game code here, on the main loop.
    MainLoopQueue::RunDue();
    RunStarts();

    // 1. Physics steps of fixedDeltaTime while the accumulator allows.
    m_physicsAccumulator += Time::s_frameDeltaTime;
    const double fixed = Time::s_fixedDeltaTime;
    int steps = 0;
    // With a fixed step of 0.02 and a frame of 0.05, two steps run and 0.01 carries over to the
    // next frame. During a step, deltaTime holds the fixed step. RunStarts follows each one so
    // that components created in it are started before the next hooks.
    while (m_physicsAccumulator + k_TimeEpsilon >= fixed && steps < 8) {
        m_physicsAccumulator -= fixed;
        ++steps;
        Time::s_inPhysicsStep = true;
        Time::s_deltaTime = Time::s_fixedDeltaTime;
        DispatchHookList(k_ListPhysics);
        if (m_physics) m_physics->Simulate(Time::s_fixedDeltaTime);
        Time::s_inPhysicsStep = false;
        Time::s_deltaTime = Time::s_frameDeltaTime;
        RunStarts();
    }
    // A frame of 0.5 at a step of 0.02 runs 8 steps, using 0.16; the remaining 0.34 is dropped. A
    // remainder of one step or less is kept.
    if (m_physicsAccumulator > fixed) m_physicsAccumulator = 0;   // never spiral after a long pause

    // 2. Frame hooks, then routines and delayed calls.
    DispatchHookList(k_ListFrame);
    for (std::size_t i = 0; i < m_frameSystems.size(); ++i) m_frameSystems[i]();
    RunRoutines();
    RunInvokes();

    // 3. Late frame hooks, removals, requested actions (scene changes), then callbacks.
    DispatchHookList(k_ListLate);
    ProcessDestroys();
    // Actions queued by an action run in the next round, after ProcessDestroys has removed what
    // the current round asked to destroy.
    for (int guard = 0; guard < 8 && !m_endOfFrameActions.empty(); ++guard) {
        auto actions = std::move(m_endOfFrameActions);
        m_endOfFrameActions.clear();
        for (auto& a : actions) a();
        ProcessDestroys();
    }
    // No hook list is being walked at this point of the frame, so entries can move.
    CompactHookLists();
    m_inFrame = false;
    BackgroundWriter::DeliverAllNotes(); // what the file writers reported, into the log
    // These callbacks stay registered and run every frame, unlike the one-time actions above, and
    // they run with m_inFrame already false.
    for (std::size_t i = 0; i < m_endOfFrameCallbacks.size(); ++i) m_endOfFrameCallbacks[i]();
}

} // namespace fq
