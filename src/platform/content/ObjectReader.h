// Reads scene and template documents (JSON object descriptions) into object plans: templates are
// merged in, overrides applied, and every problem is logged as one line naming file and object.
#pragma once
#include <string>
#include <vector>

#include "platform/content/ObjectPlan.h"

namespace fq {

class ObjectReader {
public:
    /// `source` names the document in reports ("scenes/Level1.json").
    explicit ObjectReader(std::string source) : m_source(std::move(source)) {}

    /// A scene document {"objects": [...]} (or a bare list of objects) → its root plans.
    std::vector<ObjectPlan> ReadScene(const Json& document);
    /// A template document {"object": {...}} (or the object itself) → its root plan.
    bool ReadTemplate(const Json& document, ObjectPlan& out);
    /// One object description; `parentPath` is used in reports only.
    ObjectPlan ReadObject(const Json& description, const std::string& parentPath = {});

    /// Reads a vector given as [x, y], [x, y, z] or {"x":..,"y":..}; false when it does not fit.
    static bool ReadVector(const Json& j, Vector3& out);

private:
    void Apply(ObjectPlan& plan, const Json& description, const std::string& path, bool merging);
    void ApplyComponents(ObjectPlan& plan, const Json& list, const std::string& path, bool merging);
    void ApplyChildren(ObjectPlan& plan, const Json& list, const std::string& path, bool merging);
    void ApplyOverrides(ObjectPlan& plan, const Json& overrides, const std::string& path);
    void Report(const std::string& item, const std::string& problem) const;

    std::string m_source;
    int m_depth = 0;
};

} // namespace fq
