// The moving platform: the order of its route, a route of one point, the designer checks, its
// speed, and the dog riding it.
#include <vector>

#include <gtest/gtest.h>

#include "enemies/EnemyWorld.h"
#include "objects/MovingPlatform.h"
#include "platform/content/Instantiate.h"
#include "player/PlayerCtrl.h"

namespace fq {
namespace {

using test::RunFrames;

// Platform() builds a kinematic platform together with the markers of its route. The tests then
// step frames and follow it through its position and its pointSelector, the index of the point it
// is heading for.
class MovingPlatformTest : public test::EnemyWorld {
protected:
    MovingPlatform* Platform(Vector3 at, std::vector<Vector3> route, float speed = 2, int start = 0) {
        std::vector<Ref<GameObject>> points;
        // The markers are named by index, so a test can tell from currentPos which point was
        // chosen.
        for (std::size_t i = 0; i < route.size(); ++i)
            points.push_back(Marker("Point" + std::to_string(i), route[i])->ref());
        GameObject* go = Engine::Instance().CreateUnplacedObject("MovingPlatform", nullptr, nullptr);
        go->tag = "Platform";
        go->layer = Layers::NameToLayer("Platform");
        go->transform().SetPosition(at);
        go->AddComponent<Rigidbody2D>()->bodyType = BodyType::Kinematic;
        go->AddComponent<BoxCollider2D>()->size = {3, 0.5f};
        auto* p = go->AddComponent<MovingPlatform>();
        // Route, speed and start index are all in place before Place, so the platform never runs a
        // frame with a half-set route.
        p->points = points;
        p->moveSpeed = speed;
        p->pointSelector = start;
        Engine::Instance().Place(*go);
        return p;
    }
};

TEST_F(MovingPlatformTest, ThreePointsAreTravelledInOrderAndThenFromTheFirstAgain) {
    auto* p = Platform({0, 5, 0}, {{0, 5, 0}, {4, 5, 0}, {4, 8, 0}});
    // Holds the start index first, then one entry for each change of target.
    std::vector<int> targets{p->pointSelector};
    // The legs are 4, 3 and 5 long, so a lap takes 6 s at speed 2. The sixth entry comes after
    // about 8 s, or 240 frames; the limit of 400 ends the loop if the platform gets stuck.
    for (int i = 0; i < 400 && targets.size() < 6; ++i) {
        RunFrames(1);
        if (p->pointSelector != targets.back()) targets.push_back(p->pointSelector);
    }
    EXPECT_EQ(targets, (std::vector<int>{0, 1, 2, 0, 1, 2}));
}

TEST_F(MovingPlatformTest, ItMovesAtItsSpeedTowardsTheCurrentPoint) {
    // It starts on point 1 and heads for point 0, 10 units away, so it cannot arrive and turn
    // round during the measured second.
    auto* p = Platform({0, 5, 0}, {{10, 5, 0}, {0, 5, 0}}, 2);
    RunFrames(1);
    EXPECT_EQ(p->currentPos.Get()->name, "Point0");
    RunFrames(30);   // one second
    // One frame's travel is 2/30, about 0.067, so the tolerance of 0.05 is less than a single
    // step.
    EXPECT_NEAR(p->transform().position().x, 2.0f, 0.05f);
    EXPECT_NEAR(p->transform().position().y, 5.0f, 1e-4);
}

TEST_F(MovingPlatformTest, ARouteOfOnePointKeepsThePlatformThere) {
    auto* p = Platform({0, 5, 0}, {{1, 5, 0}});
    // The trip of one unit takes 0.5 s; the rest of the 2 s shows that the platform stays once the
    // next index wraps back to 0.
    RunFrames(60);
    EXPECT_TRUE(NearlyEqual(p->transform().position(), Vector3(1, 5, 0)));
    EXPECT_EQ(p->pointSelector, 0);
}

struct RouteCheckCase {
    const char* name;
    std::vector<Vector3> route;
    int start;
    // Part of the log line that must appear for this mistake.
    const char* logged;
    // Whether the platform still leaves its start at (0, 5) despite the mistake.
    bool moves;
};

class MovingPlatformCheckTest : public MovingPlatformTest, public ::testing::WithParamInterface<RouteCheckCase> {};

TEST_P(MovingPlatformCheckTest, DesignerMistakesAreOneLineAndTheGameGoesOn) {
    const RouteCheckCase& c = GetParam();
    auto* p = Platform({0, 5, 0}, c.route, 2, c.start);
    // Added after Place but before the first frame. The route already holds point 0, so the empty
    // entry is point 1, the number the log line must name.
    if (std::string(c.name) == "MissingPoint") p->points.push_back(nullptr);
    RunFrames(30);
    // Thirty frames with the mistake in place must still give one line, not one per frame.
    EXPECT_EQ(Log::Count(c.logged), 1u);
    EXPECT_EQ(!NearlyEqual(p->transform().position(), Vector3(0, 5, 0)), c.moves);
}

// An empty route or an unset point keeps the platform at its start, even when point 0 is valid. A
// start index of 7 on a route of two points is reported too, but the platform still travels.
INSTANTIATE_TEST_SUITE_P(
    Checks, MovingPlatformCheckTest,
    ::testing::Values(RouteCheckCase{"NoPoints", {}, 0, "MovingPlatform MovingPlatform has no points", false},
                      RouteCheckCase{"MissingPoint", {{4, 5, 0}}, 0, "point 1 is not set", false},
                      RouteCheckCase{"SelectorOutside", {{4, 5, 0}, {0, 5, 0}}, 7,
                                     "pointSelector 7 is not a point of its route", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MovingPlatformTest, TheDogStandingOnItIsCarriedAlong) {
    Level(GameState::Move);
    auto* p = Platform({0, 2, 0}, {{6, 2, 0}, {0, 2, 0}}, 2);
    // 2.25 is the top of the platform: its centre at 2 plus half of its height of 0.5. The dog
    // therefore starts standing on it.
    GameObject* dog = Instantiate(*Template::Find("Player"), {0, 2.25f, 0});
    ASSERT_TRUE(dog);
    RunFrames(45);   // 1.5 s: the platform is 3 tiles on
    const float platformX = p->transform().position().x;
    EXPECT_NEAR(platformX, 3.0f, 0.1f);
    // Compared with the platform's real position rather than with 3, so a small error in the
    // platform's travel does not count against the dog.
    EXPECT_NEAR(dog->transform().position().x, platformX, 0.15f);
    EXPECT_NEAR(dog->transform().position().y, 2.25f, 0.05f);
    EXPECT_TRUE(dog->GetComponent<PlayerCtrl>()->isGrounded);
}

} // namespace
} // namespace fq
