// Object templates (prefabs): designer-made object trees in content/templates/NAME.json, loaded once
// as the shared asset "template:NAME" and copied into scenes with Instantiate.
#pragma once
#include <memory>
#include <string>

#include "platform/content/ObjectPlan.h"
#include "platform/core/Asset.h"

namespace fq {

class Template : public Asset {
public:
    /// The object tree, with the templates it uses already merged in; parsed once and kept, so
    /// that copying a bullet or an effect costs no file or JSON parsing.
    const ObjectPlan& plan() const { return *m_plan; }
    /// The file it was read from, relative to the content folder ("templates/Coin.json").
    const std::string& file() const { return m_file; }
    void SetPlan(ObjectPlan plan, std::string file);

    /// The template NAME (without the "template:" prefix) through the asset database, or nullptr
    /// when it is missing. A missing file logs nothing here: the caller names the object that
    /// wanted it. A broken file logs one line naming the file.
    static std::shared_ptr<Template> Find(const std::string& name);
    /// True while the template NAME is being read (a template that uses itself is refused).
    static bool IsBeingRead(const std::string& name);
    /// Reads content/templates/NAME.json; the loader behind "template:NAME".
    static std::shared_ptr<Template> LoadFile(const std::string& name);

private:
    std::shared_ptr<const ObjectPlan> m_plan = std::make_shared<ObjectPlan>();
    std::string m_file;
};

} // namespace fq
