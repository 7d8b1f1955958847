// Reads scene and template documents into object plans.
#include "platform/content/ObjectReader.h"

#include "platform/content/Template.h"
#include "platform/core/Asset.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace fq {

namespace {
// Deep enough for any sensible nesting; stops runaway recursion in broken files.
constexpr int k_MaxDepth = 64;

// Builds the slash path that reports show. An empty parent gives the bare name, so a root "Menu"
// stays "Menu" and its child "Play" becomes "Menu/Play".
std::string Join(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

/// Keys a designer may use for notes; they are not object properties.
bool IsComment(const std::string& key) { return key == "comment" || key.rfind("//", 0) == 0 || key.rfind('_', 0) == 0; }

// Walks down one path segment per round. An empty path returns `plan` itself, which ApplyOverrides
// relies on for keys without a head. Among siblings of one name the first is taken, with no second
// try in the others. The pointer leads into a `children` vector, so it holds only until that
// vector changes.
ObjectPlan* FindChildPlan(ObjectPlan& plan, std::string_view path) {
    ObjectPlan* at = &plan;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view first = path.substr(0, slash);
        ObjectPlan* next = nullptr;
        for (auto& c : at->children)
            if (c.name == first) {
                next = &c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        // For "Head/Eye" the rounds take "Head", then "Eye". After the last segment the path
        // becomes empty, which ends the loop.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return at;
}
} // namespace

// An empty `item` is left out together with its colon, for problems that concern the whole
// document.
void ObjectReader::Report(const std::string& item, const std::string& problem) const {
    Log::Error(m_source + ": " + (item.empty() ? std::string() : item + ": ") + problem);
}

// Works on a local copy seeded with the current value, so `out` stays untouched when the JSON is
// refused, and the caller's default or template value survives.
bool ObjectReader::ReadVector(const Json& j, Vector3& out) {
    float f[3] = {out.x, out.y, out.z};
    if (!detail::JsonToVector(j, f, 3)) return false;
    out = {f[0], f[1], f[2]};
    return true;
}

// Accepts a bare list or an object holding "objects". Problems are logged and not thrown: a bad
// entry is skipped while the others still load, and a document without a usable list gives the
// same empty result as an empty scene.
std::vector<ObjectPlan> ObjectReader::ReadScene(const Json& document) {
    std::vector<ObjectPlan> roots;
    const Json* list = &document;
    if (document.is_object()) {
        auto it = document.find("objects");
        if (it == document.end()) {
            Report({}, "a scene needs a list \"objects\"");
            return roots;
        }
        for (auto key = document.begin(); key != document.end(); ++key)
            if (key.key() != "objects" && !IsComment(key.key())) Report({}, "unknown key " + key.key());
        list = &*it;
    }
    // A document that is neither an object nor a list also ends here, since `list` then still
    // points at the document itself.
    if (!list->is_array()) {
        Report({}, "\"objects\" must be a list of objects");
        return roots;
    }
    roots.reserve(list->size());
    for (const Json& d : *list) {
        if (!d.is_object()) {
            Report({}, "an entry of \"objects\" is not an object (" + detail::DescribeJsonKind(d) + ")");
            continue;
        }
        roots.push_back(ReadObject(d));
    }
    return roots;
}

// Takes the description either wrapped under "object" or as the document itself. When it returns
// false, `out` has not been written.
bool ObjectReader::ReadTemplate(const Json& document, ObjectPlan& out) {
    const Json* d = &document;
    // Only the wrapper's own keys are checked here. In the bare form the document goes through
    // ReadObject, and Apply reports its unknown keys.
    if (document.is_object() && document.contains("object")) {
        d = &document["object"];
        for (auto key = document.begin(); key != document.end(); ++key)
            if (key.key() != "object" && !IsComment(key.key())) Report({}, "unknown key " + key.key());
    }
    if (!d->is_object()) {
        Report({}, "a template must be an object description");
        return false;
    }
    bool described = false;
    for (auto key = d->begin(); key != d->end(); ++key) described = described || !IsComment(key.key());
    // An empty template copies as a bare object: almost surely a file that lost its content.
    if (!described) Report({}, "the template describes an empty object");
    out = ReadObject(*d);
    return true;
}

// Starts from a default plan or a copy of the named template's plan, then lets Apply lay this
// entry's own keys over it. Apply comes back here for new children through ApplyChildren, so the
// two recurse together. A template problem does not drop the object, which still gets its own
// keys.
ObjectPlan ObjectReader::ReadObject(const Json& d, const std::string& parentPath) {
    ObjectPlan plan;
    bool merging = false;
    std::string given;
    // Looked up ahead of Apply because the reports below already need a name. A "name" that is not
    // text is ignored here and reported by Apply.
    if (auto n = d.find("name"); n != d.end() && n->is_string()) given = n->get<std::string>();
    // With 64 levels already open, the entry is not read further. The caller still receives a
    // default plan, so a bare "GameObject" stands in its place.
    if (m_depth >= k_MaxDepth) {
        Report(Join(parentPath, given), "objects are nested too deeply");
        return plan;
    }
    if (auto t = d.find("template"); t != d.end()) {
        if (!t->is_string()) {
            Report(Join(parentPath, given.empty() ? "?" : given), "\"template\" must be a template name");
        } else if (Template::IsBeingRead(t->get<std::string>())) {
            // This test comes before Template::Find, so a template that names itself gets this
            // message and is not looked up again while it is still being read.
            Report(Join(parentPath, given.empty() ? t->get<std::string>() : given),
                   "the template " + t->get<std::string>() + " uses itself");
        } else if (auto tpl = Template::Find(t->get<std::string>())) {
            // A copy by value: what Apply changes afterwards belongs to this object alone, and the
            // next use of the template starts from the unchanged plan.
            plan = tpl->plan();
            plan.scopeRoot = true;
            // Must come from the template, because Apply may rename the plan. If template "Chest"
            // is placed as "Chest2", a reference "Chest/Lid" inside the copy still finds its root
            // through this name.
            plan.scopeName = tpl->plan().name;
            merging = true;
        } else {
            Report(Join(parentPath, given.empty() ? t->get<std::string>() : given),
                   "missing template " + t->get<std::string>());
            // Still loads with its own keys, under a name that says what it was meant to be.
            plan.name = t->get<std::string>();
        }
    }
    ++m_depth;
    Apply(plan, d, Join(parentPath, given.empty() ? plan.name : given), merging);
    --m_depth;
    return plan;
}

// Lays the keys of `d` over `plan`. A missing key, or one with a wrong value, leaves what the plan
// already had, which is how template values survive. `path` serves reports only, and `merging`
// says whether the plan's present components and children may be matched by entries.
void ObjectReader::Apply(ObjectPlan& plan, const Json& d, const std::string& path, bool merging) {
    const Json* components = nullptr;
    const Json* children = nullptr;
    const Json* overrides = nullptr;
    for (auto it = d.begin(); it != d.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        auto wrong = [&](const char* expected) {
            Report(path, "\"" + key + "\" must be " + expected + " (it is " + detail::DescribeJsonKind(v) + ")");
        };
        if (key == "name") {
            if (v.is_string()) plan.name = v.get<std::string>();
            else wrong("a text");
        } else if (key == "tag") {
            if (v.is_string()) plan.tag = v.get<std::string>();
            else wrong("a text");
        } else if (key == "layer") {
            if (v.is_string()) {
                const int layer = Layers::NameToLayer(v.get<std::string>());
                if (layer < 0) Report(path, "unknown layer " + v.get<std::string>());
                else plan.layer = layer;
            } else if (v.is_number_integer() && v.get<int>() >= 0 && v.get<int>() < 32) {
                plan.layer = v.get<int>();
            } else {
                wrong("a layer name or a number 0..31");
            }
        } else if (key == "active") {
            if (v.is_boolean()) plan.active = v.get<bool>();
            else wrong("true or false");
        } else if (key == "position") {
            if (!ReadVector(v, plan.position)) wrong("a vector [x, y] or [x, y, z]");
        } else if (key == "rotation") {
            if (detail::FitsFloat(v)) plan.rotationDegrees = v.get<float>();
            else wrong("a number of degrees");
        } else if (key == "scale") {
            if (detail::FitsFloat(v)) plan.scale = Vector3(v.get<float>());
            else if (!ReadVector(v, plan.scale)) wrong("a number or a vector");
        } else if (key == "components") {
            if (v.is_array()) components = &v;
            else wrong("a list");
        } else if (key == "children") {
            if (v.is_array()) children = &v;
            else wrong("a list");
        } else if (key == "overrides") {
            if (v.is_object()) overrides = &v;
            else wrong("an object");
        } else if (key == "template" || IsComment(key)) {
            // read by ReadObject / a note
        } else {
            Report(path, "unknown key " + key);
        }
    }
    // The three lists wait until the loop is over, so their order does not depend on the order of
    // keys in the file. Overrides go last and can therefore reach components and children that
    // this same entry has just added.
    if (components) ApplyComponents(plan, *components, path, merging);
    if (children) ApplyChildren(plan, *children, path, merging);
    if (overrides) ApplyOverrides(plan, *overrides, path);
}

// With template components A, B, A and three entries of type A, the first two entries change the
// components at 0 and 2, and the third is appended.
void ObjectReader::ApplyComponents(ObjectPlan& plan, const Json& list, const std::string& path, bool merging) {
    // Only what the template brought can be merged into; each template component matches once,
    // so two entries of one type reach the template's first and second component of that type.
    const std::size_t inherited = merging ? plan.components.size() : 0;
    std::vector<bool> used(inherited, false);
    for (const Json& entry : list) {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
            Report(path, "a component entry needs a \"type\" name");
            continue;
        }
        const std::string typeName = entry["type"].get<std::string>();
        const ComponentType* type = TypeRegistry::Instance().FindComponent(typeName);
        if (!type) {
            Report(path, "unknown component type " + typeName);
            continue;
        }
        if (!type->create) {
            Report(path, "component type " + typeName + " cannot be created");
            continue;
        }
        // One past the end means "no match". After the push_back below, the same index names the
        // new component.
        std::size_t index = plan.components.size();
        for (std::size_t i = 0; i < inherited; ++i)
            if (!used[i] && plan.components[i].type == type) {
                used[i] = true;
                index = i;
                break;
            }
        if (index == plan.components.size()) plan.components.push_back(ComponentPlan{type, true, {}});
        // Taken only after the possible push_back, which may move the vector's elements and would
        // leave an earlier reference dangling.
        ComponentPlan& target = plan.components[index];
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            const std::string& key = it.key();
            if (key == "type" || IsComment(key)) continue;
            if (key == "enabled") {
                if (it->is_boolean()) target.enabled = it->get<bool>();
                else Report(path, typeName + ": \"enabled\" must be true or false");
            } else if (key == "fields") {
                // Appended and not merged here, so each set keeps its own source for reports.
                // ObjectBuilder settles the precedence: with {"speed": 2, "jump": 5} from the
                // template and {"speed": 3} here, the component gets speed 3 and jump 5.
                if (it->is_object()) target.fieldSets.push_back({*it, m_source});
                else Report(path, typeName + ": \"fields\" must be an object");
            } else {
                Report(path, typeName + ": unknown key " + key);
            }
        }
    }
}

// Template children keep their places and new ones follow them. Each inherited child matches once,
// so two entries named "Coin" reach the template's first and second "Coin", and a further one adds
// a child.
void ObjectReader::ApplyChildren(ObjectPlan& plan, const Json& list, const std::string& path, bool merging) {
    const std::size_t inherited = merging ? plan.children.size() : 0;
    std::vector<bool> used(inherited, false);
    for (const Json& d : list) {
        if (!d.is_object()) {
            Report(path, "a child entry is not an object (" + detail::DescribeJsonKind(d) + ")");
            continue;
        }
        std::size_t match = inherited;
        // An entry with its own "template" is a new copy even if an inherited child has the same
        // name. An entry without a text name cannot match either.
        if (merging && !d.contains("template") && d.contains("name") && d["name"].is_string()) {
            const std::string& name = d["name"].get_ref<const std::string&>();
            for (std::size_t i = 0; i < inherited; ++i)
                if (!used[i] && plan.children[i].name == name) {
                    match = i;
                    break;
                }
        }
        if (match < inherited) {
            used[match] = true;
            // A template child of that name: this entry changes it instead of adding one.
            Apply(plan.children[match], d, Join(path, plan.children[match].name), true);
        } else {
            plan.children.push_back(ReadObject(d, path));
        }
    }
}

// A key's last part decides its meaning: a registered component type selects that component's
// fields, even if a child has the same name, and anything else is a path to a child. Overrides
// change what exists, so a missing target is reported and not created.
void ObjectReader::ApplyOverrides(ObjectPlan& plan, const Json& overrides, const std::string& path) {
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        const std::string& key = it.key();
        if (IsComment(key)) continue;
        if (!it->is_object()) {
            Report(path, "override " + key + " must be an object");
            continue;
        }
        const auto slash = key.rfind('/');
        // "Body/Head/BoxCollider2D" splits into head "Body/Head" and last "BoxCollider2D". A plain
        // "BoxCollider2D" has an empty head and so means this object's own component.
        const std::string last = slash == std::string::npos ? key : key.substr(slash + 1);
        const std::string head = slash == std::string::npos ? std::string() : key.substr(0, slash);
        if (const ComponentType* type = TypeRegistry::Instance().FindComponent(last)) {
            // "Head/BoxCollider2D": fields of that child's component.
            ObjectPlan* target = FindChildPlan(plan, head);
            if (!target) {
                Report(path, "override " + key + ": no child " + head);
                continue;
            }
            // Only the first component of the type can be reached this way.
            ComponentPlan* component = nullptr;
            for (auto& c : target->components)
                if (c.type == type) {
                    component = &c;
                    break;
                }
            if (!component) {
                Report(path, "override " + key + ": " + (head.empty() ? plan.name : head) + " has no " + last);
                continue;
            }
            // The whole value is a field set, so "enabled" in it would be read as a field and not
            // as the component's switch.
            component->fieldSets.push_back({*it, m_source});
        } else {
            // "Head": properties of that child, in the form of an object description.
            ObjectPlan* target = FindChildPlan(plan, key);
            if (!target) {
                Report(path, "override " + key + ": no child or component of that name");
                continue;
            }
            // Merging is on, so "components" and "children" inside the override change the child's
            // existing ones where they match.
            Apply(*target, *it, Join(path, key), true);
        }
    }
}

} // namespace fq
