// Tiled maps (content/levels/NAME.tmj) beside the game's own tile set and templates.
//
// Input: the map file. It is converted, loaded as the active scene and runs two frames. Checks: a
// map refused or unreadable (no objects at all: a map that loads has its LevelSettings) logged a
// line naming it; the load ends (libFuzzer's timeout catches a map that spins); nothing is
// written outside the data folder.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/core/Asset.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

using namespace fq;
using namespace fq::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InitEngineOnce();
    static const std::string content = ContentFolderWithOwn("levels");
    AssetDatabase::SetContentRoot(content);
    ResetEngine();
    WriteFile(content + "/levels/Fuzz.tmj", std::string(reinterpret_cast<const char*>(data), size));

    Scene* scene = SceneManager::LoadSceneNow("Fuzz");
    if (!scene || scene->Roots().empty())
        Check(Logged("levels/Fuzz.tmj"), "a map that loaded nothing gave no line naming it");
    for (int i = 0; i < 2 && !Engine::Instance().QuitRequested(); ++i) Engine::Instance().Step();

    const auto outside = PathsOutside({ScratchRoot() + "/data", content});
    Check(outside.empty(), "a file was written outside the data folder: " + (outside.empty() ? "" : outside[0]));
    ResetEngine();
    return 0;
}
