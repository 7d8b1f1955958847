// Ten coins in a row collected in ten consecutive frames of level "1" (headless, with the real
// save file written on every coin): prints the slowest of those frames against the frame step.
// Also prints the slowest of as many saves on their own, to tell the save file's share from the
// frame's other work. The data folder is a fresh folder under the system's temporary folder, or
// the first argument that is not an option (a folder on another file system, for example /dev/shm).
// Exits 1 when a frame took longer than the step or a frame collected no coin.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "data/DataCtrl.h"
#include "data/GameData.h"
#include "level/GameCtrl.h"
#include "platform/content/ContentLoaders.h"
#include "platform/content/Instantiate.h"
#include "platform/content/Template.h"
#include "platform/core/Asset.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics2D.h"
#include "platform/storage/AppPaths.h"

using namespace fq;

int main(int argc, char** argv) {
    // The first argument that is not an option (benchmark runners pass theirs to every program).
    std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] != '-') {
            base = argv[i];
            break;
        }
    const std::string data = (base / "fq-bench-coin-frames").string();
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    AppPaths::SetDataFolder(data);
    Log::SetEchoLevel(LogLevel::Error);
    Engine::Instance().Reset();
    InstallContentLoaders();
    Physics2D::Install();
    SceneManager::SetBuildList({"1"});
    Input::Reset();
    Time::SetTargetFrameRate(30);
    if (!SceneManager::LoadSceneNow("1")) {
        std::printf("level 1 could not be loaded\n");
        return 1;
    }
    for (int i = 0; i < 120; ++i) Engine::Instance().Step();
    GameObject* player = GameCtrl::instance ? GameCtrl::instance->player.Get() : nullptr;
    auto coin = std::dynamic_pointer_cast<Template>(AssetDatabase::Instance().Load("template:Coin"));
    if (!player || !coin || !DataCtrl::Instance()) {
        std::printf("level 1 has no player, save store or coin template\n");
        return 1;
    }

    constexpr int k_Coins = 10;
    const double step = 1.0 / 30.0;
    int rounds = 20, missed = 0;
    double slowest = 0, total = 0;
    for (int round = 0; round < rounds; ++round) {
        // A row on the flat stretch at x 80-89 under the high road, where no critter walks, one row
        // above the surface.
        std::vector<GameObject*> row;
        for (int i = 0; i < k_Coins; ++i) row.push_back(Instantiate(coin, {80.5f + i, 4.5f, 0}));
        player->transform().SetPosition({77.5f, 4.05f, 0});
        Engine::Instance().Step();
        for (int i = 0; i < k_Coins; ++i) {
            const int before = DataCtrl::Instance()->gameData().coins;
            // The dog reaches the next coin of the row in this frame.
            player->transform().SetPosition({80.5f + i, 4.05f, 0});
            const auto start = std::chrono::steady_clock::now();
            Engine::Instance().Step();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            Input::BeginFrame();
            slowest = std::max(slowest, seconds);
            total += seconds;
            if (DataCtrl::Instance()->gameData().coins != before + 1) ++missed;
        }
    }
    const int frames = rounds * k_Coins;
    double slowestSave = 0;
    for (int i = 0; i < frames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        DataCtrl::Instance()->Save();
        slowestSave = std::max(slowestSave, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::printf("coin frames: %d (%d coins collected, %d frames without a coin)\n", frames, frames - missed, missed);
    std::printf("slowest frame %.3f ms, mean %.3f ms, frame step %.3f ms: %s\n", slowest * 1e3,
                total * 1e3 / frames, step * 1e3, slowest <= step ? "within the step" : "LONGER THAN THE STEP");
    std::printf("slowest save on its own %.3f ms (data folder %s)\n", slowestSave * 1e3, data.c_str());
    Engine::Instance().Reset();
    AppPaths::SetDataFolder("");
    std::filesystem::remove_all(data);
    return (slowest <= step && missed == 0) ? 0 : 1;
}
