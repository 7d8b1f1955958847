// A small world for the movement tests: static ground and walls, the dog copied from its level
// template, and frames that end their input frame, as the program's loop does.
#pragma once
#include <functional>
#include <memory>

#include "data/DataCtrl.h"
#include "data/GameData.h"
#include "level/GameCtrl.h"
#include "platform/content/Instantiate.h"
#include "platform/content/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/storage/AppPaths.h"
#include "platform/ui/EventSystem.h"
#include "player/PlayerCtrl.h"
#include "support/TestSupport.h"

namespace fq::test {

class PlayerWorld : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Input::Reset();
        EventSystem::Reset();
        Physics2D::Install();
        Engine::Instance().CreateScene("Test", 1);
    }
    void TearDown() override {
        Input::Reset();
        EngineTest::TearDown();
        if (m_saveFolder) AppPaths::SetDataFolder("");
    }

    /// A save store in a temporary folder, for the tests that count bones, health and lives.
    GameData& Data() {
        if (!DataCtrl::Instance()) {
            m_saveFolder = std::make_unique<TempFolder>();
            AppPaths::SetDataFolder(m_saveFolder->path());
            GameObject* store = Engine::Instance().CreateUnplacedObject("DataCtrl", nullptr, nullptr);
            store->AddComponent<DataCtrl>();
            Engine::Instance().Place(*store);
        }
        return DataCtrl::Instance()->gameData();
    }

    /// A static box; its top is at centre.y + size.y / 2.
    GameObject* Box(Vector2 centre, Vector2 size, const char* tag = "Ground", const char* layer = "Ground") {
        GameObject* go = Engine::Instance().CreateUnplacedObject(tag, nullptr, nullptr);
        go->tag = tag;
        go->layer = Layers::NameToLayer(layer);
        go->transform().SetPosition({centre.x, centre.y, 0});
        auto* box = go->AddComponent<BoxCollider2D>();
        box->size = size;
        Engine::Instance().Place(*go);
        return go;
    }
    /// Flat ground whose top is at y = 0, from x = -50 to 50.
    GameObject* Floor() { return Box({0, -0.5f}, {100, 1}); }

    /// The dog from the level template, its feet at `feet`.
    PlayerCtrl* SpawnPlayer(Vector3 feet = {0, 0, 0}) {
        auto tpl = Template::Find("Player");
        EXPECT_TRUE(tpl) << "the Player template";
        if (!tpl) return nullptr;
        player = Instantiate(*tpl, feet);
        ctrl = player->GetComponent<PlayerCtrl>();
        body = player->GetComponent<Rigidbody2D>();
        return ctrl;
    }

    /// Program frames: input set between frames is this frame's, its edges end with the frame.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Engine::Instance().Step();
            Input::BeginFrame();
        }
    }
    /// Frames until `done` holds (checked after each frame), at most `limit`; the frames run.
    int FramesUntil(const std::function<bool()>& done, int limit = 300) {
        for (int n = 1; n <= limit; ++n) {
            Frames(1);
            if (done()) return n;
        }
        return -1;
    }
    /// Lets the dog come to rest on the ground.
    void Settle() {
        Frames(3);
        FramesUntil([&] { return ctrl->isGrounded && std::abs(body->velocity().y) < 0.01f; }, 60);
    }

    Vector3 Feet() const { return player->transform().position(); }
    int AnimState() const { return ctrl->anim ? ctrl->anim->GetInteger("State") : -1; }

    /// A level controller (without its HUD) whose countdown is stopped, so tests set the state.
    GameCtrl* LevelController(GameState state) {
        if (!gameCtrl) {
            gameCtrl = Engine::Instance().CreateObject("GameCtrl")->AddComponent<GameCtrl>();
            Frames(1);
            gameCtrl->StopAllRoutines();
        }
        gameCtrl->currentState = state;
        return gameCtrl;
    }

    std::unique_ptr<TempFolder> m_saveFolder;
    GameObject* player = nullptr;
    PlayerCtrl* ctrl = nullptr;
    Rigidbody2D* body = nullptr;
    GameCtrl* gameCtrl = nullptr;
};

} // namespace fq::test
