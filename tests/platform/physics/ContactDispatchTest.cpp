// Contact hooks: begin/stay/end order, both sides, parents of child colliders, and changes made
// from inside hooks (destroying, disabling).
#include "PhysicsTestSupport.h"
#include "platform/core/Layers.h"

namespace fq::test {
namespace {

// Drives small scenes through the engine and checks the strings that ContactProbe components leave
// in the shared Hooks() list. A test builds colliders and bodies, adds probes, runs frames, then
// compares what each side heard, using HeardBy for order and CountHooks for totals. Probes must be
// added before the frames whose hooks matter, because nothing is recorded without one. Some probes
// carry an onHook action, so objects are destroyed or colliders disabled in the middle of a
// dispatch. Most scenes share a ground whose top is at y = 0, so a box 1 high rests with its
// centre at 0.5.
class ContactDispatchTest : public PhysicsTest {};

/// The hooks `receiver` heard, with the receiver's name dropped: "collision-begin Ground".
std::vector<std::string> HeardBy(const std::string& receiver) {
    std::vector<std::string> out;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The added space keeps a receiver from matching another whose name merely begins the same
    // way.
    for (const std::string& h : Hooks())
        if (h.rfind(receiver + " ", 0) == 0) out.push_back(h.substr(receiver.size() + 1));
    return out;
}

/// Checks one begin, then only stays, then one end, all about `other` and of `kind`.
void ExpectBeginStaysEnd(const std::vector<std::string>& heard, const std::string& kind, const std::string& other) {
    // Begin, one stay and end make three. The check also keeps front() and back() off an empty
    // list; on failure it leaves this helper, not the calling test.
    ASSERT_GE(heard.size(), 3u);
    EXPECT_EQ(heard.front(), kind + "-begin " + other);
    EXPECT_EQ(heard.back(), kind + "-end " + other);
    // The bounds leave out the first and last entries, so a second begin or an early end in
    // between fails, with its index printed.
    for (std::size_t i = 1; i + 1 < heard.size(); ++i) EXPECT_EQ(heard[i], kind + "-stay " + other) << i;
}

// One row of the order test: the name becomes the test's suffix, and the flag picks trigger hooks
// or collision hooks.
struct OrderCase {
    const char* name;
    bool trigger;
};

// The fixture already has gtest's Test as a base, so only the parameter interface is mixed in;
// TestWithParam would bring in a second Test.
class ContactOrder : public ContactDispatchTest, public ::testing::WithParamInterface<OrderCase> {};

// Both kinds of contact must give the same sequence, but they part differently: the solid ground
// needs a push upwards, while the trigger lets the box fall out below.
TEST_P(ContactOrder, BeginThenStaysThenEndOnBothSides) {
    const bool trigger = GetParam().trigger;
    BoxCollider2D* ground = StaticBox("Ground", {0, -0.5f}, {20, 1});
    ground->isTrigger = trigger;
    ground->gameObject().AddComponent<ContactProbe>();
    Rigidbody2D* box = BodyBox("Box", {0, 2}, {1, 1});
    box->gameObject().AddComponent<ContactProbe>();
    RunFrames(40);
    if (!trigger) {
        ASSERT_EQ(CountHooks("Box collision-begin Ground"), 1u);
        // At 12 m/s the box rises about 7.3 m and is away for some 2.4 s. It must still be in the
        // air when the next 40 frames are over, or a second begin would follow the end.
        box->SetVelocity({0, 12});   // leave the ground
    }
    RunFrames(40);   // a trigger ground is fallen through and left below
    const std::string kind = trigger ? "trigger" : "collision";
    ExpectBeginStaysEnd(HeardBy("Box"), kind, "Ground");
    ExpectBeginStaysEnd(HeardBy("Ground"), kind, "Box");
    // Equal totals mean both sides also heard the same number of stays.
    EXPECT_EQ(HeardBy("Box").size(), HeardBy("Ground").size());
}

// The lambda turns the row's name into the test's suffix, so names must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Kinds, ContactOrder, ::testing::Values(OrderCase{"Collision", false}, OrderCase{"Trigger", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContactDispatchTest, NoStayInTheStepOfTheBegin) {
    StaticBox("Ground", {0, -0.5f}, {20, 1});
    // The bottom starts at 0.52 - 0.5 = 0.02 above the ground, near enough for the first step to
    // report the touch.
    Rigidbody2D* box = BodyBox("Box", {0, 0.52f}, {1, 1});
    box->gameObject().AddComponent<ContactProbe>();
    RunFrames(1);   // the first frame has one step: the box touches at once
    // The whole list is compared, so a stay sent in the same step as the begin would fail here.
    EXPECT_EQ(HeardBy("Box"), std::vector<std::string>{"collision-begin Ground"});
    RunFrames(1);
    const auto heard = HeardBy("Box");
    // Without at least one stay the loop below would have nothing to check and would pass.
    ASSERT_GE(heard.size(), 2u);
    for (std::size_t i = 1; i < heard.size(); ++i) EXPECT_EQ(heard[i], "collision-stay Ground");
}

TEST_F(ContactDispatchTest, CollisionTellsTheOtherSideAndNormalsPointTowardsTheReceiver) {
    auto* groundProbe = StaticBox("Ground", {0, -0.5f}, {20, 1})->gameObject().AddComponent<ContactProbe>();
    Rigidbody2D* box = BodyBox("Box", {0, 3}, {1, 1});
    auto* probe = box->gameObject().AddComponent<ContactProbe>();
    // A copy is needed because the probe overwrites lastCollision at each later collision hook.
    Collision seenByGround;
    groundProbe->onHook = [&](ContactProbe& p, const std::string& h) {
        if (h == "collision-begin") seenByGround = p.lastCollision;
    };
    probe->onHook = [&](ContactProbe& p, const std::string& h) {
        // Only the begin is judged: in the stays the fall has been stopped and the speed check
        // below would fail.
        if (h != "collision-begin") return;
        const Collision& c = p.lastCollision;
        // In the box's own hook otherCollider is the box's collider, so this field names the
        // receiver's side of the contact, not the ground's.
        EXPECT_EQ(c.otherCollider, box->GetComponent<BoxCollider2D>());
        EXPECT_EQ(c.rigidbody, nullptr);   // static ground
        // The bottom falls from 2.5 to 0, which gives about 7 m/s. The value is the other side's
        // velocity minus the receiver's, 0 - (-7) = +7, hence positive for the box.
        EXPECT_GT(c.relativeVelocity.y, 5.0f);   // the ground comes up at the falling box
        // Returns from the lambda only, and keeps the loop from passing on an empty list.
        ASSERT_FALSE(c.contacts.empty());
        for (const ContactPoint2D& cp : c.contacts) {
            EXPECT_NEAR(cp.normal.y, 1.0f, 1e-3f);
            EXPECT_NEAR(cp.point.y, 0.0f, 0.05f);
        }
    };
    RunFrames(30);
    // The checks inside the hook run only if the hook came, so this count proves that they ran,
    // and ran once.
    ASSERT_EQ(CountHooks("Box collision-begin Ground"), 1u);
    EXPECT_EQ(seenByGround.rigidbody, box);
    EXPECT_EQ(seenByGround.gameObject, &box->gameObject());
    ASSERT_FALSE(seenByGround.contacts.empty());
    // The same contact seen from the ground has its normal turned round: -1 here, +1 for the box.
    EXPECT_NEAR(seenByGround.contacts[0].normal.y, -1.0f, 1e-3f);
    EXPECT_EQ(probe->aliveChecksFailed, 0);
}

TEST_F(ContactDispatchTest, StayCarriesTheTouchingPoints) {
    StaticBox("Ground", {0, -0.5f}, {20, 1});
    auto* probe = BodyBox("Box", {0, 1}, {1, 1})->gameObject().AddComponent<ContactProbe>();
    RunFrames(30);
    // lastCollision holds whatever the latest hook brought. With the box at rest that is a stay,
    // and this makes sure there was one.
    ASSERT_GT(CountHooks("Box collision-stay Ground"), 0u);
    EXPECT_EQ(probe->lastCollision.contacts.size(), 2u);   // a box on a flat ground: two corners
    EXPECT_NEAR(probe->lastCollision.relativeVelocity.y, 0.0f, 0.05f);
}

TEST_F(ContactDispatchTest, DestroyingItsOwnObjectInABeginHookIsSafe) {
    StaticBox("Ground", {0, -0.5f}, {20, 1})->gameObject().AddComponent<ContactProbe>();
    Rigidbody2D* body = BodyBox("Box", {0, 2}, {1, 1});
    // The reference can still be asked after the object is gone; the raw body pointer must not be
    // used after the frames below.
    Ref<GameObject> boxRef = body->gameObject().ref();
    body->gameObject().AddComponent<ContactProbe>()->onHook = [](ContactProbe& p, const std::string& h) {
        // The object is destroyed while its own contact is being dispatched, so the dispatch must
        // still get through the rest of that contact, including the ground's side.
        if (h == "collision-begin") Engine::Instance().Destroy(&p.gameObject());
    };
    RunFrames(40);
    EXPECT_FALSE(boxRef);
    const auto box = HeardBy("Box");   // a stay may follow in the same frame, never an end
    ASSERT_FALSE(box.empty());
    EXPECT_EQ(box.front(), "collision-begin Ground");
    EXPECT_EQ(CountHooks("Box collision-end Ground"), 0u);
    // The survivor must get a closing end even though its partner is gone, and exactly one.
    const auto ground = HeardBy("Ground");
    ASSERT_GE(ground.size(), 2u);
    EXPECT_EQ(ground.front(), "collision-begin Box");
    EXPECT_EQ(ground.back(), "collision-end Box");
    EXPECT_EQ(CountHooks("Ground collision-end Box"), 1u);
    // Only the ground's probe can be asked, since the box's went with its object.
    EXPECT_EQ(Engine::Instance().Find("Ground")->GetComponent<ContactProbe>()->aliveChecksFailed, 0);
}

// Picks which partner of the overlap is destroyed; the other is the survivor whose hooks are
// checked.
struct DestroyedCase {
    const char* name;
    bool destroyZone;   // else the body inside it
};

class DestroyedWhileInside : public ContactDispatchTest, public ::testing::WithParamInterface<DestroyedCase> {};

TEST_P(DestroyedWhileInside, TheSurvivorHearsOneEndAndNothingAfter) {
    // Without gravity the box stays in the middle of the zone, so only the destruction can end the
    // contact.
    Physics2D::SetGravity({0, 0});
    BoxCollider2D* zone = StaticBox("Zone", {0, 0}, {4, 4});
    zone->isTrigger = true;
    auto* zoneProbe = zone->gameObject().AddComponent<ContactProbe>();
    Rigidbody2D* box = BodyBox("Box", {0, 0}, {1, 1});
    auto* boxProbe = box->gameObject().AddComponent<ContactProbe>();
    RunFrames(5);
    ASSERT_EQ(CountHooks("Zone trigger-begin Box"), 1u);
    ASSERT_EQ(CountHooks("Box trigger-begin Zone"), 1u);
    const std::string survivor = GetParam().destroyZone ? "Box" : "Zone";
    const std::string gone = GetParam().destroyZone ? "Zone" : "Box";
    ContactProbe* survivorProbe = GetParam().destroyZone ? boxProbe : zoneProbe;
    // Destroyed between frames here, not from inside a hook as in the test above.
    Engine::Instance().Destroy(GetParam().destroyZone ? &zone->gameObject() : &box->gameObject());
    RunFrames(1);
    // Stays heard up to now are legitimate but their number is of no interest. Dropping them once,
    // before the next ten frames, means that any later stay shows up in the exact comparison
    // below.
    Hooks().erase(std::remove_if(Hooks().begin(), Hooks().end(),
                                 [](const std::string& h) { return h.find("-stay") != std::string::npos; }),
                  Hooks().end());
    RunFrames(10);
    EXPECT_EQ(HeardBy(survivor), (std::vector<std::string>{"trigger-begin " + gone, "trigger-end " + gone}));
    // The destroyed side keeps only its begin: it must not hear an end of its own.
    EXPECT_EQ(HeardBy(gone), std::vector<std::string>{"trigger-begin " + survivor});
    EXPECT_EQ(survivorProbe->aliveChecksFailed, 0);
}

INSTANTIATE_TEST_SUITE_P(Sides, DestroyedWhileInside,
                         ::testing::Values(DestroyedCase{"BodyDestroyed", false}, DestroyedCase{"ZoneDestroyed", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A pair of actions on the box's body: remove takes it out of contact, restore undoes exactly
// that.
struct RemovalCase {
    const char* name;
    std::function<void(Rigidbody2D&)> remove;
    std::function<void(Rigidbody2D&)> restore;
};

class RemovalEndsContacts : public ContactDispatchTest, public ::testing::WithParamInterface<RemovalCase> {};

// However the box is taken out, the ground must hear the end during the call itself, hear nothing
// while the box is out, and get a fresh begin once it is back.
TEST_P(RemovalEndsContacts, BothSidesHearOneEndAndABeginWhenBack) {
    StaticBox("Ground", {0, -0.5f}, {20, 1})->gameObject().AddComponent<ContactProbe>();
    Rigidbody2D* box = BodyBox("Box", {0, 1}, {1, 1});
    box->gameObject().AddComponent<ContactProbe>();
    RunFrames(20);
    ASSERT_EQ(CountHooks("Ground collision-begin Box"), 1u);
    GetParam().remove(*box);
    EXPECT_EQ(CountHooks("Ground collision-end Box"), 1u);   // at once, not a step later
    RunFrames(5);
    EXPECT_EQ(CountHooks("Ground collision-end Box"), 1u);
    // Only an upper bound, as the removed side may or may not hear its own end, depending on the
    // way it was removed.
    EXPECT_LE(CountHooks("Box collision-end Ground"), 1u);
    // Taken after the removal, so the count must stand still over the next frames.
    const std::size_t staysBefore = CountHooks("Ground collision-stay Box");
    RunFrames(5);
    EXPECT_EQ(CountHooks("Ground collision-stay Box"), staysBefore);
    GetParam().restore(*box);
    // A body whose collider alone was off has kept falling, so each case puts the box back with
    // its bottom at 0.1, just above the ground.
    box->transform().SetPosition({0, 0.6f, 0});
    RunFrames(10);
    EXPECT_EQ(CountHooks("Ground collision-begin Box"), 2u);
    EXPECT_EQ(CountHooks("Box collision-begin Ground"), 2u);
}

// In the last case simulated is assigned as a field and SetKinematic(false) follows, which leaves
// this dynamic body dynamic. The end is expected by the time both have run.
INSTANTIATE_TEST_SUITE_P(
    Ways, RemovalEndsContacts,
    ::testing::Values(
        RemovalCase{"ColliderDisabled", [](Rigidbody2D& rb) { rb.GetComponent<BoxCollider2D>()->SetEnabled(false); },
                    [](Rigidbody2D& rb) { rb.GetComponent<BoxCollider2D>()->SetEnabled(true); }},
        RemovalCase{"ObjectDeactivated", [](Rigidbody2D& rb) { rb.gameObject().SetActive(false); },
                    [](Rigidbody2D& rb) { rb.gameObject().SetActive(true); }},
        RemovalCase{"BodyDisabled", [](Rigidbody2D& rb) { rb.SetEnabled(false); },
                    [](Rigidbody2D& rb) { rb.SetEnabled(true); }},
        RemovalCase{"NotSimulated", [](Rigidbody2D& rb) { rb.simulated = false; rb.SetKinematic(false); },
                    [](Rigidbody2D& rb) { rb.simulated = true; rb.SetKinematic(false); }}),
    [](const auto& info) { return std::string(info.param.name); });

// One change to a static collider that must not disturb a contact already going on.
struct StaticChangeCase {
    const char* name;
    bool trigger;
    std::function<void(BoxCollider2D&)> change;
};

class StaticChange : public ContactDispatchTest, public ::testing::WithParamInterface<StaticChangeCase> {};

TEST_P(StaticChange, KeepsTheContactGoingAndItEndsOnceWhenTheyPart) {
    // A static collider rebuilt on a body of its own, or reshaped, keeps touching what it touched.
    const bool trigger = GetParam().trigger;
    // A zone needs a box floating inside it, whereas on the ground gravity is what keeps the two
    // touching.
    if (trigger) Physics2D::SetGravity({0, 0});
    BoxCollider2D* stay = StaticBox("Static", trigger ? Vector2{0, 0} : Vector2{0, -0.5f}, trigger ? Vector2{4, 4} : Vector2{20, 1});
    stay->isTrigger = trigger;
    stay->gameObject().AddComponent<ContactProbe>();
    Rigidbody2D* box = BodyBox("Box", {0, trigger ? 0.0f : 0.6f}, {1, 1});
    box->gameObject().AddComponent<ContactProbe>();
    RunFrames(20);
    const std::string kind = trigger ? "trigger" : "collision";
    ASSERT_EQ(CountHooks("Box " + kind + "-begin Static"), 1u);
    // The baseline for showing that stays go on after the change, and that the contact was not
    // just silently kept without hooks.
    const std::size_t stays = CountHooks("Box " + kind + "-stay Static");
    GetParam().change(*stay);
    RunFrames(10);
    EXPECT_EQ(CountHooks("Box " + kind + "-begin Static"), 1u);
    EXPECT_EQ(CountHooks("Static " + kind + "-begin Box"), 1u);
    EXPECT_EQ(CountHooks("Box " + kind + "-end Static"), 0u);
    // More than ten stays in ten frames: they are sent per physics step, and a frame may have
    // several.
    EXPECT_GT(CountHooks("Box " + kind + "-stay Static"), stays + 10);
    // Far from the box, so this move, unlike the small ones, has to end the contact once on each
    // side.
    stay->transform().SetPosition({50, 50, 0});
    RunFrames(3);
    EXPECT_EQ(CountHooks("Box " + kind + "-end Static"), 1u);
    EXPECT_EQ(CountHooks("Static " + kind + "-end Box"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, StaticChange,
    ::testing::Values(
        StaticChangeCase{"GroundMoved", false, [](BoxCollider2D& c) { c.transform().SetPosition({0.5f, -0.5f, 0}); }},
        StaticChangeCase{"GroundWidened", false, [](BoxCollider2D& c) { c.size = {30, 1}; }},
        StaticChangeCase{"ZoneMoved", true, [](BoxCollider2D& c) { c.transform().SetPosition({0.5f, 0, 0}); }},
        StaticChangeCase{"ZoneScaled", true, [](BoxCollider2D& c) { c.transform().SetLocalScale({1.5f, 1, 1}); }},
        StaticChangeCase{"ZoneRefreshed", true, [](BoxCollider2D& c) { c.Refresh(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers the moment between a rebuild and the next step, when a contact is neither found again nor
// ended.
TEST_F(ContactDispatchTest, AStaticZoneRefreshedAndDisabledAtOnceEndsItsContactThen) {
    Physics2D::SetGravity({0, 0});
    BoxCollider2D* zone = StaticBox("Zone", {0, 0}, {4, 4});
    zone->isTrigger = true;
    Rigidbody2D* box = BodyBox("Box", {0, 0}, {1, 1});
    box->gameObject().AddComponent<ContactProbe>();
    RunFrames(5);
    ASSERT_EQ(CountHooks("Box trigger-begin Zone"), 1u);
    zone->Refresh();   // rebuilt: its contact waits for the next step to be found again
    zone->SetEnabled(false);
    EXPECT_EQ(CountHooks("Box trigger-end Zone"), 1u);   // at once, as for any disabled collider
    RunFrames(5);
    EXPECT_EQ(CountHooks("Box trigger-end Zone"), 1u);
    // The contact that was waiting must not come back as a new begin while the zone is off.
    EXPECT_EQ(CountHooks("Box trigger-begin Zone"), 1u);
    // The box has not moved, so switching the zone on is enough for a second begin.
    zone->SetEnabled(true);
    RunFrames(2);
    EXPECT_EQ(CountHooks("Box trigger-begin Zone"), 2u);
}

TEST_F(ContactDispatchTest, DisablingTheOtherColliderInsideAHookEndsItOnceAfterTheHook) {
    StaticBox("Ground", {0, -0.5f}, {20, 1});
    Rigidbody2D* box = BodyBox("Box", {0, 2}, {1, 1});
    auto* ground = Engine::Instance().Find("Ground");
    ground->AddComponent<ContactProbe>()->onHook = [box](ContactProbe&, const std::string& h) {
        // The ground's hook switches off the box's collider while their contact is still being
        // dispatched.
        if (h == "collision-begin") box->GetComponent<BoxCollider2D>()->SetEnabled(false);
    };
    box->gameObject().AddComponent<ContactProbe>();
    RunFrames(40);
    // The exact list also rules out a stay between the two and a second end.
    EXPECT_EQ(HeardBy("Ground"), (std::vector<std::string>{"collision-begin Box", "collision-end Box"}));
    EXPECT_LT(Position(*box).y, -1.0f);   // it fell through once its collider was off
}

TEST_F(ContactDispatchTest, AChildColliderIsPartOfItsParentsBodyAndTheParentHearsItsContacts) {
    StaticBox("Ground", {0, -0.5f}, {20, 1});
    GameObject* dog = Object("Dog", {0, 3});
    dog->AddComponent<Rigidbody2D>();
    dog->AddComponent<ContactProbe>();
    GameObject* feet = Object("Feet", {0, 0}, dog);
    // Replaces the world position given at creation. The feet's bottom is then 0.25 + 0.25 = 0.5
    // below the dog's origin, which is why the dog comes to rest at y = 0.5.
    feet->transform().SetLocalPosition({1, -0.25f, 0});
    auto* feetBox = feet->AddComponent<BoxCollider2D>();
    feetBox->size = {1, 0.5f};
    feet->AddComponent<ContactProbe>();
    GameObject* sensor = Object("Sensor", {0, 0}, dog);
    // The sensor reaches from 0.6 to 0.4 below the origin, so with the dog at rest it spans y from
    // -0.1 to 0.1 and dips into the ground.
    sensor->transform().SetLocalPosition({1, -0.5f, 0});
    auto* sensorBox = sensor->AddComponent<BoxCollider2D>();
    sensorBox->size = {0.5f, 0.2f};
    sensorBox->isTrigger = true;
    RunFrames(60);
    EXPECT_EQ(feetBox->attachedRigidbody(), dog->GetComponent<Rigidbody2D>());
    EXPECT_NEAR(Position(*dog).y, 0.5f, 0.03f);   // the feet rest on the ground
    EXPECT_NEAR(Position(*dog).x, 0.0f, 0.01f);
    EXPECT_NEAR(Position(*feet).x, 1.0f, 0.01f);   // children ride on their moving parent
    EXPECT_EQ(CountHooks("Feet collision-begin Ground"), 1u);
    // The dog has no collider of its own; it hears this because it holds the body the feet belong
    // to.
    EXPECT_EQ(CountHooks("Dog collision-begin Ground"), 1u);
    EXPECT_EQ(CountHooks("Dog trigger-begin Ground"), 1u);   // the sensor's, heard by the body's object
    // The parent can tell which child touched. The sensor cannot disturb this, as trigger hooks
    // leave lastCollision alone.
    EXPECT_EQ(Engine::Instance().Find("Dog")->GetComponent<ContactProbe>()->lastCollision.otherCollider, feetBox);
}

TEST_F(ContactDispatchTest, AChildColliderMovedRelativeToItsParentIsRebuilt) {
    Physics2D::SetGravity({0, 0});
    GameObject* dog = Object("Dog", {0, 0});
    dog->AddComponent<Rigidbody2D>();
    GameObject* head = Object("Head", {0, 0}, dog);
    head->AddComponent<CircleCollider2D>()->radius = 0.3f;
    RunFrames(1);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), head->GetComponent<CircleCollider2D>());
    head->transform().SetLocalPosition({2, 0, 0});
    RunFrames(1);
    // Checking the old place as well as the new one catches a shape left behind by the rebuild.
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({2, 0}), head->GetComponent<CircleCollider2D>());
    // The dog is still at the origin, so the head's local and world positions are the same and it
    // should be found at x = 2 as before.
    head->SetParent(nullptr);   // no body above it any more: a static collider of its own
    RunFrames(1);
    EXPECT_EQ(head->GetComponent<CircleCollider2D>()->attachedRigidbody(), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({2, 0}), head->GetComponent<CircleCollider2D>());
}

// Says whether the two layers ignore each other from the start, from after the landing, or not at
// all.
struct LayerCase {
    const char* name;
    bool ignore;
    bool ignoreAfterLanding;
};

class LayerMatrix : public ContactDispatchTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LayerMatrix, IgnoredLayersPassThroughEachOther) {
    const int player = Layers::NameToLayer("Player");
    const int ground = Layers::NameToLayer("Ground");
    BoxCollider2D* floor = StaticBox("Ground", {0, -0.5f}, {20, 1});
    floor->gameObject().layer = ground;
    Rigidbody2D* box = BodyBox("Box", {0, 2}, {1, 1});
    box->gameObject().layer = player;
    box->gameObject().AddComponent<ContactProbe>();
    if (GetParam().ignore) Physics2D::IgnoreLayerCollision(player, ground);
    // Asked with the layers swapped, so the setting must hold in both orders. The matrix outlives
    // a test, and the fixture's TearDown clears every pair.
    EXPECT_EQ(Physics2D::GetIgnoreLayerCollision(ground, player), GetParam().ignore);
    RunFrames(30);
    // By now the box is resting, so the change has to break a contact that exists, not just
    // prevent a new one.
    if (GetParam().ignoreAfterLanding) Physics2D::IgnoreLayerCollision(player, ground);
    RunFrames(30);
    const bool fellThrough = GetParam().ignore || GetParam().ignoreAfterLanding;
    if (fellThrough) EXPECT_LT(Position(*box).y, -2.0f);
    else EXPECT_NEAR(Position(*box).y, 0.5f, 0.03f);
    // Ignored from the start there is no contact at all; ignored later there is one begin and one
    // matching end.
    EXPECT_EQ(CountHooks("Box collision-begin Ground"), GetParam().ignore ? 0u : 1u);
    EXPECT_EQ(CountHooks("Box collision-end Ground"), GetParam().ignoreAfterLanding ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, LayerMatrix,
                         ::testing::Values(LayerCase{"Collide", false, false}, LayerCase{"Ignored", true, false},
                                           LayerCase{"IgnoredLater", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContactDispatchTest, ChangingTheObjectsLayerRefilters) {
    BoxCollider2D* floor = StaticBox("Ground", {0, -0.5f}, {20, 1});
    floor->gameObject().layer = Layers::NameToLayer("Ground");
    Rigidbody2D* box = BodyBox("Box", {0, 1}, {1, 1});
    // The box is not on the Effects layer yet, so this pair does not stop it from landing.
    Physics2D::IgnoreLayerCollision(Layers::NameToLayer("Effects"), Layers::NameToLayer("Ground"));
    RunFrames(20);
    ASSERT_NEAR(Position(*box).y, 0.5f, 0.03f);
    // Writing the field is all that happens here; the existing contact must be filtered again from
    // that alone.
    box->gameObject().layer = Layers::NameToLayer("Effects");
    RunFrames(20);
    EXPECT_LT(Position(*box).y, -0.5f);
}

TEST_F(ContactDispatchTest, CrouchingOrTurningRoundKeepsTheContact) {
    StaticBox("Ground", {0, -0.5f}, {20, 1});
    Rigidbody2D* box = BodyBox("Box", {0, 1}, {1, 1});
    box->gameObject().AddComponent<ContactProbe>();
    RunFrames(20);
    ASSERT_EQ(CountHooks("Box collision-begin Ground"), 1u);
    box->GetComponent<BoxCollider2D>()->size = {1, 0.8f};   // a crouch: lower top, same bottom
    // The bottom is at -0.1 - 0.4 = -0.5, as before, and the top drops from 0.5 to 0.3. No step
    // runs between the two assignments, so the box is never simulated with only one of them.
    box->GetComponent<BoxCollider2D>()->offset = {0, -0.1f};
    RunFrames(5);
    // A mirrored scale must neither part the contact nor give the collider a negative size, as the
    // bounds check at the end shows.
    box->transform().SetLocalScale({-1, 1, 1});              // turning round
    RunFrames(20);
    EXPECT_EQ(CountHooks("Box collision-begin Ground"), 1u);
    EXPECT_EQ(CountHooks("Box collision-end Ground"), 0u);
    EXPECT_NEAR(Position(*box).y, 0.5f, 0.03f);
    EXPECT_NEAR(box->GetComponent<BoxCollider2D>()->boundsSize().y, 0.8f, 1e-3f);
}

} // namespace
} // namespace fq::test
