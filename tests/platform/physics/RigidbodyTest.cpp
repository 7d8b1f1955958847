// Bodies: falling and resting, teleports, mass, kinematic switches and platforms, fast falls.
#include "PhysicsTestSupport.h"
#include "platform/physics/PhysicsWorld.h"

namespace fq::test {
namespace {

class RigidbodyTest : public PhysicsTest {};

// A shape and the height at which it should come to rest. addShape is called after the Rigidbody2D
// is added and before the object is placed, so it may change the transform as well as add
// colliders.
struct RestCase {
    const char* name;
    std::function<void(GameObject&)> addShape;
    float restingY;   // centre height resting on ground whose top is at y = 0
};

class RestingShapes : public RigidbodyTest, public ::testing::WithParamInterface<RestCase> {};

TEST_P(RestingShapes, FallingBodyLandsOnStaticGroundAndStays) {
    StaticBox("Ground", {0, -0.5f}, {20, 1});
    GameObject* go = Unplaced("Body", {0.3f, 4});
    // Repeats x and y to set a depth of 2.5, which the simulation must leave alone while it moves
    // the body in the plane.
    go->transform().SetPosition({0.3f, 4, 2.5f});
    go->AddComponent<Rigidbody2D>();
    GetParam().addShape(*go);
    Engine::Instance().Place(*go);
    RunFrames(60);   // two seconds
    EXPECT_NEAR(Position(*go).y, GetParam().restingY, 0.03f);
    EXPECT_NEAR(Position(*go).x, 0.3f, 0.01f);
    EXPECT_FLOAT_EQ(go->transform().position().z, 2.5f);   // depth is the renderer's, kept as it was
    // A second stretch of equal length tells a body at rest from one that is just passing the
    // right height, sinking slowly or still bouncing.
    RunFrames(60);
    EXPECT_NEAR(Position(*go).y, GetParam().restingY, 0.03f);
    EXPECT_NEAR(go->GetComponent<Rigidbody2D>()->velocity().y, 0.0f, 0.05f);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty log.
    EXPECT_TRUE(Log::Lines().empty()) << Log::Lines().front().text;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, RestingShapes,
    ::testing::Values(
        RestCase{"Box", [](GameObject& go) { go.AddComponent<BoxCollider2D>(); }, 0.5f},
        RestCase{"Circle", [](GameObject& go) { go.AddComponent<CircleCollider2D>()->radius = 0.25f; }, 0.25f},
        RestCase{"ScaledBox",
                 [](GameObject& go) {
                     // The default box is one unit high; scaled to 2, its centre rests at 1.
                     go.transform().SetLocalScale({1, 2, 1});
                     go.AddComponent<BoxCollider2D>();
                 },
                 1.0f},
        RestCase{"OffsetBox",
                 [](GameObject& go) {
                     // The collider sits one unit above the object, with its bottom at +0.5.
                     // Resting on y = 0 therefore puts the object itself at -0.5, below the
                     // surface.
                     auto* b = go.AddComponent<BoxCollider2D>();
                     b->offset = {0, 1};
                 },
                 -0.5f},
        RestCase{"LShapedPolygon",
                 [](GameObject& go) {
                     // The outline's lowest edge is at -1, so the origin rests one unit above the
                     // ground.
                     go.AddComponent<PolygonCollider2D>()->points = {{-1, -1}, {1, -1}, {1, 0}, {0, 0}, {0, 1}, {-1, 1}};
                 },
                 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigidbodyTest, ColliderAddedBeforeTheBodyMovesOntoIt) {
    StaticBox("Ground", {0, -0.5f}, {20, 1});
    GameObject* go = Object("Body", {0, 3});
    // At this point the object has no Rigidbody2D, so the collider must do without one until the
    // next line adds it.
    go->AddComponent<BoxCollider2D>();
    go->AddComponent<Rigidbody2D>();
    // A third body would mean that the one the collider used before the Rigidbody2D came had been
    // left in the world.
    EXPECT_EQ(PhysicsWorld::Current()->world().GetBodyCount(), 2);   // the ground and this body
    RunFrames(60);
    EXPECT_NEAR(Position(*go).y, 0.5f, 0.03f);
}

TEST_F(RigidbodyTest, SettingThePositionTeleportsTheBodyAndKeepsItsVelocity) {
    Physics2D::SetGravity({0, 0});
    Rigidbody2D* rb = BodyBox("Box", {0, 0}, {1, 1});
    rb->SetVelocity({3, 0});
    RunFrames(3);
    // Moves the object through its transform, not through the body, while the body is in motion.
    rb->transform().SetPosition({10, 10, 0});
    RunFrames(1);
    EXPECT_NEAR(Position(*rb).y, 10.0f, 1e-4f);
    // At 3 units a second, a frame of 1/30 s is worth about 0.1. An x between 10 and 10.3 shows
    // both that the jump was taken over and that the motion went on from there.
    EXPECT_GT(Position(*rb).x, 10.0f);
    EXPECT_LT(Position(*rb).x, 10.3f);
    EXPECT_NEAR(rb->velocity().x, 3.0f, 1e-4f);
    EXPECT_NEAR(rb->position().x, Position(*rb).x, 1e-5f);
}

TEST_F(RigidbodyTest, AResetEngineLeavesAnEmptyWorld) {
    StaticBox("Ground", {0, -0.5f}, {20, 1});
    // The probe and the half-second run make the box land, so the reset happens while two
    // colliders are in contact.
    BodyBox("Box", {0, 1}, {1, 1})->gameObject().AddComponent<ContactProbe>();
    RunFrames(30);
    Engine::Instance().Reset();
    EXPECT_EQ(PhysicsWorld::Current()->world().GetBodyCount(), 0);
    // Steps the emptied world before filling it again, to show that nothing from the old objects
    // is still visited. The second pair then reuses the names of the first.
    RunFrames(2);
    StaticBox("Ground", {0, -0.5f}, {20, 1});
    Rigidbody2D* rb = BodyBox("Box", {0, 3}, {1, 1});
    RunFrames(60);
    EXPECT_NEAR(Position(*rb).y, 0.5f, 0.03f);
}

// A mass paired with a shape, so that the result can be seen to follow the mass set and not the
// collider's area: the box covers 1 square unit, the circle about 1.54.
struct MassCase {
    float mass;
    bool circle;
};

class MassTest : public RigidbodyTest, public ::testing::WithParamInterface<MassCase> {};

TEST_P(MassTest, AnImpulseChangesVelocityByImpulseOverMass) {
    Physics2D::SetGravity({0, 0});
    GameObject* go = Object("Body", {0, 0});
    auto* rb = go->AddComponent<Rigidbody2D>();
    if (GetParam().circle) go->AddComponent<CircleCollider2D>()->radius = 0.7f;
    else go->AddComponent<BoxCollider2D>()->size = {2, 0.5f};
    go->AddComponent<BoxCollider2D>()->isTrigger = true;   // triggers weigh nothing
    // isTrigger was written directly on the field, and no step runs before the impulse is
    // measured, so the collider is refreshed by hand. In the box case the object has two
    // BoxCollider2Ds, and back() is the trigger added last.
    go->GetComponents<BoxCollider2D>().back()->Refresh();
    rb->SetMass(GetParam().mass);
    rb->AddForce({10, 0}, ForceMode::Impulse);
    // An impulse shows in the velocity at once, with no frame in between: 10 on a mass of 5 gives
    // 2.
    EXPECT_NEAR(rb->velocity().x, 10.0f / GetParam().mass, 1e-3f);
    // Scaling the force by the mass gives each case the same acceleration. The expected value
    // holds because the frame run next contains exactly one fixed step.
    rb->AddForce({0, GetParam().mass * 50.0f}, ForceMode::Force);   // 50 m/s² for one step
    RunFrames(1);
    EXPECT_NEAR(rb->velocity().y, 50.0f * Time::fixedDeltaTime(), 1e-3f);
}

// The number goes through NumberName because a mass such as 0.5 has a dot, which a gtest name may
// not contain.
INSTANTIATE_TEST_SUITE_P(Masses, MassTest,
                         ::testing::Values(MassCase{1, false}, MassCase{5, false}, MassCase{0.5f, true},
                                           MassCase{80, true}),
                         test::NameCasesBy([](const MassCase& c) {
                             return (c.circle ? "Circle" : "Box") + test::NumberName(c.mass);
                         }));

TEST_F(RigidbodyTest, SwitchingToKinematicStopsTheBodyAndBackLetsItFall) {
    Rigidbody2D* rb = BodyBox("Box", {0, 10}, {1, 1});
    RunFrames(15);
    // Makes sure the box is really falling; otherwise the zero velocity checked after the switch
    // would prove nothing.
    ASSERT_LT(rb->velocity().y, -3.0f);
    rb->SetKinematic(true);
    // Read before any frame runs: the switch itself clears the velocity, it does not wait for a
    // step.
    EXPECT_EQ(rb->velocity(), Vector2(0, 0));
    const float y = Position(*rb).y;
    RunFrames(10);
    EXPECT_FLOAT_EQ(Position(*rb).y, y);
    rb->SetKinematic(false);
    RunFrames(10);
    // Falling from rest at 9.81 for a third of a second covers about 0.54, so 0.3 leaves room for
    // the stepping.
    EXPECT_LT(Position(*rb).y, y - 0.3f);
}

TEST_F(RigidbodyTest, FieldsChangedDirectlyApplyOnTheNextStep) {
    Rigidbody2D* rb = BodyBox("Box", {0, 10}, {1, 1});
    // Written to the field with no setter call, so the change has to be noticed by the step.
    rb->gravityScale = 0;   // as a script's "set Box.Rigidbody2D.gravityScale 0" would
    RunFrames(10);
    EXPECT_FLOAT_EQ(Position(*rb).y, 10.0f);
    // A negative scale turns gravity round, which also shows that a second direct change is picked
    // up after the first.
    rb->gravityScale = -1;
    RunFrames(10);
    EXPECT_GT(Position(*rb).y, 10.1f);
}

TEST_F(RigidbodyTest, FreeRotationFollowsTheBodyAndFrozenRotationStays) {
    Physics2D::SetGravity({0, 0});
    Rigidbody2D* spinning = BodyBox("Spinning", {0, 0}, {1, 1});
    // Only this body clears the flag. Frozen keeps the value it was created with, and both are
    // given the same spin.
    spinning->freezeRotation = false;
    Rigidbody2D* frozen = BodyBox("Frozen", {5, 0}, {1, 1});
    // Fields written directly apply on the next step, so one has to run before the spin is set; a
    // body still frozen would not take it.
    RunFrames(1);
    spinning->SetAngularVelocity(90);
    frozen->SetAngularVelocity(90);
    RunFrames(15);   // half a second
    // 90 degrees a second for half a second is 45; the tolerance of one degree allows for fixed
    // steps not lining up with frames.
    EXPECT_NEAR(AngleZ(spinning->transform().rotation()), 45.0f, 1.0f);
    EXPECT_NEAR(AngleZ(frozen->transform().rotation()), 0.0f, 1e-3f);
}

// The platform's constant velocity. Rising and sinking are covered as well as sideways motion: a
// sinking platform can drop away from its rider, and a rising one can bump it.
struct CarryCase {
    const char* name;
    Vector2 velocity;
};

class KinematicCarry : public RigidbodyTest, public ::testing::WithParamInterface<CarryCase> {};

TEST_P(KinematicCarry, AMovingPlatformCarriesABoxWithoutJitter) {
    Rigidbody2D* platform = BodyBox("Platform", {0, 0}, {6, 0.5f}, BodyType::Kinematic);
    platform->GetComponent<BoxCollider2D>()->friction = 0.8f;
    platform->gameObject().AddComponent<Mover>()->velocity = GetParam().velocity;
    // The platform's top is at 0.25 and the rider's bottom at 0.75 - 0.5 = 0.25, so they start in
    // touch and little settling is needed.
    Rigidbody2D* rider = BodyBox("Rider", {0, 0.75f}, {1, 1});
    rider->GetComponent<BoxCollider2D>()->friction = 0.8f;
    RunFrames(15);   // settle
    // Everything is measured relative to the platform, after settling, so its own travel cancels
    // out.
    const Vector2 start = Position(*rider) - Position(*platform);
    float worst = 0;
    for (int frame = 0; frame < 60; ++frame) {
        RunFrames(1);
        const Vector2 offset = Position(*rider) - Position(*platform);
        // Keeps the largest deviation of the whole ride, because a jitter that has died away by
        // the last frame must still fail.
        worst = std::max(worst, glm::length(offset - start));
    }
    EXPECT_LT(worst, 0.05f) << "the rider slid or bounced on the platform";
    EXPECT_NEAR(platform->velocity().x, GetParam().velocity.x, 1e-3f);
    EXPECT_NEAR(platform->velocity().y, GetParam().velocity.y, 1e-3f);
    const Vector2 moved = Position(*platform);
    // 15 frames to settle and 60 measured make 75, which at 30 a second is 2.5 s.
    EXPECT_NEAR(moved.x, GetParam().velocity.x * 2.5f, 0.05f);
    EXPECT_NEAR(moved.y, GetParam().velocity.y * 2.5f, 0.05f);
    EXPECT_TRUE(rider->GetComponent<BoxCollider2D>()->IsTouching(*platform->GetComponent<BoxCollider2D>()));
}

INSTANTIATE_TEST_SUITE_P(Directions, KinematicCarry,
                         ::testing::Values(CarryCase{"Right", {2, 0}}, CarryCase{"Left", {-1.5f, 0}},
                                           CarryCase{"Up", {0, 1}}, CarryCase{"Down", {0, -1}},
                                           CarryCase{"Diagonal", {1, 0.5f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigidbodyTest, AKinematicBodyStopsWhenMovePositionIsNoLongerCalled) {
    Rigidbody2D* rb = BodyBox("Lift", {0, 0}, {2, 0.5f}, BodyType::Kinematic);
    // A kinematic body covers the whole distance in a single step, so its velocity for that step
    // is the distance divided by the step: 0.5 / 0.02 = 25.
    rb->MovePosition({0.5f, 0});
    RunFrames(1);   // one step
    EXPECT_NEAR(Position(*rb).x, 0.5f, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 0.5f / Time::fixedDeltaTime(), 1e-2f);   // what a rider reads
    // Without another MovePosition the velocity must go back to zero; if it were kept, the lift
    // would travel on during these frames.
    RunFrames(5);
    EXPECT_NEAR(Position(*rb).x, 0.5f, 1e-4f);
    EXPECT_EQ(rb->velocity(), Vector2(0, 0));
}

// The speed is a positive number, applied downwards.
struct FastFallCase {
    const char* name;
    float speed;
    CollisionDetection detection;
    bool circle;
};

class FastFall : public RigidbodyTest, public ::testing::WithParamInterface<FastFallCase> {};

TEST_P(FastFall, DoesNotPassThroughOneTileOfGround) {
    StaticBox("Ground", {0, -0.5f}, {20, 1});
    GameObject* go = Object("Faller", {0, 6});
    auto* rb = go->AddComponent<Rigidbody2D>();
    // Chosen before the first frame runs, so the fall uses this mode from its first step.
    rb->collisionDetection = GetParam().detection;
    if (GetParam().circle) go->AddComponent<CircleCollider2D>()->radius = 0.2f;
    else go->AddComponent<BoxCollider2D>()->size = {0.6f, 0.9f};
    rb->SetVelocity({0, -GetParam().speed});
    // Starts above the drop height of 6, so the first frame always replaces it. The minimum over
    // all frames catches a body that dips into the ground and is pushed out again.
    float lowest = 100;
    for (int frame = 0; frame < 30; ++frame) {
        RunFrames(1);
        lowest = std::min(lowest, Position(*go).y);
    }
    EXPECT_GT(lowest, 0.1f) << "the body went into or through the ground";
    // One range serves both shapes: the circle rests at 0.2 and the box at 0.9 / 2 = 0.45.
    EXPECT_GT(Position(*go).y, 0.1f);
    EXPECT_LT(Position(*go).y, 0.6f);
}

// At a step of 0.02 s, 60 is 1.2 units a step and 90 is 1.8, both more than the ground's thickness
// of 1. The Discrete rows must hold too, as the ground here is static; the next test covers a
// dynamic obstacle.
INSTANTIATE_TEST_SUITE_P(Speeds, FastFall,
                         ::testing::Values(FastFallCase{"Box30", 30, CollisionDetection::Continuous, false},
                                           FastFallCase{"Circle30", 30, CollisionDetection::Continuous, true},
                                           FastFallCase{"Box60", 60, CollisionDetection::Continuous, false},
                                           FastFallCase{"DiscreteBox30", 30, CollisionDetection::Discrete, false},
                                           FastFallCase{"DiscreteCircle90", 90, CollisionDetection::Discrete, true},
                                           FastFallCase{"Circle90", 90, CollisionDetection::Continuous, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigidbodyTest, ABulletDoesNotPassThroughAThinDynamicBody) {
    Physics2D::SetGravity({0, 0});
    Rigidbody2D* wall = BodyBox("Wall", {0, 0}, {0.2f, 4});
    // Heavy enough that the small bullet hardly moves it, so the wall's centre stays close to x =
    // 0 and can serve as the limit checked at the end.
    wall->SetMass(1000);
    Rigidbody2D* bullet = BodyBox("Bullet", {-5, 0}, {0.1f, 0.1f});
    EXPECT_EQ(bullet->collisionDetection, CollisionDetection::Discrete);   // unless asked
    bullet->collisionDetection = CollisionDetection::Continuous;
    bullet->SetVelocity({80, 0});   // 1.6 m a step, eight times the wall's thickness
    // Unhindered, the bullet would cover over 26 units in this time and end far beyond the wall.
    RunFrames(10);
    EXPECT_LT(Position(*bullet).x, 0.0f);
}

TEST_F(RigidbodyTest, BodiesUnderBodies) {
    // A dynamic body under another falls on its own; a kinematic one (a hitbox) rides along.
    StaticBox("Ground", {0, -0.5f}, {40, 1});
    Rigidbody2D* parent = BodyBox("Parent", {0, 3}, {1, 1});
    // Positions are given in world space, even with a parent. The crate starts three units above
    // its parent, yet must end at the same height, which it could not do if it kept its offset.
    GameObject* crate = Object("Crate", {3, 6}, &parent->gameObject());
    crate->AddComponent<Rigidbody2D>();
    crate->AddComponent<BoxCollider2D>();
    GameObject* hitbox = Object("Hitbox", {-2, 3}, &parent->gameObject());
    // Kinematic, so gravity does not move it; its way down comes only from following the parent.
    hitbox->AddComponent<Rigidbody2D>()->SetBodyType(BodyType::Kinematic);
    auto* hit = hitbox->AddComponent<BoxCollider2D>();
    hit->isTrigger = true;
    RunFrames(60);
    EXPECT_NEAR(Position(*parent).y, 0.5f, 0.03f);
    EXPECT_NEAR(Position(*crate).y, 0.5f, 0.03f);
    EXPECT_NEAR(Position(*crate).x, 3.0f, 0.01f);
    EXPECT_NEAR(Position(*hitbox).y, 0.5f, 0.05f);   // carried down with the parent
    EXPECT_NEAR(Position(*hitbox).x, -2.0f, 0.01f);
    // Asks the physics world rather than the transform, to show that the collider went down
    // together with the object. The point query counts triggers by default.
    EXPECT_EQ(Physics2D::OverlapPoint({-2, 0.5f}), hit);
}

TEST_F(RigidbodyTest, ValuesThatAreNotNumbersAreRefusedWithAWarning) {
    StaticBox("Ground", {0, -0.5f}, {20, 1});
    Rigidbody2D* rb = BodyBox("Box", {0, 2}, {1, 1});
    // Each of these three calls is turned down on its own and leaves a warning, hence at least
    // three.
    rb->SetVelocity({NAN, 1});
    rb->AddForce({INFINITY, 0});
    rb->MovePosition({NAN, NAN});
    EXPECT_GE(Log::Count("not a number is ignored"), 3u);
    // Plain fields cannot refuse a value, so these are dealt with when the body is stepped.
    rb->mass = NAN;
    rb->gravityScale = NAN;
    rb->transform().SetPosition({NAN, 3, 0});
    RunFrames(30);
    // Exactly one warning, although the bad position stays through 30 frames: it must not be
    // repeated on each step. The same goes for the two bad fields, which share a single message.
    EXPECT_EQ(Log::Count("is not a number; its body stays put"), 1u);
    EXPECT_EQ(Log::Count("not usable; defaults are used"), 1u);
    // The body's own state has to stay finite, whatever was written to the transform and the
    // fields.
    EXPECT_TRUE(std::isfinite(rb->position().x));
    EXPECT_TRUE(std::isfinite(rb->velocity().y));
}

} // namespace
} // namespace fq::test
