// The script host of the script and replay targets: the program's own frame pipeline and input,
// on a small scene made in code, with no scene loads and no pictures (so an input stays fast and
// writes nothing).
#pragma once
#include <string>

#include "app/HeadlessRunner.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Widgets.h"

namespace fq::fuzz {

class FuzzHost : public HeadlessRunner {
public:
    bool SceneExists(const std::string& name) override { return name == "FuzzScene"; }
    void RequestScene(const std::string&) override {}
    std::uint64_t SceneLoadCount(const std::string&) override { return 1; }
    bool Screenshot(const std::string&, std::string& error) override {
        error = "no pictures while fuzzing";
        return false;
    }
};

/// The scene scripts and replays act on: a player, a canvas with the four on-screen buttons and a
/// box, in the active scene "FuzzScene".
inline void MakeFuzzScene() {
    Engine& engine = Engine::Instance();
    Scene& scene = engine.CreateScene("FuzzScene", -1);
    engine.SetActiveScene(scene);
    GameObject* player = engine.CreateObject("Player", &scene);
    player->tag = "Player";
    engine.CreateObject("Box", &scene)->transform().SetLocalPosition({3, 1, 0});
    GameObject* canvas = engine.CreateObject("Canvas", &scene);
    canvas->AddComponent<Canvas>();
    for (const char* name : {"btn_move_left", "btn_move_right", "btn_jump", "btn_fire"}) {
        GameObject* button = engine.CreateObject(name, &scene, canvas);
        button->AddComponent<RectTransform>();
        button->AddComponent<Button>();
    }
}

} // namespace fq::fuzz
