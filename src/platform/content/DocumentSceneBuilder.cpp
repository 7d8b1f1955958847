// Scene builders for JSON scene files and Tiled maps.
#include "platform/content/DocumentSceneBuilder.h"

#include <climits>

#include "platform/content/ContentFiles.h"
#include "platform/content/ObjectReader.h"
#include "platform/content/TiledImporter.h"

namespace fq {

// Builds a scene in slices from a document that is read only when building starts. The two
// factories check that the file exists and wrap the reading in a function; the first Build runs it
// and hands the resulting plans to an ObjectBuilder, which later calls continue within their
// budget. Tiled maps are converted to the same kind of document as JSON scenes, so both go through
// ObjectReader. Until the first Build there is no builder, and the other methods answer with zero,
// an empty list or nothing done.
DocumentSceneBuilder::DocumentSceneBuilder(std::string source, Reader reader)
    : m_source(std::move(source)), m_reader(std::move(reader)) {}

// Only the first call's `into` reaches the builder, so later calls must pass the same scene.
bool DocumentSceneBuilder::Build(Scene& into, int budgetObjects) {
    if (!m_read) {
        m_read = true;
        m_roots = m_reader();
        m_builder = std::make_unique<ObjectBuilder>(&into);
        for (const ObjectPlan& root : m_roots) m_builder->Add(root);
    }
    // An object costs two units (creation, then fields); the budget counts objects.
    const long long units = 2LL * budgetObjects;
    // Doubling in long long avoids overflow: a budget of 2000000000 gives 4000000000, which is cut
    // to INT_MAX.
    return m_builder->Build(units > INT_MAX ? INT_MAX : static_cast<int>(units));
}

float DocumentSceneBuilder::Progress() const { return m_builder ? m_builder->Progress() : 0.0f; }

std::vector<GameObject*> DocumentSceneBuilder::BuiltRoots() const {
    return m_builder ? m_builder->Roots() : std::vector<GameObject*>{};
}

void DocumentSceneBuilder::AfterPlace() {
    if (m_builder) m_builder->CheckResponses(m_source);
}

std::unique_ptr<SceneBuilder> DocumentSceneBuilder::ForJsonScene(const std::string& name) {
    const std::string source = "scenes/" + name + ".json";
    const std::string path = ContentPath(source);
    if (!ContentFileExists(path)) return nullptr;
    // Captures copies, because the reader runs after this function has returned.
    return std::make_unique<DocumentSceneBuilder>(source, [source, path] {
        Json document;
        // An unreadable file gives no roots, so the scene gets no objects from it; ReadJsonFile
        // has logged why.
        if (!ReadJsonFile(path, source, document)) return std::vector<ObjectPlan>{};
        return ObjectReader(source).ReadScene(document);
    });
}

std::unique_ptr<SceneBuilder> DocumentSceneBuilder::ForTiledLevel(const std::string& name) {
    const std::string source = "levels/" + name + ".tmj";
    const std::string path = ContentPath(source);
    if (!ContentFileExists(path)) return nullptr;
    return std::make_unique<DocumentSceneBuilder>(source, [source, path] {
        Json document = TiledImporter(path, source).Convert();
        return ObjectReader(source).ReadScene(document);
    });
}

} // namespace fq
