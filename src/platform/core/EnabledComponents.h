// The enabled components of one kind, kept by the components themselves as they are enabled and
// disabled, so that finding them in a frame never walks the scene.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace fq {

/// A kind adds itself in OnEnable and removes itself in OnDisable (the engine pairs them), so the
/// members are exactly its components that are enabled on objects active in the hierarchy.
/// InOrder() lists them in the order a walk of the loaded scenes (Engine::ForEachObject) would
/// meet them: "the first one" is the one such a walk would find. New objects join the end of the
/// walk, so the order is worked out again only when an older member comes back or objects
/// change scenes.
template <class T>
class EnabledComponents {
public:
    using Key = std::tuple<std::size_t, std::uint64_t, std::size_t>;

    void Add(T& component) {
        if (m_sorted && !m_items.empty() && KeyOf(*m_items.back()) > KeyOf(component)) m_sorted = false;
        m_items.push_back(&component);
        ++m_version;
    }

    void Remove(T& component) {
        const auto it = std::find(m_items.begin(), m_items.end(), &component);
        if (it == m_items.end()) return;
        m_items.erase(it);   // the others keep their order
        ++m_version;
    }

    const std::vector<T*>& InOrder() {
        const std::uint64_t walk = Engine::Instance().WalkOrderVersion();
        if (!m_sorted || m_sortedForWalk != walk) {
            Sort();
            m_sorted = true;
            m_sortedForWalk = walk;
        }
        return m_items;
    }

    T* First() {
        const std::vector<T*>& items = InOrder();
        return items.empty() ? nullptr : items.front();
    }

    std::size_t size() const { return m_items.size(); }
    /// Changes whenever a member joins or leaves.
    std::uint64_t version() const { return m_version; }

    /// The walk's order of components: the object's place in the walk, then the component's
    /// place on its object.
    static Key KeyOf(const Component& c) {
        const GameObject& go = c.gameObject();
        const auto [scene, sequence] = Engine::Instance().WalkPosition(go);
        std::size_t index = 0;
        const auto& components = go.components();
        while (index < components.size() && components[index].get() != &c) ++index;
        return {scene, sequence, index};
    }

private:
    void Sort() {
        if (m_items.size() < 2) return;
        std::vector<std::pair<Key, T*>> keyed;
        keyed.reserve(m_items.size());
        for (T* c : m_items) keyed.push_back({KeyOf(*c), c});
        std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i < keyed.size(); ++i) m_items[i] = keyed[i].second;
    }

    std::vector<T*> m_items;
    bool m_sorted = true;
    std::uint64_t m_sortedForWalk = 0;
    std::uint64_t m_version = 0;
};

} // namespace fq
