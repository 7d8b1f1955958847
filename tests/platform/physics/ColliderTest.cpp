// Colliders: odd shapes warn once and are skipped, static colliders follow their objects, triggers
// need a moving body.
#include "PhysicsTestSupport.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsWorld.h"

namespace fq::test {
namespace {

// Adds nothing to PhysicsTest but gives these tests a suite name and the parameterised suites
// below a common base. The tests build a small world with the fixture's helpers, run it for some
// frames and then look at the outcome through point queries, recorded contact calls or positions.
// Several also check how soon a change counts: at once, after the next frame, or some steps later.
class ColliderTest : public PhysicsTest {};

// The function sets up an unusable collider on the given object and hands it back, so that the
// test can ask it for its bounds. The warning is a part of the expected log line.
struct OddShape {
    const char* name;
    std::function<Collider2D*(GameObject&)> add;
    const char* warning;
};

class OddShapes : public ColliderTest, public ::testing::WithParamInterface<OddShape> {};

TEST_P(OddShapes, WarnOnceAndAreSkipped) {
    // The object is left unplaced until the collider has its bad values; otherwise the world could
    // meet the collider first with its usable defaults.
    GameObject* go = Engine::Instance().CreateUnplacedObject("Odd", nullptr, nullptr);
    go->AddComponent<Rigidbody2D>();
    Collider2D* c = GetParam().add(*go);
    Engine::Instance().Place(*go);
    RunFrames(10);
    // Refresh asks for the shape to be looked at again. The warning must still be there just once,
    // after this and 20 frames in all.
    c->Refresh();
    RunFrames(10);
    EXPECT_EQ(Log::Count(GetParam().warning), 1u);
    EXPECT_EQ(c->boundsSize(), Vector2(0, 0));
    // A body whose only shape was skipped must keep a finite position; a NaN size that slipped
    // through would spread into it.
    EXPECT_TRUE(std::isfinite(Position(*go).y));
}

// TinyBox has a positive size and so passes the check that stops ZeroBox, failing later as too
// small. ZeroScale fails the same way: nothing is wrong with the box's own fields, but the
// object's scale leaves it without width.
INSTANTIATE_TEST_SUITE_P(
    Cases, OddShapes,
    ::testing::Values(
        OddShape{"ZeroBox", [](GameObject& go) -> Collider2D* { auto* b = go.AddComponent<BoxCollider2D>(); b->size = {0, 1}; return b; },
                 "its size is zero, negative or not a number"},
        OddShape{"NaNBox", [](GameObject& go) -> Collider2D* { auto* b = go.AddComponent<BoxCollider2D>(); b->size = {NAN, 1}; return b; },
                 "its size is zero, negative or not a number"},
        OddShape{"TinyBox", [](GameObject& go) -> Collider2D* { auto* b = go.AddComponent<BoxCollider2D>(); b->size = {1e-4f, 1e-4f}; return b; },
                 "too small or flat"},
        OddShape{"ZeroCircle", [](GameObject& go) -> Collider2D* { auto* c = go.AddComponent<CircleCollider2D>(); c->radius = 0; return c; },
                 "its radius is zero"},
        OddShape{"EmptyPolygon", [](GameObject& go) -> Collider2D* { return go.AddComponent<PolygonCollider2D>(); },
                 "fewer than three distinct corners"},
        OddShape{"FlatPolygon", [](GameObject& go) -> Collider2D* {
                     // Four different points, but all on one line. Points in the middle of a
                     // straight run don't count as corners, so this is refused like the empty
                     // polygon.
                     auto* p = go.AddComponent<PolygonCollider2D>(); p->points = {{0, 0}, {1, 0}, {2, 0}, {3, 0}}; return p; },
                 "fewer than three distinct corners"},
        OddShape{"OnePointEdge", [](GameObject& go) -> Collider2D* {
                     auto* e = go.AddComponent<EdgeCollider2D>(); e->points = {{0, 0}}; return e; },
                 "at least two points"},
        OddShape{"ZeroScale", [](GameObject& go) -> Collider2D* {
                     go.transform().SetLocalScale({0, 1, 1}); return go.AddComponent<BoxCollider2D>(); },
                 "too small or flat"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ColliderTest, AStaticColliderFollowsItsMovedObject) {
    auto* wall = StaticBox("Wall", {0, 0}, {1, 1});
    RunFrames(1);
    wall->transform().SetPosition({5, 5, 0});
    RunFrames(1);
    EXPECT_EQ(Physics2D::OverlapPoint({5, 5}), wall);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    wall->transform().SetLocalScale({4, 1, 1});
    RunFrames(1);
    // Scaled to 4 wide around x = 5 the wall reaches from 3 to 7, so 6.9 is hit; at its old width
    // it ended at 5.5.
    EXPECT_EQ(Physics2D::OverlapPoint({6.9f, 5}), wall);
}

TEST_F(ColliderTest, StaticCollidersShareBodiesAndOneThatMovesGetsItsOwn) {
    // Box2D pays for every body in every step, however idle: colliders that stay put share.
    b2World& world = PhysicsWorld::Current()->world();
    std::vector<BoxCollider2D*> walls;
    for (int i = 0; i < 40; ++i) walls.push_back(StaticBox("Wall", {2.0f * static_cast<float>(i), 0}, {1, 1}));
    const int shared = world.GetBodyCount();
    EXPECT_LE(shared, 2);
    RunFrames(1);
    // The wall at index 3 stands at x = 2 * 3 = 6 and is moved straight up. It leaves the shared
    // body for one of its own, hence the count of one more, while its neighbours at 8 and 10 must
    // stay where they were.
    walls[3]->transform().SetPosition({6, 5, 0});
    RunFrames(1);
    EXPECT_EQ(world.GetBodyCount(), shared + 1);
    EXPECT_EQ(Physics2D::OverlapPoint({6, 5}), walls[3]);
    EXPECT_EQ(Physics2D::OverlapPoint({6, 0}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({8, 0}), walls[4]);
    EXPECT_NEAR(walls[5]->boundsCentre().x, 10, 1e-5f);
    for (BoxCollider2D* wall : walls) Engine::Instance().Destroy(&wall->gameObject());
    RunFrames(1);
    // Neither the shared bodies nor the separate one may stay behind once their last collider is
    // gone.
    EXPECT_EQ(world.GetBodyCount(), 0);
}

TEST_F(ColliderTest, InACrowdedWorldAStaticMoveCountsAtOnceAndAFieldChangeSoon) {
    // Colliders that stay put are watched for moves; their fields are looked at a slice a step.
    std::vector<BoxCollider2D*> walls;
    // A grid of 30 columns, 2 apart, and 10 rows, 3 apart. Index 250 is column 250 % 30 = 10 and
    // row 250 / 30 = 8, so it stands at (20, 24).
    for (int i = 0; i < 300; ++i)
        walls.push_back(StaticBox("Wall", {2.0f * static_cast<float>(i % 30), 3.0f * static_cast<float>(i / 30)}, {1, 1}));
    RunFrames(1);
    walls[10]->transform().SetPosition({100, 100, 0});
    RunFrames(1);
    EXPECT_EQ(Physics2D::OverlapPoint({100, 100}), walls[10]);
    walls[250]->offset = {0.5f, 0};
    RunFrames(20);   // more steps than a slice takes to go round
    // The point is x = 20.9. The box ended at 20.5 before the offset and reaches 21 with it, and
    // the next wall starts at 21.5, so only the shifted box can be hit.
    EXPECT_EQ(Physics2D::OverlapPoint({2.0f * 10 + 0.9f, 3.0f * 8}), walls[250]);
    walls[251]->offset = {0.5f, 0};
    // Refresh skips the wait for the collider's turn: no frame runs between this call and the
    // query.
    walls[251]->Refresh();   // at once
    EXPECT_EQ(Physics2D::OverlapPoint({2.0f * 11 + 0.9f, 3.0f * 8}), walls[251]);
}

TEST_F(ColliderTest, AStaticColliderMovedUnderABodyJoinsIt) {
    Physics2D::SetGravity({0, 0});
    Rigidbody2D* body = BodyBox("Body", {0, 0}, {1, 1});
    auto* part = StaticBox("Part", {3, 0}, {1, 1});
    RunFrames(1);
    // The part keeps its place in the world when it gets a parent, so it stays 3 to the right of
    // the body.
    part->gameObject().SetParent(&body->gameObject());
    RunFrames(1);
    EXPECT_EQ(part->attachedRigidbody(), body);
    body->SetVelocity({0, 5});
    // Six frames are 0.2 s, so at speed 5 the body rises by about 1. The part began with its top
    // at 0.5, so a part left behind would be missed by the query.
    RunFrames(6);
    EXPECT_EQ(Physics2D::OverlapPoint({3, Position(*body).y}), part);
}

TEST_F(ColliderTest, TriggersBetweenStaticCollidersNeverFire) {
    auto* zone = StaticBox("Zone", {0, 0}, {4, 4});
    zone->isTrigger = true;
    zone->gameObject().AddComponent<ContactProbe>();
    StaticBox("Rock", {0, 0}, {1, 1})->gameObject().AddComponent<ContactProbe>();
    // The kinematic platform overlaps both the zone and the rock, and no contact call may come of
    // that either.
    BodyBox("Platform", {0.5f, 0}, {1, 1}, BodyType::Kinematic)->gameObject().AddComponent<ContactProbe>();
    RunFrames(10);
    EXPECT_TRUE(Hooks().empty());
}

TEST_F(ColliderTest, SwitchingIsTriggerTurnsACollisionIntoATrigger) {
    auto* ground = StaticBox("Ground", {0, -0.5f}, {20, 1});
    ground->gameObject().AddComponent<ContactProbe>();
    Rigidbody2D* box = BodyBox("Box", {0, 1}, {1, 1});
    RunFrames(20);
    // The box must have landed before the switch, otherwise there is no collision for the next
    // checks to see ended.
    ASSERT_EQ(CountHooks("Ground collision-begin Box"), 1u);
    ground->isTrigger = true;
    RunFrames(2);
    EXPECT_EQ(CountHooks("Ground collision-end Box"), 1u);
    EXPECT_EQ(CountHooks("Ground trigger-begin Box"), 1u);
    RunFrames(30);
    // The ground reaches from 0 down to -1, so a box below -1 has fallen right through it.
    EXPECT_LT(Position(*box).y, -1.0f);
}

TEST_F(ColliderTest, FrictionMixesAsTheSquareRootOfTheProduct) {
    // A box pushed along the ground slows by g * sqrt(a * b).
    auto* ground = StaticBox("Ground", {0, -0.5f}, {100, 1});
    ground->friction = 0.64f;
    Rigidbody2D* box = BodyBox("Box", {0, 0.5f}, {1, 1});
    box->GetComponent<BoxCollider2D>()->friction = 0.25f;
    // Lets the box settle on the ground, so that it is pressing on it when the push comes.
    RunFrames(10);
    box->SetVelocity({6, 0});
    RunFrames(3);   // 5 steps
    // Measured a few steps after the push, so the start of the slide is left out of the
    // comparison.
    const float before = box->velocity().x;
    RunFrames(15);  // 0.5 s = 25 steps
    // The mixed friction is sqrt(0.64 * 0.25) = 0.4, which takes 9.81 * 0.4 * 0.5 = 1.96 off the
    // speed. Starting from 6, the box is still sliding at the end; once at rest it would no longer
    // follow this formula.
    const float expected = before - 9.81f * std::sqrt(0.64f * 0.25f) * 0.5f;
    EXPECT_NEAR(box->velocity().x, expected, 0.1f);
}

TEST_F(ColliderTest, BouncinessMakesABallBounce) {
    StaticBox("Ground", {0, -0.5f}, {20, 1});
    GameObject* ball = Object("Ball", {0, 3});
    ball->AddComponent<Rigidbody2D>();
    ball->AddComponent<CircleCollider2D>()->bounciness = 0.8f;
    float lowestAfterFall = 10, highestAfterBounce = 0;
    bool fell = false;
    for (int frame = 0; frame < 60; ++frame) {
        RunFrames(1);
        const float y = Position(*ball).y;
        // Once set, this stays set. Heights count towards the bounce only after the ball has been
        // near the ground, otherwise its start at 3 would pass as the highest point.
        if (!fell && y < 0.6f) fell = true;
        if (fell) highestAfterBounce = std::max(highestAfterBounce, y);
        lowestAfterFall = std::min(lowestAfterFall, y);
    }
    EXPECT_TRUE(fell);
    EXPECT_GT(highestAfterBounce, 1.5f);
}

class FieldCollector : public Describer {
public:
    std::vector<std::string> names;
    // Describe reports each field through this call. The name is copied into a string because a
    // string_view does not own its text.
    void OnField(std::string_view name, FieldAccess) override { names.emplace_back(name); }
};

// Fields that must be among those described. Others may be there too, so the rows for the later
// colliders can be shorter than the one for the box.
struct Registered {
    const char* name;
    std::vector<std::string> fields;
};

class RegisteredTypes : public ColliderTest, public ::testing::WithParamInterface<Registered> {};

TEST_P(RegisteredTypes, AreCreatedByNameAndDescribeTheirFields) {
    const ComponentType* type = TypeRegistry::Instance().FindComponent(GetParam().name);
    ASSERT_NE(type, nullptr);
    // The entry must also carry a function that makes the component; a registered type can lack
    // one, as Collider2D does.
    ASSERT_TRUE(type->create);
    GameObject* go = Object("Thing", {0, 0});
    Component* c = go->AddComponent(*type);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->TypeName(), GetParam().name);
    FieldCollector fields;
    c->Describe(fields);
    for (const std::string& f : GetParam().fields)
        EXPECT_NE(std::find(fields.names.begin(), fields.names.end(), f), fields.names.end()) << f;
    // The rigid body is the one type in the table that is not a collider, so the check of the base
    // type leaves it out.
    if (std::string(GetParam().name) != "Rigidbody2D") {
        EXPECT_TRUE(c->IsA("Collider2D"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Types, RegisteredTypes,
    ::testing::Values(
        Registered{"Rigidbody2D", {"bodyType", "mass", "gravityScale", "linearDrag", "angularDrag", "freezeRotation",
                                   "simulated", "collisionDetection"}},
        Registered{"BoxCollider2D", {"isTrigger", "offset", "friction", "bounciness", "oneWay", "size", "edgeRadius"}},
        Registered{"CircleCollider2D", {"isTrigger", "offset", "radius"}},
        Registered{"PolygonCollider2D", {"isTrigger", "offset", "points"}},
        Registered{"EdgeCollider2D", {"isTrigger", "offset", "points"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The base type is registered, so looking it up succeeds, but its create is empty. A found entry
// is therefore not enough to make a component; create has to be tested first.
TEST_F(ColliderTest, ACollidersBaseNameCannotBeCreated) {
    const ComponentType* type = TypeRegistry::Instance().FindComponent("Collider2D");
    ASSERT_NE(type, nullptr);
    EXPECT_FALSE(type->create);
}

TEST_F(ColliderTest, AChildColliderJoinsABodyAddedToItsParentLater) {
    Physics2D::SetGravity({0, 0});
    GameObject* parent = Object("Parent", {0, 0});
    GameObject* child = Object("Child", {2, 0}, parent);
    auto* box = child->AddComponent<BoxCollider2D>();
    RunFrames(1);
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    auto* rb = parent->AddComponent<Rigidbody2D>();
    // No frame runs between adding the body and this check: the child's collider joins at once.
    EXPECT_EQ(box->attachedRigidbody(), rb);
    rb->SetVelocity({0, 3});
    RunFrames(15);
    // 15 frames are 0.5 s, so speed 3 carries parent and child up by 1.5.
    EXPECT_NEAR(Position(*child).y, 1.5f, 0.01f);
    EXPECT_EQ(Physics2D::OverlapPoint({2, 1.5f}), box);
    rb->SetEnabled(false);   // the collider stays, as a static one of its own where it is
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({2, 1.5f}), box);
}

} // namespace
} // namespace fq::test
