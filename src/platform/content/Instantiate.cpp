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

/// What a deep copy writes its fields through: objects of the original tree map to their copies,
/// and assets travel as tokens into a table (so even an asset made in code without a name, which
/// the asset database could not find again, is shared by the copy).
struct CopyState {
    std::unordered_map<const GameObject*, GameObject*> objects;
    std::vector<std::shared_ptr<Asset>> assets;
};

const std::string k_AssetToken = "\x1f" "copied asset ";

class CopyContext : public LoadContext {
public:
    explicit CopyContext(const CopyState& state) : m_state(state) {}
    std::shared_ptr<Asset> ResolveAsset(const std::string& name) override {
        if (name.rfind(k_AssetToken, 0) == 0) {
            const std::size_t index = std::stoul(name.substr(k_AssetToken.size()));
            return index < m_state.assets.size() ? m_state.assets[index] : nullptr;
        }
        return LoadContext::ResolveAsset(name);
    }

private:
    const CopyState& m_state;
};

/// A field's value as JSON with references written as {"$id": n}, n being the copy's object when
/// the target lies inside the copied tree.
Json ValueWithIds(FieldAccess field, CopyState& state);

class IdWriter : public Describer {
public:
    explicit IdWriter(CopyState& state) : m_state(state) {}
    // Read-only state is the original's own: a copy starts it afresh, as a new object would.
    void OnField(std::string_view name, FieldAccess field) override {
        if (!field.readOnly) out[std::string(name)] = ValueWithIds(field, m_state);
    }
    Json out = Json::object();

private:
    CopyState& m_state;
};

Json RefToId(GameObject* target, const CopyState& state) {
    if (!target) return nullptr;
    auto it = state.objects.find(target);
    return Json{{"$id", (it == state.objects.end() ? target : it->second)->id()}};
}

Json ValueWithIds(FieldAccess field, CopyState& state) {
    const FieldType& type = *field.type;
    switch (type.kind) {
    case FieldType::Kind::ObjectRef: return RefToId(type.refObject(field.ptr), state);
    case FieldType::Kind::ComponentRef: {
        Component* c = type.refComponent(field.ptr);
        return RefToId(c ? &c->gameObject() : nullptr, state);
    }
    case FieldType::Kind::Asset: {
        Asset* asset = type.refAsset ? type.refAsset(field.ptr) : nullptr;
        std::shared_ptr<Asset> shared = asset ? asset->weak_from_this().lock() : nullptr;
        if (!shared) return type.toJson(field.ptr);
        state.assets.push_back(std::move(shared));
        return k_AssetToken + std::to_string(state.assets.size() - 1);
    }
    case FieldType::Kind::Record: {
        if (!type.describe) return type.toJson(field.ptr);
        IdWriter writer(state);
        type.describe(field.ptr, writer);
        return writer.out;
    }
    case FieldType::Kind::List: {
        if (!type.listAt) return type.toJson(field.ptr);
        Json out = Json::array();
        const std::size_t n = type.listSize(field.ptr);
        for (std::size_t i = 0; i < n; ++i) out.push_back(ValueWithIds(type.listAt(field.ptr, i), state));
        return out;
    }
    default: return type.toJson(field.ptr);
    }
}

GameObject* CopyTree(const GameObject& from, Scene* scene, GameObject* parent, CopyState& state,
                     std::vector<std::pair<Component*, Component*>>& components) {
    GameObject* to = Engine::Instance().CreateUnplacedObject(from.name, scene, parent);
    state.objects[&from] = to;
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
        if (child->IsAlive()) CopyTree(*child, scene, to, state, components);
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
    CopyState state;
    std::vector<std::pair<Component*, Component*>> components;
    GameObject* root = CopyTree(original, scene, nullptr, state, components);
    root->transform().SetLocalPosition(position);
    root->transform().SetLocalRotation(Quaternion(1, 0, 0, 0));
    root->transform().SetLocalScale(original.transform().lossyScale());
    // Fields are written after the whole tree exists, so references to later siblings remap too.
    for (auto [from, to] : components) {
        IdWriter writer(state);
        from->Describe(writer);
        CopyContext ctx(state);
        ctx.source = "copy of " + original.name + ": " + to->gameObject().Path();
        ReadRecordFields(to, &DescribeComponent, writer.out, ctx, to->TypeName());
    }
    engine.Place(*root);
    return root;
}

} // namespace fq
