// World queries: boxes, circles, points and rays, with layer masks and triggers.
#include "PhysicsTestSupport.h"
#include "platform/core/Layers.h"

namespace fq::test {
namespace {

// Turns a layer name into a one-bit mask. The name has to resolve to an index from 0 to 31, since
// a shift by any other amount is undefined. Masks are joined with | and inverted with ~ in the
// cases below.
std::uint32_t Bit(const char* layer) { return 1u << Layers::NameToLayer(layer); }

class QueriesTest : public PhysicsTest {
protected:
    // Lays three colliders along the x axis with gaps between them: Wall covers x -1 to 1, Zone 4
    // to 6 and Crate 9.5 to 10.5. The numbers in the queries below are chosen against these edges.
    void SetUp() override {
        PhysicsTest::SetUp();
        // Crate is a dynamic body, so without this it would fall away from y = 0 before the
        // queries look for it.
        Physics2D::SetGravity({0, 0});
        StaticBox("Wall", {0, 0}, {2, 2})->gameObject().layer = Layers::NameToLayer("Ground");
        auto* zone = StaticBox("Zone", {5, 0}, {2, 2});
        // The trigger flag and the layers are written after StaticBox has returned, which is why a
        // frame runs at the end of SetUp before any query is made.
        zone->isTrigger = true;
        zone->gameObject().layer = Layers::NameToLayer("Trigger");
        BodyBox("Crate", {10, 0}, {1, 1});
        RunFrames(1);
    }
    // Maps a miss to "none" so that a table row can expect one. Returning std::string also makes
    // the comparison with a const char* compare text rather than addresses.
    static std::string NameOf(const Collider2D* c) { return c ? c->gameObject().name : "none"; }
};

// One row of the table: the query's arguments and the name of the object it should find, or
// "none". The angle is in degrees. The name becomes part of the test's name, so it must be unique
// and hold only characters gtest accepts there.
struct BoxQuery {
    const char* name;
    Vector2 centre, size;
    float angle;
    std::uint32_t mask;
    bool triggers;
    const char* expected;
};

class OverlapBoxQueries : public QueriesTest, public ::testing::WithParamInterface<BoxQuery> {};

TEST_P(OverlapBoxQueries, FindsWhatIsThere) {
    const BoxQuery& q = GetParam();
    EXPECT_EQ(NameOf(Physics2D::OverlapBox(q.centre, q.size, q.angle, q.mask, q.triggers)), q.expected);
}

// At 1.45 an upright unit box starts at 0.95 and cuts Wall's corner at 1. Turned by 45 degrees,
// its near side lies 2.05 - 0.5 = 1.55 from the origin along the diagonal, beyond the corner at
// 1.41. In the reach cases, {0.2, 2} turned by 90 covers y 1.7 to 1.9 and misses, while {2, 0.2}
// covers 0.8 to 2.8 and hits. The Bit calls run while gtest builds the parameter list, before any
// SetUp.
INSTANTIATE_TEST_SUITE_P(
    Cases, OverlapBoxQueries,
    ::testing::Values(BoxQuery{"Inside", {0, 0}, {1, 1}, 0, 0xFFFFFFFFu, true, "Wall"},
                      BoxQuery{"Between", {3, 0}, {1, 1}, 0, 0xFFFFFFFFu, true, "none"},
                      BoxQuery{"EdgeOverlap", {1.4f, 0}, {1, 1}, 0, 0xFFFFFFFFu, true, "Wall"},
                      BoxQuery{"CornerAxisAligned", {1.45f, 1.45f}, {1, 1}, 0, 0xFFFFFFFFu, true, "Wall"},
                      BoxQuery{"CornerRotatedAway", {1.45f, 1.45f}, {1, 1}, 45, 0xFFFFFFFFu, true, "none"},
                      BoxQuery{"RotatedReach", {0, 1.8f}, {0.2f, 2}, 90, 0xFFFFFFFFu, true, "none"},
                      BoxQuery{"RotatedReachDown", {0, 1.8f}, {2, 0.2f}, 90, 0xFFFFFFFFu, true, "Wall"},
                      BoxQuery{"Trigger", {5, 0}, {1, 1}, 0, 0xFFFFFFFFu, true, "Zone"},
                      BoxQuery{"TriggerSkipped", {5, 0}, {1, 1}, 0, 0xFFFFFFFFu, false, "none"},
                      BoxQuery{"MaskHasLayer", {0, 0}, {1, 1}, 0, Bit("Ground"), true, "Wall"},
                      BoxQuery{"MaskLacksLayer", {0, 0}, {1, 1}, 0, Bit("Player") | Bit("Trigger"), true, "none"},
                      BoxQuery{"DynamicBody", {10.4f, 0.4f}, {0.5f, 0.5f}, 0, Bit("Default"), true, "Crate"},
                      BoxQuery{"ZeroSize", {0.5f, 0.5f}, {0, 0}, 0, 0xFFFFFFFFu, true, "Wall"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QueriesTest, OverlapBoxAllFindsEachColliderOnce) {
    // The box covers x -1 to 11, so it meets all three colliders.
    auto found = Physics2D::OverlapBoxAll({5, 0}, {12, 1}, 0);
    std::vector<std::string> names;
    for (Collider2D* c : found) names.push_back(c->gameObject().name);
    // Sorting keeps the order of the results out of the test, while comparing whole vectors still
    // catches a collider reported twice.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Crate", "Wall", "Zone"}));
    EXPECT_EQ(Physics2D::OverlapBoxAll({5, 0}, {12, 1}, 0, 0xFFFFFFFFu, false).size(), 2u);
}

TEST_F(QueriesTest, RaycastReportsTheNearestHitWithinTheDistance) {
    // The direction has length 2 on purpose: the expected distance of 4, from x = -5 to Wall's
    // face at -1, is in world units and not in multiples of the direction.
    RaycastHit2D hit = Physics2D::Raycast({-5, 0.5f}, {2, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(NameOf(hit.collider), "Wall");
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
    EXPECT_NEAR(hit.point.x, -1.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
    // With Ground masked out, the ray passes Zone and reaches Crate, because a raycast skips
    // triggers unless asked. The next line asks, and Zone is nearer.
    EXPECT_EQ(NameOf(Physics2D::Raycast({-5, 0}, {1, 0}, 20, ~Bit("Ground")).collider), "Crate");
    EXPECT_EQ(NameOf(Physics2D::Raycast({-5, 0}, {1, 0}, 20, ~Bit("Ground"), true).collider), "Zone");
    // Three units from x = -5 end at -2, short of Wall's face at -1.
    EXPECT_FALSE(Physics2D::Raycast({-5, 0}, {1, 0}, 3));
    EXPECT_FALSE(Physics2D::Raycast({-5, 0}, {0, 0}, 10));   // no direction: nothing, no crash
    EXPECT_FALSE(Physics2D::Raycast({-5, 0}, {1, 0}, 0));
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 0.5f));  // starting inside a collider does not hit it
}

TEST_F(QueriesTest, OverlapCircleAndPoint) {
    // The centre is 0.5 from Wall's face at x = 1, so a radius of 0.6 reaches it and 0.4 does not.
    EXPECT_EQ(NameOf(Physics2D::OverlapCircle({1.5f, 0}, 0.6f)), "Wall");
    EXPECT_EQ(NameOf(Physics2D::OverlapCircle({1.5f, 0}, 0.4f)), "none");
    // Unlike a raycast, a point query counts triggers by default.
    EXPECT_EQ(NameOf(Physics2D::OverlapPoint({5.5f, 0.5f})), "Zone");
    EXPECT_EQ(NameOf(Physics2D::OverlapPoint({5.5f, 0.5f}, 0xFFFFFFFFu, false)), "none");
    EXPECT_EQ(NameOf(Physics2D::OverlapCircle({NAN, 0}, 1)), "none");
}

TEST_F(QueriesTest, ANonConvexPolygonTestsPointsAgainstItsOutline) {
    GameObject* go = Engine::Instance().CreateUnplacedObject("U", nullptr, nullptr);
    // Position, scale and outline are all set before Place, so the first frame already sees the
    // final shape.
    go->transform().SetPosition({20, 0, 0});
    go->transform().SetLocalScale({2, 2, 1});
    auto* u = go->AddComponent<PolygonCollider2D>();
    // A U: two arms and a base, with a notch between the arms.
    u->points = {{-1.5f, -1}, {1.5f, -1}, {1.5f, 1}, {0.5f, 1}, {0.5f, 0}, {-0.5f, 0}, {-0.5f, 1}, {-1.5f, 1}};
    Engine::Instance().Place(*go);
    RunFrames(1);
    struct Probe {
        Vector2 point;
        bool inside;
    };
    // A world point p is (p - (20, 0)) / 2 in the collider's own units. {20, 1} becomes (0, 0.5),
    // inside the notch, which a convex hull would wrongly count as inside; {18, 1} becomes (-1,
    // 0.5), in the left arm.
    const Probe probes[] = {{{20, 1}, false},  {{18, 1}, true},   {{22, 1}, true},  {{20, -1}, true},
                            {{20, 2.5f}, false}, {{24, 0}, false}, {{17.2f, 1.8f}, true}};
    for (const Probe& p : probes) {
        EXPECT_EQ(u->OverlapPoint(p.point), p.inside) << p.point.x << "," << p.point.y;
        // Asks the whole world as well as the collider itself, so both routes must agree about
        // each point.
        EXPECT_EQ(Physics2D::OverlapPoint(p.point) == u, p.inside) << p.point.x << "," << p.point.y;
    }
    EXPECT_EQ(Log::Count("PolygonCollider2D"), 0u);
}

TEST_F(QueriesTest, BoundsFollowScaleAndRotation) {
    auto* box = StaticBox("Tilted", {30, 0}, {2, 1});
    box->transform().SetLocalScale({2, 1, 1});
    box->transform().SetRotation(RotationZ(90));
    RunFrames(1);
    // The scale makes the 2 by 1 box 4 by 1, and the quarter turn then swaps the sides, giving 1
    // by 4 around an unmoved centre.
    EXPECT_NEAR(box->boundsCentre().x, 30.0f, 1e-3f);
    EXPECT_NEAR(box->boundsSize().x, 1.0f, 1e-3f);
    EXPECT_NEAR(box->boundsSize().y, 4.0f, 1e-3f);
    box->SetEnabled(false);
    EXPECT_EQ(box->boundsSize(), Vector2(0, 0));
}

TEST_F(QueriesTest, IsTouchingAndIsTouchingLayers) {
    // The fixture switches gravity off; this test needs the crate to drop from a 0.5 gap onto
    // Wall's top at y = 1.
    Physics2D::SetGravity({0, -9.81f});
    Rigidbody2D* crate = BodyBox("Dropped", {0, 2}, {1, 1});
    auto* box = crate->GetComponent<BoxCollider2D>();
    EXPECT_FALSE(box->IsTouchingLayers());
    RunFrames(30);
    Collider2D* wall = Engine::Instance().Find("Wall")->GetComponent<BoxCollider2D>();
    EXPECT_TRUE(box->IsTouching(*wall));
    EXPECT_TRUE(wall->IsTouching(*box));
    // The mask is matched against the layer of the other collider, here Wall's Ground.
    EXPECT_TRUE(box->IsTouchingLayers(Bit("Ground")));
    EXPECT_FALSE(box->IsTouchingLayers(Bit("Enemy")));
}

} // namespace
} // namespace fq::test
