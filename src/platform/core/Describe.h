// Designer values: every component and record describes its fields and named operations once,
// and the loader, templates, scripts and tests all use that one description. A field is a
// designer value (optionally bounded by a range), read-only state the component keeps for itself,
// or a read-only value computed when read.
#pragma once
#include <array>
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace fq {

using Json = nlohmann::json;

class GameObject;
class Component;
class Asset;
class Describer;

/// What reading a field needs from its surroundings: references by name, shared assets, and a
/// place to report a bad value (file and item are part of the message).
class LoadContext {
public:
    virtual ~LoadContext() = default;
    /// The object a reference names (a name, a path "A/B", or an object id), or nullptr.
    virtual GameObject* ResolveObject(const Json& reference);
    /// The shared asset called `name`, or nullptr.
    virtual std::shared_ptr<Asset> ResolveAsset(const std::string& name);
    /// Reports one problem as one log line.
    virtual void Report(const std::string& problem);
    /// Where the values come from (a file name, "script"), used in reports.
    std::string source = "values";
};

struct FieldType;

/// The values a numeric field (or each entry of a list of numbers) may take, both ends included.
/// Values from content or scripts outside it are refused with one report; the field keeps its
/// earlier value.
struct FieldRange {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    bool Limits() const { return min > -std::numeric_limits<double>::infinity() || max < std::numeric_limits<double>::infinity(); }
};

/// `d.Field("restartDelay", restartDelay, Range(0, 60))`.
constexpr FieldRange Range(double min, double max) { return {min, max}; }
/// `d.Field("moveSpeed", moveSpeed, AtLeast(0))`.
constexpr FieldRange AtLeast(double min) { return {min, std::numeric_limits<double>::infinity()}; }

/// A typed view of one field.
struct FieldAccess {
    void* ptr = nullptr;
    const FieldType* type = nullptr;
    /// Shown to scripts, tests and state checksums, but changed only by the component's own code:
    /// the content loader and scripts' `set` refuse it (one report each).
    bool readOnly = false;
    FieldRange range = {};
    explicit operator bool() const { return ptr && type; }
};

struct FieldType {
    enum class Kind { Bool, Int, Float, String, Enum, Vector2, Vector3, Color, Record, List, ObjectRef, ComponentRef, Asset, Json };
    Kind kind;
    const char* name;
    Json (*toJson)(const void* value);
    /// Returns false (and leaves the value as it was) when `j` does not fit.
    bool (*fromJson)(void* value, const Json& j, LoadContext& ctx);
    // Records: describe their fields.
    void (*describe)(void* value, Describer& d) = nullptr;
    // Lists.
    std::size_t (*listSize)(const void* value) = nullptr;
    FieldAccess (*listAt)(void* value, std::size_t index) = nullptr;
    // References: the object or component they point at (nullptr when none or destroyed).
    GameObject* (*refObject)(const void* value) = nullptr;
    Component* (*refComponent)(const void* value) = nullptr;
    // Shared assets: the asset a field holds (nullptr when none).
    Asset* (*refAsset)(const void* value) = nullptr;
    // Enums.
    const std::vector<std::string>* enumNames = nullptr;
    // Numbers (Int and Float kinds): the values the C++ type can hold; a value beyond them is
    // refused rather than cut or wrapped.
    double lowest = 0;
    double highest = 0;
};

template <class T>
struct FieldTraits;  // specialised below; FieldTypeOf<T>() is the entry point

template <class T>
const FieldType* FieldTypeOf();

/// A named operation that scripts, delayed calls and designer-bound responses can run.
struct Operation {
    int arity = 0;
    std::function<Json(Component* self, const std::vector<Json>& args, LoadContext& ctx)> invoke;
};

template <class T>
struct IsVector;

/// The number a numeric field holds: the type itself, or for a wrapper described as a number
/// (which specialises this) the number inside.
template <class T>
struct DescribedNumber {
    using type = T;
};

/// Types a range can bound: numbers, wrappers described as numbers, lists of numbers, and vectors
/// (each of x, y, z).
template <class T>
concept RangedField = (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) || requires { requires T::k_DescribedAsNumber; } ||
                      (IsVector<T>::value && std::is_arithmetic_v<typename IsVector<T>::Element> &&
                       !std::is_same_v<T, std::vector<bool>>) ||
                      std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3>;

/// A value shown like a field but computed when read, by the const member function `Getter`.
template <auto Getter, class C>
const FieldType* ComputedFieldType();

class Describer {
public:
    virtual ~Describer() = default;

    /// A designer value: set by content, shown to and set by scripts and tests.
    template <class T>
    void Field(std::string_view name, T& value) {
        OnField(name, FieldAccess{&value, FieldTypeOf<T>()});
    }
    /// A designer value that must lie in `range`.
    template <RangedField T>
    void Field(std::string_view name, T& value, FieldRange range) {
        OnField(name, FieldAccess{&value, FieldTypeOf<T>(), false, range});
    }
    /// State the component keeps for itself: shown, never set from outside its code.
    template <class T>
    void ReadOnly(std::string_view name, T& value) {
        OnField(name, FieldAccess{&value, FieldTypeOf<T>(), true});
    }
    /// A read-only value computed on each read (`d.Computed<&MusicPlayer::MixerNow>("mixerNow", *this)`),
    /// so that describing changes nothing and costs nothing until someone reads it.
    template <auto Getter, class C>
    void Computed(std::string_view name, C& owner) {
        OnField(name, FieldAccess{&owner, ComputedFieldType<Getter, C>(), true});
    }

    template <class C, class R, class... A>
    void Call(std::string_view name, R (C::*fn)(A...));

    virtual void OnField(std::string_view name, FieldAccess field) = 0;
    virtual bool WantsOperations() const { return false; }
    virtual void OnOperation(std::string_view, Operation) {}
};

// ---- enums -------------------------------------------------------------------------------

/// Names of an enum's values in order of their numbers (0, 1, 2, ...): FQ_ENUM_NAMES below.
template <class E>
struct EnumNames;

#define FQ_ENUM_NAMES(E, ...)                                                   \
    template <>                                                                 \
    struct fq::EnumNames<E> {                                                   \
        static const std::vector<std::string>& Names() {                        \
            static const std::vector<std::string> names{__VA_ARGS__};           \
            return names;                                                       \
        }                                                                       \
    }

template <class E>
const char* EnumName(E value) {
    const auto& names = EnumNames<E>::Names();
    const auto i = static_cast<std::size_t>(value);
    return i < names.size() ? names[i].c_str() : "?";
}

// ---- concepts used to pick the traits ------------------------------------------------------

template <class T>
concept DescribedRecord = requires(T& t, Describer& d) { t.Describe(d); } && !std::is_base_of_v<Component, T> &&
                          !std::is_base_of_v<Asset, T>;

template <class T>
concept NamedEnum = std::is_enum_v<T> && requires { EnumNames<T>::Names(); };

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {
    using Element = T;
};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};

template <class T>
struct IsSharedAsset : std::false_type {};
template <class T>
struct IsSharedAsset<std::shared_ptr<T>> : std::bool_constant<std::is_base_of_v<Asset, T>> {
    using Target = T;
};

// ---- helpers implemented in Describe.cpp -------------------------------------------------

namespace detail {
/// True when `j` is a number that a float holds (finite, at most FLT_MAX in size).
bool FitsFloat(const Json& j);
/// True when `j` is a whole number (also one written as 3.0) within [lowest, highest].
bool WholeNumberWithin(const Json& j, long double lowest, long double highest);
bool JsonToVector(const Json& j, float* out, int n);
Json VectorToJson(const float* v, int n);
GameObject* RefTargetObject(Component* c);
Component* FindComponentByType(GameObject* go, const std::type_info& type, bool (*matches)(Component*));
std::string DescribeJsonKind(const Json& j);
} // namespace detail

// ---- the traits ----------------------------------------------------------------------------

template <class T>
struct FieldTraits {
    static_assert(sizeof(T) == 0, "this type cannot be a described field");
};

template <>
struct FieldTraits<bool> {
    static constexpr FieldType::Kind kind = FieldType::Kind::Bool;
    static Json ToJson(const bool& v) { return v; }
    static bool FromJson(bool& v, const Json& j, LoadContext&) {
        if (j.is_boolean()) v = j.get<bool>();
        else if (j.is_number_integer()) v = j.get<long long>() != 0;
        else return false;
        return true;
    }
};

template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
struct FieldTraits<T> {
    static constexpr FieldType::Kind kind = FieldType::Kind::Int;
    static Json ToJson(const T& v) { return v; }
    /// A whole number that T holds (5 or 5.0); anything else, 2^31 in an int too, is refused.
    static bool FromJson(T& v, const Json& j, LoadContext&) {
        if (!detail::WholeNumberWithin(j, static_cast<long double>(std::numeric_limits<T>::lowest()),
                                       static_cast<long double>(std::numeric_limits<T>::max())))
            return false;
        if (j.is_number_unsigned()) v = static_cast<T>(j.get<std::uint64_t>());
        else if (j.is_number_integer()) v = static_cast<T>(j.get<std::int64_t>());
        else v = static_cast<T>(j.get<double>());
        return true;
    }
};

template <class T>
    requires std::is_floating_point_v<T>
struct FieldTraits<T> {
    static constexpr FieldType::Kind kind = FieldType::Kind::Float;
    static Json ToJson(const T& v) { return v; }
    /// Any number the type holds; for a float, 1e39 is refused (it has no float value).
    static bool FromJson(T& v, const Json& j, LoadContext&) {
        if (!j.is_number()) return false;
        if constexpr (std::is_same_v<T, float>)
            if (!detail::FitsFloat(j)) return false;
        v = j.get<T>();
        return true;
    }
};

template <>
struct FieldTraits<std::string> {
    static constexpr FieldType::Kind kind = FieldType::Kind::String;
    static Json ToJson(const std::string& v) { return v; }
    static bool FromJson(std::string& v, const Json& j, LoadContext&) {
        if (!j.is_string()) return false;
        v = j.get<std::string>();
        return true;
    }
};

template <>
struct FieldTraits<Json> {
    static constexpr FieldType::Kind kind = FieldType::Kind::Json;
    static Json ToJson(const Json& v) { return v; }
    static bool FromJson(Json& v, const Json& j, LoadContext&) {
        v = j;
        return true;
    }
};

template <>
struct FieldTraits<Vector2> {
    static constexpr FieldType::Kind kind = FieldType::Kind::Vector2;
    static Json ToJson(const Vector2& v) { return {{"x", v.x}, {"y", v.y}}; }
    static bool FromJson(Vector2& v, const Json& j, LoadContext&) {
        float f[3] = {0, 0, 0};
        if (!detail::JsonToVector(j, f, 2)) return false;
        v = {f[0], f[1]};
        return true;
    }
};

template <>
struct FieldTraits<Vector3> {
    static constexpr FieldType::Kind kind = FieldType::Kind::Vector3;
    static Json ToJson(const Vector3& v) { return {{"x", v.x}, {"y", v.y}, {"z", v.z}}; }
    static bool FromJson(Vector3& v, const Json& j, LoadContext&) {
        float f[3] = {0, 0, 0};
        if (!detail::JsonToVector(j, f, 3)) return false;
        v = {f[0], f[1], f[2]};
        return true;
    }
};

template <>
struct FieldTraits<Color> {
    static constexpr FieldType::Kind kind = FieldType::Kind::Color;
    static Json ToJson(const Color& c) { return {{"r", c.r}, {"g", c.g}, {"b", c.b}, {"a", c.a}}; }
    static bool FromJson(Color& c, const Json& j, LoadContext&);
};

template <NamedEnum E>
struct FieldTraits<E> {
    static constexpr FieldType::Kind kind = FieldType::Kind::Enum;
    static Json ToJson(const E& v) { return EnumName(v); }
    static bool FromJson(E& v, const Json& j, LoadContext&) {
        const auto& names = EnumNames<E>::Names();
        if (j.is_number()) {
            // Only the numbers of named values: any other would be a value the enum does not have.
            if (!detail::WholeNumberWithin(j, 0, static_cast<long double>(names.size()) - 1)) return false;
            v = static_cast<E>(j.get<int>());
            return true;
        }
        if (!j.is_string()) return false;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == j.get<std::string>()) {
                v = static_cast<E>(i);
                return true;
            }
        return false;
    }
};

/// Reads a record's fields from a JSON object; unknown members and bad values are reported, and
/// read-only fields are refused. A value outside its field's range is refused too: the field
/// keeps its value, or takes the one `earlier` (the values of a template that `j` overrides and
/// that were therefore not read) holds for it.
bool ReadRecordFields(void* record, void (*describe)(void*, Describer&), const Json& j, LoadContext& ctx,
                      const std::string& what, const Json* earlier = nullptr);
Json WriteRecordFields(void* record, void (*describe)(void*, Describer&));

template <DescribedRecord T>
struct FieldTraits<T> {
    static constexpr FieldType::Kind kind = FieldType::Kind::Record;
    static void DescribeThis(void* v, Describer& d) { static_cast<T*>(v)->Describe(d); }
    static Json ToJson(const T& v) { return WriteRecordFields(const_cast<T*>(&v), &DescribeThis); }
    static bool FromJson(T& v, const Json& j, LoadContext& ctx) {
        if (!j.is_object()) return false;
        ReadRecordFields(&v, &DescribeThis, j, ctx, "record");
        return true;
    }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static constexpr FieldType::Kind kind = FieldType::Kind::List;
    static Json ToJson(const std::vector<T>& v) {
        Json out = Json::array();
        for (const auto& e : v) out.push_back(FieldTraits<T>::ToJson(e));
        return out;
    }
    static bool FromJson(std::vector<T>& v, const Json& j, LoadContext& ctx) {
        if (!j.is_array()) return false;
        std::vector<T> out(j.size());
        for (std::size_t i = 0; i < j.size(); ++i)
            if (!FieldTraits<T>::FromJson(out[i], j[i], ctx))
                ctx.Report("entry " + std::to_string(i) + " has the wrong type (" + detail::DescribeJsonKind(j[i]) + ")");
        v = std::move(out);
        return true;
    }
};

// vector<bool> has no addressable entries; its traits copy values instead.
template <>
struct FieldTraits<std::vector<bool>> {
    static constexpr FieldType::Kind kind = FieldType::Kind::List;
    static Json ToJson(const std::vector<bool>& v) {
        Json out = Json::array();
        for (bool e : v) out.push_back(e);
        return out;
    }
    static bool FromJson(std::vector<bool>& v, const Json& j, LoadContext& ctx) {
        if (!j.is_array()) return false;
        std::vector<bool> out(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            bool b = false;
            if (!FieldTraits<bool>::FromJson(b, j[i], ctx)) ctx.Report("entry " + std::to_string(i) + " is not a bool");
            out[i] = b;
        }
        v = std::move(out);
        return true;
    }
};

template <>
struct FieldTraits<Ref<GameObject>> {
    static constexpr FieldType::Kind kind = FieldType::Kind::ObjectRef;
    static Json ToJson(const Ref<GameObject>& v);
    static bool FromJson(Ref<GameObject>& v, const Json& j, LoadContext& ctx);
};

/// Json of a component reference: its object's name, or null.
Json ComponentRefToJson(Component* c);
/// Finds the component of the wanted type on the object that `j` names.
Component* ResolveComponentRef(const Json& j, LoadContext& ctx, bool (*matches)(Component*), bool& ok);

template <class T>
    requires std::is_base_of_v<Component, T>
struct FieldTraits<Ref<T>> {
    static constexpr FieldType::Kind kind = FieldType::Kind::ComponentRef;
    static bool Matches(Component* c) { return dynamic_cast<T*>(c) != nullptr; }
    static Json ToJson(const Ref<T>& v) { return ComponentRefToJson(v.Get()); }
    static bool FromJson(Ref<T>& v, const Json& j, LoadContext& ctx) {
        bool ok = true;
        Component* c = ResolveComponentRef(j, ctx, &Matches, ok);
        if (!ok) return false;
        v.Reset(c ? dynamic_cast<T*>(c) : nullptr);
        return true;
    }
};

Json AssetToJson(const Asset* a);

template <class T>
    requires std::is_base_of_v<Asset, T>
struct FieldTraits<std::shared_ptr<T>> {
    static constexpr FieldType::Kind kind = FieldType::Kind::Asset;
    static Json ToJson(const std::shared_ptr<T>& v) { return AssetToJson(v.get()); }
    static bool FromJson(std::shared_ptr<T>& v, const Json& j, LoadContext& ctx) {
        if (j.is_null()) {
            v.reset();
            return true;
        }
        if (!j.is_string()) return false;
        auto asset = ctx.ResolveAsset(j.get<std::string>());
        auto typed = std::dynamic_pointer_cast<T>(asset);
        if (asset && !typed) {
            ctx.Report("asset " + j.get<std::string>() + " is not of the expected kind");
            return true;
        }
        if (!asset) ctx.Report("missing asset " + j.get<std::string>());
        v = typed;
        return true;
    }
};

// ---- FieldTypeOf ---------------------------------------------------------------------------

template <class T>
const FieldType* FieldTypeOf() {
    using Traits = FieldTraits<T>;
    static const FieldType type = [] {
        FieldType t{};
        t.kind = Traits::kind;
        t.name = typeid(T).name();
        t.toJson = [](const void* v) -> Json { return Traits::ToJson(*static_cast<const T*>(v)); };
        t.fromJson = [](void* v, const Json& j, LoadContext& ctx) -> bool {
            return Traits::FromJson(*static_cast<T*>(v), j, ctx);
        };
        if constexpr (Traits::kind == FieldType::Kind::Record) t.describe = &Traits::DescribeThis;
        if constexpr (Traits::kind == FieldType::Kind::Enum) t.enumNames = &EnumNames<T>::Names();
        if constexpr (Traits::kind == FieldType::Kind::Int || Traits::kind == FieldType::Kind::Float) {
            using Number = typename DescribedNumber<T>::type;
            t.lowest = static_cast<double>(std::numeric_limits<Number>::lowest());
            t.highest = static_cast<double>(std::numeric_limits<Number>::max());
        }
        if constexpr (IsVector<T>::value && !std::is_same_v<T, std::vector<bool>>) {
            using E = typename IsVector<T>::Element;
            t.listSize = [](const void* v) { return static_cast<const T*>(v)->size(); };
            t.listAt = [](void* v, std::size_t i) {
                auto& vec = *static_cast<T*>(v);
                return i < vec.size() ? FieldAccess{&vec[i], FieldTypeOf<E>()} : FieldAccess{};
            };
        }
        if constexpr (std::is_same_v<T, std::vector<bool>>) {
            t.listSize = [](const void* v) { return static_cast<const T*>(v)->size(); };
        }
        if constexpr (IsSharedAsset<T>::value) {
            t.refAsset = [](const void* v) -> Asset* { return static_cast<const T*>(v)->get(); };
        }
        if constexpr (std::is_same_v<T, Ref<GameObject>>) {
            t.refObject = [](const void* v) { return static_cast<const T*>(v)->Get(); };
        } else if constexpr (IsRef<T>::value) {
            t.refComponent = [](const void* v) -> Component* { return static_cast<const T*>(v)->Get(); };
            t.refObject = [](const void* v) -> GameObject* {
                return detail::RefTargetObject(static_cast<const T*>(v)->Get());
            };
        }
        return t;
    }();
    return &type;
}

template <auto Getter, class C>
const FieldType* ComputedFieldType() {
    using R = std::decay_t<std::invoke_result_t<decltype(Getter), const C&>>;
    static_assert(FieldTraits<R>::kind != FieldType::Kind::Record && FieldTraits<R>::kind != FieldType::Kind::ObjectRef &&
                      FieldTraits<R>::kind != FieldType::Kind::ComponentRef && FieldTraits<R>::kind != FieldType::Kind::Asset,
                  "a computed field holds a plain value");
    static const FieldType type = [] {
        FieldType t{};
        t.kind = FieldTraits<R>::kind;
        t.name = typeid(R).name();
        // The field's pointer is the owner: there is no stored value to point at.
        t.toJson = [](const void* owner) -> Json {
            return FieldTraits<R>::ToJson(std::invoke(Getter, *static_cast<const C*>(owner)));
        };
        t.fromJson = [](void*, const Json&, LoadContext&) { return false; };
        if constexpr (FieldTraits<R>::kind == FieldType::Kind::Enum) t.enumNames = &EnumNames<R>::Names();
        return t;
    }();
    return &type;
}

/// Why `field`'s value lies outside its range ("75 is above the maximum 60", "entry 2: -1 is below
/// the minimum 0", "y: 0 is below the minimum 1"), or empty when it lies inside.
std::string RangeProblem(FieldAccess field);

// ---- operations ----------------------------------------------------------------------------

namespace detail {
template <class A>
bool ArgFromJson(A& out, const Json& j, LoadContext& ctx) {
    return FieldTraits<A>::FromJson(out, j, ctx);
}
} // namespace detail

template <class C, class R, class... A>
void Describer::Call(std::string_view name, R (C::*fn)(A...)) {
    if (!WantsOperations()) return;
    Operation op;
    op.arity = static_cast<int>(sizeof...(A));
    op.invoke = [fn, opName = std::string(name)](Component* self, const std::vector<Json>& args,
                                                  LoadContext& ctx) -> Json {
        C* target = dynamic_cast<C*>(self);
        if (!target) return nullptr;
        std::tuple<std::decay_t<A>...> values{};
        bool ok = true;
        std::size_t index = 0;
        std::apply(
            [&](auto&... v) {
                ((index < args.size()
                      ? (detail::ArgFromJson(v, args[index], ctx) ? void() : (ok = false, void()))
                      : void(),
                  ++index),
                 ...);
            },
            values);
        if (!ok) {
            ctx.Report("wrong argument for " + opName);
            return nullptr;
        }
        if constexpr (std::is_void_v<R>) {
            std::apply([&](auto&... v) { (target->*fn)(v...); }, values);
            return nullptr;
        } else {
            R result = std::apply([&](auto&... v) { return (target->*fn)(v...); }, values);
            return FieldTraits<std::decay_t<R>>::ToJson(result);
        }
    };
    OnOperation(name, std::move(op));
}

/// Finds one field of a described thing by name.
FieldAccess FindField(void* self, void (*describe)(void*, Describer&), std::string_view name);
/// Every field name of a described thing, in order.
std::vector<std::string> FieldNames(void* self, void (*describe)(void*, Describer&));

} // namespace fq
