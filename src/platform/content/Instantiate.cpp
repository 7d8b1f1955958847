// Copying object trees into the scene: from template plans, or deep copies of live objects.
#include "platform/content/Instantiate.h"

#include <unordered_map>

#include "platform/content/ObjectBuilder.h"
#include "platform/content/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace fq {

namespace {

void DescribeComponent(void* c, Describer& d) { static_cast<Component*>(c)->Describe(d); }

/// Resolves {"$id": n} by object id; an asset made in code without a name cannot be found again
/// by name, so it is reported once per copy as such rather than as a missing file.
class CopyContext : public LoadContext {
public:
    std::shared_ptr<Asset> ResolveAsset(const std::string& name) override {
        if (name.empty()) {
            m_unnamedAsset = true;
            return nullptr;
        }
        return LoadContext::ResolveAsset(name);
    }
    void Report(const std::string& problem) override {
        if (m_unnamedAsset && problem == "missing asset ") {
            if (!m_reportedUnnamed) Log::Warning(source + ": an asset without a name is not copied");
            m_reportedUnnamed = true;
            m_unnamedAsset = false;
            return;
        }
        LoadContext::Report(problem);
    }

private:
    bool m_unnamedAsset = false;
    bool m_reportedUnnamed = false;
};

using ObjectMap = std::unordered_map<const GameObject*, GameObject*>;

/// A field's value as JSON with references written as {"$id": n}, n being the copy's object when
/// the target lies inside the copied tree.
Json ValueWithIds(FieldAccess field, const ObjectMap& map);

class IdWriter : public Describer {
public:
    explicit IdWriter(const ObjectMap& map) : m_map(map) {}
    void OnField(std::string_view name, FieldAccess field) override { out[std::string(name)] = ValueWithIds(field, m_map); }
    Json out = Json::object();

private:
    const ObjectMap& m_map;
};

Json RefToId(GameObject* target, const ObjectMap& map) {
    if (!target) return nullptr;
    auto it = map.find(target);
    return Json{{"$id", (it == map.end() ? target : it->second)->id()}};
}

Json ValueWithIds(FieldAccess field, const ObjectMap& map) {
    const FieldType& type = *field.type;
    switch (type.kind) {
    case FieldType::Kind::ObjectRef: return RefToId(type.refObject(field.ptr), map);
    case FieldType::Kind::ComponentRef: {
        Component* c = type.refComponent(field.ptr);
        return RefToId(c ? &c->gameObject() : nullptr, map);
    }
    case FieldType::Kind::Record: {
        if (!type.describe) return type.toJson(field.ptr);
        IdWriter writer(map);
        type.describe(field.ptr, writer);
        return writer.out;
    }
    case FieldType::Kind::List: {
        if (!type.listAt) return type.toJson(field.ptr);
        Json out = Json::array();
        const std::size_t n = type.listSize(field.ptr);
        for (std::size_t i = 0; i < n; ++i) out.push_back(ValueWithIds(type.listAt(field.ptr, i), map));
        return out;
    }
    default: return type.toJson(field.ptr);
    }
}

GameObject* CopyTree(const GameObject& from, Scene* scene, GameObject* parent, ObjectMap& map,
                     std::vector<std::pair<Component*, Component*>>& components) {
    GameObject* to = Engine::Instance().CreateUnplacedObject(from.name, scene, parent);
    map[&from] = to;
    to->tag = from.tag;
    to->layer = from.layer;
    to->SetActive(from.activeSelf());
    to->transform().SetLocalPosition(from.transform().localPosition());
    to->transform().SetLocalRotation(from.transform().localRotation());
    to->transform().SetLocalScale(from.transform().localScale());
    for (const auto& c : from.components()) {
        if (!c->IsAlive() || !c->Type()) continue;
        Component* copy = to->AddComponent(*c->Type());
        if (!copy) continue;
        if (!c->enabled()) copy->SetEnabled(false);
        components.emplace_back(c.get(), copy);
    }
    for (GameObject* child : from.children())
        if (child->IsAlive()) CopyTree(*child, scene, to, map, components);
    return to;
}

} // namespace

GameObject* Instantiate(const Template& original, Vector3 position, GameObject* parent) {
    ObjectBuilder builder(parent ? parent->scene() : Engine::Instance().ActiveScene(), parent);
    builder.Add(original.plan());
    builder.Build(static_cast<int>(2 * builder.ObjectCount()));
    if (builder.Roots().empty()) return nullptr;
    GameObject* root = builder.Roots().front();
    root->transform().SetPosition(position);
    root->transform().SetRotation(Quaternion(1, 0, 0, 0));
    Engine::Instance().Place(*root);
    builder.CheckResponses(original.file().empty() ? original.name : original.file());
    return root;
}

GameObject* Instantiate(const std::shared_ptr<Template>& original, Vector3 position, GameObject* parent) {
    if (!original) {
        Log::Error("Instantiate: no template given");
        return nullptr;
    }
    return Instantiate(*original, position, parent);
}

GameObject* Instantiate(GameObject& original, Vector3 position) {
    Engine& engine = Engine::Instance();
    Scene* scene = engine.ActiveScene() ? engine.ActiveScene() : original.scene();
    ObjectMap map;
    std::vector<std::pair<Component*, Component*>> components;
    GameObject* root = CopyTree(original, scene, nullptr, map, components);
    root->transform().SetLocalPosition(position);
    root->transform().SetLocalRotation(Quaternion(1, 0, 0, 0));
    root->transform().SetLocalScale(original.transform().lossyScale());
    // Fields are written after the whole tree exists, so references to later siblings remap too.
    for (auto [from, to] : components) {
        IdWriter writer(map);
        from->Describe(writer);
        CopyContext ctx;
        ctx.source = "copy of " + original.name + ": " + to->gameObject().Path();
        ReadRecordFields(to, &DescribeComponent, writer.out, ctx, to->TypeName());
    }
    engine.Place(*root);
    return root;
}

} // namespace fq
