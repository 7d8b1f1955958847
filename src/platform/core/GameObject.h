// A scene object: name, tag, layer, active flags, a place in the hierarchy, a transform and
// components.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace fq {

class Scene;
struct ComponentType;

using ObjectId = std::uint64_t;

class GameObject : public Trackable {
public:
    GameObject(std::string name, Scene* scene);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    ObjectId id() const { return m_id; }
    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }
    Scene* scene() const { return m_scene; }

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    /// Activates or deactivates this object; hooks of the whole subtree follow at once.
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }

    GameObject* parent() const { return m_parent; }
    const std::vector<GameObject*>& children() const { return m_children; }
    GameObject* Child(std::size_t index) const { return index < m_children.size() ? m_children[index] : nullptr; }
    /// Moves this object under `newParent` (nullptr: a root of its scene). With
    /// `keepWorldPose` the world position stays, else the local values stay.
    void SetParent(GameObject* newParent, bool keepWorldPose = true);
    /// A descendant by name or by path "A/B".
    GameObject* FindChild(std::string_view path) const;
    /// The path from the root, "Root/Child".
    std::string Path() const;
    bool IsDescendantOf(const GameObject* ancestor) const;

    template <class T>
    T* AddComponent() {
        return static_cast<T*>(AddComponent(TypeRegistry_Of<T>(), std::make_unique<T>()));
    }
    /// Adds a component of a registered type (nullptr if the type cannot be created).
    Component* AddComponent(const ComponentType& type);
    Component* AddComponent(const ComponentType& type, std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (auto* t = GetComponent<T>()) return t;
        for (GameObject* child : m_children)
            if (includeInactive || child->activeInHierarchy())
                if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->m_parent)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    Component* GetComponentByTypeName(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }
    /// Changes whenever a component is added or removed: a component found once can be kept
    /// until it does.
    std::uint64_t ComponentsVersion() const { return m_componentsVersion; }

    /// True once Destroy has been requested (removal happens at the end of the frame).
    bool IsDestroyRequested() const { return m_destroyRequested; }

    Ref<GameObject> ref() { return Ref<GameObject>(this); }

private:
    friend class Engine;
    friend class Scene;
    friend class MoveWatch;
    template <class T>
    static const ComponentType& TypeRegistry_Of();
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        for (const auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (GameObject* child : m_children)
            if (includeInactive || child->activeInHierarchy()) child->CollectInChildren<T>(out, includeInactive);
    }
    void UpdateActiveInHierarchy(bool parentActive);

    ObjectId m_id;
    Scene* m_scene;
    Transform m_transform;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;   // becomes true when the object is placed in a running scene
    bool m_destroyRequested = false;
    bool m_dead = false;                // hooks of removal ran; freed at the end of the sweep
    bool m_placed = false;              // lifecycle hooks run only once the object is placed
    GameObject* m_parent = nullptr;
    std::vector<GameObject*> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
    std::uint64_t m_componentsVersion = 0;
    std::uint64_t m_walkSequence = 0;   // grows with each object joining a scene: its walk order there
    int m_watchedBelow = 0;        // MoveWatch: watched objects here and below
    bool m_moveReported = false;   // MoveWatch: reported since the reports were last taken
    friend class Transform;
};

} // namespace fq

#include "platform/core/TypeRegistry.h"

namespace fq {
template <class T>
const ComponentType& GameObject::TypeRegistry_Of() {
    return TypeRegistry::Instance().Of<T>();
}
template <class T>
T* Component::GetComponent() const {
    return m_gameObject->GetComponent<T>();
}
} // namespace fq
