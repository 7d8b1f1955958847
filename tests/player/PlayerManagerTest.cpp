// The arrow-key character: the keys and buttons set the speed command, the body follows it a
// frame later, the whole object turns to face its way, a jump adds its force on every press, and
// only ground tagged "GROUND" ends a jump; the animator's "State" follows.
#include <gtest/gtest.h>

#include <ostream>

#include "PlayerWorld.h"
#include "player/PlayerManager.h"

namespace fq {
namespace {

using test::PlayerWorld;

class PlayerManagerTest : public PlayerWorld {
protected:
    void SetUp() override {
        PlayerWorld::SetUp();
        Box({0, -0.5f}, {100, 1}, "GROUND");
        figure = Make({0, 0.5f});
        Frames(10);   // at rest on the ground
    }
    GameObject* Make(Vector2 at) {
        GameObject* go = Engine::Instance().CreateUnplacedObject("Figure", nullptr, nullptr);
        go->transform().SetPosition({at.x, at.y, 0});
        Engine::Instance().CreateUnplacedObject("Sprite", nullptr, go)->AddComponent<Animator>();
        rb = go->AddComponent<Rigidbody2D>();
        go->AddComponent<BoxCollider2D>()->size = {1, 1};
        manager = go->AddComponent<PlayerManager>();
        manager->speedX = 3;
        manager->jumpSpeedY = 400;   // newtons over one 0.02 s step: about 8 m/s on a 1 kg body
        Engine::Instance().Place(*go);
        return go;
    }
    int State() const { return figure->GetComponentInChildren<Animator>()->GetInteger("State"); }

    GameObject* figure = nullptr;
    Rigidbody2D* rb = nullptr;
    PlayerManager* manager = nullptr;
};

struct KeyCase {
    const char* name;
    std::vector<std::pair<const char*, bool>> keys;   // fed before the frame, in order
    float speed;
};

/// Shown by name when a case fails, not as raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class PlayerManagerKeyTest : public PlayerManagerTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(PlayerManagerKeyTest, ArrowKeysSetTheSpeedAndTheBodyFollowsAFrameLater) {
    for (const auto& [key, down] : GetParam().keys) {
        Input::SetKey(key, down);
        Frames(1);
    }
    EXPECT_EQ(manager->speed, GetParam().speed);
    const float before = rb->velocity().x;
    Frames(1);
    EXPECT_NEAR(rb->velocity().x, GetParam().speed, 1e-4f) << "was " << before;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PlayerManagerKeyTest,
    ::testing::Values(KeyCase{"RightDown", {{"Right", true}}, 3}, KeyCase{"LeftDown", {{"Left", true}}, -3},
                      KeyCase{"RightUp", {{"Right", true}, {"Right", false}}, 0},
                      KeyCase{"LeftThenRight", {{"Left", true}, {"Right", true}}, 3},
                      // Letting go of either arrow stops, even with the other still held.
                      KeyCase{"BothThenLeftUp", {{"Right", true}, {"Left", true}, {"Left", false}}, 0}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(PlayerManagerTest, WalkingRunsAndStoppingStands) {
    manager->WalkRight();
    Frames(2);
    EXPECT_NEAR(rb->velocity().x, 3, 1e-4f);
    EXPECT_EQ(State(), PlayerManager::k_StateRunning);
    manager->StopMoving();
    Frames(2);
    EXPECT_NEAR(rb->velocity().x, 0, 1e-4f);
    EXPECT_EQ(State(), PlayerManager::k_StateStanding);
}

TEST_F(PlayerManagerTest, TheWholeObjectTurnsToFaceItsWay) {
    struct Turn {
        const char* action;
        bool facingRight;
        float scaleX;
    };
    const Turn turns[] = {
        {"left", false, -1}, {"left", false, -1}, {"stop", false, -1}, {"right", true, 1}, {"right", true, 1},
    };
    for (const Turn& t : turns) {
        const std::string action = t.action;
        if (action == "left") manager->WalkLeft();
        else if (action == "right") manager->WalkRight();
        else manager->StopMoving();
        Frames(1);
        EXPECT_EQ(manager->facingRight, t.facingRight) << action;
        EXPECT_EQ(figure->transform().localScale().x, t.scaleX) << action;
    }
}

TEST_F(PlayerManagerTest, AJumpRisesFallsAndEndsOnGroundTaggedGROUND) {
    manager->Jump();
    EXPECT_TRUE(manager->Jumping);
    EXPECT_EQ(State(), PlayerManager::k_StateJumping);
    Frames(2);
    EXPECT_GT(rb->velocity().y, 0);
    EXPECT_EQ(State(), PlayerManager::k_StateJumping);
    EXPECT_GT(FramesUntil([&] { return rb->velocity().y < 0; }, 60), 0);
    Frames(1);
    EXPECT_EQ(State(), PlayerManager::k_StateFalling);
    EXPECT_GT(FramesUntil([&] { return !manager->Jumping; }, 90), 0) << "it lands";
    EXPECT_EQ(State(), PlayerManager::k_StateStanding);
}

TEST_F(PlayerManagerTest, GroundTaggedForThePlayerDoesNotEndItsJump) {
    Box({60, -0.5f}, {4, 1}, "Ground");   // beyond the end of the GROUND floor
    GameObject* second = Make({60, 0.6f});
    auto* other = second->GetComponent<PlayerManager>();
    Frames(2);
    other->Jump();
    Frames(60);
    EXPECT_TRUE(other->Jumping) << "landed on \"Ground\", not \"GROUND\"";
    EXPECT_EQ(second->GetComponentInChildren<Animator>()->GetInteger("State"), PlayerManager::k_StateFalling);
}

TEST_F(PlayerManagerTest, EveryPressAddsTheForceAgainWithNoGroundTest) {
    manager->Jump();
    Frames(1);
    const float once = rb->velocity().y;
    manager->Jump();
    manager->Jump();
    Frames(1);
    EXPECT_GT(rb->velocity().y, once + 10) << "two more pushes in the air";
    Input::SetKey("Up", true);
    Frames(1);
    Input::SetKey("Up", false);
    EXPECT_TRUE(manager->Jumping);
}

} // namespace
} // namespace fq
