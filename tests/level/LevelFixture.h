// A level scene built in code for the level controller's tests: the save store in a temporary
// folder, the HUD widgets (with an empty pause panel), cameras, bounds, the start flag, the
// respawn registry and a player.
#pragma once
#include <string>

#include "data/DataCtrl.h"
#include "data/GameData.h"
#include "level/CheckpointCtrl.h"
#include "level/GameCtrl.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/storage/AppPaths.h"
#include "platform/ui/Widgets.h"
#include "player/MobileUICtrl.h"
#include "player/PlayerCtrl.h"
#include "support/TestSupport.h"

namespace fq::test {

/// Which of the objects every level needs the scene leaves out.
struct LevelParts {
    bool gameCam = true;
    bool bossCam = true;
    bool levelBounds = true;
    bool checkpointCtrl = true;
    bool startFlag = true;
    bool player = true;
};

class LevelTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AppPaths::SetDataFolder(m_folder.path());
        Engine::Instance().CreateScene("1", 1);
        GameObject* store = Engine::Instance().CreateUnplacedObject("DataCtrl", nullptr, nullptr);
        store->AddComponent<DataCtrl>();
        Engine::Instance().Place(*store);
    }
    void TearDown() override {
        EngineTest::TearDown();
        AppPaths::SetDataFolder("");
    }

    GameData& Data() { return DataCtrl::Instance()->gameData(); }

    /// Builds the level; the controller's creation runs at once, its start with the first frame.
    void Build(const LevelParts& parts = {}) {
        Engine& e = Engine::Instance();
        Physics2D::Install();
        if (parts.startFlag) {
            startFlag = e.CreateObject("Start-Flag");
            startFlag->transform().SetPosition({2.5f, 3.5f, 0});
        }
        if (parts.checkpointCtrl) e.CreateObject("CheckpointCtrl")->AddComponent<CheckpointCtrl>();
        if (parts.gameCam) gameCam = e.CreateObject("Game Cam")->AddComponent<VirtualCamera>();
        if (parts.bossCam) bossCam = e.CreateObject("Boss Cam")->AddComponent<VirtualCamera>();
        if (parts.levelBounds) {
            GameObject* b = e.CreateObject("LevelBounds");
            auto* poly = b->AddComponent<PolygonCollider2D>();
            poly->isTrigger = true;
            poly->points = {{0, 0}, {120, 0}, {120, 14}, {0, 14}};
            poly->Refresh();
            bounds = poly;
        }
        if (parts.player) {
            player = e.CreateObject("Player");
            player->tag = "Player";
            player->transform().SetPosition({40, 8, 0});
        }

        hud = e.CreateObject("HUD");
        hud->AddComponent<MobileUICtrl>();
        lives = e.CreateObject("txtLives", nullptr, hud)->AddComponent<Text>();
        bones = e.CreateObject("txtBones", nullptr, hud)->AddComponent<Text>();
        countdown = e.CreateObject("Countdown", nullptr, hud)->AddComponent<Text>();
        controls = e.CreateObject("MobileControls", nullptr, hud);
        pause = e.CreateObject("btn_pause", nullptr, hud)->AddComponent<Button>();
        pausePanel = e.CreateObject("PausePanel", nullptr, hud);
        pausePanel->SetActive(false);

        GameObject* go = e.CreateUnplacedObject("GameCtrl", nullptr, nullptr);
        gc = go->AddComponent<GameCtrl>();
        gc->countdownText = countdown;
        gc->ui.txtLives = lives;
        gc->ui.txtBones = bones;
        gc->ui.panelMobileUI = controls->ref();
        gc->ui.pauseButton = pause;
        gc->ui.panelPause = pausePanel->ref();
        gc->maxTime = 600;
        gc->gameTheme = theme;
        e.Place(*go);
    }

    /// Frames until the countdown is over (the state becomes Move), at most `limit`.
    int FramesUntilMove(int limit = 400) {
        for (int n = 1; n <= limit; ++n) {
            RunFrames(1);
            if (gc->currentState == GameState::Move) return n;
        }
        return -1;
    }

    TempFolder m_folder;
    /// The level's music, set before the controller is created.
    std::shared_ptr<AudioClip> theme;
    GameObject* startFlag = nullptr;
    GameObject* player = nullptr;
    GameObject* hud = nullptr;
    GameObject* controls = nullptr;
    VirtualCamera* gameCam = nullptr;
    VirtualCamera* bossCam = nullptr;
    PolygonCollider2D* bounds = nullptr;
    Text* lives = nullptr;
    Text* bones = nullptr;
    Text* countdown = nullptr;
    Button* pause = nullptr;
    GameObject* pausePanel = nullptr;
    GameCtrl* gc = nullptr;
};

} // namespace fq::test
