// The parsed form of a script expression: a root (an object, a component type, the saved game,
// the clock, the scenes, a shared asset, a count) and a path of members and indices.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fq {

struct PathStep {
    enum class Kind { Member, Index };
    Kind kind = Kind::Member;
    std::string name;     // Member
    std::size_t index = 0;  // Index
};

/// Which objects a selector means.
struct ObjectSelector {
    enum class Kind {
        Name,   ///< an object name or path "A/B"; a registered type name alone means that type's component
        Tag,    ///< #TAG or #TAG[n]
        Type,   ///< @TYPE or @TYPE[n]: the object carrying the component
    };
    Kind kind = Kind::Name;
    std::string name;
    std::size_t index = 0;
    /// "/TYPE" after the selector: that component of the object.
    std::string componentType;
    /// Written in quotes ('Main Camera'): never taken as a type name.
    bool quoted = false;
};

struct Expression {
    enum class Root { Object, Data, Time, Scene, Asset, Count };
    Root root = Root::Object;
    ObjectSelector selector;   // Object and Count
    std::string assetName;     // Asset
    std::vector<PathStep> path;
    std::string text;          // as written, for messages

    /// Parses `text`; on a syntax error returns nothing and sets `error`.
    static std::optional<Expression> Parse(std::string_view text, std::string& error);
    /// Parses a selector alone ("Player", "#Enemy[2]", "@GameCtrl", "Canvas/Button").
    static std::optional<ObjectSelector> ParseSelector(std::string_view text, std::string& error);
};

} // namespace fq
