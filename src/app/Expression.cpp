// Parsing of script expressions (syntax only; names are resolved when evaluated).
#include "app/Expression.h"

#include <cctype>

namespace fq {

namespace {

// Turns script text into selectors and expressions in one pass from left to right, without looking
// anything up. The readers share a position `at`, which each moves past what it took, and they
// return false with `error` filled in when the text is malformed. Parse picks the root from the
// opening characters, lets ReadSelector take the object of an object or count root, and hands the
// rest to ReadPath, which must reach the end of the text. ParseSelector runs ReadSelector alone
// and refuses leftovers.
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

/// Reads "[n]" at `at`; false when there is none or it is malformed (`error` says which).
bool ReadIndex(std::string_view text, std::size_t& at, std::size_t& index, std::string& error) {
    // `error` stays untouched here, so a caller has to see the '[' itself before it may take false
    // to mean malformed; both callers do.
    if (at >= text.size() || text[at] != '[') return false;
    std::size_t end = text.find(']', at);
    if (end == std::string_view::npos) {
        error = "missing ] in " + std::string(text);
        return false;
    }
    const std::string_view digits = text.substr(at + 1, end - at - 1);
    // Nine digits give at most 999999999, which fits a 32-bit unsigned long, so std::stoul below
    // cannot throw for its range.
    if (digits.empty() || digits.size() > 9) {
        error = "bad index [" + std::string(digits) + "] in " + std::string(text);
        return false;
    }
    for (char c : digits)
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            error = "bad index [" + std::string(digits) + "] in " + std::string(text);
            return false;
        }
    index = std::stoul(std::string(digits));
    at = end + 1;
    return true;
}

/// Reads a selector starting at `at`, up to the first '.' or '[' outside it.
bool ReadSelector(std::string_view text, std::size_t& at, ObjectSelector& sel, std::string& error) {
    if (at >= text.size()) {
        error = "missing object name";
        return false;
    }
    if (text[at] == '\'') {
        // There is no escape for a quote: the name runs to the next one and may hold spaces, dots
        // and brackets.
        const std::size_t end = text.find('\'', at + 1);
        if (end == std::string_view::npos) {
            error = "missing closing quote in " + std::string(text);
            return false;
        }
        sel.kind = ObjectSelector::Kind::Name;
        sel.name = std::string(text.substr(at + 1, end - at - 1));
        sel.quoted = true;
        at = end + 1;
    } else {
        if (text[at] == '#') sel.kind = ObjectSelector::Kind::Tag;
        else if (text[at] == '@') sel.kind = ObjectSelector::Kind::Type;
        if (sel.kind != ObjectSelector::Kind::Name) ++at;
        const std::size_t start = at;
        // The ')' ends the name inside count(...), and '/' ends a tag or type: "#Enemy[2]/Health"
        // gives the name Enemy, index 2 and component type Health.
        while (at < text.size() && text[at] != '.' && text[at] != '[' && text[at] != ')' &&
               !std::isspace(static_cast<unsigned char>(text[at])) &&
               !(sel.kind != ObjectSelector::Kind::Name && text[at] == '/'))
            ++at;
        sel.name = std::string(text.substr(start, at - start));
        // A plain name leaves its '[' to ReadPath, where "Player[0]" becomes an index step;
        // ParseSelector reads no path and refuses that text.
        if (sel.kind != ObjectSelector::Kind::Name) {
            std::string indexError;
            if (at < text.size() && text[at] == '[' && !ReadIndex(text, at, sel.index, indexError)) {
                error = indexError;
                return false;
            }
        }
    }
    // Catches a lone "#", an empty pair of quotes and text that opens with a stop character, such
    // as ".x".
    if (sel.name.empty()) {
        error = "missing name in " + std::string(text);
        return false;
    }
    // "/TYPE" after a tag, a type or a quoted name; plain names keep their slashes and are split
    // when evaluated (the last part may be a component type).
    if (sel.kind != ObjectSelector::Kind::Name || sel.quoted) {
        if (at < text.size() && text[at] == '/') {
            const std::size_t start = ++at;
            while (at < text.size() && IsIdentChar(text[at])) ++at;
            sel.componentType = std::string(text.substr(start, at - start));
            if (sel.componentType.empty()) {
                error = "missing component type after / in " + std::string(text);
                return false;
            }
        }
    }
    return true;
}

// An empty rest is a valid, empty path. "[2].name" gives an index step 2 and a member step name;
// any other character between steps is an error.
bool ReadPath(std::string_view text, std::size_t& at, std::vector<PathStep>& path, std::string& error) {
    while (at < text.size()) {
        if (text[at] == '.') {
            const std::size_t start = ++at;
            while (at < text.size() && IsIdentChar(text[at])) ++at;
            if (at == start) {
                error = "missing member name after . in " + std::string(text);
                return false;
            }
            path.push_back({PathStep::Kind::Member, std::string(text.substr(start, at - start)), 0});
        } else if (text[at] == '[') {
            PathStep step;
            step.kind = PathStep::Kind::Index;
            if (!ReadIndex(text, at, step.index, error)) return false;
            path.push_back(step);
        } else {
            error = "unexpected '" + std::string(1, text[at]) + "' in " + std::string(text);
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<ObjectSelector> Expression::ParseSelector(std::string_view text, std::string& error) {
    ObjectSelector sel;
    std::size_t at = 0;
    if (!ReadSelector(text, at, sel, error)) return std::nullopt;
    if (at != text.size()) {
        error = "unexpected text after the object in " + std::string(text);
        return std::nullopt;
    }
    return sel;
}

std::optional<Expression> Expression::Parse(std::string_view text, std::string& error) {
    Expression e;
    e.text = std::string(text);
    if (text.empty()) {
        error = "missing expression";
        return std::nullopt;
    }
    std::size_t at = 0;
    auto startsWith = [&](std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; };
    // In "count(#Enemy)" the selector is read from position 6 and stops at the ')' at 12, the last
    // of 13 characters. No path may follow a count.
    if (startsWith("count(")) {
        e.root = Root::Count;
        at = 6;
        if (!ReadSelector(text, at, e.selector, error)) return std::nullopt;
        if (at >= text.size() || text[at] != ')') {
            error = "missing ) in " + std::string(text);
            return std::nullopt;
        }
        if (at + 1 != text.size()) {
            error = "unexpected text after count(...) in " + std::string(text);
            return std::nullopt;
        }
        return e;
    }
    if (startsWith("asset:")) {
        e.root = Root::Asset;
        at = 6;
        // The asset name runs to the first '.' or '[', so it may contain slashes and spaces; an
        // asset without a path is valid.
        const std::size_t start = at;
        while (at < text.size() && text[at] != '.' && text[at] != '[') ++at;
        e.assetName = std::string(text.substr(start, at - start));
        if (e.assetName.empty()) {
            error = "missing asset name in " + std::string(text);
            return std::nullopt;
        }
    } else {
        for (auto [word, root] : {std::pair{"data", Root::Data}, {"time", Root::Time}, {"scene", Root::Scene}}) {
            const std::string_view w = word;
            // The word must be the whole text or stand before a dot, so "timer" and "database.x"
            // still name objects.
            if (startsWith(w) && (text.size() == w.size() || text[w.size()] == '.')) {
                e.root = root;
                at = w.size();
                break;
            }
        }
        // The root is still Object when none of the words matched.
        if (e.root == Root::Object && !ReadSelector(text, at, e.selector, error)) return std::nullopt;
        if (e.root != Root::Object && at == text.size()) {
            error = std::string(text) + " needs a member (" + std::string(text) + ".NAME)";
            return std::nullopt;
        }
    }
    if (!ReadPath(text, at, e.path, error)) return std::nullopt;
    return e;
}

} // namespace fq
