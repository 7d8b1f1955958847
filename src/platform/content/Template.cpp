// Object templates: reading content/templates/NAME.json into a cached object plan.
#include "platform/content/Template.h"

#include <algorithm>
#include <vector>

#include "platform/content/ContentFiles.h"
#include "platform/content/ContentLoaders.h"
#include "platform/content/ObjectReader.h"
#include "platform/core/Asset.h"
#include "platform/core/TypeRegistry.h"

namespace fq {

FQ_REGISTER_ASSET(Template);

namespace {
/// Templates being read right now, to catch a template that (through others) uses itself.
std::vector<std::string>& LoadingStack() {
    static std::vector<std::string> stack;
    return stack;
}

/// Loads the art that field values of the plan name ("sprite:", "image:", "anim:"), so that a
/// copy made during play reads no sheet description, and a renderer can see the sheets it will
/// draw before the first copy appears. A missing one logs its line now instead of then.
void LoadArtOf(const ObjectPlan& plan) {
    std::vector<const Json*> pending;
    for (const ComponentPlan& c : plan.components)
        for (const FieldSet& set : c.fieldSets) pending.push_back(&set.values);
    while (!pending.empty()) {
        const Json& value = *pending.back();
        pending.pop_back();
        if (value.is_string()) {
            const std::string& text = value.get_ref<const std::string&>();
            if (text.starts_with("sprite:") || text.starts_with("image:") || text.starts_with("anim:"))
                AssetDatabase::Instance().Load(text);
        } else if (value.is_structured()) {
            for (const Json& inner : value) pending.push_back(&inner);
        }
    }
    for (const ObjectPlan& child : plan.children) LoadArtOf(child);
}
} // namespace

void Template::SetPlan(ObjectPlan plan, std::string file) {
    m_plan = std::make_shared<const ObjectPlan>(std::move(plan));
    m_file = std::move(file);
}

bool Template::IsBeingRead(const std::string& name) {
    const auto& stack = LoadingStack();
    return std::find(stack.begin(), stack.end(), name) != stack.end();
}

std::shared_ptr<Template> Template::Find(const std::string& name) {
    InstallContentLoaders();
    return AssetDatabase::Instance().Load<Template>("template:" + name);
}

std::shared_ptr<Template> Template::LoadFile(const std::string& name) {
    const std::string file = "templates/" + name + ".json";
    auto& stack = LoadingStack();
    // The reader reports a template that uses itself, naming the object; this only stops it.
    if (IsBeingRead(name)) return nullptr;
    Json document;
    if (!ReadJsonFile(ContentPath(file), file, document, true)) return nullptr;
    stack.push_back(name);
    ObjectPlan plan;
    const bool ok = ObjectReader(file).ReadTemplate(document, plan);
    stack.pop_back();
    if (!ok) return nullptr;
    // An unnamed template root is named after the template, so copies are recognisable.
    const Json& root = document.is_object() && document.contains("object") ? document["object"] : document;
    if (!root.contains("name")) plan.name = name;
    LoadArtOf(plan);
    auto tpl = std::make_shared<Template>();
    tpl->SetPlan(std::move(plan), file);
    return tpl;
}

} // namespace fq
