// The base of every behaviour: lifecycle hooks, routines, delayed calls by operation name.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Describe.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace fq {

class GameObject;
class Transform;
class Collider2D;
struct Collision;
struct ComponentType;

/// Which hooks a component type overrides; the engine keeps one list per frame hook so that a
/// component without a hook costs nothing for it, and contacts reach only those that listen.
enum HookMask : std::uint32_t {
    k_HookFrame = 1u << 0,
    k_HookPhysicsStep = 1u << 1,
    k_HookLateFrame = 1u << 2,
    k_HookCollisionBegin = 1u << 3,
    k_HookCollisionStay = 1u << 4,
    k_HookCollisionEnd = 1u << 5,
    k_HookTriggerBegin = 1u << 6,
    k_HookTriggerStay = 1u << 7,
    k_HookTriggerEnd = 1u << 8,
};

class Component : public Trackable {
public:
    Component() = default;
    ~Component() override;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *m_gameObject; }
    /// False only while a component is being made, before it is added to an object.
    bool isOnObject() const { return m_gameObject != nullptr; }
    Transform& transform() const;
    /// The registered type name ("GameCtrl").
    const std::string& TypeName() const;
    const ComponentType* Type() const { return m_type; }

    bool enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    /// Turns this component's OnFrame off, or back on, while it stays enabled: a component whose
    /// frame hook has nothing to do most of the time (a coin that waits to be drawn to the
    /// player) then costs nothing in those frames. On by default; a hook turned back on runs
    /// after the hooks that stayed on.
    void SetFrameHookActive(bool active);
    bool frameHookActive() const { return !m_frameHookOff; }
    bool isActiveAndEnabled() const;

    // Designer values and named operations (see Describe.h).
    virtual void Describe(Describer&) {}
    /// The value of the described field `name` as Describe shows it (JSON), or nothing when this
    /// component describes no such field. For scripts, tests and diagnostics: game code calls
    /// the component's own typed members instead.
    std::optional<Json> ReadField(std::string_view name);

    // Hooks, in the game's vocabulary. Override only those that are used.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnFrame() {}
    virtual void OnPhysicsStep() {}
    virtual void OnLateFrame() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionBegin(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionEnd(const Collision&) {}
    virtual void OnTriggerBegin(Collider2D&) {}
    virtual void OnTriggerStay(Collider2D&) {}
    virtual void OnTriggerEnd(Collider2D&) {}

    /// Starts a routine; it runs at once up to its first wait, belongs to this component and ends
    /// when this component's object is destroyed or deactivated.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    /// Runs the operation registered under `operation` after `delaySeconds` of game time.
    void Invoke(std::string_view operation, float delaySeconds);
    void CancelInvoke(std::string_view operation);
    void CancelInvoke();
    bool IsInvoking(std::string_view operation) const;

    /// Runs a registered operation now; returns false (with one log line) when there is none.
    bool CallOperation(std::string_view operation, const std::vector<Json>& args = {}, Json* result = nullptr);
    /// The operation registered under `name`, if any.
    bool FindOperation(std::string_view name, Operation& out);

    template <class T>
    T* GetComponent() const;

    /// The HookMask bits of the hooks this component's type overrides.
    std::uint32_t hooks() const { return m_hooks; }

    Ref<Component> SelfRef() { return Ref<Component>(this); }
    /// True when this component is of the registered type `typeName` or derives from it.
    bool IsA(std::string_view typeName) const;
    void MarkDeadForOwner() { MarkDead(); }

private:
    friend class GameObject;
    friend class Engine;
    GameObject* m_gameObject = nullptr;
    const ComponentType* m_type = nullptr;
    bool m_enabled = true;
    bool m_created = false;
    bool m_started = false;
    bool m_enabledCalled = false;   // OnEnable ran without a matching OnDisable
    bool m_pendingStart = false;
    bool m_frameHookOff = false;
    std::uint32_t m_hooks = 0;
    int m_hookSlot[3] = {-1, -1, -1};
};

} // namespace fq
