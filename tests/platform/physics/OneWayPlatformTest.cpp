// One-way platforms: solid from above, passable from below and from the sides.
#include "PhysicsTestSupport.h"

namespace fq::test {
namespace {

// Builds a plank and a moving body and checks from positions and recorded hooks whether the plank
// let the body through or held it. Plank and Jumper make the shapes for the jump tests; the other
// tests place their own boxes around the same plank or a turned one. Resting heights follow from
// the plank's top at y = 2 and a body half-height of 0.4, so landing on it means a centre at 2.4.
class OneWayPlatformTest : public PhysicsTest {
protected:
    /// A plank 4 wide whose top is at y = 2.
    static Collider2D* Plank(bool edge) {
        Collider2D* c;
        if (edge) {
            // Left unplaced so that the points are set before the edge enters the world through
            // Place.
            GameObject* go = Unplaced("Plank", {0, 2});
            auto* e = go->AddComponent<EdgeCollider2D>();
            e->points = {{-2, 0}, {2, 0}};
            Engine::Instance().Place(*go);
            c = e;
        } else {
            // The centre at 1.875 plus half of 0.25 puts the top at 2, level with the edge
            // version.
            auto* b = StaticBox("Plank", {0, 1.875f}, {4, 0.25f});
            c = b;
        }
        c->oneWay = true;
        c->Refresh();
        c->gameObject().AddComponent<ContactProbe>();
        return c;
    }
    // Both shapes reach 0.4 from the centre, so either one starts resting on the ground and the
    // same heights hold for both.
    static GameObject* Jumper(bool circle) {
        StaticBox("Ground", {0, -0.5f}, {20, 1});
        GameObject* go = Object("Jumper", {0, 0.4f});
        go->AddComponent<Rigidbody2D>();
        if (circle) go->AddComponent<CircleCollider2D>()->radius = 0.4f;
        else go->AddComponent<BoxCollider2D>()->size = {0.8f, 0.8f};
        go->AddComponent<ContactProbe>();
        return go;
    }
};

struct JumpCase {
    const char* name;
    bool circle;
    bool edgePlank;
};

class JumpThrough : public OneWayPlatformTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(JumpThrough, ABodyJumpingUpPassesThroughAndLandsOnTop) {
    Plank(GetParam().edgePlank);
    GameObject* jumper = Jumper(GetParam().circle);
    RunFrames(10);
    jumper->GetComponent<Rigidbody2D>()->SetVelocity({0, 9});   // apex about 4.1 m up
    float highest = 0;
    // Frames run singly because the peak lies somewhere in the middle and would be missed by
    // looking only at the end.
    for (int frame = 0; frame < 60; ++frame) {
        RunFrames(1);
        highest = std::max(highest, Position(*jumper).y);
    }
    // A jumper stopped by the plank's underside would not get its centre above about 1.6.
    EXPECT_GT(highest, 3.5f) << "the plank stopped the jump";
    EXPECT_NEAR(Position(*jumper).y, 2.4f, 0.03f) << "the jumper did not land on the plank";
    EXPECT_EQ(CountHooks("Jumper collision-begin Plank"), 1u);   // the landing; passing through is silent
    EXPECT_EQ(CountHooks("Plank collision-begin Jumper"), 1u);
    EXPECT_EQ(CountHooks("Jumper collision-end Plank"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Shapes, JumpThrough,
                         ::testing::Values(JumpCase{"BoxOnBox", false, false}, JumpCase{"CircleOnBox", true, false},
                                           JumpCase{"BoxOnEdge", false, true}, JumpCase{"CircleOnEdge", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OneWayPlatformTest, AJumpWhoseApexIsInsideThePlankFallsBackThrough) {
    Plank(false);
    GameObject* jumper = Jumper(false);
    RunFrames(10);
    // Rises to about 2.0 m (the top of the jumper's feet at 1.6 + 0.4): inside the plank, then falls.
    jumper->GetComponent<Rigidbody2D>()->SetVelocity({0, std::sqrt(2 * 9.81f * 1.3f)});
    // The launch lifts the centre by 1.3, from 0.4 to 1.7. The feet get to 1.3, still below the
    // plank's top, so the fall back must not count as a landing.
    RunFrames(60);
    EXPECT_NEAR(Position(*jumper).y, 0.4f, 0.03f);
    EXPECT_EQ(CountHooks("Jumper collision-begin Plank"), 0u);
}

TEST_F(OneWayPlatformTest, ABodyWalkingIntoItsSidePassesThrough) {
    Physics2D::SetGravity({0, 0});
    Plank(false);
    // Spans y from 1.3 to 2.1 and so meets the plank, at 1.75 to 2, squarely from the side.
    Rigidbody2D* walker = BodyBox("Walker", {-4, 1.7f}, {0.8f, 0.8f});
    walker->SetVelocity({4, 0});
    RunFrames(60);
    EXPECT_GT(Position(*walker).x, 3.0f);
}

TEST_F(OneWayPlatformTest, ABodyFallingOntoItLandsEvenWhenFast) {
    Plank(false);
    Rigidbody2D* faller = BodyBox("Faller", {0, 8}, {0.8f, 0.8f});
    // It arrives at about 27 m/s, and the plank is only 0.25 thick, so a step must not carry it
    // past.
    faller->SetVelocity({0, -25});
    RunFrames(40);
    EXPECT_NEAR(Position(*faller).y, 2.4f, 0.03f);
}

TEST_F(OneWayPlatformTest, ARotatedPlankIsSolidFromItsOwnUp) {
    Physics2D::SetGravity({0, 9.81f});   // things fall upwards onto a plank turned upside down
    auto* plank = StaticBox("Plank", {0, 0}, {4, 0.25f});
    plank->transform().SetRotation(RotationZ(180));
    plank->oneWay = true;
    Rigidbody2D* faller = BodyBox("Faller", {0, -3}, {0.8f, 0.8f});
    RunFrames(60);
    // The solid face now looks down at y = -0.125, and the body rests 0.4 beyond it.
    EXPECT_NEAR(Position(*faller).y, -0.525f, 0.03f);
}

} // namespace
} // namespace fq::test
