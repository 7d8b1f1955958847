/*
 * Turns the saved record into JSON text and back, pulls numbers into their bounds and guards
 * access to its lists. Writing and reading both walk VisitFields, and each field's type picks its
 * writer or converter. A field is replaced only once its JSON value has converted completely, so a
 * bad member leaves the old value and the rest still load. FromJson does not apply the bounds;
 * ClampToValidRanges does that as a separate step after it.
 */
#include "data/GameData.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace fq {
namespace {

void AppendFloat(std::string& out, float value) {
    if (std::isnan(value)) value = 0.0f;
    if (std::isinf(value)) value = value > 0 ? std::numeric_limits<float>::max() : std::numeric_limits<float>::lowest();
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    out += text;
    // Whole numbers can come out of to_chars without a point, so 12 becomes 12.0; text such as
    // 1e+10 already reads as a float.
    if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

void AppendInt(std::string& out, std::int32_t value) {
    char buffer[16];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, end);
}

void AppendBool(std::string& out, bool value) { out += value ? "true" : "false"; }

void AppendList(std::string& out, const std::vector<std::int32_t>& list) {
    out += '[';
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) out += ',';
        AppendInt(out, list[i]);
    }
    out += ']';
}

void AppendList(std::string& out, const std::vector<bool>& list) {
    out += '[';
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) out += ',';
        AppendBool(out, list[i]);
    }
    out += ']';
}

// Appends one name and value pair. The name goes in unescaped, so it must hold no quotes or
// backslashes.
template <typename T>
void Member(std::string& out, std::string_view name, const T& value, bool first = false) {
    if (!first) out += ',';
    out += '"';
    out += name;
    out += "\":";
    if constexpr (std::is_same_v<T, bool>)
        AppendBool(out, value);
    else if constexpr (std::is_same_v<T, float>)
        AppendFloat(out, value);
    else if constexpr (std::is_same_v<T, std::int32_t>)
        AppendInt(out, value);
    else
        AppendList(out, value);
}

// ---- reading ----

using Json = nlohmann::json;

bool ToInt(const Json& j, std::int32_t& out) {
    // The parser stores integers with a minus sign as signed and the others as unsigned, so this
    // branch takes -5 and the next one 5.
    if (j.is_number_integer() && !j.is_number_unsigned()) {
        auto v = j.get<std::int64_t>();
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return false;
        out = static_cast<std::int32_t>(v);
        return true;
    }
    if (j.is_number_unsigned()) {
        auto v = j.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return false;
        out = static_cast<std::int32_t>(v);
        return true;
    }
    if (j.is_number_float()) { // an integral value written as a float, e.g. 3.0
        double v = j.get<double>();
        // The range test comes before the cast, which is undefined for a value the integer cannot
        // hold: 1e10 fails the range, 3.5 the trunc test.
        if (!(v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max()) ||
            std::trunc(v) != v)
            return false;
        out = static_cast<std::int32_t>(v);
        return true;
    }
    return false;
}

bool ToFloat(const Json& j, float& out) {
    if (!j.is_number()) return false;
    double v = j.get<double>();
    // Up to FLT_MAX plus half an ulp the value rounds to the largest float (the shortest text of
    // FLT_MAX, "3.4028235e+38", reads as a double just above it).
    constexpr double k_Max = static_cast<double>(std::numeric_limits<float>::max());
    constexpr double k_RoundsToMax = 3.4028235677973366e+38;
    if (!std::isfinite(v) || std::fabs(v) >= k_RoundsToMax) return false;
    // Clamped first, because converting a double beyond the float range is undefined;
    // 3.4028235e+38 thus gives exactly the largest float.
    out = static_cast<float>(std::clamp(v, -k_Max, k_Max));
    return true;
}

bool ToBool(const Json& j, bool& out) {
    if (!j.is_boolean()) return false;
    out = j.get<bool>();
    return true;
}

// Converts into a local list and moves it over only at the end, so [1,2,"x"] leaves `out` as it
// was. An empty array succeeds and empties it.
template <typename T, typename Convert>
bool ToList(const Json& j, std::vector<T>& out, Convert convert) {
    if (!j.is_array()) return false;
    std::vector<T> list;
    list.reserve(j.size());
    for (const auto& item : j) {
        T value{};
        if (!convert(item, value)) return false;
        list.push_back(value);
    }
    out = std::move(list);
    return true;
}

// Overloads chosen by the field's type; a type new to the record needs one here and one of
// Expected.
bool Take(const Json& j, std::int32_t& field) { return ToInt(j, field); }
bool Take(const Json& j, float& field) { return ToFloat(j, field); }
bool Take(const Json& j, bool& field) { return ToBool(j, field); }
bool Take(const Json& j, std::vector<std::int32_t>& field) { return ToList(j, field, ToInt); }
bool Take(const Json& j, std::vector<bool>& field) { return ToList(j, field, ToBool); }

const char* Expected(const std::int32_t&) { return "a 32-bit integer"; }
const char* Expected(const float&) { return "a number that fits a 32-bit float"; }
const char* Expected(const bool&) { return "true or false"; }
const char* Expected(const std::vector<std::int32_t>&) { return "a list of 32-bit integers"; }
const char* Expected(const std::vector<bool>&) { return "a list of true/false"; }

template <typename T>
void Read(const Json& object, std::string_view name, T& field) {
    // A member absent from the text leaves the field alone, without a warning.
    auto it = object.find(name);
    if (it == object.end()) return;
    if (!Take(*it, field))
        Log::Warning("GameData: member '" + std::string(name) + "' is not " + Expected(field) + "; skipped");
}

void WarnIndex(std::string_view listName, int index, std::size_t size) {
    Log::Warning("GameData." + std::string(listName) + ": index " + std::to_string(index) + " is out of range (" +
                 std::to_string(size) + " entries)");
}

// An empty list has no valid index, so even 0 warns there.
template <typename List>
bool InRange(const List& list, int index, std::string_view listName) {
    if (index >= 0 && static_cast<std::size_t>(index) < list.size()) return true;
    WarnIndex(listName, index, list.size());
    return false;
}

} // namespace

std::string GameData::ToJson() const {
    std::size_t listEntries = 0;
    VisitFields(*this, [&](std::string_view, const auto& field, Bounds) {
        using T = std::decay_t<decltype(field)>;
        // Room for the longest entry and its comma: -2147483648 takes 11 characters, false takes
        // 5. A list of 17 integers adds 204; this only saves regrowth and sets no limit.
        if constexpr (std::is_same_v<T, std::vector<std::int32_t>>) listEntries += 12 * field.size();
        else if constexpr (std::is_same_v<T, std::vector<bool>>) listEntries += 6 * field.size();
    });
    std::string out;
    out.reserve(512 + listEntries);
    out += '{';
    bool first = true;
    VisitFields(*this, [&](std::string_view name, const auto& field, Bounds) {
        Member(out, name, field, first);
        first = false;
    });
    out += '}';
    return out;
}

bool GameData::FromJson(std::string_view text) {
    // With exceptions off, malformed text gives a discarded value instead of throwing; both tests
    // run before any field is touched.
    Json object = Json::parse(text.begin(), text.end(), nullptr, false);
    if (object.is_discarded() || !object.is_object()) return false;
    VisitFields(*this, [&](std::string_view name, auto& field, Bounds) { Read(object, name, field); });
    return true;
}

int GameData::ClampToValidRanges() {
    int moved = 0;
    std::string names;
    // Returns whether it moved the value, which adds up as 0 or 1 below. A double holds every
    // 32-bit integer and float exactly, so the comparison loses nothing.
    auto clamp = [&](auto& value, Bounds b) {
        using T = std::decay_t<decltype(value)>;
        const double v = static_cast<double>(value);
        if (v >= b.min && v <= b.max) return false;
        // NaN compares false both ways: it goes to the lower bound like anything below it.
        value = static_cast<T>(v > b.max ? b.max : b.min);
        return true;
    };
    VisitFields(*this, [&](std::string_view name, auto& field, Bounds b) {
        using T = std::decay_t<decltype(field)>;
        if (!b.Limits()) return;
        int here = 0;
        // Each moved entry counts, but its field is named once: stars of 1, 5 and -2 within 0..3
        // become 1, 3 and 0, adding 2 to the count.
        if constexpr (std::is_same_v<T, std::vector<std::int32_t>>) {
            for (auto& entry : field) here += clamp(entry, b);
        } else if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
            here += clamp(field, b);
        }
        if (here == 0) return;
        moved += here;
        names += (names.empty() ? "" : ", ") + std::string(name);
    });
    if (moved > 0)
        Log::Warning("GameData: " + std::to_string(moved) + " value(s) outside their valid range were clamped (" + names +
                     ")");
    return moved;
}

// Limiting the amount to 2^32 either way never changes the result, as that already carries any
// 32-bit counter past either end. 999,999,990 plus 20 gives 999,999,999, and 5 minus 8 gives 0.
std::int32_t AddCapped(std::int32_t counter, std::int64_t amount) {
    // Both fit in 33 bits, so the sum cannot overflow 64.
    const std::int64_t sum = static_cast<std::int64_t>(counter) + std::clamp<std::int64_t>(amount, -(1LL << 32), 1LL << 32);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, GameData::k_MaxCount));
}

bool SafeGet(const std::vector<bool>& list, int index, std::string_view listName) {
    return InRange(list, index, listName) && list[static_cast<std::size_t>(index)];
}

std::int32_t SafeGet(const std::vector<std::int32_t>& list, int index, std::string_view listName) {
    return InRange(list, index, listName) ? list[static_cast<std::size_t>(index)] : 0;
}

bool SafeSet(std::vector<bool>& list, int index, bool value, std::string_view listName) {
    if (!InRange(list, index, listName)) return false;
    list[static_cast<std::size_t>(index)] = value;
    return true;
}

// Checks the index alone: the value is stored as given, not held to the field's bounds, and the
// list never grows.
bool SafeSet(std::vector<std::int32_t>& list, int index, std::int32_t value, std::string_view listName) {
    if (!InRange(list, index, listName)) return false;
    list[static_cast<std::size_t>(index)] = value;
    return true;
}

} // namespace fq
