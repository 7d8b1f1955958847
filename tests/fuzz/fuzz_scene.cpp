// Scene files (content/scenes/NAME.json) among the game's own templates, assets and art.
//
// Input: the scene file. It is loaded as the active scene and runs three frames. Checks: a file
// that loads no object (those that move to the persistent scene count) although it is not an
// empty scene logged a line naming it; nothing is written outside the data folder.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/core/Asset.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonLimits.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

using namespace fq;
using namespace fq::fuzz;

namespace {

/// `{"objects": []}` (notes aside) or `[]`: a scene that rightly loads nothing.
bool IsEmptyScene(const std::string& text) {
    if (!JsonDepthWithinLimit(text)) return false;
    const Json j = Json::parse(text, nullptr, false);
    if (j.is_array()) return j.empty();
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array() || !j["objects"].empty()) return false;
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "objects" && it.key() != "comment" && it.key().rfind('_', 0) != 0 && it.key().rfind("//", 0) != 0)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InitEngineOnce();
    static const std::string content = ContentFolderWithOwn("scenes");
    AssetDatabase::SetContentRoot(content);
    ResetEngine();
    const std::string text(reinterpret_cast<const char*>(data), size);
    WriteFile(content + "/scenes/Fuzz.json", text);

    // Objects that keep themselves across loads (the save store, the music player) leave the new
    // scene for the persistent one while they load: they count as loaded too.
    const std::size_t keptBefore = Engine::Instance().PersistentScene().Roots().size();
    Scene* scene = SceneManager::LoadSceneNow("Fuzz");
    const std::size_t keptAfter = Engine::Instance().PersistentScene().Roots().size();
    const std::size_t kept = keptAfter > keptBefore ? keptAfter - keptBefore : 0;
    const std::size_t roots = (scene ? scene->Roots().size() : 0) + kept;
    if (roots == 0 && !IsEmptyScene(text))
        Check(Logged("scenes/Fuzz.json"), "a scene file that loaded nothing gave no line naming it");
    for (int i = 0; i < 3 && !Engine::Instance().QuitRequested(); ++i) Engine::Instance().Step();

    const auto outside = PathsOutside({ScratchRoot() + "/data", content});
    Check(outside.empty(), "a file was written outside the data folder: " + (outside.empty() ? "" : outside[0]));
    ResetEngine();
    return 0;
}
