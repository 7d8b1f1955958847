// The build list and the scene source for extra scene folders (--scene-dir): JSON scenes and
// Tiled maps.
#include "app/BuildList.h"

#include <algorithm>
#include <filesystem>

#include "platform/content/ContentFiles.h"
#include "platform/content/DocumentSceneBuilder.h"
#include "platform/content/ObjectReader.h"
#include "platform/content/TiledImporter.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"

namespace fq {

namespace {
// Builds one ordered list of scene names and makes the extra folders loadable. Install starts from
// the fixed names, appends what it finds on disk and gives the result to SceneManager. It also
// keeps the folders in g_sceneDirs, which FromSceneDirs searches afresh each time it is asked for
// a scene by name.
const char* const k_SceneDirsSource = "app.sceneDirs";
std::vector<std::string> g_sceneDirs;

std::unique_ptr<SceneBuilder> FromSceneDirs(const std::string& name) {
    // The first folder holding the name wins, and within a folder the .json file is tried before
    // the .tmj map.
    for (const std::string& dir : g_sceneDirs) {
        const std::string path = dir + "/" + name + ".json";
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec))
            return std::make_unique<DocumentSceneBuilder>(path, [path] {
                // The path is captured by value because the local string is gone once the builder
                // has been returned.
                Json document;
                if (!ReadJsonFile(path, path, document)) return std::vector<ObjectPlan>{};
                return ObjectReader(path).ReadScene(document);
            });
        // Test maps made in Tiled (tests/maps/...) load as the levels do.
        const std::string map = dir + "/" + name + ".tmj";
        if (std::filesystem::is_regular_file(map, ec))
            return std::make_unique<DocumentSceneBuilder>(map, [map] {
                return ObjectReader(map).ReadScene(TiledImporter(map, map).Convert());
            });
    }
    return nullptr;
}
} // namespace

const std::vector<std::string>& BuildList::Names() {
    // Built once, on the first call, so the returned reference stays valid; level "1" lands at
    // index 2 and "15" at index 16.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n{"Boot", "World_1"};
        for (int level = 1; level <= 15; ++level) n.push_back(std::to_string(level));
        return n;
    }();
    return names;
}

void BuildList::Install(const std::vector<std::string>& extraDirs) {
    std::vector<std::string> names = Names();
    g_sceneDirs = extraDirs;
    for (const std::string& dir : extraDirs) {
        std::vector<std::string> found;
        std::error_code ec;
        // With an error code a folder that cannot be opened yields no entries instead of throwing;
        // it is logged below and the next folder is still read.
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
            if (entry.is_regular_file() && (entry.path().extension() == ".json" || entry.path().extension() == ".tmj"))
                found.push_back(entry.path().stem().string());
        if (ec) Log::Error("Scene folder " + dir + " cannot be read: " + ec.message());
        // Directory order is unspecified, so sorting keeps the build indices the same from run to
        // run.
        std::sort(found.begin(), found.end());
        // This also drops the second "a" when a folder holds both a.json and a.tmj.
        for (const std::string& name : found)
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    SceneManager::SetBuildList(names);
    if (!extraDirs.empty()) SceneManager::AddSource(k_SceneDirsSource, &FromSceneDirs);

    std::string missing;
    // Runs after AddSource so that a game scene found only in an extra folder does not count as
    // missing.
    for (const std::string& name : Names())
        if (!SceneManager::Exists(name)) missing += (missing.empty() ? "" : ", ") + name;
    if (!missing.empty()) Log::Info("Scenes of the build list without a file yet: " + missing);
}

} // namespace fq
