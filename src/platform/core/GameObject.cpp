/*
 * Keeps scene objects in a tree and passes active state down it. An object's effective state is
 * its own flag combined with its parent's; SetActive and SetParent both feed the same update,
 * which tells the engine first and then visits the children. Until an object is placed, flags,
 * links and components are only stored. Objects own their components, but parent and child links
 * are plain pointers.
 */
#include "platform/core/GameObject.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/MoveWatch.h"
#include "platform/core/Scene.h"

namespace fq {

namespace {
ObjectId g_nextObjectId = 1;
}

// Holds plain pointers: the constructor adds the entry and the destructor erases it.
std::unordered_map<ObjectId, GameObject*>& LiveObjectsById() {
    static std::unordered_map<ObjectId, GameObject*> map;
    return map;
}

// Ids start at 1 and count up, so an id is not reused after its object is gone.
GameObject::GameObject(std::string n, Scene* scene)
    : name(std::move(n)), m_id(g_nextObjectId++), m_scene(scene), m_transform(*this) {
    LiveObjectsById()[m_id] = this;
}

GameObject::~GameObject() {
    MarkDead();
    // Components die with their object; their Refs must test false before their memory goes.
    for (auto& c : m_components) c->MarkDeadForOwner();
    m_components.clear();
    LiveObjectsById().erase(m_id);
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    // A root counts as having an active parent.
    if (m_placed) UpdateActiveInHierarchy(m_parent ? m_parent->m_activeInHierarchy : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    const bool now = parentActive && m_activeSelf && !m_dead;
    // An unchanged state ends the walk here, since the children depend on this object only through
    // it.
    if (now == m_activeInHierarchy) return;
    m_activeInHierarchy = now;
    Engine& engine = Engine::Instance();
    if (now) engine.OnObjectActivated(*this);
    else engine.OnObjectDeactivated(*this);
    // Hooks above may have changed our state again; children follow what holds now.
    const std::vector<GameObject*> children = m_children;
    // Walks a copy because hooks may change m_children; the parent check skips a child that was
    // moved elsewhere meanwhile.
    for (GameObject* child : children)
        if (child->m_parent == this && child->m_placed) child->UpdateActiveInHierarchy(m_activeInHierarchy);
}

bool GameObject::IsDescendantOf(const GameObject* ancestor) const {
    for (const GameObject* p = m_parent; p; p = p->m_parent)
        if (p == ancestor) return true;
    return false;
}

void GameObject::SetParent(GameObject* newParent, bool keepWorldPose) {
    if (newParent == m_parent) return;
    if (newParent == this || (newParent && newParent->IsDescendantOf(this))) {
        Log::Warning("Cannot make " + name + " a child of itself or of its own child");
        return;
    }
    // World values depend on the parent chain, so they are read before any link changes.
    const Vector3 worldPos = m_transform.position();
    const Quaternion worldRot = m_transform.rotation();
    const Vector3 worldScale = m_transform.lossyScale();
    if (m_parent) {
        auto& siblings = m_parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    MoveWatch::Reparented(*this, m_parent, newParent);
    if (newParent && newParent->m_scene != m_scene) {
        // MoveToScene takes a root object, so the old link is cleared before the call and the new
        // one set after it.
        m_parent = nullptr;
        Engine::Instance().MoveToScene(*this, *newParent->m_scene);
    }
    m_parent = newParent;
    if (newParent) newParent->m_children.push_back(this);
    if (keepWorldPose) {
        m_transform.SetPosition(worldPos);
        m_transform.SetRotation(worldRot);
        // Local scale is world scale divided by the parent's, per axis: 6 under a parent of 2
        // becomes 3. An axis where the parent is 0 keeps the world value instead of dividing by
        // zero.
        const Vector3 parentScale = newParent ? newParent->transform().lossyScale() : Vector3(1);
        m_transform.SetLocalScale({parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                                   parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                                   parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z});
    } else {
        m_transform.SetLocalPosition(m_transform.localPosition());
    }
    // The new parent may differ in state: an active object moved under an inactive one is
    // deactivated here.
    if (m_placed) UpdateActiveInHierarchy(m_parent ? m_parent->m_activeInHierarchy : true);
}

// Each path part is matched against direct children only. For "A/B", if one child "A" has no "B",
// later siblings named "A" are tried too.
GameObject* GameObject::FindChild(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (GameObject* child : m_children) {
        if (child->name != first) continue;
        if (slash == std::string_view::npos) return child;
        if (GameObject* found = child->FindChild(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

std::string GameObject::Path() const { return m_parent ? m_parent->Path() + "/" + name : name; }

Component* GameObject::AddComponent(const ComponentType& type) {
    if (!type.create) {
        Log::Error("Cannot create a component of type " + type.name);
        return nullptr;
    }
    return AddComponent(type, type.create());
}

Component* GameObject::AddComponent(const ComponentType& type, std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->m_gameObject = this;
    // Only the address is kept, so the type must outlive the component.
    c->m_type = &type;
    c->m_hooks = type.hooks;
    m_components.push_back(std::move(component));
    ++m_componentsVersion;
    // Comes last because the hooks run from here may use the owner, type and component list set
    // above.
    if (m_placed && m_activeInHierarchy) Engine::Instance().ActivateComponent(*c);
    return c;
}

// Exact names are tried first, so an "Enemy" wins over a subclass of it that was added earlier.
Component* GameObject::GetComponentByTypeName(std::string_view typeName) const {
    for (const auto& c : m_components)
        if (c->TypeName() == typeName) return c.get();
    // A base type name ("Enemy") matches its subclasses too.
    for (const auto& c : m_components)
        if (c->IsA(typeName)) return c.get();
    return nullptr;
}

} // namespace fq
