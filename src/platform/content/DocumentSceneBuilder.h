// A scene builder for the scene manager: reads a document (a JSON scene file or a converted Tiled
// map) on its first slice, then builds its objects a budget at a time.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/content/ObjectBuilder.h"
#include "platform/content/ObjectPlan.h"
#include "platform/core/SceneManager.h"

namespace fq {

class DocumentSceneBuilder : public SceneBuilder {
public:
    /// Reads the document into root plans; problems are logged by the reader.
    using Reader = std::function<std::vector<ObjectPlan>()>;

    /// `source` names the document in reports ("scenes/Menu.json").
    DocumentSceneBuilder(std::string source, Reader reader);

    bool Build(Scene& into, int budgetObjects) override;
    float Progress() const override;
    std::vector<GameObject*> BuiltRoots() const override;
    void AfterPlace() override;

    /// A builder for content/scenes/NAME.json, or nullptr when there is no such file.
    static std::unique_ptr<SceneBuilder> ForJsonScene(const std::string& name);
    /// A builder for the Tiled map content/levels/NAME.tmj, or nullptr when there is none.
    static std::unique_ptr<SceneBuilder> ForTiledLevel(const std::string& name);

private:
    std::string m_source;
    Reader m_reader;
    bool m_read = false;
    std::vector<ObjectPlan> m_roots;
    std::unique_ptr<ObjectBuilder> m_builder;
};

} // namespace fq
