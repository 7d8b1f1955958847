// The walk and hurt poses: "isWalking" follows the enemy's motion (frozen frames keep it), and a
// hit it lives through plays "Hurt" while the killing one does not.
#include <gtest/gtest.h>

#include "EnemyWorld.h"
#include "enemies/EnemyAnimation.h"

namespace fq {
namespace {

using test::RunFrames;

class EnemyAnimationTest : public test::EnemyWorld {
protected:
    void SetUp() override {
        EnemyWorld::SetUp();
        Level(GameState::Move);
        enemy = MakeEnemy<Enemy>("Archer", {0, 1, 0}, [](Enemy& e) {
            e.maxHealth = Health(2);
            auto* animator = e.GetComponent<Animator>();
            animator->states = {AnimatorState{"Idle", nullptr, 1}, AnimatorState{"Hurt", nullptr, 1}};
            e.gameObject().AddComponent<EnemyAnimation>();
        });
        RunFrames(1);
        animator = enemy->GetComponent<Animator>();
    }
    Enemy* enemy = nullptr;
    Animator* animator = nullptr;
};

TEST_F(EnemyAnimationTest, ItWalksWhileItMovesAndStandsWhenItStops) {
    EXPECT_FALSE(animator->GetBool("isWalking"));
    for (int i = 0; i < 5; ++i) {
        enemy->transform().Translate({0.1f, 0, 0});   // 3 units a second
        RunFrames(1);
    }
    EXPECT_TRUE(animator->GetBool("isWalking"));
    RunFrames(2);
    EXPECT_FALSE(animator->GetBool("isWalking"));
}

TEST_F(EnemyAnimationTest, AHitItLivesThroughPlaysHurtAndTheLastDoesNot) {
    enemy->TakeDamage(1);
    RunFrames(1);
    EXPECT_EQ(animator->CurrentState(), "Hurt");
    animator->Play("Idle");
    enemy->TakeDamage(1);
    RunFrames(1);
    EXPECT_EQ(animator->CurrentState(), "Idle");
    EXPECT_EQ(enemy->currentState, EnemyState::dead);
}

} // namespace
} // namespace fq
