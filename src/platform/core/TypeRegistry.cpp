/*
 * Keeps component and asset entries in two maps per kind: the name map owns each entry, the type
 * map points to it. The first registration of a name wins, and a failed lookup gives null. Entries
 * sit on the heap and are not removed, so returned references stay valid as the maps grow.
 */
#include "platform/core/TypeRegistry.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace fq {

// Built on first use, so static registrations in other source files can run in any order.
TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

const ComponentType& TypeRegistry::Add(ComponentType t) {
    if (auto it = m_byName.find(t.name); it != m_byName.end()) return *it->second;
    auto owned = std::make_unique<ComponentType>(std::move(t));
    ComponentType* raw = owned.get();
    // A type registered under a second name is found by type as the newer entry.
    m_byType[raw->type] = raw;
    m_byName[raw->name] = std::move(owned);
    return *raw;
}

const AssetType& TypeRegistry::AddAsset(AssetType t) {
    if (auto it = m_assetsByName.find(t.name); it != m_assetsByName.end()) return *it->second;
    auto owned = std::make_unique<AssetType>(std::move(t));
    AssetType* raw = owned.get();
    m_assetsByType[raw->type] = raw;
    m_assetsByName[raw->name] = std::move(owned);
    return *raw;
}

const ComponentType* TypeRegistry::FindComponent(std::string_view name) const {
    auto it = m_byName.find(std::string(name));
    return it == m_byName.end() ? nullptr : it->second.get();
}

const ComponentType* TypeRegistry::FindComponent(std::type_index type) const {
    auto it = m_byType.find(type);
    return it == m_byType.end() ? nullptr : it->second;
}

const AssetType* TypeRegistry::FindAsset(std::string_view name) const {
    auto it = m_assetsByName.find(std::string(name));
    return it == m_assetsByName.end() ? nullptr : it->second.get();
}

const AssetType* TypeRegistry::FindAsset(std::type_index type) const {
    auto it = m_assetsByType.find(type);
    return it == m_assetsByType.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::ComponentNames() const {
    std::vector<std::string> names;
    for (const auto& [name, t] : m_byName) names.push_back(name);
    // Hash map order is unspecified; sorting makes the list repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace fq
