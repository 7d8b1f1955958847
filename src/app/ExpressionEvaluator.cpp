// Walks an expression's path over live engine things. Each step yields a node: an object, a
// component, a described field, a shared asset, or a plain value with its own reader and writer
// (object properties, entries of vectors, colours and JSON fields, the clock). A step that cannot
// be taken returns its failure, which every later step passes on unchanged.
#include "app/ExpressionEvaluator.h"

#include <functional>
#include <memory>

#include <tl/expected.hpp>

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

/// A step's result: its value, or what went wrong.
template <class T>
using Walked = tl::expected<T, EvalFailure>;

// Resolves parsed script expressions against the loaded scenes and reads, sets or calls what they
// name. Get, Set and Call each build a Walker, which turns the root into a Node and takes the path
// one step at a time; the last node is then read, written, or used as the owner of an operation.
// Operand tries its text as JSON before it falls back to Get. Writes and calls share the walker's
// ScriptContext, whose problem list must be cleared before a conversion and checked after it.
// Nodes may capture the walker, so it has to outlive them.
tl::unexpected<EvalFailure> Fail(std::string message, bool unknownName = false) {
    return tl::make_unexpected(EvalFailure{std::move(message), unknownName});
}

/// The failure of `failed`, passed on to a caller that expects another kind of value.
template <class T>
tl::unexpected<EvalFailure> FailureOf(const Walked<T>& failed) {
    // `failed` must really hold an error: error() on a result that holds a value is not allowed,
    // so callers test the result first.
    return tl::make_unexpected(failed.error());
}

// These two give components and assets the same plain function signature, so the field helpers can
// handle both. The void* must have been made from a Component* or an Asset* respectively, because
// a cast back from void* does not adjust a derived pointer.
void DescribeComponent(void* c, Describer& d) { static_cast<Component*>(c)->Describe(d); }
void DescribeAsset(void* a, Describer& d) { static_cast<Asset*>(a)->Describe(d); }

// {"Open", "Shut"} becomes "Open, Shut"; an empty list becomes "none", so that a message does not
// end in a blank.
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
            // A string that opens with one of these marks is parsed as a selector, so "#Enemy[1]"
            // resolves to the second match. A syntax error and a search without a match both give
            // null; other strings go to the base class.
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
    // Problems are gathered instead of thrown or logged here. Whoever starts a conversion clears
    // the list first and treats a list that is not empty afterwards as failure.
    void Report(const std::string& problem) override { problems.push_back(problem); }
    std::vector<std::string> problems;

private:
    ExpressionEvaluator& m_evaluator;
};

// A position reached on the path. `kind` decides which members count: `object` for Object and
// Component, `component`, `field` and `asset` for their own kinds, `get` and `set` for Value. The
// pointers do not own anything, so a node is meant to be used up soon after the walk that made it.
struct Node {
    using Getter = std::function<Walked<Json>()>;
    using Setter = std::function<Walked<void>(const Json&)>;

    enum class Kind { Object, Component, Field, Asset, Value };
    Kind kind = Kind::Value;
    GameObject* object = nullptr;
    Component* component = nullptr;
    FieldAccess field;
    Asset* asset = nullptr;
    // A Value node needs `get`, because Read calls it without a test. An empty `set` is allowed
    // and marks the value as one that cannot be set.
    Getter get;
    Setter set;
    // The path as walked so far, such as "Player.position"; it opens the failure messages and is
    // not used for lookups.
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
        // The owning object is filled in as well, because CallOn goes through its other components
        // when the named one lacks the operation.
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
    static Node OfValue(std::string where, Getter get, Setter set = {}) {
        Node n;
        n.kind = Kind::Value;
        n.get = std::move(get);
        n.set = std::move(set);
        n.where = std::move(where);
        return n;
    }
    /// A value that can only be read and never fails.
    static Node OfConstant(std::string where, std::function<Json()> read) {
        return OfValue(std::move(where), [read = std::move(read)]() -> Walked<Json> { return read(); });
    }
};

// An object whose removal has been requested no longer counts, even while the engine still lists
// it.
bool IsLive(const GameObject& go) { return go.IsAlive() && !go.IsDestroyRequested(); }

// Two passes, so that an exact type name wins over a component that merely is of that type through
// IsA, even when the latter comes earlier on the object. Within a pass the first one that is alive
// is taken; null means there is none.
Component* FindComponentOn(const GameObject& go, const std::string& type) {
    for (const auto& c : go.components())
        if (c->IsAlive() && c->TypeName() == type) return c.get();
    for (const auto& c : go.components())
        if (c->IsAlive() && c->IsA(type)) return c.get();
    return nullptr;
}

Walked<Vector3> ReadVector3(const Json& j, Vector3 current, const std::string& where) {
    // Starting from the current numbers is what lets a partial vector through: {"y":5} on (1, 2,
    // 3) gives (1, 5, 3).
    float f[3] = {current.x, current.y, current.z};
    if (!detail::JsonToVector(j, f, 3))
        return Fail(where + ": expected a vector like {\"x\":1,\"y\":2}, got " + FormatJson(j));
    return Vector3{f[0], f[1], f[2]};
}

Json VectorJson(const Vector3& v) { return {{"x", v.x}, {"y", v.y}, {"z", v.z}}; }

// Strict on JSON kinds, with no conversion between them: "5" in quotes is not a number, and 2.0 is
// refused where a whole number is wanted, while 2 passes as a float. The bool case has to come
// before the integral one, because bool is an integral type in C++ too.
template <class T>
Walked<T> Expect(const Json& j, const std::string& where, const char* what) {
    if constexpr (std::is_same_v<T, bool>) {
        if (j.is_boolean()) return j.get<bool>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (j.is_string()) return j.get<std::string>();
    } else if constexpr (std::is_integral_v<T>) {
        if (j.is_number_integer()) return j.get<T>();
    } else {
        if (j.is_number()) return j.get<T>();
    }
    return Fail(where + ": expected " + what + ", got " + FormatJson(j));
}

/// A property of a live object, read and written through the object's reference, so that a node
/// kept past the object's removal fails instead of touching it.
Node ObjectProperty(GameObject& go, const std::string& here, std::function<Json(GameObject&)> read,
                    std::function<Walked<void>(GameObject&, const Json&)> write = {}) {
    // The lambda keeps a reference handle and a copy of the path text, not `go` itself, and tests
    // the handle on each read and write.
    auto alive = [ref = go.ref(), here]() -> Walked<GameObject*> {
        if (!ref) return Fail(here + ": the object is gone");
        return ref.Get();
    };
    Node::Getter get = [alive, read = std::move(read)]() -> Walked<Json> {
        const Walked<GameObject*> object = alive();
        if (!object) return FailureOf(object);
        return read(**object);
    };
    // Stays empty without a `write` function, which is how childCount becomes a property that
    // cannot be set.
    Node::Setter set;
    if (write)
        set = [alive, write = std::move(write)](const Json& j) -> Walked<void> {
            const Walked<GameObject*> object = alive();
            if (!object) return FailureOf(object);
            return write(**object, j);
        };
    return Node::OfValue(here, std::move(get), std::move(set));
}

/// A writer of an object's vector property: members not given keep their value.
template <class Current, class Apply>
std::function<Walked<void>(GameObject&, const Json&)> VectorWriter(const std::string& here, Current current, Apply apply) {
    return [here, current, apply](GameObject& go, const Json& j) -> Walked<void> {
        Transform& t = go.transform();
        // `current` runs at the time of the write, so members not given come from the transform as
        // it is then, not as it was when the path was walked.
        const Walked<Vector3> v = ReadVector3(j, current(t), here);
        if (!v) return FailureOf(v);
        apply(t, *v);
        return {};
    };
}

// Carries out one request: it finds the root, takes the steps and reads or writes the last node.
// The saved value and the problem list belong to a single write at a time, so a new write
// overwrites what the last one left there.
class Walker {
public:
    explicit Walker(ExpressionEvaluator& evaluator) : m_evaluator(evaluator), m_context(evaluator) {}

    Walked<Node> Root(const Expression& e) {
        switch (e.root) {
        case Expression::Root::Data: return DataRoot();
        case Expression::Root::Time: return TimeRoot(e);
        case Expression::Root::Scene: return SceneRoot(e);
        case Expression::Root::Asset: {
            std::shared_ptr<Asset> a = AssetDatabase::Instance().Load(e.assetName);
            if (!a) return Fail("no shared asset named " + e.assetName, true);
            // The node holds a bare pointer, so the walker shares ownership of the asset until the
            // request is over.
            m_keepAsset = a;
            Node n;
            n.kind = Node::Kind::Asset;
            n.asset = a.get();
            n.where = "asset:" + e.assetName;
            return n;
        }
        case Expression::Root::Count: {
            // Counts live objects that are active in the hierarchy: with three active and two
            // inactive matches the result is 3. The number is taken once, during the walk, and the
            // node then returns that same number.
            const auto found = ExpressionEvaluator::Candidates(e.selector, true);
            const Json count = found.size();
            return Node::OfConstant(e.text, [count] { return count; });
        }
        // An empty path marks a bare word, for which SelectorRoot prefers an object of that name
        // over a component type.
        case Expression::Root::Object: return SelectorRoot(e.selector, e.path.empty());
        }
        return Fail("bad expression " + e.text);
    }

    /// Time and scene roots consume their one member themselves.
    std::size_t FirstPathStep(const Expression& e) const {
        // For "scene.loaded[0]" SceneRoot uses up the member loaded, so the walk goes on at step 1
        // with [0]. For "time.scale" no step is left.
        return (e.root == Expression::Root::Time || e.root == Expression::Root::Scene) ? 1 : 0;
    }

    Walked<Node> Walk(const Expression& e) {
        Walked<Node> n = Root(e);
        // The loop tests `n` before each step, so the first failure ends the walk and is returned
        // with its own message.
        for (std::size_t i = FirstPathStep(e); n && i < e.path.size(); ++i) n = Step(*n, e.path[i]);
        return n;
    }

    // Objects and assets read as their names, a component as a JSON record of its described
    // fields. A field is converted by its type, and a value asks its getter, the one case that can
    // fail here.
    Walked<Json> Read(const Node& n) {
        switch (n.kind) {
        case Node::Kind::Object: return Json(n.object->name);
        case Node::Kind::Component: return WriteRecordFields(n.component, &DescribeComponent);
        case Node::Kind::Asset: return Json(n.asset->name);
        case Node::Kind::Field: return n.field.type->toJson(n.field.ptr);
        case Node::Kind::Value: return n.get();
        }
        return Json(nullptr);
    }

    // Components and assets accept a JSON object that sets several fields at once. An object is
    // refused, although Read gives its name, because there is no single value to replace; its name
    // is set through the member `name`.
    Walked<void> Write(const Node& n, const Json& value) {
        switch (n.kind) {
        case Node::Kind::Object: return Fail(n.where + " is an object, not a value: set one of its members");
        case Node::Kind::Component: return WriteFields(n.component, &DescribeComponent, value, n.where);
        case Node::Kind::Asset: return WriteFields(n.asset, &DescribeAsset, value, n.where);
        case Node::Kind::Value:
            if (!n.set) return Fail(n.where + " cannot be set");
            return n.set(value);
        case Node::Kind::Field: return WriteField(n.field, value, n.where);
        }
        return {};
    }

    // Checks what it can before touching the field, then converts straight into it and looks at
    // the outcome. That order matters: the snapshot must come before the conversion, and the range
    // can only be checked on the converted value.
    Walked<void> WriteField(FieldAccess f, const Json& value, const std::string& where) {
        if (f.readOnly) return Fail(where + " is read-only: the game keeps it itself");
        if (f.type->kind == FieldType::Kind::Enum && f.type->enumNames) {
            const auto& names = *f.type->enumNames;
            // An enum takes a known name or its position. With three names, 0 to 2 pass and 3 or
            // -1 are refused before anything is written.
            const bool known = value.is_number_integer()
                                   ? value.get<long long>() >= 0 && value.get<long long>() < static_cast<long long>(names.size())
                                   : value.is_string() &&
                                         std::find(names.begin(), names.end(), value.get<std::string>()) != names.end();
            if (!known) return Fail(where + ": " + FormatJson(value) + " is not one of " + Joined(names));
        }
        // The conversion below writes into the live field, so the old value has to be saved first.
        Snapshot(f);
        m_context.problems.clear();
        // A vector given by some of its members keeps the others ({"x":1} moves along x only).
        Json merged = value;
        if ((f.type->kind == FieldType::Kind::Vector2 || f.type->kind == FieldType::Kind::Vector3) &&
            value.is_object() && m_saved.is_object()) {
            // With {"x":1,"y":2} saved and {"x":5} given, the update yields {"x":5,"y":2}. An
            // array or any other form that is not an object goes to the reader as it was given.
            merged = m_saved;
            merged.update(value);
        }
        if (!f.type->fromJson(f.ptr, merged, m_context))
            return Fail(where + ": " + FormatJson(value) + " does not fit (" + detail::DescribeJsonKind(value) +
                        " for a field of kind " + KindName(f.type->kind) + ")");
        if (!m_context.problems.empty()) {
            // Readers take what they can (a missing reference becomes null): put the old value back.
            const std::string problem = m_context.problems.front();
            Restore(f);
            return Fail(where + ": " + problem);
        }
        // RangeProblem looks at the field itself, so the new value must already be in place; one
        // out of bounds is taken out again.
        if (const std::string problem = RangeProblem(f); !problem.empty()) {
            Restore(f);
            return Fail(where + ": " + problem);
        }
        return {};
    }

    /// Some described fields of a component or asset from a JSON object, all or none.
    Walked<void> WriteFields(void* self, void (*describe)(void*, Describer&), const Json& value, const std::string& where) {
        if (!value.is_object()) return Fail(where + ": expected an object of fields, got " + FormatJson(value));
        // The whole record is saved, not just the named fields, because a problem with the third
        // field may come up after two others have been written.
        const Json before = WriteRecordFields(self, describe);
        m_context.problems.clear();
        ReadRecordFields(self, describe, value, m_context, where);
        if (m_context.problems.empty()) return {};
        const std::string problem = m_context.problems.front();
        // Putting the old values back needs a context of its own: whatever it reports is dropped,
        // and the failure still tells the first problem with the script's value.
        struct Quiet : LoadContext {
            void Report(const std::string&) override {}
        } quiet;
        ReadRecordFields(self, describe, before, quiet, where);
        return Fail(problem);
    }

    /// Writes back the value saved by Snapshot.
    void Restore(FieldAccess f) {
        // Discarded is the state before the first Snapshot, when there is nothing to put back.
        // Otherwise `f` must be the field that was saved last, since the walker keeps just one
        // value.
        if (m_saved.is_discarded()) return;
        struct Quiet : LoadContext {
            void Report(const std::string&) override {}
        } ctx;
        f.type->fromJson(f.ptr, m_saved, ctx);
    }
    void Snapshot(FieldAccess f) { m_saved = f.type->toJson(f.ptr); }

    ScriptContext& context() { return m_context; }

    // Words for messages to the script writer, not names that are parsed back.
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

    Walked<Node> SelectorRoot(const ObjectSelector& sel, bool bare = false) {
        // A registered type name: that type's single instance (or first component). A bare word
        // that also names an object means the object, so names compare as written.
        const bool typeName = sel.kind == ObjectSelector::Kind::Name && !sel.quoted &&
                              sel.name.find('/') == std::string::npos && TypeRegistry::Instance().FindComponent(sel.name);
        // A bare "GameCtrl" means an object of that name if there is one, and reads as its name.
        // "GameCtrl.score" has a path and goes straight to the component below.
        if (typeName && bare) {
            EvalFailure ignored;
            if (GameObject* go = m_evaluator.FindObject(sel, ignored)) return Node::OfObject(go, sel.name);
        }
        if (typeName) {
            if (Component* c = FirstComponentOfType(sel.name)) return Node::OfComponent(c, sel.name);
            EvalFailure ignored;
            // The type is registered but no component of it was found, so an object that happens
            // to bear the name is the last try. Its failure is dropped in favour of the message
            // about the type.
            if (GameObject* go = m_evaluator.FindObject(sel, ignored)) return Node::OfObject(go, sel.name);
            return Fail("no " + sel.name + " in the loaded scenes", true);
        }
        EvalFailure failure;
        ObjectSelector objectPart = sel;
        std::string componentType = sel.componentType;
        if (sel.kind == ObjectSelector::Kind::Name && !sel.quoted) {
            const auto slash = sel.name.rfind('/');
            // "Canvas/Button" becomes the object Canvas and its component Button if Button is a
            // registered type; otherwise the whole text stays an object path. Only the last slash
            // counts, so "A/B/Button" looks for the object path "A/B".
            if (slash != std::string::npos && TypeRegistry::Instance().FindComponent(sel.name.substr(slash + 1))) {
                objectPart.name = sel.name.substr(0, slash);
                componentType = sel.name.substr(slash + 1);
            }
        }
        // FindObject searches for objects alone; the component is looked up on its result further
        // down.
        objectPart.componentType.clear();
        GameObject* go = m_evaluator.FindObject(objectPart, failure);
        if (!go) return tl::make_unexpected(failure);
        if (componentType.empty()) return Node::OfObject(go, sel.name);
        // A type split off a plain name is known to be registered by now, but one written after a
        // tag, a type or a quoted name has not been checked. This tells a misspelt type from an
        // object that merely lacks the component.
        if (!TypeRegistry::Instance().FindComponent(componentType))
            return Fail("unknown component type " + componentType, true);
        Component* c = FindComponentOn(*go, componentType);
        if (!c) return Fail("object " + go->name + " has no " + componentType + " component");
        return Node::OfComponent(c, go->name + "/" + componentType);
    }

    // Picks the most usable instance: rank 0 is an enabled component on an active object, 1 a
    // disabled one on an active object, 2 one on an inactive object. The start value 3 lets the
    // first one found win, and the strict comparison keeps the earlier of two equals.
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
            // Nothing beats rank 0, so the search asks for more objects only while the best rank
            // is above it.
            return bestRank > 0;
        });
        return best;
    }

    // Goes by registered names and described fields. The three failures tell apart an unregistered
    // type, a store that is not in the loaded scenes, and a store without the field. The result is
    // an ordinary field node, so "data.NAME" is walked and written under the same rules as a
    // component's field.
    Walked<Node> DataRoot() {
        if (!TypeRegistry::Instance().FindComponent("DataCtrl"))
            return Fail("data: the save store (DataCtrl) is not part of this program");
        Component* store = FirstComponentOfType("DataCtrl");
        if (!store) return Fail("data: there is no save store (DataCtrl) in the loaded scenes");
        FieldAccess f = FindField(store, &DescribeComponent, "gameData");
        if (!f) return Fail("data: DataCtrl describes no field gameData");
        return Node::OfField(f, "data");
    }

    Walked<Node> TimeRoot(const Expression& e) {
        // The conditional yields a temporary string in either case, and binding it to a const
        // reference keeps it alive to the end of the function. An empty path gives an empty name
        // and does not touch path[0].
        const std::string& m = e.path.empty() ? std::string() : e.path[0].name;
        const std::string where = "time." + m;
        if (e.path.empty() || e.path[0].kind != PathStep::Kind::Member) return Fail("time needs a member");
        if (m == "scale")
            return Node::OfValue(
                where, []() -> Walked<Json> { return Json(Time::timeScale()); },
                [where](const Json& j) -> Walked<void> {
                    const Walked<float> scale = Expect<float>(j, where, "a number");
                    if (!scale) return FailureOf(scale);
                    Time::SetTimeScale(*scale);
                    return {};
                });
        // Constant means that it cannot be set, not that it is frozen: the lambda asks the clock
        // at each read.
        if (m == "frame") return Node::OfConstant(where, [] { return Json(Time::frameCount()); });
        if (m == "time") return Node::OfConstant(where, [] { return Json(Time::time()); });
        if (m == "deltaTime") return Node::OfConstant(where, [] { return Json(Time::deltaTime()); });
        if (m == "unscaledTime") return Node::OfConstant(where, [] { return Json(Time::unscaledTime()); });
        if (m == "fixedDeltaTime") return Node::OfConstant(where, [] { return Json(Time::fixedDeltaTime()); });
        if (m == "frameRate")
            return Node::OfValue(
                where, []() -> Walked<Json> { return Json(Time::targetFrameRate()); },
                [where](const Json& j) -> Walked<void> {
                    // Whole numbers only: 60 is accepted, 59.5 is refused and leaves the rate as
                    // it was.
                    const Walked<int> rate = Expect<int>(j, where, "a whole number");
                    if (!rate) return FailureOf(rate);
                    Time::SetTargetFrameRate(*rate);
                    return {};
                });
        return Fail("time has no member " + m + " (scale, frame, time, deltaTime, unscaledTime, fixedDeltaTime, frameRate)");
    }

    Walked<Node> SceneRoot(const Expression& e) {
        // The kind of the step needs no test here: an index step carries an empty name, as does an
        // empty path, and both end at the failure at the bottom.
        const std::string& m = e.path.empty() ? std::string() : e.path[0].name;
        const std::string where = "scene." + m;
        if (m == "active")
            return Node::OfConstant(where, [] {
                // Without an active scene the value is null rather than a failure, so a script can
                // compare against it while no scene is active.
                Scene* s = Engine::Instance().ActiveScene();
                return s ? Json(s->name()) : Json(nullptr);
            });
        if (m == "buildIndex")
            return Node::OfConstant(where, [] {
                Scene* s = Engine::Instance().ActiveScene();
                return s ? Json(s->buildIndex()) : Json(nullptr);
            });
        if (m == "loaded")
            return Node::OfConstant(where, [] {
                Json names = Json::array();
                // Persistent scenes are left out of the list.
                for (Scene* s : Engine::Instance().LoadedScenes())
                    if (!s->isPersistent()) names.push_back(s->name());
                return names;
            });
        if (m == "levelExists")
            return Node::OfConstant(where, [] {
                // Indexed by level number like the record's per-level lists (17 entries; 0 is
                // no level): whether that level's scene can be loaded.
                Json exists = Json::array();
                // Entry 3 asks whether a scene named "3" exists; entry 0 is false without asking.
                for (int level = 0; level <= 16; ++level)
                    exists.push_back(level >= 1 && SceneManager::Exists(std::to_string(level)));
                return exists;
            });
        return Fail("scene has no member " + m + " (active, buildIndex, loaded, levelExists)");
    }

    // Hands the step to the function for the node's kind. References are followed within
    // FieldStep, so a step on a reference field applies to its target.
    Walked<Node> Step(const Node& n, const PathStep& step) {
        switch (n.kind) {
        case Node::Kind::Object: return ObjectStep(*n.object, step, n.where);
        case Node::Kind::Component: return ComponentStep(*n.component, step, n.where);
        case Node::Kind::Field: return FieldStep(n.field, step, n.where);
        case Node::Kind::Asset: return AssetStep(*n.asset, step, n.where);
        case Node::Kind::Value: return ValueStep(n, step);
        }
        return Fail("bad path");
    }

    static std::string StepText(const std::string& where, const PathStep& step) {
        return step.kind == PathStep::Kind::Member ? where + "." + step.name
                                                   : where + "[" + std::to_string(step.index) + "]";
    }

    // Fixed properties come first, then component types, then the fields of the components. A
    // component field called tag is therefore hidden here by the object's tag, but can be reached
    // through the component, as in "Player.TYPE.tag", because ComponentStep looks at the fields
    // first.
    Walked<Node> ObjectStep(GameObject& go, const PathStep& step, const std::string& where) {
        const std::string here = StepText(where, step);
        if (step.kind == PathStep::Kind::Index) return Fail(where + " is an object and has no entries");
        const std::string& m = step.name;
        if (m == "name")
            return ObjectProperty(go, here, [](GameObject& o) { return Json(o.name); },
                                  [here](GameObject& o, const Json& j) -> Walked<void> {
                                      const Walked<std::string> name = Expect<std::string>(j, here, "a text");
                                      if (!name) return FailureOf(name);
                                      o.name = *name;
                                      return {};
                                  });
        if (m == "tag")
            return ObjectProperty(go, here, [](GameObject& o) { return Json(o.tag); },
                                  [here](GameObject& o, const Json& j) -> Walked<void> {
                                      const Walked<std::string> tag = Expect<std::string>(j, here, "a text");
                                      if (!tag) return FailureOf(tag);
                                      o.tag = *tag;
                                      return {};
                                  });
        if (m == "layer")
            return ObjectProperty(go, here, [](GameObject& o) { return Json(o.layer); },
                                  [here](GameObject& o, const Json& j) -> Walked<void> {
                                      // Text is looked up as a layer name, and a negative result
                                      // means there is no such layer. A number is used directly
                                      // and must lie within 0 to 31.
                                      if (j.is_string()) {
                                          const int layer = Layers::NameToLayer(j.get<std::string>());
                                          if (layer < 0) return Fail(here + ": no layer named " + j.get<std::string>());
                                          o.layer = layer;
                                          return {};
                                      }
                                      const Walked<int> layer = Expect<int>(j, here, "a layer number or name");
                                      if (!layer) return FailureOf(layer);
                                      if (*layer < 0 || *layer > 31) return Fail(here + ": layers go from 0 to 31");
                                      o.layer = *layer;
                                      return {};
                                  });
        if (m == "active" || m == "activeSelf")
            return ObjectProperty(
                go, here, [m](GameObject& o) { return Json(m == "active" ? o.activeInHierarchy() : o.activeSelf()); },
                [here](GameObject& o, const Json& j) -> Walked<void> {
                    const Walked<bool> active = Expect<bool>(j, here, "true or false");
                    if (!active) return FailureOf(active);
                    o.SetActive(*active);
                    return {};
                });
        // Reads give x, y and z as JSON, so "Player.position.x" is a further step into that value.
        // Setting it sends the whole vector back through this writer.
        if (m == "position")
            return ObjectProperty(go, here, [](GameObject& o) { return VectorJson(o.transform().position()); },
                                  VectorWriter(
                                      here, [](const Transform& t) { return t.position(); },
                                      [](Transform& t, const Vector3& v) { t.SetPosition(v); }));
        if (m == "localPosition")
            return ObjectProperty(go, here, [](GameObject& o) { return VectorJson(o.transform().localPosition()); },
                                  VectorWriter(
                                      here, [](const Transform& t) { return t.localPosition(); },
                                      [](Transform& t, const Vector3& v) { t.SetLocalPosition(v); }));
        if (m == "scale")
            return ObjectProperty(go, here, [](GameObject& o) { return VectorJson(o.transform().localScale()); },
                                  VectorWriter(
                                      here, [](const Transform& t) { return t.localScale(); },
                                      [](Transform& t, const Vector3& v) { t.SetLocalScale(v); }));
        // A single angle in degrees. Setting it replaces the whole rotation with one made by
        // RotationZ, rather than changing one part of the old one.
        if (m == "rotation")
            return ObjectProperty(go, here, [](GameObject& o) { return Json(AngleZ(o.transform().rotation())); },
                                  [here](GameObject& o, const Json& j) -> Walked<void> {
                                      const Walked<float> degrees = Expect<float>(j, here, "degrees");
                                      if (!degrees) return FailureOf(degrees);
                                      o.transform().SetRotation(RotationZ(*degrees));
                                      return {};
                                  });
        if (m == "childCount") return ObjectProperty(go, here, [](GameObject& o) { return Json(o.children().size()); });
        // The parent is an object node, so the path can go on from it. At the top of the hierarchy
        // the value is null, and a further step such as ".name" fails.
        if (m == "parent") {
            if (GameObject* p = go.parent()) return Node::OfObject(p, here);
            return Node::OfConstant(here, [] { return Json(nullptr); });
        }
        // A registered type name settles the matter: if the object lacks that component the step
        // fails, without a search for a field of the same name.
        if (TypeRegistry::Instance().FindComponent(m)) {
            Component* c = FindComponentOn(go, m);
            if (!c) return Fail(go.name + " has no " + m + " component");
            return Node::OfComponent(c, here);
        }
        // A member that is no property: the first component describing a field of that name.
        for (const auto& c : go.components()) {
            // Components are tried in the object's order, so when two describe a field of this
            // name the earlier one is taken.
            if (!c->IsAlive()) continue;
            if (FieldAccess f = FindField(c.get(), &DescribeComponent, m)) return Node::OfField(f, here);
        }
        std::vector<std::string> types;
        for (const auto& c : go.components()) types.push_back(c->TypeName());
        return Fail(here + ": no such property, component or field (properties: name, tag, layer, active, activeSelf, "
                           "position, localPosition, rotation, scale, parent, childCount; components: " +
                    Joined(types) + ")");
    }

    // Looks at `enabled`, then the component's own described fields, then the members of its
    // object, so "GameCtrl.position" gives the position of the object that carries it.
    Walked<Node> ComponentStep(Component& c, const PathStep& step, const std::string& where) {
        const std::string here = StepText(where, step);
        if (step.kind != PathStep::Kind::Member) return Fail(where + " is a component and has no entries");
        if (step.name == "enabled") {
            // The handle, unlike the bare reference `c`, can tell later that the component is
            // gone; both lambdas test it before use.
            Ref<Component> ref = c.SelfRef();
            return Node::OfValue(
                here,
                [ref, here]() -> Walked<Json> {
                    if (!ref) return Fail(here + ": the component is gone");
                    return Json(ref->enabled());
                },
                [ref, here](const Json& j) -> Walked<void> {
                    if (!ref) return Fail(here + ": the component is gone");
                    const Walked<bool> enabled = Expect<bool>(j, here, "true or false");
                    if (!enabled) return FailureOf(enabled);
                    ref->SetEnabled(*enabled);
                    return {};
                });
        }
        if (FieldAccess f = FindField(&c, &DescribeComponent, step.name)) return Node::OfField(f, here);
        // Not a field of the component: a member of its object, else no such field.
        Walked<Node> member = ObjectStep(c.gameObject(), step, where);
        // If the object has no such member either, its message is dropped and the component's own
        // fields are listed, since the path named the component.
        if (member) return member;
        return Fail(here + ": " + c.TypeName() + " has no field " + step.name +
                    " (fields: " + Joined(FieldNames(&c, &DescribeComponent)) + ")");
    }

    Walked<Node> AssetStep(Asset& a, const PathStep& step, const std::string& where) {
        const std::string here = StepText(where, step);
        // An asset offers its described fields and nothing else; an index step falls through to
        // the same failure as an unknown name.
        if (step.kind == PathStep::Kind::Member)
            if (FieldAccess f = FindField(&a, &DescribeAsset, step.name)) return Node::OfField(f, here);
        return Fail(here + ": the asset " + a.name + " (" + a.TypeName() + ") has no such field (fields: " +
                    Joined(FieldNames(&a, &DescribeAsset)) + ")");
    }

    // Steps into a field according to its type. Records and lists yield fields again where they
    // can, which keeps the type's own checks; vectors, colours and JSON values go on as plain
    // JSON; references and assets continue at their target.
    Walked<Node> FieldStep(FieldAccess f, const PathStep& step, const std::string& where) {
        const std::string here = StepText(where, step);
        const FieldType& t = *f.type;
        switch (t.kind) {
        case FieldType::Kind::Record:
            if (step.kind == PathStep::Kind::Member && t.describe) {
                if (FieldAccess sub = FindField(f.ptr, t.describe, step.name)) {
                    sub.readOnly = sub.readOnly || f.readOnly;   // a read-only record's members are too
                    return Node::OfField(sub, here);
                }
                return Fail(here + ": no such field (fields: " + Joined(FieldNames(f.ptr, t.describe)) + ")");
            }
            return Fail(where + " is a record and has no entries");
        case FieldType::Kind::List: {
            // Without a size function the list is converted to JSON and its entries are counted.
            const std::size_t size = t.listSize ? t.listSize(f.ptr) : t.toJson(f.ptr).size();
            if (step.kind == PathStep::Kind::Member) {
                // The count is the one found during the walk and has no setter, so a list cannot
                // be resized through it.
                if (step.name == "count") return Node::OfConstant(here, [size] { return Json(size); });
                return Fail(where + " is a list: use [n] or .count");
            }
            if (step.index >= size)
                return Fail(here + ": index out of range (the list has " + std::to_string(size) + " entries)");
            // With listAt the entry is a field of its own and is written directly. Without it, the
            // line after this block goes through JSON, and setting one entry writes the whole list
            // back.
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
            // A reference is transparent to the path: the step applies to the component it points
            // to, else to the object. A null reference fails, as there is nothing to step into.
            if (Component* c = t.refComponent ? t.refComponent(f.ptr) : nullptr) return ComponentStep(*c, step, where);
            if (GameObject* go = t.refObject ? t.refObject(f.ptr) : nullptr) return ObjectStep(*go, step, where);
            return Fail(where + " is null");
        }
        case FieldType::Kind::Asset: {
            Asset* a = t.refAsset ? t.refAsset(f.ptr) : nullptr;
            // As with references, a field without an asset stops the path here instead of yielding
            // null for its members.
            if (!a) return Fail(where + " is null");
            return AssetStep(*a, step, where);
        }
        case FieldType::Kind::Vector2:
        case FieldType::Kind::Vector3:
        case FieldType::Kind::Color:
        case FieldType::Kind::Json: return JsonMember(FieldNode(f, where), step);
        default: return Fail(where + " is a " + std::string(KindName(t.kind)) + " and has no members");
        }
    }

    // Wraps a field as a plain value, so that JsonMember can reach into it. Writes still pass
    // through WriteField, with its checks for read-only, enum and range. The setter captures
    // `this`, so the node must not be used after the walker is gone.
    Node FieldNode(FieldAccess f, const std::string& where) {
        return Node::OfValue(
            where, [f]() -> Walked<Json> { return f.type->toJson(f.ptr); },
            [this, f, where](const Json& j) { return WriteField(f, j, where); });
    }

    Walked<Node> ValueStep(const Node& n, const PathStep& step) { return JsonMember(n, step); }

    /// A member or entry of a JSON value; writing it writes the whole value back.
    Walked<Node> JsonMember(const Node& parent, const PathStep& step) {
        const std::string here = StepText(parent.where, step);
        const Walked<Json> whole = parent.get();
        if (!whole) return FailureOf(whole);
        if (step.kind == PathStep::Kind::Member) {
            // The member must exist already when the path is walked, so setting "NAME.x" can
            // change a member but cannot add one. The same holds for entries: a list of three
            // accepts [0] to [2].
            if (!whole->is_object() || !whole->contains(step.name))
                return Fail(here + ": " + FormatJson(*whole) + " has no member " + step.name);
        } else if (!whole->is_array() || step.index >= whole->size()) {
            return Fail(here + ": " + FormatJson(*whole) + " has no entry " + std::to_string(step.index));
        }
        // Copies of the parent's functions, because the new node's lambdas outlive `parent`.
        // Deeper steps nest them: each level reads through the one above it and writes back
        // through it.
        Node::Getter get = parent.get;
        Node::Setter set = parent.set;
        PathStep s = step;
        Node::Setter setMember;
        // Members of a value that cannot be set cannot be set either, which covers
        // "scene.loaded[0]".
        if (set)
            setMember = [get, set, s](const Json& v) -> Walked<void> {
                // Reads the value afresh, so other members keep what they hold now. Setting
                // "Player.position.x" to 5 on {"x":1,"y":2,"z":0} sends {"x":5,"y":2,"z":0} to the
                // setter of position.
                Walked<Json> j = get();
                if (!j) return FailureOf(j);
                if (s.kind == PathStep::Kind::Member) (*j)[s.name] = v;
                else (*j)[s.index] = v;
                return set(*j);
            };
        return Node::OfValue(
            here,
            [get, s]() -> Walked<Json> {
                const Walked<Json> j = get();
                if (!j) return j;
                // Tested again because the value may have changed since the walk, and the []
                // operator on a const JSON object must not be given a missing key. A member that
                // has vanished reads as null.
                if (s.kind == PathStep::Kind::Member) return j->contains(s.name) ? (*j)[s.name] : Json(nullptr);
                return s.index < j->size() ? (*j)[s.index] : Json(nullptr);
            },
            std::move(setMember));
    }

private:
    ExpressionEvaluator& m_evaluator;
    ScriptContext m_context;
    std::shared_ptr<Asset> m_keepAsset;
    // Discarded stands for "nothing saved yet", which null could not do, since null may be the
    // saved value of a field.
    Json m_saved = Json::value_t::discarded;
};

} // namespace

// Lists the live objects that match, the active ones first and the inactive ones after them, each
// group in the engine's order. With two active matches and one inactive, [0] and [1] are the
// active ones and [2] the inactive one. The selector's index and component type play no part here.
std::vector<GameObject*> ExpressionEvaluator::Candidates(const ObjectSelector& sel, bool activeOnly) {
    std::vector<GameObject*> active, inactive;
    // A name with a slash is compared with the object's full path, one without with its name
    // alone, so "B" also finds an object that sits below A.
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
    // Without this check a misspelt type would be reported as a type that no object carries.
    if (sel.kind == ObjectSelector::Kind::Type && !TypeRegistry::Instance().FindComponent(sel.name)) {
        failure = {"unknown component type " + sel.name, true};
        return nullptr;
    }
    const auto found = Candidates(sel, false);
    // These failures are marked as unknown names, the mark that lets Operand take a bare word as
    // plain text.
    if (found.empty()) {
        switch (sel.kind) {
        case ObjectSelector::Kind::Name: failure = {"no object named " + sel.name, true}; break;
        case ObjectSelector::Kind::Tag: failure = {"no object tagged " + sel.name, true}; break;
        case ObjectSelector::Kind::Type: failure = {"no object with a " + sel.name + " component", true}; break;
        }
        return nullptr;
    }
    // A parsed name keeps index 0 and cannot get past this test, which is why the message chooses
    // between the signs for tag and type alone. The name itself did match, so the failure is not
    // marked as an unknown name.
    if (sel.index >= found.size()) {
        failure = {"only " + std::to_string(found.size()) + " object(s) match " +
                       (sel.kind == ObjectSelector::Kind::Tag ? "#" : "@") + sel.name + ", so there is no [" +
                       std::to_string(sel.index) + "]",
                   false};
        return nullptr;
    }
    return found[sel.index];
}

// `out` is assigned on success alone and `failure` on failure alone, so a caller may keep an
// earlier value in `out`.
bool ExpressionEvaluator::Get(const Expression& e, Json& out, EvalFailure& failure) {
    Walker w(*this);
    const Walked<Node> n = w.Walk(e);
    const Walked<Json> value = n ? w.Read(*n) : Walked<Json>(FailureOf(n));
    if (!value) {
        failure = value.error();
        return false;
    }
    out = *value;
    return true;
}

bool ExpressionEvaluator::Set(const Expression& e, const Json& value, EvalFailure& failure) {
    if (e.root == Expression::Root::Count) {
        failure = {e.text + " cannot be set", false};
        return false;
    }
    // The walker must live until the write is done: the setters of nested values call back into
    // it, and it holds the saved value for putting things back.
    Walker w(*this);
    const Walked<Node> n = w.Walk(e);
    const Walked<void> written = n ? w.Write(*n, value) : Walked<void>(FailureOf(n));
    if (!written) {
        failure = written.error();
        return false;
    }
    return true;
}

// JSON comes first, so 12, true and "text" in quotes are literals. Other text is parsed and read
// as an expression, and a bare word that names nothing becomes text: Open yields "Open", which
// makes it possible to write enum names without quotes.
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
    // Just a single plain word may turn into text. Tags, types, quoted names, names with slashes
    // and anything with a path stay failures, so a typing error in "Plyer.name" is reported and
    // not compared as text.
    const bool bareWord = e->root == Expression::Root::Object && e->path.empty() &&
                          e->selector.kind == ObjectSelector::Kind::Name && !e->selector.quoted &&
                          e->selector.name.find('/') == std::string::npos;
    if (failure.unknownName && bareWord) {
        out = text;
        return true;
    }
    return false;
}

namespace {

/// The object or component that `owner` names, for a call: a reference field means its target.
Walked<Node> CallOwner(Walker& w, const Expression& owner) {
    Walked<Node> n = w.Walk(owner);
    if (!n) return n;
    // For a field that refers to something, the call goes to the target. A null reference, or a
    // field of another kind, keeps its kind and fails below.
    if (n->kind == Node::Kind::Field) {
        const FieldType& t = *n->field.type;
        if (Component* c = t.refComponent ? t.refComponent(n->field.ptr) : nullptr) return Node::OfComponent(c, n->where);
        if (GameObject* go = t.refObject ? t.refObject(n->field.ptr) : nullptr) return Node::OfObject(go, n->where);
    }
    if (n->kind != Node::Kind::Object && n->kind != Node::Kind::Component)
        return Fail(owner.text + " is neither an object nor a component");
    return n;
}

/// Runs `operation` on the first of the owner's components that has it, the named component first.
Walked<Json> CallOn(Walker& w, const Node& owner, const std::string& operation, const std::vector<Json>& args) {
    std::vector<Component*> order;
    // The named component goes first, then the object's other live components in their own order,
    // so an operation may be found on a neighbour of the one named.
    if (owner.component) order.push_back(owner.component);
    for (const auto& c : owner.object->components())
        if (c.get() != owner.component && c->IsAlive()) order.push_back(c.get());
    for (Component* c : order) {
        Operation op;
        if (!c->FindOperation(operation, op)) continue;
        // The first component that has the operation decides. A wrong number of arguments fails
        // here, even if a later component has an operation of that name with a matching number.
        if (static_cast<int>(args.size()) != op.arity)
            return Fail(c->TypeName() + "." + operation + " takes " + std::to_string(op.arity) + " argument(s), got " +
                        std::to_string(args.size()));
        // Clears what an earlier conversion may have left, since the test after the call would
        // blame this operation for it. Problems are looked at once the operation has returned, and
        // its result is then dropped.
        w.context().problems.clear();
        Json result = op.invoke(c, args, w.context());
        if (!w.context().problems.empty())
            return Fail(c->TypeName() + "." + operation + ": " + w.context().problems.front());
        return result;
    }
    std::string types;
    for (Component* c : order) types += (types.empty() ? "" : ", ") + c->TypeName();
    return Fail("no operation " + operation + " on " + owner.object->name +
                " (components: " + (types.empty() ? "none" : types) + ")");
}

} // namespace

// The last member of the path is the operation and what stands before it is the owner:
// "Player.Health.Hit" calls Hit on the component Health of Player. An expression without a path,
// or one that ends in an index, cannot be a call.
bool ExpressionEvaluator::Call(const Expression& target, const std::vector<Json>& args, Json& result,
                               EvalFailure& failure) {
    if (target.path.empty() || target.path.back().kind != PathStep::Kind::Member) {
        failure = {"call needs TARGET.Operation, got " + target.text, false};
        return false;
    }
    Expression owner = target;
    const std::string operation = owner.path.back().name;
    // "GameCtrl.Hit" leaves an empty path, so the owner counts as a bare word: an object named
    // GameCtrl is preferred, and its components are tried in order.
    owner.path.pop_back();
    // Assets, the saved data, the clock, the scenes and counts are refused before anything is
    // walked, because an operation belongs to a component.
    if (owner.root != Expression::Root::Object) {
        failure = {"call needs an object or a component before ." + operation, false};
        return false;
    }
    Walker w(*this);
    const Walked<Node> n = CallOwner(w, owner);
    const Walked<Json> called = n ? CallOn(w, *n, operation, args) : Walked<Json>(FailureOf(n));
    if (!called) {
        failure = called.error();
        return false;
    }
    result = *called;
    return true;
}

} // namespace fq
