// JSON text helpers for scripts and replays.
#include "app/JsonText.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace fq {

namespace {

// Gives the shortest text it finds that reads back as the same value, so a float widened to double
// prints as 0.1 and not 0.10000000149011612.
std::string FormatNumber(double v) {
    // JSON has no notation for NaN, so it is written as null.
    if (std::isnan(v)) return "null";
    if (std::isinf(v)) return v > 0 ? "1e999" : "-1e999";
    const float f = static_cast<float>(v);
    char buf[64];
    // Whole numbers print without a fraction, 3.0 as "3". This has to come before the precision
    // loops, where 100 would come out as "1e+02". Below 1e15 a double still holds whole numbers
    // exactly.
    if (v == std::floor(v) && std::fabs(v) < 1e15) {
        std::snprintf(buf, sizeof(buf), "%.0f", v);
        return buf;
    }
    // The shortest text that reads back to the same float, when the value is a float at all.
    if (static_cast<double>(f) == v) {
        // Nine significant digits are enough to restore any float, so the loop finds a match by
        // then at the latest.
        for (int precision = 1; precision <= 9; ++precision) {
            std::snprintf(buf, sizeof(buf), "%.*g", precision, v);
            if (std::strtof(buf, nullptr) == f) return buf;
        }
    }
    // Seventeen digits are enough for any double. A value such as the double 0.1 already stops at
    // 15; otherwise the last text written is the one kept.
    for (int precision = 15; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof(buf), "%.*g", precision, v);
        if (std::strtod(buf, nullptr) == v) break;
    }
    return buf;
}

void Format(const Json& j, std::string& out) {
    switch (j.type()) {
    case Json::value_t::number_float: out += FormatNumber(j.get<double>()); break;
    case Json::value_t::array: {
        out += '[';
        bool first = true;
        for (const auto& e : j) {
            if (!first) out += ',';
            first = false;
            Format(e, out);
        }
        out += ']';
        break;
    }
    case Json::value_t::object: {
        out += '{';
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!first) out += ',';
            first = false;
            // Dumping the key as a JSON string adds the quotes and escapes it needs.
            out += Json(it.key()).dump();
            out += ':';
            Format(it.value(), out);
        }
        out += '}';
        break;
    }
    // Texts, integers, booleans and null use the library's own output. The replace handler puts a
    // substitute character for invalid UTF-8, where the default one would throw.
    default: out += j.dump(-1, ' ', false, Json::error_handler_t::replace); break;
    }
}

// True for a non-empty object whose members are all numbers named x, y or z. Not all three are
// needed: {"x":1} passes, while one further member makes it an ordinary object.
bool IsVectorLike(const Json& j) {
    if (!j.is_object() || j.empty()) return false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if (k != "x" && k != "y" && k != "z") return false;
        if (!it.value().is_number()) return false;
    }
    return true;
}

double Number(const Json& j) { return j.get<double>(); }

bool NumbersEqual(const Json& a, const Json& b, double tolerance) {
    // Without a tolerance two integers must match exactly, so 1000000 and 1000001 differ. If
    // either were a float, the relative margin below would call them equal.
    if (tolerance <= 0 && a.is_number_integer() == b.is_number_integer() && !a.is_number_float() &&
        !b.is_number_float())
        return Number(a) == Number(b);
    const double x = Number(a), y = Number(b);
    // The default margin grows with the larger magnitude but never falls below 1e-6. For 1000 and
    // 1000.0005 it is 0.001, so they count as equal.
    const double allowed =
        tolerance > 0 ? tolerance : 1e-6 * std::max({1.0, std::fabs(x), std::fabs(y)});
    return std::fabs(x - y) <= allowed;
}

bool ValuesEqual(const Json& a, const Json& b, double tolerance) {
    if (a.is_number() && b.is_number()) return NumbersEqual(a, b, tolerance);
    // Must be tested before the general object case, whose size check would reject a vector with z
    // against one without.
    if (IsVectorLike(a) && IsVectorLike(b)) {
        // A missing z counts as 0, so a 2D vector equals the same 3D vector on the plane.
        double sum = 0;
        for (const char* k : {"x", "y", "z"}) {
            const double d = a.value(k, 0.0) - b.value(k, 0.0);
            sum += d * d;
        }
        const double allowed = tolerance > 0 ? tolerance : 1e-5;
        // The tolerance bounds the distance between the points, not each axis: differences of 0.3
        // and 0.4 make 0.5.
        return std::sqrt(sum) <= allowed;
    }
    if (a.is_object() && b.is_object()) {
        // Equal sizes plus every key of `a` found in `b` means both have the same keys; their
        // order plays no part.
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(); it != a.end(); ++it) {
            auto other = b.find(it.key());
            if (other == b.end() || !ValuesEqual(it.value(), *other, tolerance)) return false;
        }
        return true;
    }
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!ValuesEqual(a[i], b[i], tolerance)) return false;
        return true;
    }
    // Texts, booleans, null and pairs of different types fall through to plain equality, where the
    // tolerance has no effect.
    return a == b;
}

} // namespace

std::string FormatJson(const Json& value) {
    std::string out;
    Format(value, out);
    return out;
}

std::optional<Json> ParseJsonValue(std::string_view text) {
    const std::string t = Trim(text);
    if (t.empty()) return std::nullopt;
    // With exceptions turned off, bad text gives a discarded value, returned as nullopt. That
    // differs from the text "null", which is a valid JSON null.
    Json j = Json::parse(t, nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

std::string Trim(std::string_view text) {
    // The text kept is the half-open range from b to e. With nothing but whitespace they meet and
    // the result is empty.
    std::size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    return std::string(text.substr(b, e - b));
}

// Splits at whitespace outside quotes and brackets, so `Find("a b").x == {"x": 1}` gives three
// operands. Quotes stay in the operand. An unclosed quote or bracket takes in the rest of the text
// as one operand.
std::vector<std::string> SplitOperands(std::string_view text) {
    std::vector<std::string> out;
    std::string current;
    int depth = 0;
    char quote = 0;
    bool escaped = false;
    for (char c : text) {
        if (quote) {
            current += c;
            // The character after a backslash is taken as it is, so an escaped quote does not end
            // the quoted part.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == quote) quote = 0;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
            current += c;
            continue;
        }
        if (c == '(' || c == '[' || c == '{') ++depth;
        // Bracket kinds are not matched against each other, only counted. A stray closing bracket
        // cannot push the depth below 0, which would stop later whitespace from splitting.
        if ((c == ')' || c == ']' || c == '}') && depth > 0) --depth;
        if (depth == 0 && std::isspace(static_cast<unsigned char>(c))) {
            if (!current.empty()) out.push_back(std::move(current));
            // The clear gives the moved-from string a known empty state before it is filled again.
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.empty()) out.push_back(std::move(current));
    return out;
}

bool CompareJson(const Json& a, const std::string& op, const Json& b, double tolerance, bool& result,
                 std::string& error) {
    if (op == "==" || op == "!=") {
        const bool equal = ValuesEqual(a, b, tolerance);
        result = op == "==" ? equal : !equal;
        return true;
    }
    int order = 0;   // -1: a < b, 0: equal, 1: a > b
    if (a.is_number() && b.is_number()) {
        // Numbers within tolerance count as equal here too, so ordering agrees with ==: for
        // 1.0000001 and 1, "<=" and ">=" hold while "<" and ">" do not.
        if (NumbersEqual(a, b, tolerance)) order = 0;
        else order = Number(a) < Number(b) ? -1 : 1;
    } else if (a.is_string() && b.is_string()) {
        // Texts are ordered character by character, not by numeric value, so "10" comes before
        // "9".
        order = a.get<std::string>() < b.get<std::string>() ? -1 : (a == b ? 0 : 1);
    } else {
        error = "cannot order " + FormatJson(a) + " and " + FormatJson(b) + " (" + op + " needs two numbers)";
        return false;
    }
    if (op == "<") result = order < 0;
    else if (op == "<=") result = order <= 0;
    else if (op == ">") result = order > 0;
    else if (op == ">=") result = order >= 0;
    else {
        error = "unknown comparison " + op;
        return false;
    }
    return true;
}

} // namespace fq
