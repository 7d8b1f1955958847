/*
 * Gives components their type queries, their enabled state and access to fields and operations by
 * name. Routines, delayed calls and changes of state are passed on to the Engine singleton with
 * the component as the subject. Fields and operations have no table of their own here: each lookup
 * runs the component's Describe with a visitor that picks out the wanted name.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace fq {

namespace {
const std::string k_UnknownTypeName = "Component";

/// Collects the named operations of a component.
class OperationFinder : public Describer {
public:
    explicit OperationFinder(std::string_view wanted) : m_wanted(wanted) {}
    // Fields are ignored; the visitor has to accept them because Describe reports both kinds.
    void OnField(std::string_view, FieldAccess) override {}
    bool WantsOperations() const override { return true; }
    void OnOperation(std::string_view name, Operation op) override {
        // The first operation with the name wins; later duplicates are skipped.
        if (!found && name == m_wanted) {
            result = std::move(op);
            found = true;
        }
    }
    bool found = false;
    Operation result;

private:
    std::string_view m_wanted;
};
} // namespace

Component::~Component() = default;

Transform& Component::transform() const { return m_gameObject->transform(); }

const std::string& Component::TypeName() const { return m_type ? m_type->name : k_UnknownTypeName; }

// The exact name is compared first, which needs no registry. Otherwise the registered type's
// isInstance test decides, and an unknown name gives false.
bool Component::IsA(std::string_view typeName) const {
    if (TypeName() == typeName) return true;
    const ComponentType* t = TypeRegistry::Instance().FindComponent(typeName);
    return t && t->isInstance && t->isInstance(this);
}

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    // The flag changes before the engine is told, so the engine sees the new state. Setting the
    // same value tells it nothing.
    m_enabled = enabled;
    Engine::Instance().ComponentEnabledChanged(*this);
}

void Component::SetFrameHookActive(bool active) {
    // The flag is stored inverted: active = true while m_frameHookOff is false compares false with
    // false and returns early.
    if (m_frameHookOff == !active) return;
    m_frameHookOff = !active;
    Engine::Instance().FrameHookActiveChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return m_enabled && m_gameObject && m_gameObject->activeInHierarchy();
}

RoutineId Component::StartRoutine(Routine routine) {
    return Engine::Instance().StartRoutine(*this, std::move(routine));
}
void Component::StopRoutine(RoutineId id) { Engine::Instance().StopRoutine(*this, id); }
void Component::StopAllRoutines() { Engine::Instance().StopRoutines(*this); }

void Component::Invoke(std::string_view operation, float delaySeconds) {
    Engine::Instance().Invoke(*this, operation, delaySeconds);
}
void Component::CancelInvoke(std::string_view operation) { Engine::Instance().CancelInvoke(*this, operation); }
void Component::CancelInvoke() { Engine::Instance().CancelInvoke(*this, {}); }
bool Component::IsInvoking(std::string_view operation) const {
    return Engine::Instance().IsInvoking(*this, operation);
}

// Gives the field's current value as JSON, or nullopt when Describe reports no such field.
std::optional<Json> Component::ReadField(std::string_view name) {
    const FieldAccess field =
        FindField(this, [](void* self, Describer& d) { static_cast<Component*>(self)->Describe(d); }, name);
    if (!field) return std::nullopt;
    return field.type->toJson(field.ptr);
}

// `out` is left untouched when the name is not found.
bool Component::FindOperation(std::string_view name, Operation& out) {
    OperationFinder finder(name);
    Describe(finder);
    if (!finder.found) return false;
    out = std::move(finder.result);
    return true;
}

bool Component::CallOperation(std::string_view operation, const std::vector<Json>& args, Json* result) {
    Operation op;
    if (!FindOperation(operation, op)) {
        Log::Error(TypeName() + " on " + m_gameObject->name + " has no operation " + std::string(operation));
        return false;
    }
    LoadContext ctx;
    // Names the call as type and operation, joined by a dot, as the source in the load context.
    ctx.source = TypeName() + "." + std::string(operation);
    Json r = op.invoke(this, args, ctx);
    if (result) *result = std::move(r);
    // True means the operation was found and invoked; its own outcome is in `result`, which may be
    // null to discard it.
    return true;
}

} // namespace fq
