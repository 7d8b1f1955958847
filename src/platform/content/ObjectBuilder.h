// Turns object plans into scene objects in two phases: every object is created unplaced first,
// then the fields are read, so references can name any object of the document (or of a template
// copy) regardless of order. The caller places the roots afterwards, so creation hooks see
// references already set.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/content/ObjectPlan.h"
#include "platform/core/Ref.h"

namespace fq {

class GameObject;
class Component;
class Scene;

class ObjectBuilder {
public:
    /// Objects go into `scene` (the active scene when null) or, for roots, under `parent`.
    explicit ObjectBuilder(Scene* scene, GameObject* parent = nullptr);

    /// Queues a root plan; the plan must outlive the builder.
    void Add(const ObjectPlan& root);
    /// Does up to `budget` units of work (creating one object, or reading one object's fields);
    /// returns true once everything is built.
    bool Build(int budget);
    bool Done() const;
    /// 0..1.
    float Progress() const;
    std::size_t ObjectCount() const { return m_items.size(); }
    /// The root objects built so far, unplaced until the caller runs Engine::Place on them.
    const std::vector<GameObject*>& Roots() const { return m_roots; }

    /// After placing: checks every designer-bound response (an operation that does not exist
    /// logs one line naming `source`, the object and the field).
    void CheckResponses(const std::string& source) const;

    /// Resolves a reference by name or path as seen from inside `scope` (a template copy) of
    /// this build: the copy first (and the copies around it), then this build, then the loaded
    /// scenes.
    GameObject* Resolve(const std::string& reference, int scope);

private:
    struct Item {
        const ObjectPlan* plan = nullptr;
        int parent = -1;
        int scope = -1;
        GameObject* object = nullptr;
        Ref<GameObject> alive;
        std::vector<Component*> components;   // in plan order; nullptr where creation failed
    };
    struct Scope {
        int rootItem;
        int parentScope;
    };
    void Queue(const ObjectPlan& plan, int parent, int scope);
    void Create(Item& item);
    void ReadFields(Item& item);
    GameObject* FindInBuild(std::string_view reference);

    Scene* m_scene;
    GameObject* m_parent;
    std::vector<Item> m_items;
    std::vector<Scope> m_scopes;
    std::vector<GameObject*> m_roots;
    std::unordered_map<std::string, std::vector<int>> m_byName;   // filled when fields are first read
    std::size_t m_created = 0;
    std::size_t m_filled = 0;
};

} // namespace fq
