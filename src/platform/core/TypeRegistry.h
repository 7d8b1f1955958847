// One registry maps type names to component and asset factories, for the loader and scripts.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"

namespace fq {

class Asset;

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::uint32_t hooks = 0;
    /// True when a component is of this type or derives from it.
    bool (*isInstance)(const Component*) = nullptr;
};

struct AssetType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::shared_ptr<Asset>()> create;
};

/// Tells at compile time which per-frame and contact hooks T overrides (directly or through a base).
template <class T>
constexpr std::uint32_t HooksOf() {
    std::uint32_t mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>) mask |= k_HookFrame;
    if constexpr (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>) mask |= k_HookPhysicsStep;
    if constexpr (!std::is_same_v<decltype(&T::OnLateFrame), void (Component::*)()>) mask |= k_HookLateFrame;
    using CollisionHook = void (Component::*)(const Collision&);
    using TriggerHook = void (Component::*)(Collider2D&);
    if constexpr (!std::is_same_v<decltype(&T::OnCollisionBegin), CollisionHook>) mask |= k_HookCollisionBegin;
    if constexpr (!std::is_same_v<decltype(&T::OnCollisionStay), CollisionHook>) mask |= k_HookCollisionStay;
    if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnd), CollisionHook>) mask |= k_HookCollisionEnd;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerBegin), TriggerHook>) mask |= k_HookTriggerBegin;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerStay), TriggerHook>) mask |= k_HookTriggerStay;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnd), TriggerHook>) mask |= k_HookTriggerEnd;
    return mask;
}

class TypeRegistry {
public:
    static TypeRegistry& Instance();

    template <class T>
    const ComponentType& RegisterComponent(std::string name) {
        ComponentType t;
        t.name = std::move(name);
        t.type = typeid(T);
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            t.create = [] { return std::unique_ptr<Component>(new T()); };
        t.hooks = HooksOf<T>();
        t.isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
        return Add(std::move(t));
    }

    template <class T>
    const AssetType& RegisterAsset(std::string name) {
        AssetType t;
        t.name = std::move(name);
        t.type = typeid(T);
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            t.create = [] { return std::shared_ptr<Asset>(std::make_shared<T>()); };
        return AddAsset(std::move(t));
    }

    const ComponentType* FindComponent(std::string_view name) const;
    const ComponentType* FindComponent(std::type_index type) const;
    const AssetType* FindAsset(std::string_view name) const;
    const AssetType* FindAsset(std::type_index type) const;
    std::vector<std::string> ComponentNames() const;

    /// The entry for T, registering it under its C++ name if nobody did (engine-internal types).
    template <class T>
    const ComponentType& Of() {
        if (const ComponentType* t = FindComponent(std::type_index(typeid(T)))) return *t;
        return RegisterComponent<T>(typeid(T).name());
    }

private:
    const ComponentType& Add(ComponentType t);
    const AssetType& AddAsset(AssetType t);
    std::unordered_map<std::string, std::unique_ptr<ComponentType>> m_byName;
    std::unordered_map<std::type_index, ComponentType*> m_byType;
    std::unordered_map<std::string, std::unique_ptr<AssetType>> m_assetsByName;
    std::unordered_map<std::type_index, AssetType*> m_assetsByType;
};

#define FQ_CONCAT_INNER(a, b) a##b
#define FQ_CONCAT(a, b) FQ_CONCAT_INNER(a, b)

/// Registers a component type under its own name; put it in the type's .cpp file.
#define FQ_REGISTER_COMPONENT(T)                                                               \
    static const ::fq::ComponentType& FQ_CONCAT(fq_registered_component_, __LINE__) =          \
        ::fq::TypeRegistry::Instance().RegisterComponent<T>(#T)

/// Registers a shared asset type under its own name.
#define FQ_REGISTER_ASSET(T)                                                                   \
    static const ::fq::AssetType& FQ_CONCAT(fq_registered_asset_, __LINE__) =                  \
        ::fq::TypeRegistry::Instance().RegisterAsset<T>(#T)

} // namespace fq
