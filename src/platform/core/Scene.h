// A loaded scene: its objects (roots and children), its name and build index.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fq {

class GameObject;

class Scene {
public:
    Scene(std::string name, int buildIndex) : m_name(std::move(name)), m_buildIndex(buildIndex) {}
    ~Scene();

    const std::string& name() const { return m_name; }
    int buildIndex() const { return m_buildIndex; }
    bool isLoaded() const { return m_loaded; }
    /// The scene that holds objects kept across scene loads.
    bool isPersistent() const { return m_buildIndex == k_PersistentIndex; }

    /// Root objects in creation order.
    std::vector<GameObject*> Roots() const;
    /// Every object of the scene, parents before children, in creation order.
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return m_objects; }
    std::size_t ObjectCount() const { return m_objects.size(); }

    static constexpr int k_PersistentIndex = -1000;

private:
    friend class Engine;
    std::string m_name;
    int m_buildIndex;
    bool m_loaded = true;
    std::vector<std::unique_ptr<GameObject>> m_objects;
};

} // namespace fq
