// The expanded form of an object description (templates already merged in): what the object
// builder turns into scene objects. Scene files, template files and Tiled maps all end up here.
#pragma once
#include <string>
#include <vector>

#include "platform/core/Describe.h"
#include "platform/core/Math.h"

namespace fq {

struct ComponentType;

/// One JSON object of field values and the file it came from (named in reports). Sets are applied
/// in order, so a later set (a scene's override) wins over an earlier one (the template's value),
/// and a record field is merged member by member.
struct FieldSet {
    Json values;
    std::string source;
};

struct ComponentPlan {
    const ComponentType* type = nullptr;   // never null: unknown types are dropped when reading
    bool enabled = true;
    std::vector<FieldSet> fieldSets;
};

struct ObjectPlan {
    std::string name = "GameObject";
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vector3 position{0, 0, 0};   // local to the parent
    float rotationDegrees = 0;   // about z
    Vector3 scale{1, 1, 1};
    std::vector<ComponentPlan> components;
    std::vector<ObjectPlan> children;
    /// The root of a template copy: references from inside the copy look here first.
    bool scopeRoot = false;
    /// The root's name in its template: the copy's own references use it even when the copy was
    /// given another name.
    std::string scopeName;

    /// This object and all its descendants.
    std::size_t CountObjects() const {
        std::size_t n = 1;
        for (const auto& c : children) n += c.CountObjects();
        return n;
    }
};

} // namespace fq
