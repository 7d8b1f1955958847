/*
 * Turns described fields into JSON and back, and refuses values that do not fit. A describe
 * callback hands each field to a Describer subclass, which here reads, writes, finds or lists it
 * through the field type's toJson and fromJson. When reading, fromJson writes the field first,
 * then RangeProblem judges what was stored, and a breach is undone. Problems go to the
 * LoadContext, which also resolves object and asset references, so one bad value costs a report
 * and the rest of the record is still read.
 */
#include "platform/core/Describe.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/core/Asset.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace fq {

// ---- LoadContext defaults: the loaded scenes and the asset database --------------------------

GameObject* LoadContext::ResolveObject(const Json& reference) {
    // Ids must be stored as whole numbers: 5 is looked up by id, while 5.0 is a JSON float, passes
    // all the tests below and gives nullptr.
    if (reference.is_number_unsigned() || reference.is_number_integer())
        return Engine::Instance().FindObjectById(reference.get<ObjectId>());
    if (reference.is_object() && reference.contains("$id") && reference["$id"].is_number())
        return Engine::Instance().FindObjectById(reference["$id"].get<ObjectId>());
    // An object without a numeric "$id" ends here too, so the caller sees it as a missing object.
    if (!reference.is_string()) return nullptr;
    return Engine::Instance().Find(reference.get<std::string>(), true);
}

std::shared_ptr<Asset> LoadContext::ResolveAsset(const std::string& name) {
    return AssetDatabase::Instance().Load(name);
}

void LoadContext::Report(const std::string& problem) { Log::Error(source + ": " + problem); }

// ---- helpers -----------------------------------------------------------------------------

namespace detail {

// The size is tested as a double, before any narrowing: 1e39 is refused here, since as a float it
// would have no value. Lost precision is no reason to refuse, so 0.1 passes.
bool FitsFloat(const Json& j) {
    if (!j.is_number()) return false;
    const double v = j.get<double>();
    return std::isfinite(v) && std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max());
}

bool WholeNumberWithin(const Json& j, long double lowest, long double highest) {
    long double v = 0;
    // Unsigned comes first because is_number_integer is also true for unsigned numbers, and
    // reading 2^63 as a signed 64-bit value would make it negative. For floats, the finite test is
    // needed as well as trunc, because infinity equals its own trunc. So 5.0 passes as 5, and 5.5
    // is refused.
    if (j.is_number_unsigned()) v = static_cast<long double>(j.get<std::uint64_t>());
    else if (j.is_number_integer()) v = static_cast<long double>(j.get<std::int64_t>());
    else if (j.is_number_float() && std::isfinite(j.get<double>()) && j.get<double>() == std::trunc(j.get<double>()))
        v = static_cast<long double>(j.get<double>());
    else return false;
    return v >= lowest && v <= highest;
}

// Fills up to n floats, where n is at most 3, the number of keys. Entries that the JSON lacks are
// left as the caller set them; the vector traits start from zeros, so [1, 2] read into a Vector3
// gives z = 0. A failure may come after some entries were written, so callers pass a temporary and
// copy it on success.
bool JsonToVector(const Json& j, float* out, int n) {
    static const char* keys[3] = {"x", "y", "z"};
    if (j.is_array()) {
        if (j.size() < 2 || j.size() > 3) return false;
        // Both lengths are accepted whatever n is: with n = 2, a third entry is neither checked
        // nor used.
        for (std::size_t i = 0; i < j.size() && static_cast<int>(i) < n; ++i) {
            if (!FitsFloat(j[i])) return false;
            out[i] = j[i].get<float>();
        }
        return true;
    }
    if (!j.is_object()) return false;
    bool any = false;
    for (int i = 0; i < n; ++i) {
        if (!j.contains(keys[i])) continue;
        if (!FitsFloat(j[keys[i]])) return false;
        out[i] = j[keys[i]].get<float>();
        any = true;
    }
    // An object with none of the wanted keys, {} included, is refused instead of being read as a
    // zero vector.
    return any;
}

GameObject* RefTargetObject(Component* c) { return c ? &c->gameObject() : nullptr; }

std::string DescribeJsonKind(const Json& j) {
    switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a bool";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "a whole number";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a text";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    default: return "a value";
    }
}

} // namespace detail

// Accepts a list, a hex text or an object, and leaves the color untouched when it returns false. A
// list or text without alpha gives alpha 1, whereas an object keeps the current value of each
// member it omits. For example, "#ff8000" becomes 1, 128/255 (about 0.502), 0 and alpha 1.
bool FieldTraits<Color>::FromJson(Color& c, const Json& j, LoadContext&) {
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        for (const auto& e : j)
            if (!detail::FitsFloat(e)) return false;
        c = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
        return true;
    }
    if (j.is_string()) {   // "#rrggbb" or "#rrggbbaa"
        const std::string s = j.get<std::string>();
        // The length is tested first, so s[0] is not read from an empty text.
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        // std::stoi alone would accept pairs such as "+1" or " 1", so each character is checked
        // beforehand. The cast matters because isxdigit is undefined for negative char values.
        for (std::size_t i = 1; i < s.size(); ++i)
            if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
        auto hex = [&](std::size_t at) { return std::stoi(s.substr(at, 2), nullptr, 16) / 255.0f; };
        try {
            c = {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
        } catch (...) {
            return false;
        }
        return true;
    }
    if (!j.is_object()) return false;
    // Works on a copy so that a bad member undoes the whole object: {"r": 1, "g": "x"} changes
    // nothing, not even r.
    Color out = c;
    for (auto [key, target] : {std::pair{"r", &out.r}, {"g", &out.g}, {"b", &out.b}, {"a", &out.a}}) {
        if (!j.contains(key)) continue;
        if (!detail::FitsFloat(j[key])) return false;
        *target = j[key].get<float>();
    }
    c = out;
    return true;
}

Json FieldTraits<Ref<GameObject>>::ToJson(const Ref<GameObject>& v) {
    GameObject* go = v.Get();
    return go ? Json(go->name) : Json(nullptr);
}

bool FieldTraits<Ref<GameObject>>::FromJson(Ref<GameObject>& v, const Json& j, LoadContext& ctx) {
    if (j.is_null()) {
        v.Reset();
        return true;
    }
    if (!j.is_string() && !j.is_number() && !j.is_object()) return false;
    GameObject* go = ctx.ResolveObject(j);
    // A missing object is reported here, and the reference is then cleared. Returning true keeps
    // the caller from adding a second report about a wrong value type.
    if (!go) ctx.Report("reference to a missing object " + j.dump());
    v.Reset(go);
    return true;
}

Json ComponentRefToJson(Component* c) { return c ? Json(c->gameObject().name) : Json(nullptr); }

// `ok` turns false only for a JSON kind that cannot name an object. A null result with `ok` true
// means either an explicit null or a failed lookup already reported here, and the caller then
// clears its reference.
Component* ResolveComponentRef(const Json& j, LoadContext& ctx, bool (*matches)(Component*), bool& ok) {
    ok = true;
    if (j.is_null()) return nullptr;
    if (!j.is_string() && !j.is_number() && !j.is_object()) {
        ok = false;
        return nullptr;
    }
    GameObject* go = ctx.ResolveObject(j);
    if (!go) {
        ctx.Report("reference to a missing object " + j.dump());
        return nullptr;
    }
    // When several components match, the first in the object's component order is taken. Matching
    // is by dynamic_cast in the traits, so a derived type counts too.
    for (const auto& c : go->components())
        if (matches(c.get())) return c.get();
    ctx.Report("object " + go->name + " has no component of the referenced type");
    return nullptr;
}

Json AssetToJson(const Asset* a) { return a ? Json(a->name) : Json(nullptr); }

// ---- ranges ------------------------------------------------------------------------------

namespace {

std::string NumberText(double v) {
    // Whole numbers print without a fraction, so a bound of 60.0 reads "60" in reports. The 1e15
    // limit also keeps the cast to long long within range.
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    return Json(v).dump();
}

double AsFloat(double bound) {
    constexpr double k_Largest = std::numeric_limits<float>::max();
    // Bounds beyond the float range, infinity included, stay as they are, because converting them
    // would not give a usable float.
    return std::fabs(bound) <= k_Largest ? static_cast<double>(static_cast<float>(bound)) : bound;
}

/// Why the number `v` breaks `r`, or empty. A fraction is compared with the bounds rounded to
/// float, the precision of the game's fields, so that 0.1f keeps a maximum of 0.1.
std::string Breach(const FieldRange& r, const Json& v) {
    if (!v.is_number()) return {};
    const double x = v.get<double>();
    // The kind follows the field's C++ type, not its value: a float holding 60 still arrives as a
    // JSON float. Integers are compared with the exact bounds.
    const bool fraction = v.is_number_float();
    const double min = fraction ? AsFloat(r.min) : r.min;
    const double max = fraction ? AsFloat(r.max) : r.max;
    if (x < min) return v.dump() + " is below the minimum " + NumberText(r.min);
    if (x > max) return v.dump() + " is above the maximum " + NumberText(r.max);
    return {};
}

/// Why `j` does not fit `field`: a number beyond what its type holds, an enum number that names
/// no value, or a value of another kind.
std::string WrongValue(FieldAccess field, const Json& j) {
    using K = FieldType::Kind;
    // Called after fromJson has refused `j`, so a number in an Int field must be a fraction or lie
    // outside the type's limits.
    if (j.is_number() && field.type->kind == K::Int)
        return j.dump() + " does not fit the field (a whole number from " + NumberText(field.type->lowest) + " to " +
               NumberText(field.type->highest) + ")";
    if (j.is_number() && field.type->kind == K::Float) return j.dump() + " does not fit the field (a number within ±3.4e38)";
    if (j.is_number() && field.type->kind == K::Enum && field.type->enumNames)
        return j.dump() + " names no value (0 to " + std::to_string(field.type->enumNames->size() - 1) + ")";
    return "wrong value type (" + detail::DescribeJsonKind(j) + ")";
}

// Used while a refused value is being rolled back, so that the extra writes add no log lines of
// their own.
class QuietContext : public LoadContext {
public:
    void Report(const std::string&) override {}
};

} // namespace

// Judges the value now stored in the field, after conversion, not the JSON it came from. The first
// breach ends the search: with a minimum of 0, the list [3, -1, -2] gives "entry 1: -1 is below
// the minimum 0".
std::string RangeProblem(FieldAccess field) {
    if (!field || !field.range.Limits()) return {};
    const Json value = field.type->toJson(field.ptr);
    if (value.is_object()) {   // a vector: each of its members
        for (auto it = value.begin(); it != value.end(); ++it)
            if (std::string breach = Breach(field.range, *it); !breach.empty()) return it.key() + ": " + breach;
        return {};
    }
    if (!value.is_array()) return Breach(field.range, value);
    for (std::size_t i = 0; i < value.size(); ++i)
        if (std::string breach = Breach(field.range, value[i]); !breach.empty())
            return "entry " + std::to_string(i) + ": " + breach;
    return {};
}

// ---- records -----------------------------------------------------------------------------

namespace {

// Lives for a single ReadRecordFields call: it keeps references to the JSON, the context and the
// label, which must outlast it.
class FieldReader : public Describer {
public:
    FieldReader(const Json& j, LoadContext& ctx, const std::string& what, const Json* earlier)
        : m_json(j), m_ctx(ctx), m_what(what), m_earlier(earlier) {}
    void OnField(std::string_view name, FieldAccess field) override {
        // Noted before any check, so a refused or read-only field is not reported a second time as
        // unknown.
        m_seen.emplace_back(name);
        auto it = m_json.find(std::string(name));
        if (it == m_json.end()) return;
        if (field.readOnly) {
            m_ctx.Report(m_what + "." + std::string(name) + ": read-only (the game keeps it itself); the value is ignored");
            return;
        }
        // The old value must be saved before fromJson overwrites it. Without limits there is
        // nothing to roll back, so the conversion is skipped.
        const Json before = field.range.Limits() ? field.type->toJson(field.ptr) : Json();
        if (!field.type->fromJson(field.ptr, *it, m_ctx)) {
            m_ctx.Report(m_what + "." + std::string(name) + ": " + WrongValue(field, *it));
            return;
        }
        const std::string problem = RangeProblem(field);
        if (problem.empty()) return;
        QuietContext quiet;
        // Suppose a field holds 5 with Range(0, 60) and the JSON says 75. The 75 is already
        // stored, so 5 is put back first; if the earlier set holds 30, the field then takes 30.
        field.type->fromJson(field.ptr, before, quiet);
        // The value an earlier set (a template) gave, which this one was meant to replace.
        if (m_earlier && m_earlier->contains(std::string(name))) {
            const Json& earlier = (*m_earlier)[std::string(name)];
            // The earlier value gets the same checks. If it is 90, it has been written by the time
            // the range test fails, so the saved value has to be restored once more.
            if (!field.type->fromJson(field.ptr, earlier, quiet) || !RangeProblem(field).empty())
                field.type->fromJson(field.ptr, before, quiet);
        }
        // Reported last, so that the value named as kept is the one the field ends up with.
        m_ctx.Report(m_what + "." + std::string(name) + ": " + problem + "; it keeps " + field.type->toJson(field.ptr).dump());
    }
    // Valid only after the describe callback has run, since until then m_seen is incomplete and
    // known fields would be reported as unknown.
    void CheckUnknown() {
        for (auto it = m_json.begin(); it != m_json.end(); ++it)
            if (std::find(m_seen.begin(), m_seen.end(), it.key()) == m_seen.end())
                m_ctx.Report(m_what + ": unknown field " + it.key());
    }

private:
    const Json& m_json;
    LoadContext& m_ctx;
    const std::string& m_what;
    const Json* m_earlier;
    std::vector<std::string> m_seen;
};

// Read-only and computed fields are written too, the latter by running their getter. Json objects
// sort their keys, so the order of description is not kept; FieldNames does keep it.
class FieldWriter : public Describer {
public:
    void OnField(std::string_view name, FieldAccess field) override {
        out[std::string(name)] = field.type->toJson(field.ptr);
    }
    Json out = Json::object();
};

class FieldFinder : public Describer {
public:
    explicit FieldFinder(std::string_view wanted) : m_wanted(wanted) {}
    void OnField(std::string_view name, FieldAccess field) override {
        // The first field with the name wins, and later duplicates are ignored.
        if (!found && name == m_wanted) found = field;
    }
    FieldAccess found;

private:
    std::string_view m_wanted;
};

class FieldLister : public Describer {
public:
    void OnField(std::string_view name, FieldAccess) override { names.emplace_back(name); }
    std::vector<std::string> names;
};

} // namespace

// True means that the fields were gone through, not that every value was accepted; false is
// returned only when `j` is no object. Members absent from `j` leave their fields unchanged.
bool ReadRecordFields(void* record, void (*describe)(void*, Describer&), const Json& j, LoadContext& ctx,
                      const std::string& what, const Json* earlier) {
    if (!j.is_object()) {
        ctx.Report(what + ": fields must be a JSON object");
        return false;
    }
    FieldReader reader(j, ctx, what, earlier && earlier->is_object() ? earlier : nullptr);
    describe(record, reader);
    reader.CheckUnknown();
    return true;
}

Json WriteRecordFields(void* record, void (*describe)(void*, Describer&)) {
    FieldWriter writer;
    describe(record, writer);
    return writer.out;
}

// The result points into `self`, so it must not be used after that object is gone. An unknown name
// gives an empty FieldAccess, which tests false.
FieldAccess FindField(void* self, void (*describe)(void*, Describer&), std::string_view name) {
    FieldFinder finder(name);
    describe(self, finder);
    return finder.found;
}

// Collects names without converting values, so the getters of computed fields do not run.
std::vector<std::string> FieldNames(void* self, void (*describe)(void*, Describer&)) {
    FieldLister lister;
    describe(self, lister);
    return lister.names;
}

} // namespace fq
