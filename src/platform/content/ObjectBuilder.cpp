// Two-phase building of object plans into unplaced scene objects.
#include "platform/content/ObjectBuilder.h"

#include <algorithm>
#include <set>

#include "platform/core/Asset.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Response.h"
#include "platform/core/TypeRegistry.h"

namespace fq {

namespace {

void DescribeComponent(void* c, Describer& d) { static_cast<Component*>(c)->Describe(d); }

/// Reads a field set: references by name go through the builder's scopes.
class BuildContext : public LoadContext {
public:
    BuildContext(ObjectBuilder& builder, int scope, bool reportOnce)
        : m_builder(builder), m_scope(scope), m_reportOnce(reportOnce) {}
    GameObject* ResolveObject(const Json& reference) override {
        if (!reference.is_string()) return LoadContext::ResolveObject(reference);
        return m_builder.Resolve(reference.get<std::string>(), m_scope);
    }
    /// A template's values are read for every copy: a bad one is reported for its first copy only,
    /// not once per coin of a level or per bone thrown.
    void Report(const std::string& problem) override {
        static std::set<std::string> reported;
        static std::uint64_t clears = 0;
        if (clears != AssetDatabase::Instance().ClearCount()) {   // the templates are read afresh
            clears = AssetDatabase::Instance().ClearCount();
            reported.clear();
        }
        if (m_reportOnce && !reported.insert(source + ": " + problem).second) return;
        LoadContext::Report(problem);
    }

private:
    ObjectBuilder& m_builder;
    int m_scope;
    bool m_reportOnce;
};

/// The object `reference` names as seen from a copy's `root`: the root itself (by its name or
/// its template's name `rootAlias`), "Root/Child", or a descendant path "Child/Grandchild".
GameObject* FindFrom(GameObject* root, const std::string& rootAlias, std::string_view reference) {
    if (!root) return nullptr;
    if (reference == root->name || (!rootAlias.empty() && reference == rootAlias)) return root;
    const auto slash = reference.find('/');
    if (slash != std::string_view::npos) {
        const std::string_view first = reference.substr(0, slash);
        if (first == root->name || (!rootAlias.empty() && first == rootAlias))
            if (GameObject* found = root->FindChild(reference.substr(slash + 1))) return found;
    }
    return root->FindChild(reference);
}

/// Finds response lists in a component's fields (also inside records and lists of records).
class ResponseChecker : public Describer {
public:
    explicit ResponseChecker(std::string where) : m_where(std::move(where)) {}
    void OnField(std::string_view name, FieldAccess field) override { Visit(m_where + "." + std::string(name), field); }

private:
    void Visit(const std::string& where, FieldAccess field) {
        if (field.type == FieldTypeOf<ResponseList>()) {
            static_cast<ResponseList*>(field.ptr)->Check(where);
        } else if (field.type == FieldTypeOf<std::vector<Response>>()) {
            ResponseList list{*static_cast<std::vector<Response>*>(field.ptr)};
            list.Check(where);
        } else if (field.type == FieldTypeOf<Response>()) {
            ResponseList list{{*static_cast<Response*>(field.ptr)}};
            list.Check(where);
        } else if (field.type->kind == FieldType::Kind::Record && field.type->describe) {
            ResponseChecker inner(where);
            field.type->describe(field.ptr, inner);
        } else if (field.type->kind == FieldType::Kind::List && field.type->listAt) {
            const std::size_t n = field.type->listSize(field.ptr);
            if (n == 0) return;
            // Only records and lists can hold responses; a list of numbers (tile ids) is skipped whole.
            const FieldAccess first = field.type->listAt(field.ptr, 0);
            if (!first || (first.type->kind != FieldType::Kind::Record && first.type->kind != FieldType::Kind::List))
                return;
            for (std::size_t i = 0; i < n; ++i)
                if (FieldAccess e = field.type->listAt(field.ptr, i))
                    Visit(where + "[" + std::to_string(i) + "]", e);
        }
    }
    std::string m_where;
};

} // namespace

ObjectBuilder::ObjectBuilder(Scene* scene, GameObject* parent) : m_scene(scene), m_parent(parent) {}

void ObjectBuilder::Add(const ObjectPlan& root) {
    // Grow geometrically: a scene adds its roots one by one.
    const std::size_t needed = m_items.size() + root.CountObjects();
    if (needed > m_items.capacity()) m_items.reserve(std::max(needed, 2 * m_items.capacity()));
    Queue(root, -1, -1);
}

void ObjectBuilder::Queue(const ObjectPlan& plan, int parent, int scope) {
    const int index = static_cast<int>(m_items.size());
    if (plan.scopeRoot) {
        m_scopes.push_back({index, scope});
        scope = static_cast<int>(m_scopes.size()) - 1;
    }
    Item item;
    item.plan = &plan;
    item.parent = parent;
    item.scope = scope;
    m_items.push_back(std::move(item));
    for (const ObjectPlan& child : plan.children) Queue(child, index, scope);
}

bool ObjectBuilder::Done() const { return m_filled == m_items.size(); }

float ObjectBuilder::Progress() const {
    if (m_items.empty()) return 1;
    return static_cast<float>(m_created + m_filled) / static_cast<float>(2 * m_items.size());
}

bool ObjectBuilder::Build(int budget) {
    while (budget-- > 0 && !Done()) {
        if (m_created < m_items.size()) Create(m_items[m_created++]);
        else ReadFields(m_items[m_filled++]);
    }
    return Done();
}

void ObjectBuilder::Create(Item& item) {
    const ObjectPlan& plan = *item.plan;
    GameObject* parent = item.parent >= 0 ? m_items[static_cast<std::size_t>(item.parent)].object : m_parent;
    GameObject* go = Engine::Instance().CreateUnplacedObject(plan.name, m_scene, parent);
    if (item.parent < 0) m_roots.push_back(go);
    item.object = go;
    item.alive = go;
    go->tag = plan.tag;
    go->layer = plan.layer;
    go->SetActive(plan.active);   // unplaced: only the flag changes, no hooks run yet
    Transform& t = go->transform();
    t.SetLocalPosition(plan.position);
    if (plan.rotationDegrees != 0) t.SetLocalRotation(RotationZ(plan.rotationDegrees));
    t.SetLocalScale(plan.scale);
    item.components.reserve(plan.components.size());
    for (const ComponentPlan& cp : plan.components) {
        Component* c = go->AddComponent(*cp.type);
        if (c && !cp.enabled) c->SetEnabled(false);
        item.components.push_back(c);
    }
}

void ObjectBuilder::ReadFields(Item& item) {
    const ObjectPlan& plan = *item.plan;
    std::string path;
    for (std::size_t i = 0; i < plan.components.size(); ++i) {
        Component* c = item.components[i];
        if (!c) continue;
        const auto& sets = plan.components[i].fieldSets;
        // Values of earlier sets that a later one replaced, for a replacement that is refused.
        Json replaced;
        for (std::size_t s = 0; s < sets.size(); ++s) {
            if (path.empty()) path = item.object->Path();
            BuildContext ctx(*this, item.scope, sets[s].source.rfind("templates/", 0) == 0);
            ctx.source = sets[s].source + ": " + path;
            // A value that a later set replaces whole is not read: no work, and no report about a
            // template's reference that the scene replaced anyway.
            Json kept;
            const Json* values = &sets[s].values;
            for (std::size_t later = s + 1; later < sets.size(); ++later)
                for (auto it = sets[later].values.begin(); it != sets[later].values.end(); ++it)
                    if (!it->is_object() && values->contains(it.key())) {
                        if (values != &kept) kept = *values;
                        values = &kept;
                        replaced[it.key()] = kept[it.key()];
                        kept.erase(it.key());
                    }
            ReadRecordFields(c, &DescribeComponent, *values, ctx, c->TypeName(), s > 0 ? &replaced : nullptr);
        }
    }
}

GameObject* ObjectBuilder::FindInBuild(std::string_view reference) {
    if (m_byName.empty())
        for (std::size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i].object) m_byName[m_items[i].object->name].push_back(static_cast<int>(i));
    const auto slash = reference.find('/');
    auto it = m_byName.find(std::string(reference.substr(0, slash)));
    if (it == m_byName.end()) return nullptr;
    for (int index : it->second) {
        GameObject* go = m_items[static_cast<std::size_t>(index)].object;
        if (slash == std::string_view::npos) return go;
        if (GameObject* found = go->FindChild(reference.substr(slash + 1))) return found;
    }
    return nullptr;
}

GameObject* ObjectBuilder::Resolve(const std::string& reference, int scope) {
    for (int s = scope; s >= 0; s = m_scopes[static_cast<std::size_t>(s)].parentScope) {
        const Item& root = m_items[static_cast<std::size_t>(m_scopes[static_cast<std::size_t>(s)].rootItem)];
        if (GameObject* found = FindFrom(root.object, root.plan->scopeName, reference)) return found;
    }
    if (GameObject* found = FindInBuild(reference)) return found;
    return Engine::Instance().Find(reference, true);
}

void ObjectBuilder::CheckResponses(const std::string& source) const {
    for (const Item& item : m_items) {
        GameObject* go = item.alive.Get();
        if (!go) continue;
        for (std::size_t i = 0; i < go->components().size(); ++i) {
            Component* c = go->components()[i].get();
            ResponseChecker checker(source + ": " + go->Path() + ": " + c->TypeName());
            c->Describe(checker);
        }
    }
}

} // namespace fq
