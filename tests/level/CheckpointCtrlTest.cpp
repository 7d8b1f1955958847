// The respawn registry: the start flag found by name, the player placed on the start point or on
// the checkpoint reached last.
#include <gtest/gtest.h>

#include "LevelFixture.h"

namespace fq {
namespace {

using test::RunFrames;

// This fixture needs no full level, just a flag, a player and the engine. The player starts at x
// 50, far from the flag at x 2.5, so a move to either point is easy to tell from no move.
class CheckpointCtrlTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Engine& e = Engine::Instance();
        flag = e.CreateObject("Start-Flag");
        flag->transform().SetPosition({2.5f, 3.5f, 0});
        player = e.CreateObject("Player");
        player->tag = "Player";
        player->transform().SetPosition({50, 9, 0});
    }
    GameObject* flag = nullptr;
    GameObject* player = nullptr;
};

TEST_F(CheckpointCtrlTest, FindsTheStartFlagByNameWhenNoStartPointIsSet) {
    // The flag must exist before this line: the registry has found it by the time AddComponent
    // returns, without a frame being run.
    auto* registry = Engine::Instance().CreateObject("CheckpointCtrl")->AddComponent<CheckpointCtrl>();
    EXPECT_EQ(registry->startPoint.Get(), flag);
    EXPECT_TRUE(Log::Contains("no starting point - finding start flag"));
    EXPECT_TRUE(Log::Contains("Start point is set."));
}

TEST_F(CheckpointCtrlTest, BeforeAnyCheckpointTheRespawnIsAtTheStart) {
    auto* registry = Engine::Instance().CreateObject("CheckpointCtrl")->AddComponent<CheckpointCtrl>();
    // No checkpoint has been set, so the respawn falls back to the start point.
    registry->LastCheckPoint();
    EXPECT_TRUE(NearlyEqual(player->transform().position(), flag->transform().position()));
}

TEST_F(CheckpointCtrlTest, TheCheckpointReachedLastIsTheRespawnAndStartKeepsIt) {
    auto* registry = Engine::Instance().CreateObject("CheckpointCtrl")->AddComponent<CheckpointCtrl>();
    GameObject* checkpoint = Engine::Instance().CreateObject("Checkpoint 1");
    checkpoint->transform().SetPosition({61.5f, 4.5f, 0});
    registry->currentSpawnPoint = checkpoint->ref();
    registry->LastCheckPoint();
    EXPECT_TRUE(NearlyEqual(player->transform().position(), checkpoint->transform().position()));
    // StartCheckPoint moves the player but leaves currentSpawnPoint alone, so a later
    // LastCheckPoint would still lead to the checkpoint.
    registry->StartCheckPoint();
    EXPECT_TRUE(NearlyEqual(player->transform().position(), flag->transform().position()));
    EXPECT_EQ(registry->currentSpawnPoint.Get(), checkpoint);
}

TEST_F(CheckpointCtrlTest, WithoutAStartFlagItReportsOnceAndLeavesThePlayer) {
    Engine::Instance().Destroy(flag);
    // One frame lets the requested destruction take effect, so that the registry's lookup by name
    // can no longer find the flag.
    RunFrames(1);
    auto* registry = Engine::Instance().CreateObject("CheckpointCtrl")->AddComponent<CheckpointCtrl>();
    registry->StartCheckPoint();
    // Creating the registry and calling StartCheckPoint must together log this line once, not once
    // each.
    EXPECT_EQ(Log::Count("no starting point found!"), 1u);
    EXPECT_TRUE(NearlyEqual(player->transform().position(), {50, 9, 0}));
}

} // namespace
} // namespace fq
