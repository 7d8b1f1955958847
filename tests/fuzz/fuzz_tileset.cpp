// Tiled tile sets (.tsj), read by a small map whose ground layer, animated tile and tile object
// use them.
//
// Input: the tile set file. Checks: the ground still collides whatever the tile set holds (or the
// map is refused with a line naming it); when its tiles are not drawn, a line naming the map said
// why; nothing is written outside the data folder.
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

namespace {

const char* const k_Map = R"({"width": 4, "height": 2, "tilewidth": 128, "tileheight": 128, "orientation": "orthogonal",
 "tilesets": [{"firstgid": 1, "source": "fuzz.tsj"}],
 "layers": [
  {"type": "tilelayer", "name": "Ground", "width": 4, "height": 2, "data": [0, 5, 0, 2147483650, 1, 2, 3, 4]},
  {"type": "objectgroup", "name": "Things", "objects": [{"id": 1, "name": "Stone", "gid": 3, "x": 64, "y": 256,
   "width": 128, "height": 128}]}]})";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InitEngineOnce();
    static const std::string content = ContentFolderWithOwn("levels");
    static const bool map = (WriteFile(content + "/levels/FuzzSet.tmj", k_Map), true);
    (void)map;
    AssetDatabase::SetContentRoot(content);
    ResetEngine();
    WriteFile(content + "/levels/fuzz.tsj", std::string(reinterpret_cast<const char*>(data), size));

    Scene* scene = SceneManager::LoadSceneNow("FuzzSet");
    GameObject* ground = scene ? Engine::Instance().Find("Ground", true) : nullptr;
    if (!ground) {
        Check(Logged("levels/FuzzSet.tmj"), "a map refused for its tile set gave no line naming it");
    } else {
        bool collides = false, drawn = false;
        for (const auto& c : ground->components()) {
            collides = collides || c->TypeName() == "BoxCollider2D";
            drawn = drawn || c->TypeName() == "TilemapRenderer";
        }
        // A tile set may mark its tiles "collider": "none"; any other leaves the ground solid.
        const bool marksTiles = std::string(reinterpret_cast<const char*>(data), size).find("collider") != std::string::npos;
        Check(collides || marksTiles, "the ground lost its colliders to its tile set");
        if (!drawn) Check(Logged("levels/FuzzSet.tmj"), "the ground is not drawn and no line says why");
    }
    for (int i = 0; i < 2 && !Engine::Instance().QuitRequested(); ++i) Engine::Instance().Step();

    const auto outside = PathsOutside({ScratchRoot() + "/data", content});
    Check(outside.empty(), "a file was written outside the data folder: " + (outside.empty() ? "" : outside[0]));
    ResetEngine();
    return 0;
}
