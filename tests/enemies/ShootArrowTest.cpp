// The archer's zone: who is shot at (the archer's facing, the player's side, the level state),
// the cadence while the player stays, shots already started, a missing hand, a dead archer, a
// zone switched off mid-shot, and the designer checks at load.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "EnemyWorld.h"
#include "enemies/Arrow.h"
#include "enemies/EnemyBulletCtrl.h"
#include "enemies/ShootArrow.h"
#include "platform/content/Instantiate.h"

namespace fq {
namespace {

using test::RunFrames;

// Checks when an archer's zone starts a shot and when the arrow follows, with the tests calling
// the zone's trigger hooks themselves. Level must come first because the state decides whether a
// shot may start; Archer then builds the zone and fills the shared pointers, and PlayerAt begins
// the contact. A shot shows at once as an animator trigger and a cleared `canShoot`, then as an
// arrow under the zone after `arrowDelay`, and `canShoot` returns after `shotDelay`. Frames are a
// thirtieth of a second, so the 2 s used here are 60 frames.
class ShootArrowTest : public test::EnemyWorld {
protected:
    /// A zone at the origin with its archer facing left (-1) or right (+1), a hand in front of it
    /// and the game's arrow template; `setup` changes designer values before the creation hooks.
    ShootArrow* Archer(float facing, const std::function<void(ShootArrow&)>& setup = {}) {
        Engine& e = Engine::Instance();
        Log::ClearCapture();   // the bare level controller's own checks
        zone = e.CreateUnplacedObject("Zone", nullptr, nullptr);
        auto* trigger = zone->AddComponent<BoxCollider2D>();
        trigger->isTrigger = true;
        trigger->size = {14, 5};
        archer = e.CreateUnplacedObject("Body", nullptr, zone);
        // Facing is the sign of the x scale. The hand is a child of the archer and is mirrored
        // with it: its local x of 0.75 lies at -0.75 in the world when the archer faces left.
        archer->transform().SetLocalScale({facing, 1, 1});
        animator = archer->AddComponent<Animator>();
        GameObject* hand = e.CreateUnplacedObject("Hand", nullptr, archer);
        hand->transform().SetLocalPosition({0.75f, 0.5f, 0});
        auto* shoot = zone->AddComponent<ShootArrow>();
        shoot->archer = archer->ref();
        shoot->hand = hand->ref();
        shoot->arrowTemplate = Template::Find("Arrow");
        shoot->shotDelay = 2;
        // Runs after the defaults and before placing, so the checks at load see the changed
        // values.
        if (setup) setup(*shoot);
        e.Place(*zone);
        // One frame lets the load checks run, so callers can count log lines as soon as this
        // returns.
        RunFrames(1);
        return shoot;
    }
    /// The arrows the zone has made and not yet removed.
    int Arrows() const {
        int n = 0;
        // The archer's body is also a child of the zone, so children are told apart by their Arrow
        // component.
        for (GameObject* child : zone->children())
            if (child->GetComponent<Arrow>() && !child->IsDestroyRequested()) ++n;
        return n;
    }
    // Null when there is no arrow. Unlike Arrows(), it does not skip one whose removal is already
    // requested.
    Arrow* FirstArrow() const {
        for (GameObject* child : zone->children())
            if (auto* arrow = child->GetComponent<Arrow>()) return arrow;
        return nullptr;
    }
    // Either trigger counts, so the tests do not depend on which of the two attacks is chosen.
    // They read it right after the contact, before another frame runs.
    bool ShotStarted() const { return animator->IsTriggerSet("attack") || animator->IsTriggerSet("special"); }
    // The field is looked up by its text name, so renaming it would break these tests at run time
    // and not at compile time.
    static bool CanShoot(ShootArrow* s) { return s->ReadField("canShoot")->get<bool>(); }
    /// The player standing in the zone at `x` (its trigger contact with the zone begins).
    GameObject* PlayerAt(ShootArrow* s, float x) {
        // The player is returned so that a test can go on sending stay contacts with the same
        // object.
        GameObject* player = Toucher("Player", {x, 0.5f, 0});
        s->OnTriggerBegin(ColliderOf(player));
        return player;
    }

    // These three are set by Archer() and null before it, so Arrows() and ShotStarted() need it to
    // have run.
    GameObject* zone = nullptr;
    GameObject* archer = nullptr;
    Animator* animator = nullptr;
};

struct AimCase {
    const char* name;
    float facing;
    float playerX;
    GameState state;
    bool shoots;
};

class ShootArrowAimTest : public ShootArrowTest, public ::testing::WithParamInterface<AimCase> {};

TEST_P(ShootArrowAimTest, OnlyThePlayerOnTheFacingSideIsShotAndOnlyInMove) {
    const AimCase& c = GetParam();
    Level(c.state);
    ShootArrow* s = Archer(c.facing);
    PlayerAt(s, c.playerX);
    EXPECT_EQ(ShotStarted(), c.shoots);
    // `canShoot` must drop exactly when a shot starts; a refused player must not use up the wait.
    EXPECT_EQ(CanShoot(s), !c.shoots);
    RunFrames(15);   // past the arrow's 0.4 s
    EXPECT_EQ(Arrows(), c.shoots ? 1 : 0);
    if (c.shoots) {
        ASSERT_TRUE(FirstArrow());
        EXPECT_EQ(FirstArrow()->right, c.facing > 0);
        EXPECT_EQ(FirstArrow()->v.x > 0, c.facing > 0) << "the arrow flies the way the archer faces";
    }
}

// The zone is 14 wide, so x from -4 to 4 is inside it in each case and only the side or the state
// can refuse the shot. A left-facing archer shoots at x = -4 but not at 4, and a player at x = 0
// is on neither side.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShootArrowAimTest,
    ::testing::Values(AimCase{"FacingLeftPlayerLeft", -1, -4, GameState::Move, true},
                      AimCase{"FacingRightPlayerRight", 1, 4, GameState::Move, true},
                      AimCase{"FacingLeftPlayerBehind", -1, 4, GameState::Move, false},
                      AimCase{"FacingRightPlayerBehind", 1, -4, GameState::Move, false},
                      AimCase{"PlayerLevelWithTheZone", 1, 0, GameState::Move, false},
                      AimCase{"DuringHurt", -1, -4, GameState::Hurt, false},
                      AimCase{"DuringLoading", -1, -4, GameState::Loading, false},
                      AimCase{"AfterTheFinish", 1, 4, GameState::Win, false},
                      AimCase{"DuringPause", 1, 4, GameState::Pause, false},
                      AimCase{"WhileInteracting", 1, 4, GameState::Interact, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShootArrowTest, OnlyThePlayerIsShotAt) {
    Level(GameState::Move);
    ShootArrow* s = Archer(-1);
    // Stands where a player would be shot by this left-facing archer, so the refusal comes from
    // what the object is and not from where it stands.
    GameObject* other = Toucher("Enemy", {-4, 0.5f, 0});
    s->OnTriggerBegin(ColliderOf(other));
    s->OnTriggerStay(ColliderOf(other));
    EXPECT_FALSE(ShotStarted());
    EXPECT_TRUE(CanShoot(s));
}

TEST_F(ShootArrowTest, APlayerWhoStaysIsShotAtOnceThenEveryShotDelay) {
    Level(GameState::Move);
    ShootArrow* s = Archer(1);
    GameObject* player = PlayerAt(s, 4);
    // Starts at one because PlayerAt has already set off the first shot.
    int shots = 1;
    // 4.5 s of a persisting contact: shots at 0, 2 and 4 s.
    for (int frame = 0; frame < 135; ++frame) {
        RunFrames(1);
        const bool could = CanShoot(s);
        s->OnTriggerStay(ColliderOf(player));
        // Ready before the stay contact and not ready after it means that this very call started a
        // shot.
        if (could && !CanShoot(s)) ++shots;
    }
    EXPECT_EQ(shots, 3);
    // The third shot starts at about 4 s and its arrow leaves 0.4 s later, only some three frames
    // before the loop ends. The first arrow must also still exist, so a much shorter arrow life
    // would fail here.
    EXPECT_EQ(Arrows(), 3);
}

TEST_F(ShootArrowTest, AShotAlreadyStartedCompletesWhenTheLevelStopsRunning) {
    GameCtrl* level = Level(GameState::Move);
    ShootArrow* s = Archer(-1);
    PlayerAt(s, -4);
    // Changed after the shot began but before its arrow left, so the arrow is made while the level
    // is no longer in Move.
    level->currentState = GameState::Hurt;
    RunFrames(15);
    EXPECT_EQ(Arrows(), 1);
    RunFrames(50);   // the 2 s wait ends in any state
    EXPECT_TRUE(CanShoot(s));
}

TEST_F(ShootArrowTest, WithoutAHandTheShotPlaysAndCyclesButMakesNoArrow) {
    Level(GameState::Move);
    ShootArrow* s = Archer(-1, [](ShootArrow& z) { z.hand.Reset(); });
    EXPECT_EQ(Log::Count("has no hand; its shots make no arrows"), 1u);
    PlayerAt(s, -4);
    EXPECT_TRUE(ShotStarted());
    EXPECT_FALSE(CanShoot(s));
    // 61 frames are just over the 2 s shot delay, long enough for both the missing arrow and the
    // renewed readiness to show.
    RunFrames(61);
    EXPECT_EQ(Arrows(), 0);
    EXPECT_TRUE(CanShoot(s));
}

TEST_F(ShootArrowTest, ADeadArcherNeitherShootsNorLetsADrawnArrowGo) {
    Level(GameState::Move);
    ShootArrow* s = Archer(-1);
    GameObject* player = PlayerAt(s, -4);
    // Only the archer is switched off; the zone stays active, so its 2 s wait still runs to the
    // end.
    archer->SetActive(false);   // killed while drawing
    RunFrames(15);
    EXPECT_EQ(Arrows(), 0);
    RunFrames(50);
    s->OnTriggerStay(ColliderOf(player));
    // The wait is over after 65 frames, and the stay contact just sent would have cleared the flag
    // had it started a shot.
    EXPECT_TRUE(CanShoot(s));
    EXPECT_EQ(Arrows(), 0);
}

TEST_F(ShootArrowTest, AZoneSwitchedOffMidShotShootsAgainWhenBackOn) {
    Level(GameState::Move);
    ShootArrow* s = Archer(1);
    PlayerAt(s, 4);
    zone->SetActive(false);
    RunFrames(70);
    zone->SetActive(true);
    // Read without running a frame after switching back on, so a wait that merely carried on from
    // where it stopped would fail.
    EXPECT_TRUE(CanShoot(s));
}

TEST_F(ShootArrowTest, TheShotIsRecordedAndTheArrowLeavesTheHandAfterArrowDelay) {
    Level(GameState::Move);
    // Half a second is 15 frames, so the checks at 14 and 16 frames stand on either side of the
    // release.
    ShootArrow* s = Archer(1, [](ShootArrow& z) { z.arrowDelay = 0.5f; });
    PlayerAt(s, 5);
    EXPECT_EQ(s->ReadField("lookRight")->get<bool>(), true);
    // Toucher uses the same text for the object's name and its tag, so this does not tell which of
    // the two is recorded.
    EXPECT_EQ(s->ReadField("target")->get<std::string>(), "Player");
    RunFrames(14);   // 0.47 s
    EXPECT_EQ(Arrows(), 0);
    RunFrames(2);
    ASSERT_EQ(Arrows(), 1);
    // From the hand, one or two physics steps along (5, 5) per second.
    const Vector3 from = FirstArrow()->transform().position();
    // The 0.15 is 0.03 s of flight at 5 units per second; the tolerance accepts travel from 0.04
    // to 0.26.
    EXPECT_NEAR(from.x, 0.75f + 0.15f, 0.11f);
    EXPECT_NEAR(from.y, 0.5f + 0.15f, 0.11f);
}

// Two flags, because a fault can stop the shot altogether or let the animation play and only hold
// back the arrow.
struct CheckCase {
    const char* name;
    std::function<void(ShootArrow&)> setup;
    const char* line;
    bool startsShots;
    bool makesArrows;
};

class ShootArrowCheckTest : public ShootArrowTest, public ::testing::WithParamInterface<CheckCase> {};

// Builds a faulty arrow from a copy of the game's arrow plan, so the shared template stays
// unchanged for other tests. The bullet component either gets the extra fields or is dropped.
std::shared_ptr<Template> ArrowVariant(const std::string& name, const char* tag, Json bulletFields, bool withBullet = true) {
    auto t = std::make_shared<Template>();
    ObjectPlan plan = Template::Find("Arrow")->plan();
    plan.tag = tag;
    std::vector<ComponentPlan> kept;
    for (ComponentPlan& c : plan.components) {
        if (c.type == &TypeRegistry::Instance().Of<EnemyBulletCtrl>()) {
            if (!withBullet) continue;
            // Added behind the component's existing field sets, so the cases rely on later sets
            // overriding earlier ones. The fields are moved from, so only the first such component
            // would receive them.
            c.fieldSets.push_back(FieldSet{std::move(bulletFields), "test"});
        }
        kept.push_back(c);
    }
    plan.components = kept;
    t->SetPlan(plan, "test");
    t->name = "template:" + name;
    return t;
}

TEST_P(ShootArrowCheckTest, ABadDesignerValueIsOneLevelCheckLineAndSkipsItsStep) {
    const CheckCase& c = GetParam();
    Level(GameState::Move);
    Log::SetEchoToStderr(false);
    ShootArrow* s = Archer(-1, c.setup);
    Log::SetEchoToStderr(true);
    EXPECT_EQ(Log::Count("Level check"), 1u);
    EXPECT_EQ(Log::Count(c.line), 1u);
    // The zone's own verdict must agree with what really happens when the player steps in below.
    EXPECT_EQ(s->CanEverShoot(), c.startsShots);
    PlayerAt(s, -4);
    EXPECT_EQ(ShotStarted(), c.startsShots);
    RunFrames(15);
    EXPECT_EQ(Arrows(), c.makesArrows ? 1 : 0);
}

// The delay of 0.3 s is refused because it is shorter than the arrow's 0.4 s: the next shot would
// be due before the first arrow had left. Faults in the arrow template or its bullet still let the
// shot start.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShootArrowCheckTest,
    ::testing::Values(
        CheckCase{"NoArcher", [](ShootArrow& z) { z.archer.Reset(); }, "has no archer; it never shoots", false, false},
        CheckCase{"ShotDelayZero", [](ShootArrow& z) { z.shotDelay = 0; }, "is not above 0; the archer does not shoot", false, false},
        CheckCase{"ShotDelayBelowArrowDelay", [](ShootArrow& z) { z.shotDelay = 0.3f; }, "is below arrowDelay", false, false},
        CheckCase{"NoArrowTemplate", [](ShootArrow& z) { z.arrowTemplate.reset(); }, "has no arrowTemplate", true, false},
        CheckCase{"EnemyBulletWithoutItsCtrl",
                  [](ShootArrow& z) { z.arrowTemplate = ArrowVariant("Bare", "EnemyBullet", Json::object(), false); },
                  "is tagged \"EnemyBullet\" without an EnemyBulletCtrl", true, false},
        CheckCase{"NoLifetime",
                  [](ShootArrow& z) { z.arrowTemplate = ArrowVariant("Brief", "EnemyBullet", {{"lifetime", 0}}); },
                  "EnemyBulletCtrl.lifetime of 0", true, false},
        CheckCase{"ArrowWithASpeed",
                  [](ShootArrow& z) { z.arrowTemplate = ArrowVariant("Fast", "EnemyBullet", {{"speed", 4}}); },
                  "is an arrow with EnemyBulletCtrl.speed 4", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShootArrowTest, TheGamesArcherTemplatesPassTheirChecks) {
    Level(GameState::Move);
    Log::ClearCapture();
    for (const char* name : {"Archer", "ArcherRight"}) {
        auto t = Template::Find(name);
        ASSERT_TRUE(t) << name;
        GameObject* copy = Instantiate(*t, {0, 0, 0});
        RunFrames(1);
        ASSERT_TRUE(copy->GetComponent<ShootArrow>()) << name;
        EXPECT_TRUE(copy->GetComponent<ShootArrow>()->CanEverShoot()) << name;
        GameObject* body = copy->FindChild("Body");
        ASSERT_TRUE(body) << name;
        // The body's x scale must be positive for ArcherRight and not for Archer, which ties each
        // template's name to the way it faces.
        EXPECT_EQ(body->transform().localScale().x > 0, std::string(name) == "ArcherRight") << name;
        // Removed, with a frame to take effect, so the second archer is checked without the first
        // beside it.
        Engine::Instance().Destroy(copy);
        RunFrames(1);
    }
    // Checked after the loop, so one complaint from either template fails the test.
    EXPECT_FALSE(Log::Contains("Level check"));
}

} // namespace
} // namespace fq
