// Walks an expression's path over live engine things. Each step yields a node: an object, a
// component, a described field, a shared asset, or a plain value with its own reader and writer
// (object properties, entries of vectors, colours and JSON fields, the clock).
#include "app/ExpressionEvaluator.h"

#include <functional>
#include <memory>

#include "app/JsonText.h"
#include "platform/core/Asset.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"

namespace fq {

namespace {

struct EvalError {
    std::string message;
    bool unknownName = false;
};

[[noreturn]] void Fail(std::string message, bool unknownName = false) {
    throw EvalError{std::move(message), unknownName};
}

void DescribeComponent(void* c, Describer& d) { static_cast<Component*>(c)->Describe(d); }
void DescribeAsset(void* a, Describer& d) { static_cast<Asset*>(a)->Describe(d); }

std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out.empty() ? "none" : out;
}

/// References in script values may also name objects as #TAG or @TYPE; problems become errors.
class ScriptContext : public LoadContext {
public:
    explicit ScriptContext(ExpressionEvaluator& evaluator) : m_evaluator(evaluator) { source = "script"; }
    GameObject* ResolveObject(const Json& reference) override {
        if (reference.is_string()) {
            const std::string& s = reference.get_ref<const std::string&>();
            if (!s.empty() && (s[0] == '#' || s[0] == '@' || s[0] == '\'')) {
                std::string error;
                auto sel = Expression::ParseSelector(s, error);
                if (!sel) return nullptr;
                EvalFailure failure;
                return m_evaluator.FindObject(*sel, failure);
            }
        }
        return LoadContext::ResolveObject(reference);
    }
    void Report(const std::string& problem) override { problems.push_back(problem); }
    std::vector<std::string> problems;

private:
    ExpressionEvaluator& m_evaluator;
};

struct Node {
    enum class Kind { Object, Component, Field, Asset, Value };
    Kind kind = Kind::Value;
    GameObject* object = nullptr;
    Component* component = nullptr;
    FieldAccess field;
    Asset* asset = nullptr;
    std::function<Json()> get;
    std::function<void(const Json&)> set;
    std::string where;

    static Node OfObject(GameObject* go, std::string where) {
        Node n;
        n.kind = Kind::Object;
        n.object = go;
        n.where = std::move(where);
        return n;
    }
    static Node OfComponent(Component* c, std::string where) {
        Node n;
        n.kind = Kind::Component;
        n.component = c;
        n.object = &c->gameObject();
        n.where = std::move(where);
        return n;
    }
    static Node OfField(FieldAccess f, std::string where) {
        Node n;
        n.kind = Kind::Field;
        n.field = f;
        n.where = std::move(where);
        return n;
    }
    static Node OfValue(std::string where, std::function<Json()> get, std::function<void(const Json&)> set = {}) {
        Node n;
        n.kind = Kind::Value;
        n.get = std::move(get);
        n.set = std::move(set);
        n.where = std::move(where);
        return n;
    }
};

bool IsLive(const GameObject& go) { return go.IsAlive() && !go.IsDestroyRequested(); }

Component* FindComponentOn(const GameObject& go, const std::string& type) {
    for (const auto& c : go.components())
        if (c->IsAlive() && c->TypeName() == type) return c.get();
    for (const auto& c : go.components())
        if (c->IsAlive() && c->IsA(type)) return c.get();
    return nullptr;
}

Vector3 ReadVector3(const Json& j, Vector3 current, const std::string& where) {
    float f[3] = {current.x, current.y, current.z};
    if (!detail::JsonToVector(j, f, 3)) Fail(where + ": expected a vector like {\"x\":1,\"y\":2}, got " + FormatJson(j));
    return {f[0], f[1], f[2]};
}

Json VectorJson(const Vector3& v) { return {{"x", v.x}, {"y", v.y}, {"z", v.z}}; }

template <class T>
T Expect(const Json& j, const std::string& where, const char* what) {
    if constexpr (std::is_same_v<T, bool>) {
        if (j.is_boolean()) return j.get<bool>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (j.is_string()) return j.get<std::string>();
    } else if constexpr (std::is_integral_v<T>) {
        if (j.is_number_integer()) return j.get<T>();
    } else {
        if (j.is_number()) return j.get<T>();
    }
    Fail(where + ": expected " + what + ", got " + FormatJson(j));
}

class Walker {
public:
    explicit Walker(ExpressionEvaluator& evaluator) : m_evaluator(evaluator), m_context(evaluator) {}

    Node Root(const Expression& e) {
        switch (e.root) {
        case Expression::Root::Data: return DataRoot();
        case Expression::Root::Time: return TimeRoot(e);
        case Expression::Root::Scene: return SceneRoot(e);
        case Expression::Root::Asset: {
            std::shared_ptr<Asset> a = AssetDatabase::Instance().Load(e.assetName);
            if (!a) Fail("no shared asset named " + e.assetName, true);
            m_keepAsset = a;
            Node n;
            n.kind = Node::Kind::Asset;
            n.asset = a.get();
            n.where = "asset:" + e.assetName;
            return n;
        }
        case Expression::Root::Count: {
            const auto found = ExpressionEvaluator::Candidates(e.selector, true);
            const Json count = found.size();
            return Node::OfValue(e.text, [count] { return count; });
        }
        case Expression::Root::Object: return SelectorRoot(e.selector, e.path.empty());
        }
        Fail("bad expression " + e.text);
    }

    /// Time and scene roots consume their one member themselves.
    std::size_t FirstPathStep(const Expression& e) const {
        return (e.root == Expression::Root::Time || e.root == Expression::Root::Scene) ? 1 : 0;
    }

    Node Walk(const Expression& e) {
        Node n = Root(e);
        for (std::size_t i = FirstPathStep(e); i < e.path.size(); ++i) n = Step(n, e.path[i]);
        return n;
    }

    Json Read(const Node& n) {
        switch (n.kind) {
        case Node::Kind::Object: return n.object->name;
        case Node::Kind::Component: return WriteRecordFields(n.component, &DescribeComponent);
        case Node::Kind::Asset: return n.asset->name;
        case Node::Kind::Field: return n.field.type->toJson(n.field.ptr);
        case Node::Kind::Value: return n.get();
        }
        return nullptr;
    }

    void Write(const Node& n, const Json& value) {
        switch (n.kind) {
        case Node::Kind::Object: Fail(n.where + " is an object, not a value: set one of its members");
        case Node::Kind::Component: WriteFields(n.component, &DescribeComponent, value, n.where); return;
        case Node::Kind::Asset: WriteFields(n.asset, &DescribeAsset, value, n.where); return;
        case Node::Kind::Value:
            if (!n.set) Fail(n.where + " cannot be set");
            n.set(value);
            return;
        case Node::Kind::Field: WriteField(n.field, value, n.where); return;
        }
    }

    void WriteField(FieldAccess f, const Json& value, const std::string& where) {
        if (f.readOnly) Fail(where + " is read-only: the game keeps it itself");
        if (f.type->kind == FieldType::Kind::Enum && f.type->enumNames) {
            const auto& names = *f.type->enumNames;
            const bool known = value.is_number_integer()
                                   ? value.get<long long>() >= 0 && value.get<long long>() < static_cast<long long>(names.size())
                                   : value.is_string() &&
                                         std::find(names.begin(), names.end(), value.get<std::string>()) != names.end();
            if (!known) Fail(where + ": " + FormatJson(value) + " is not one of " + Joined(names));
        }
        Snapshot(f);
        m_context.problems.clear();
        // A vector given by some of its members keeps the others ({"x":1} moves along x only).
        Json merged = value;
        if ((f.type->kind == FieldType::Kind::Vector2 || f.type->kind == FieldType::Kind::Vector3) &&
            value.is_object() && m_saved.is_object()) {
            merged = m_saved;
            merged.update(value);
        }
        if (!f.type->fromJson(f.ptr, merged, m_context))
            Fail(where + ": " + FormatJson(value) + " does not fit (" + detail::DescribeJsonKind(value) +
                 " for a field of kind " + KindName(f.type->kind) + ")");
        if (!m_context.problems.empty()) {
            // Readers take what they can (a missing reference becomes null): put the old value back.
            const std::string problem = m_context.problems.front();
            Restore(f);
            Fail(where + ": " + problem);
        }
        if (const std::string problem = RangeProblem(f); !problem.empty()) {
            Restore(f);
            Fail(where + ": " + problem);
        }
    }

    /// Some described fields of a component or asset from a JSON object, all or none.
    void WriteFields(void* self, void (*describe)(void*, Describer&), const Json& value, const std::string& where) {
        if (!value.is_object()) Fail(where + ": expected an object of fields, got " + FormatJson(value));
        const Json before = WriteRecordFields(self, describe);
        m_context.problems.clear();
        ReadRecordFields(self, describe, value, m_context, where);
        if (m_context.problems.empty()) return;
        const std::string problem = m_context.problems.front();
        struct Quiet : LoadContext {
            void Report(const std::string&) override {}
        } quiet;
        ReadRecordFields(self, describe, before, quiet, where);
        Fail(problem);
    }

    /// Writes back the value saved by Snapshot.
    void Restore(FieldAccess f) {
        if (m_saved.is_discarded()) return;
        struct Quiet : LoadContext {
            void Report(const std::string&) override {}
        } ctx;
        f.type->fromJson(f.ptr, m_saved, ctx);
    }
    void Snapshot(FieldAccess f) { m_saved = f.type->toJson(f.ptr); }

    ScriptContext& context() { return m_context; }

    static const char* KindName(FieldType::Kind k) {
        switch (k) {
        case FieldType::Kind::Bool: return "bool";
        case FieldType::Kind::Int: return "whole number";
        case FieldType::Kind::Float: return "number";
        case FieldType::Kind::String: return "text";
        case FieldType::Kind::Enum: return "enum";
        case FieldType::Kind::Vector2: return "2D vector";
        case FieldType::Kind::Vector3: return "vector";
        case FieldType::Kind::Color: return "colour";
        case FieldType::Kind::Record: return "record";
        case FieldType::Kind::List: return "list";
        case FieldType::Kind::ObjectRef: return "object reference";
        case FieldType::Kind::ComponentRef: return "component reference";
        case FieldType::Kind::Asset: return "shared asset";
        case FieldType::Kind::Json: return "JSON value";
        }
        return "value";
    }

    Node SelectorRoot(const ObjectSelector& sel, bool bare = false) {
        // A registered type name: that type's single instance (or first component). A bare word
        // that also names an object means the object, so names compare as written.
        const bool typeName = sel.kind == ObjectSelector::Kind::Name && !sel.quoted &&
                              sel.name.find('/') == std::string::npos && TypeRegistry::Instance().FindComponent(sel.name);
        if (typeName && bare) {
            EvalFailure ignored;
            if (GameObject* go = m_evaluator.FindObject(sel, ignored)) return Node::OfObject(go, sel.name);
        }
        if (typeName) {
            if (Component* c = FirstComponentOfType(sel.name)) return Node::OfComponent(c, sel.name);
            EvalFailure ignored;
            if (GameObject* go = m_evaluator.FindObject(sel, ignored)) return Node::OfObject(go, sel.name);
            Fail("no " + sel.name + " in the loaded scenes", true);
        }
        EvalFailure failure;
        ObjectSelector objectPart = sel;
        std::string componentType = sel.componentType;
        if (sel.kind == ObjectSelector::Kind::Name && !sel.quoted) {
            const auto slash = sel.name.rfind('/');
            if (slash != std::string::npos && TypeRegistry::Instance().FindComponent(sel.name.substr(slash + 1))) {
                objectPart.name = sel.name.substr(0, slash);
                componentType = sel.name.substr(slash + 1);
            }
        }
        objectPart.componentType.clear();
        GameObject* go = m_evaluator.FindObject(objectPart, failure);
        if (!go) Fail(failure.message, failure.unknownName);
        if (componentType.empty()) return Node::OfObject(go, sel.name);
        if (!TypeRegistry::Instance().FindComponent(componentType))
            Fail("unknown component type " + componentType, true);
        Component* c = FindComponentOn(*go, componentType);
        if (!c) Fail("object " + go->name + " has no " + componentType + " component");
        return Node::OfComponent(c, go->name + "/" + componentType);
    }

    static Component* FirstComponentOfType(const std::string& type) {
        Component* best = nullptr;
        int bestRank = 3;
        Engine::Instance().ForEachObject([&](GameObject& go) {
            if (go.IsDestroyRequested()) return true;
            Component* c = FindComponentOn(go, type);
            if (!c) return true;
            const int rank = c->isActiveAndEnabled() ? 0 : (go.activeInHierarchy() ? 1 : 2);
            if (rank < bestRank) {
                best = c;
                bestRank = rank;
            }
            return bestRank > 0;
        });
        return best;
    }

    Node DataRoot() {
        if (!TypeRegistry::Instance().FindComponent("DataCtrl"))
            Fail("data: the save store (DataCtrl) is not part of this program");
        Component* store = FirstComponentOfType("DataCtrl");
        if (!store) Fail("data: there is no save store (DataCtrl) in the loaded scenes");
        FieldAccess f = FindField(store, &DescribeComponent, "gameData");
        if (!f) Fail("data: DataCtrl describes no field gameData");
        return Node::OfField(f, "data");
    }

    Node TimeRoot(const Expression& e) {
        const std::string& m = e.path.empty() ? std::string() : e.path[0].name;
        const std::string where = "time." + m;
        if (e.path.empty() || e.path[0].kind != PathStep::Kind::Member) Fail("time needs a member");
        if (m == "scale")
            return Node::OfValue(where, [] { return Json(Time::timeScale()); },
                                 [where](const Json& j) { Time::SetTimeScale(Expect<float>(j, where, "a number")); });
        if (m == "frame") return Node::OfValue(where, [] { return Json(Time::frameCount()); });
        if (m == "time") return Node::OfValue(where, [] { return Json(Time::time()); });
        if (m == "deltaTime") return Node::OfValue(where, [] { return Json(Time::deltaTime()); });
        if (m == "unscaledTime") return Node::OfValue(where, [] { return Json(Time::unscaledTime()); });
        if (m == "fixedDeltaTime") return Node::OfValue(where, [] { return Json(Time::fixedDeltaTime()); });
        if (m == "frameRate")
            return Node::OfValue(where, [] { return Json(Time::targetFrameRate()); },
                                 [where](const Json& j) { Time::SetTargetFrameRate(Expect<int>(j, where, "a whole number")); });
        Fail("time has no member " + m + " (scale, frame, time, deltaTime, unscaledTime, fixedDeltaTime, frameRate)");
    }

    Node SceneRoot(const Expression& e) {
        const std::string& m = e.path.empty() ? std::string() : e.path[0].name;
        const std::string where = "scene." + m;
        if (m == "active")
            return Node::OfValue(where, [] {
                Scene* s = Engine::Instance().ActiveScene();
                return s ? Json(s->name()) : Json(nullptr);
            });
        if (m == "buildIndex")
            return Node::OfValue(where, [] {
                Scene* s = Engine::Instance().ActiveScene();
                return s ? Json(s->buildIndex()) : Json(nullptr);
            });
        if (m == "loaded")
            return Node::OfValue(where, [] {
                Json names = Json::array();
                for (Scene* s : Engine::Instance().LoadedScenes())
                    if (!s->isPersistent()) names.push_back(s->name());
                return names;
            });
        Fail("scene has no member " + m + " (active, buildIndex, loaded)");
    }

    Node Step(const Node& n, const PathStep& step) {
        switch (n.kind) {
        case Node::Kind::Object: return ObjectStep(*n.object, step, n.where);
        case Node::Kind::Component: return ComponentStep(*n.component, step, n.where);
        case Node::Kind::Field: return FieldStep(n.field, step, n.where);
        case Node::Kind::Asset: return AssetStep(*n.asset, step, n.where);
        case Node::Kind::Value: return ValueStep(n, step);
        }
        Fail("bad path");
    }

    static std::string StepText(const std::string& where, const PathStep& step) {
        return step.kind == PathStep::Kind::Member ? where + "." + step.name
                                                   : where + "[" + std::to_string(step.index) + "]";
    }

    Node ObjectStep(GameObject& go, const PathStep& step, const std::string& where) {
        const std::string here = StepText(where, step);
        if (step.kind == PathStep::Kind::Index) Fail(where + " is an object and has no entries");
        const std::string& m = step.name;
        Ref<GameObject> ref = go.ref();
        auto alive = [ref, here]() -> GameObject& {
            if (!ref) Fail(here + ": the object is gone");
            return *ref.Get();
        };
        if (m == "name")
            return Node::OfValue(here, [alive] { return Json(alive().name); },
                                 [alive, here](const Json& j) { alive().name = Expect<std::string>(j, here, "a text"); });
        if (m == "tag")
            return Node::OfValue(here, [alive] { return Json(alive().tag); },
                                 [alive, here](const Json& j) { alive().tag = Expect<std::string>(j, here, "a text"); });
        if (m == "layer")
            return Node::OfValue(here, [alive] { return Json(alive().layer); }, [alive, here](const Json& j) {
                if (j.is_string()) {
                    const int layer = Layers::NameToLayer(j.get<std::string>());
                    if (layer < 0) Fail(here + ": no layer named " + j.get<std::string>());
                    alive().layer = layer;
                    return;
                }
                const int layer = Expect<int>(j, here, "a layer number or name");
                if (layer < 0 || layer > 31) Fail(here + ": layers go from 0 to 31");
                alive().layer = layer;
            });
        if (m == "active" || m == "activeSelf")
            return Node::OfValue(
                here, [alive, m] { return Json(m == "active" ? alive().activeInHierarchy() : alive().activeSelf()); },
                [alive, here](const Json& j) { alive().SetActive(Expect<bool>(j, here, "true or false")); });
        if (m == "position")
            return Node::OfValue(here, [alive] { return VectorJson(alive().transform().position()); },
                                 [alive, here](const Json& j) {
                                     Transform& t = alive().transform();
                                     t.SetPosition(ReadVector3(j, t.position(), here));
                                 });
        if (m == "localPosition")
            return Node::OfValue(here, [alive] { return VectorJson(alive().transform().localPosition()); },
                                 [alive, here](const Json& j) {
                                     Transform& t = alive().transform();
                                     t.SetLocalPosition(ReadVector3(j, t.localPosition(), here));
                                 });
        if (m == "scale")
            return Node::OfValue(here, [alive] { return VectorJson(alive().transform().localScale()); },
                                 [alive, here](const Json& j) {
                                     Transform& t = alive().transform();
                                     t.SetLocalScale(ReadVector3(j, t.localScale(), here));
                                 });
        if (m == "rotation")
            return Node::OfValue(here, [alive] { return Json(AngleZ(alive().transform().rotation())); },
                                 [alive, here](const Json& j) {
                                     alive().transform().SetRotation(RotationZ(Expect<float>(j, here, "degrees")));
                                 });
        if (m == "childCount") return Node::OfValue(here, [alive] { return Json(alive().children().size()); });
        if (m == "parent") {
            if (GameObject* p = go.parent()) return Node::OfObject(p, here);
            return Node::OfValue(here, [] { return Json(nullptr); });
        }
        if (TypeRegistry::Instance().FindComponent(m)) {
            Component* c = FindComponentOn(go, m);
            if (!c) Fail(go.name + " has no " + m + " component");
            return Node::OfComponent(c, here);
        }
        // A member that is no property: the first component describing a field of that name.
        for (const auto& c : go.components()) {
            if (!c->IsAlive()) continue;
            if (FieldAccess f = FindField(c.get(), &DescribeComponent, m)) return Node::OfField(f, here);
        }
        std::vector<std::string> types;
        for (const auto& c : go.components()) types.push_back(c->TypeName());
        Fail(here + ": no such property, component or field (properties: name, tag, layer, active, activeSelf, "
                    "position, localPosition, rotation, scale, parent, childCount; components: " +
                 Joined(types) + ")");
    }

    Node ComponentStep(Component& c, const PathStep& step, const std::string& where) {
        const std::string here = StepText(where, step);
        if (step.kind == PathStep::Kind::Member) {
            if (step.name == "enabled") {
                Ref<Component> ref = c.SelfRef();
                return Node::OfValue(
                    here,
                    [ref, here] {
                        if (!ref) Fail(here + ": the component is gone");
                        return Json(ref->enabled());
                    },
                    [ref, here](const Json& j) {
                        if (!ref) Fail(here + ": the component is gone");
                        ref->SetEnabled(Expect<bool>(j, here, "true or false"));
                    });
            }
            if (FieldAccess f = FindField(&c, &DescribeComponent, step.name)) return Node::OfField(f, here);
            try {
                return ObjectStep(c.gameObject(), step, where);
            } catch (const EvalError&) {
                Fail(here + ": " + c.TypeName() + " has no field " + step.name +
                     " (fields: " + Joined(FieldNames(&c, &DescribeComponent)) + ")");
            }
        }
        Fail(where + " is a component and has no entries");
    }

    Node AssetStep(Asset& a, const PathStep& step, const std::string& where) {
        const std::string here = StepText(where, step);
        if (step.kind == PathStep::Kind::Member)
            if (FieldAccess f = FindField(&a, &DescribeAsset, step.name)) return Node::OfField(f, here);
        Fail(here + ": the asset " + a.name + " (" + a.TypeName() + ") has no such field (fields: " +
             Joined(FieldNames(&a, &DescribeAsset)) + ")");
    }

    Node FieldStep(FieldAccess f, const PathStep& step, const std::string& where) {
        const std::string here = StepText(where, step);
        const FieldType& t = *f.type;
        switch (t.kind) {
        case FieldType::Kind::Record:
            if (step.kind == PathStep::Kind::Member && t.describe) {
                if (FieldAccess sub = FindField(f.ptr, t.describe, step.name)) {
                    sub.readOnly = sub.readOnly || f.readOnly;   // a read-only record's members are too
                    return Node::OfField(sub, here);
                }
                Fail(here + ": no such field (fields: " + Joined(FieldNames(f.ptr, t.describe)) + ")");
            }
            Fail(where + " is a record and has no entries");
        case FieldType::Kind::List: {
            const std::size_t size = t.listSize ? t.listSize(f.ptr) : t.toJson(f.ptr).size();
            if (step.kind == PathStep::Kind::Member) {
                if (step.name == "count") return Node::OfValue(here, [size] { return Json(size); });
                Fail(where + " is a list: use [n] or .count");
            }
            if (step.index >= size)
                Fail(here + ": index out of range (the list has " + std::to_string(size) + " entries)");
            if (t.listAt) {
                FieldAccess entry = t.listAt(f.ptr, step.index);
                entry.readOnly = entry.readOnly || f.readOnly;
                entry.range = f.range;   // a list's range bounds each entry
                return Node::OfField(entry, here);
            }
            return JsonMember(FieldNode(f, where), step);
        }
        case FieldType::Kind::ObjectRef:
        case FieldType::Kind::ComponentRef: {
            if (Component* c = t.refComponent ? t.refComponent(f.ptr) : nullptr)
                return ComponentStep(*c, step, where);
            if (GameObject* go = t.refObject ? t.refObject(f.ptr) : nullptr) return ObjectStep(*go, step, where);
            Fail(where + " is null");
        }
        case FieldType::Kind::Asset: {
            Asset* a = t.refAsset ? t.refAsset(f.ptr) : nullptr;
            if (!a) Fail(where + " is null");
            return AssetStep(*a, step, where);
        }
        case FieldType::Kind::Vector2:
        case FieldType::Kind::Vector3:
        case FieldType::Kind::Color:
        case FieldType::Kind::Json: return JsonMember(FieldNode(f, where), step);
        default: Fail(where + " is a " + std::string(KindName(t.kind)) + " and has no members");
        }
    }

    Node FieldNode(FieldAccess f, const std::string& where) {
        return Node::OfValue(where, [f] { return f.type->toJson(f.ptr); },
                             [this, f, where](const Json& j) { WriteField(f, j, where); });
    }

    Node ValueStep(const Node& n, const PathStep& step) { return JsonMember(n, step); }

    /// A member or entry of a JSON value; writing it writes the whole value back.
    Node JsonMember(const Node& parent, const PathStep& step) {
        const std::string here = StepText(parent.where, step);
        const Json whole = parent.get();
        if (step.kind == PathStep::Kind::Member) {
            if (!whole.is_object() || !whole.contains(step.name))
                Fail(here + ": " + FormatJson(whole) + " has no member " + step.name);
        } else if (!whole.is_array() || step.index >= whole.size()) {
            Fail(here + ": " + FormatJson(whole) + " has no entry " + std::to_string(step.index));
        }
        auto get = parent.get;
        auto set = parent.set;
        PathStep s = step;
        return Node::OfValue(
            here,
            [get, s] {
                const Json j = get();
                if (s.kind == PathStep::Kind::Member) return j.contains(s.name) ? j[s.name] : Json(nullptr);
                return s.index < j.size() ? j[s.index] : Json(nullptr);
            },
            set ? std::function<void(const Json&)>([get, set, s](const Json& v) {
                Json j = get();
                if (s.kind == PathStep::Kind::Member) j[s.name] = v;
                else j[s.index] = v;
                set(j);
            })
                : std::function<void(const Json&)>());
    }

private:
    ExpressionEvaluator& m_evaluator;
    ScriptContext m_context;
    std::shared_ptr<Asset> m_keepAsset;
    Json m_saved = Json::value_t::discarded;
};

} // namespace

std::vector<GameObject*> ExpressionEvaluator::Candidates(const ObjectSelector& sel, bool activeOnly) {
    std::vector<GameObject*> active, inactive;
    const bool isPath = sel.kind == ObjectSelector::Kind::Name && sel.name.find('/') != std::string::npos;
    Engine::Instance().ForEachObject([&](GameObject& go) {
        if (!IsLive(go)) return true;
        bool match = false;
        switch (sel.kind) {
        case ObjectSelector::Kind::Name: match = isPath ? go.Path() == sel.name : go.name == sel.name; break;
        case ObjectSelector::Kind::Tag: match = go.tag == sel.name; break;
        case ObjectSelector::Kind::Type: match = FindComponentOn(go, sel.name) != nullptr; break;
        }
        if (match) (go.activeInHierarchy() ? active : inactive).push_back(&go);
        return true;
    });
    if (!activeOnly) active.insert(active.end(), inactive.begin(), inactive.end());
    return active;
}

GameObject* ExpressionEvaluator::FindObject(const ObjectSelector& sel, EvalFailure& failure) {
    if (sel.kind == ObjectSelector::Kind::Type && !TypeRegistry::Instance().FindComponent(sel.name)) {
        failure = {"unknown component type " + sel.name, true};
        return nullptr;
    }
    const auto found = Candidates(sel, false);
    if (found.empty()) {
        switch (sel.kind) {
        case ObjectSelector::Kind::Name: failure = {"no object named " + sel.name, true}; break;
        case ObjectSelector::Kind::Tag: failure = {"no object tagged " + sel.name, true}; break;
        case ObjectSelector::Kind::Type: failure = {"no object with a " + sel.name + " component", true}; break;
        }
        return nullptr;
    }
    if (sel.index >= found.size()) {
        failure = {"only " + std::to_string(found.size()) + " object(s) match " +
                       (sel.kind == ObjectSelector::Kind::Tag ? "#" : "@") + sel.name + ", so there is no [" +
                       std::to_string(sel.index) + "]",
                   false};
        return nullptr;
    }
    return found[sel.index];
}

bool ExpressionEvaluator::Get(const Expression& e, Json& out, EvalFailure& failure) {
    try {
        Walker w(*this);
        out = w.Read(w.Walk(e));
        return true;
    } catch (const EvalError& err) {
        failure = {err.message, err.unknownName};
        return false;
    }
}

bool ExpressionEvaluator::Set(const Expression& e, const Json& value, EvalFailure& failure) {
    try {
        Walker w(*this);
        if (e.root == Expression::Root::Count) Fail(e.text + " cannot be set");
        w.Write(w.Walk(e), value);
        return true;
    } catch (const EvalError& err) {
        failure = {err.message, err.unknownName};
        return false;
    }
}

bool ExpressionEvaluator::Operand(const std::string& text, Json& out, EvalFailure& failure) {
    if (auto j = ParseJsonValue(text)) {
        out = *j;
        return true;
    }
    std::string syntax;
    auto e = Expression::Parse(text, syntax);
    if (!e) {
        failure = {syntax, false};
        return false;
    }
    if (Get(*e, out, failure)) return true;
    const bool bareWord = e->root == Expression::Root::Object && e->path.empty() &&
                          e->selector.kind == ObjectSelector::Kind::Name && !e->selector.quoted &&
                          e->selector.name.find('/') == std::string::npos;
    if (failure.unknownName && bareWord) {
        out = text;
        return true;
    }
    return false;
}

bool ExpressionEvaluator::Call(const Expression& target, const std::vector<Json>& args, Json& result,
                               EvalFailure& failure) {
    try {
        if (target.path.empty() || target.path.back().kind != PathStep::Kind::Member)
            Fail("call needs TARGET.Operation, got " + target.text);
        Expression owner = target;
        const std::string operation = owner.path.back().name;
        owner.path.pop_back();
        if (owner.root != Expression::Root::Object) Fail("call needs an object or a component before ." + operation);
        Walker w(*this);
        Node n = w.Walk(owner);
        if (n.kind == Node::Kind::Field) {
            const FieldType& t = *n.field.type;
            if (Component* c = t.refComponent ? t.refComponent(n.field.ptr) : nullptr) n = Node::OfComponent(c, n.where);
            else if (GameObject* go = t.refObject ? t.refObject(n.field.ptr) : nullptr) n = Node::OfObject(go, n.where);
        }
        if (n.kind != Node::Kind::Object && n.kind != Node::Kind::Component)
            Fail(owner.text + " is neither an object nor a component");
        std::vector<Component*> order;
        if (n.component) order.push_back(n.component);
        for (const auto& c : n.object->components())
            if (c.get() != n.component && c->IsAlive()) order.push_back(c.get());
        for (Component* c : order) {
            Operation op;
            if (!c->FindOperation(operation, op)) continue;
            if (static_cast<int>(args.size()) != op.arity)
                Fail(c->TypeName() + "." + operation + " takes " + std::to_string(op.arity) + " argument(s), got " +
                     std::to_string(args.size()));
            w.context().problems.clear();
            result = op.invoke(c, args, w.context());
            if (!w.context().problems.empty()) Fail(c->TypeName() + "." + operation + ": " + w.context().problems.front());
            return true;
        }
        std::string types;
        for (Component* c : order) types += (types.empty() ? "" : ", ") + c->TypeName();
        Fail("no operation " + operation + " on " + n.object->name + " (components: " + (types.empty() ? "none" : types) +
             ")");
    } catch (const EvalError& err) {
        failure = {err.message, err.unknownName};
        return false;
    }
}

} // namespace fq
