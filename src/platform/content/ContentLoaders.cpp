// Installs the content loaders with the asset database and the scene manager.
#include "platform/content/ContentLoaders.h"

#include "platform/content/DocumentSceneBuilder.h"
#include "platform/content/Template.h"
#include "platform/core/Asset.h"
#include "platform/core/SceneManager.h"

namespace fq {

namespace {
const char* const k_JsonScenes = "content.scenes";
const char* const k_TiledLevels = "content.levels";
bool g_assetLoaderInstalled = false;
} // namespace

void InstallContentLoaders() {
    if (!g_assetLoaderInstalled) {
        g_assetLoaderInstalled = true;
        AssetDatabase::Instance().RegisterLoader(
            "template", [](const std::string& name) -> std::shared_ptr<Asset> { return Template::LoadFile(name); });
    }
    // A JSON scene wins over a Tiled level of the same name.
    if (!SceneManager::HasSource(k_JsonScenes)) SceneManager::AddSource(k_JsonScenes, &DocumentSceneBuilder::ForJsonScene);
    if (!SceneManager::HasSource(k_TiledLevels))
        SceneManager::AddSource(k_TiledLevels, &DocumentSceneBuilder::ForTiledLevel);
}

namespace {
// Registration at program start, like the component types: nothing can ask for a template or a
// scene before it.
const bool k_InstalledAtStart = (InstallContentLoaders(), true);
} // namespace

} // namespace fq
