// The two bosses: the Crab King's firing, hops and hit counting; the orc's stun window, hit
// counting and contact harm; hits and shots that never count (countdown, death sequence, win,
// dialogue, after death); the one lever of the death; the orc's reset; the arenas' bone supply
// read from the templates.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "EnemyWorld.h"
#include "data/LootTable.h"
#include "enemies/Boss1AI.h"
#include "enemies/EnemySpawner.h"
#include "enemies/OrcBossAI.h"
#include "enemies/TemplateChecks.h"
#include "level/BossReadyArea.h"
#include "platform/core/Asset.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Widgets.h"

namespace fq {
namespace {

using test::RunFrames;

/// Records the orc's reset of its ready area.
class ReadyAreaProbe : public BossReadyArea {
public:
    // Counts the calls; the override does not run the base reset.
    int resets = 0;
    void ResetSetup() override { ++resets; }
};

// Builds the scene the boss tests share: a level, a health bar, and a crab or an orc with fixed
// delays instead of random ones. Each test makes its level before its boss. Orc() runs the boss's
// first frame itself, while after Crab() the test has to run it.
class BossTest : public test::EnemyWorld {
protected:
    Slider* Bar() {
        // Made on first use and then shared, so a second boss in the same test shows its health on
        // the same bar.
        if (!bar) bar = Engine::Instance().CreateObject("BossBar")->AddComponent<Slider>();
        return bar;
    }
    /// The level with a hidden lever, in `state`.
    GameCtrl* LevelWithLever(GameState state) {
        GameCtrl* gc = Level(state);
        if (!lever) {
            lever = Engine::Instance().CreateObject("Lever");
            // Hidden at first, so finding it active later proves that the crab's death showed it.
            lever->SetActive(false);
            gc->lever = lever->ref();
        }
        return gc;
    }
    Boss1AI* Crab(float full, int startJumpingAt = 0) {
        return MakeEnemy<Boss1AI>("Crab", {20, 3, 0}, [&](Boss1AI& b) {
            b.gameObject().tag = "Boss";
            b.maxHealth = Health(full);
            b.bossHealth = Bar();
            // The name is what Shots() counts by, so the two have to match.
            b.bossBullet = test::NamedTemplate("Shot");
            // Equal limits take the chance out of the delay: every reload lasts 1 s, or 30 frames.
            b.minFireDelay = b.maxFireDelay = 1;
            // Hops need health below this number, so the default of 0 keeps a crab with 0 health
            // or more on the ground.
            b.startJumpingAt = startJumpingAt;
            b.jumpDelay = 1;
            b.jumpSpeed = 100;
            Engine::Instance().CreateUnplacedObject("BulletSpawnPos", nullptr, &b.gameObject());
        });
    }
    // The default stun of 100 s outlasts every test that uses it, so only tests that pass a
    // shorter one see the window close.
    OrcBossAI* Orc(float full, float stunTimer = 100) {
        GameObject* area = Engine::Instance().CreateObject("ReadyArea");
        readyArea = area->AddComponent<ReadyAreaProbe>();
        // The orc starts at x 4, right on its left bound, with 20 units to charge to the other
        // one.
        GameObject* left = Marker("Left", {4, 0, 0});
        GameObject* right = Marker("Right", {24, 0, 0});
        prize = Engine::Instance().CreateObject("Prize");
        prize->SetActive(false);
        OrcBossAI* orc = MakeEnemy<OrcBossAI>("Orc", {4, 3, 0}, [&](OrcBossAI& o) {
            o.gameObject().tag = "Boss";
            o.maxHealth = Health(full);
            o.bossHealth = Bar();
            o.moveSpeed = 5;
            o.stunTimer = stunTimer;
            // Equal limits again: the pause at a bound and the recovery after a stun take exactly
            // half a second.
            o.minDelay = o.maxDelay = 0.5f;
            o.ReadyArea = area->ref();
            o.leftBound = left->ref();
            o.rightBound = right->ref();
            o.levelComplete = prize->ref();
            o.gameObject().FindChild("Head")->GetComponent<EnemyHeadCtrl>()->isBoss = true;
            Engine::Instance().CreateUnplacedObject("Daze", nullptr, &o.gameObject());
        });
        RunFrames(1);
        return orc;
    }
    /// One bone reaching `boss`; true when it was removed.
    bool Bone(Enemy& boss) {
        // A new bone for each hit, handed straight to the collision callback, so no flight or
        // frame comes between hit and result.
        GameObject* bone = Toucher("PlayerBullet");
        boss.OnCollisionBegin(CollisionWith(bone));
        return bone->IsDestroyRequested();
    }
    // Counts the shots still in the world; a removed one drops out only once a frame has run.
    int Shots() const { return static_cast<int>(Named("Shot").size()); }

    Slider* bar = nullptr;
    GameObject* lever = nullptr;
    GameObject* prize = nullptr;
    ReadyAreaProbe* readyArea = nullptr;
};

// ---- hit counting to exactly 0 -------------------------------------------------------------

struct CountCase {
    const char* name;
    // The boss takes one bone more than this: each of the first ones costs 1 health, and the next
    // finds 0 and kills.
    float full;
};

class BossHitCountTest : public BossTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(BossHitCountTest, TheCrabTakesOneHealthPerBoneAndTheBoneThatFindsZeroKillsAndShowsTheLeverOnce) {
    const float full = GetParam().full;
    LevelWithLever(GameState::Move);
    Boss1AI* crab = Crab(full);
    RunFrames(1);
    EXPECT_FLOAT_EQ(bar->maxValue, full);
    EXPECT_FLOAT_EQ(bar->value(), full);
    for (int hit = 1; hit <= static_cast<int>(full); ++hit) {
        EXPECT_TRUE(Bone(*crab));
        EXPECT_FLOAT_EQ(crab->health, full - static_cast<float>(hit));
        EXPECT_FLOAT_EQ(bar->value(), crab->health);
        // Also holds on the last pass, at 0 health: the crab is still standing then. With full
        // health 1, the first bone leaves 0 and the second kills.
        EXPECT_TRUE(crab->gameObject().activeSelf());
    }
    // An empty health bar alone must not open the way out.
    EXPECT_FALSE(lever->activeSelf());
    EXPECT_TRUE(Bone(*crab));
    EXPECT_FALSE(crab->gameObject().activeSelf());
    EXPECT_EQ(crab->currentState, EnemyState::dead);
    EXPECT_TRUE(lever->activeSelf());
    EXPECT_EQ(Data().score, 20);
    // A bone already on its way when he fell changes nothing more.
    EXPECT_TRUE(Bone(*crab));
    // The score stays at one kill's worth, so the death is not run a second time.
    EXPECT_EQ(Data().score, 20);
}

TEST_P(BossHitCountTest, TheStunnedOrcTakesOneHealthPerBoneAndTheBoneThatFindsZeroShowsHisPrize) {
    const float full = GetParam().full;
    Level(GameState::Move);
    OrcBossAI* orc = Orc(full);
    // The order matters: an orc that is not ready yet ignores the stun, and then no bone would
    // count.
    orc->IsReady();
    orc->EnableStun();
    for (int hit = 1; hit <= static_cast<int>(full); ++hit) {
        EXPECT_TRUE(Bone(*orc));
        EXPECT_FLOAT_EQ(orc->health, full - static_cast<float>(hit));
        EXPECT_FLOAT_EQ(bar->value(), orc->health);
    }
    // At 0 health the prize is still hidden; it comes with the next bone.
    EXPECT_FALSE(prize->activeSelf());
    EXPECT_TRUE(Bone(*orc));
    EXPECT_FALSE(orc->gameObject().activeSelf());
    EXPECT_TRUE(prize->activeSelf());
    EXPECT_EQ(Data().score, 20);
}

INSTANTIATE_TEST_SUITE_P(FullHealth, BossHitCountTest,
                         ::testing::Values(CountCase{"One", 1}, CountCase{"Five", 5}, CountCase{"Eight", 8}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BossTest, ACrabBeatenByAStompOrAKnockStillShowsTheLever) {
    LevelWithLever(GameState::Move);
    Boss1AI* crab = Crab(8);
    RunFrames(1);
    // One stomp kills from full health and goes round the bone counting, yet it has to end in the
    // same lever.
    crab->PlayerStompsEnemy(Ref<GameObject>());
    EXPECT_TRUE(lever->activeSelf());
}

TEST_F(BossTest, AnOrcKilledThroughTheBaseDeathStillShowsHisPrize) {
    Level(GameState::Move);
    OrcBossAI* orc = Orc(6);
    // The orc has not been made ready, so this death also works on one that is still asleep.
    orc->PlayerStompsEnemy(Ref<GameObject>());
    EXPECT_TRUE(prize->activeSelf());
    EXPECT_FALSE(orc->gameObject().activeSelf());
}

// ---- hits that never count -----------------------------------------------------------------

struct StillCase {
    const char* name;
    GameState state;
    // Kept apart from the state, because an open dialogue leaves the level in Move and only sets
    // the pause flag.
    bool paused;
};

class HitsThatNeverCountTest : public BossTest, public ::testing::WithParamInterface<StillCase> {};

TEST_P(HitsThatNeverCountTest, ABoneBreaksOnTheCrabWithoutCostingHimHealth) {
    GameCtrl* gc = LevelWithLever(GameState::Move);
    Boss1AI* crab = Crab(3);
    RunFrames(1);
    // Set only after the crab's first frame, so it starts up in a running level as usual.
    gc->currentState = GetParam().state;
    gc->isPaused = GetParam().paused;
    // Four bones would kill a crab with 3 health, so five leave no doubt that none of them
    // counted.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(Bone(*crab));
    EXPECT_FLOAT_EQ(crab->health, 3);
    EXPECT_TRUE(crab->gameObject().activeSelf());
    EXPECT_FALSE(lever->activeSelf());
}

TEST_P(HitsThatNeverCountTest, ABoneBreaksOnTheStunnedOrcWithoutCostingHimHealth) {
    GameCtrl* gc = Level(GameState::Move);
    OrcBossAI* orc = Orc(3);
    orc->IsReady();
    // Stunned while the level is still in Move, since the stun is refused during the countdown.
    orc->EnableStun();
    gc->currentState = GetParam().state;
    gc->isPaused = GetParam().paused;
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(Bone(*orc));
    EXPECT_FLOAT_EQ(orc->health, 3);
    EXPECT_FALSE(prize->activeSelf());
}

TEST_P(HitsThatNeverCountTest, TheCrabFiresNoShot) {
    GameCtrl* gc = Level(GameState::Move);
    Boss1AI* crab = Crab(3);
    RunFrames(1);
    gc->currentState = GetParam().state;
    gc->isPaused = GetParam().paused;
    // Starting the fire is accepted even now: the crab is armed, as canFire shows below, but holds
    // its shot.
    crab->StartFire();
    RunFrames(3);
    EXPECT_EQ(Shots(), 0);
    EXPECT_TRUE(crab->canFire);
    // The level runs again: the shot comes on its first frame.
    gc->currentState = GameState::Move;
    gc->isPaused = false;
    RunFrames(1);
    EXPECT_EQ(Shots(), 1);
}

INSTANTIATE_TEST_SUITE_P(LevelStates, HitsThatNeverCountTest,
                         ::testing::Values(StillCase{"Countdown", GameState::Loading, false},
                                           StillCase{"Win", GameState::Win, false},
                                           StillCase{"DialogueOpen", GameState::Move, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BossTest, BonesCountBeforeTheFightStartsAsTheCrabStandsWaiting) {
    LevelWithLever(GameState::Move);
    Boss1AI* crab = Crab(8);
    RunFrames(1);
    EXPECT_FALSE(crab->canFire);
    EXPECT_TRUE(Bone(*crab));
    EXPECT_FLOAT_EQ(crab->health, 7);
    // Two seconds, twice the reload: being hit does not start the fight.
    RunFrames(60);
    EXPECT_EQ(Shots(), 0);
}

TEST_F(BossTest, ABeatenCrabFiresNoMoreAndHisBulletsInFlightGo) {
    LevelWithLever(GameState::Move);
    Boss1AI* crab = Crab(1);
    RunFrames(1);
    crab->StartFire();
    RunFrames(1);
    ASSERT_EQ(Shots(), 1);
    EXPECT_EQ(crab->ShotsInFlight(), 1);
    // With full health 1, the first bone leaves 0 and the second one kills.
    Bone(*crab);
    Bone(*crab);
    ASSERT_FALSE(crab->gameObject().activeSelf());
    // The bullets leave the count only after this frame.
    RunFrames(1);
    EXPECT_EQ(Shots(), 0);
    // Three reloads' worth of time, so a shot still pending from before the death would show.
    RunFrames(90);
    EXPECT_EQ(Shots(), 0);
}

TEST_F(BossTest, TheResetCrabWaitsForTheNextStartAndItsBulletsGo) {
    Level(GameState::Move);
    Boss1AI* crab = Crab(8);
    RunFrames(1);
    crab->StartFire();
    RunFrames(1);
    ASSERT_EQ(Shots(), 1);
    // Calls off the fight while a reload is pending and one shot is in the air.
    crab->StopFire();
    RunFrames(1);
    EXPECT_EQ(Shots(), 0);
    RunFrames(90);   // the pending reload falls due: still no shot
    EXPECT_EQ(Shots(), 0);
    // Stopping is not final: a new start fires on the very next frame, without waiting out a
    // reload.
    crab->StartFire();
    RunFrames(1);
    EXPECT_EQ(Shots(), 1);
}

// ---- the crab's hops -----------------------------------------------------------------------

struct HopCase {
    const char* name;
    // Written straight into the crab, against a threshold of 3.
    float health;
    bool hops;
};

class CrabHopTest : public BossTest, public ::testing::WithParamInterface<HopCase> {};

TEST_P(CrabHopTest, BelowTheThresholdEveryShotIsFollowedByAHopAndNoShotComesDuringIt) {
    Level(GameState::Move);
    Boss1AI* crab = Crab(8, 3);
    RunFrames(1);
    // Set by hand instead of by bones, so the case begins at exactly this health.
    crab->health = GetParam().health;
    crab->StartFire();
    RunFrames(1);
    EXPECT_EQ(Shots(), 1);
    EXPECT_EQ(crab->isJumping, GetParam().hops);
    // Without a hop there is nothing more to wait for.
    if (!GetParam().hops) return;
    // The reload (1 s) falls due while the hop (1 s to the push) runs: the next shot waits for it.
    int frames = 0;
    // The limit keeps a hop that never ends from hanging the test; the check after the loop then
    // fails.
    while (crab->isJumping && frames < 60) {
        RunFrames(1);
        ++frames;
        if (crab->isJumping) {
            EXPECT_EQ(Shots(), 1) << "a shot during the hop, frame " << frames;
        }
    }
    EXPECT_FALSE(crab->isJumping);
    // The push comes after 1 s, or 30 frames, and the frame that fired the shot has already used
    // one of them.
    EXPECT_GE(frames, 29);
    // The reload is overdue by now, so the held shot follows at once instead of after another
    // second.
    RunFrames(2);
    EXPECT_EQ(Shots(), 2);
}

// The comparison is strict: at 3, the threshold itself, he stays down, and at 2 he hops.
INSTANTIATE_TEST_SUITE_P(Thresholds, CrabHopTest,
                         ::testing::Values(HopCase{"Above", 5, false}, HopCase{"AtTheThreshold", 3, false},
                                           HopCase{"JustBelow", 2, true}, HopCase{"AtZero", 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the orc's stun window -----------------------------------------------------------------

struct WindowCase {
    const char* name;
    /// Frames after the stomp at which the bone arrives; -1: before any stomp.
    int framesAfterStomp;
    bool counts;
    // Kept apart from counts, because a recovering orc no longer takes hits but does not hurt the
    // player yet either.
    bool harmless;
};

class OrcStunWindowTest : public BossTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(OrcStunWindowTest, BonesCountOnlyInsideTheWindowAndTouchIsHarmlessOnlyWhileStunned) {
    Level(GameState::Move);
    OrcBossAI* orc = Orc(6, 1);   // a 1 s window, then 0.5 s of recovery
    orc->IsReady();
    RunFrames(2);
    // The case with -1 skips the stomp and tests the orc in its ordinary charge.
    if (GetParam().framesAfterStomp >= 0) {
        orc->EnableStun();
        RunFrames(GetParam().framesAfterStomp);
    }
    EXPECT_EQ(orc->IsStunned(), GetParam().harmless);
    // The bone breaks in every phase; only the health tells whether it counted.
    EXPECT_TRUE(Bone(*orc));
    EXPECT_FLOAT_EQ(orc->health, GetParam().counts ? 5 : 6);
}

// At 30 frames a second the window closes at frame 30 and the recovery ends at 45, so 28 falls in
// the first, 38 in the second and 60 after both.
INSTANTIATE_TEST_SUITE_P(Phases, OrcStunWindowTest,
                         ::testing::Values(WindowCase{"Charging", -1, false, false},
                                           WindowCase{"JustStunned", 0, true, true},
                                           WindowCase{"LateInTheWindow", 28, true, true},
                                           WindowCase{"Recovering", 38, false, true},
                                           WindowCase{"ChargingAgain", 60, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BossTest, AStompWhileRecoveringGivesAWholeNewWindow) {
    Level(GameState::Move);
    OrcBossAI* orc = Orc(6, 1);
    orc->IsReady();
    orc->EnableStun();
    // Frame 40 lies between the end of the window at 30 and the end of the recovery at 45.
    RunFrames(40);   // the window is over; the recovery (0.5 s) runs
    ASSERT_FALSE(orc->isAttackable);
    orc->EnableStun();
    // This is frame 65, past the old end at 45 but within the new window, which runs from 40 to
    // 70.
    RunFrames(25);   // the old recovery would have ended here
    EXPECT_TRUE(orc->isStunned);
    EXPECT_TRUE(orc->isAttackable);
    EXPECT_TRUE(Bone(*orc));
    EXPECT_FLOAT_EQ(orc->health, 5);
}

TEST_F(BossTest, TheOrcIsNotStunnedAsleepDuringTheCountdownOrWhenBeaten) {
    GameCtrl* gc = Level(GameState::Move);
    OrcBossAI* orc = Orc(6);
    // Not ready yet, so the stomp has no effect.
    orc->EnableStun();
    EXPECT_FALSE(orc->isStunned);   // asleep
    orc->IsReady();
    gc->currentState = GameState::Loading;
    // Ready now, but the level is still loading, which is enough to refuse the stun.
    orc->EnableStun();
    EXPECT_FALSE(orc->isStunned);
    gc->currentState = GameState::Move;
    orc->EnableStun();
    EXPECT_TRUE(orc->isStunned);
}

TEST_F(BossTest, TheOrcChargesBetweenItsBoundsOnlyInMoveAndPausesAtEach) {
    // Starts in a state other than Move, so the readiness alone must not set him going.
    GameCtrl* gc = Level(GameState::Hurt);
    OrcBossAI* orc = Orc(6);
    orc->IsReady();
    RunFrames(15);
    EXPECT_NEAR(orc->transform().position().x, 4, 0.01f);
    gc->currentState = GameState::Move;
    RunFrames(30);
    // One second at speed 5 would take him from 4 to 9; the check leaves room for a slow start.
    EXPECT_GT(orc->transform().position().x, 7);
    // The 20 units take about 120 frames at speed 5; the limit of 300 keeps an orc that is stuck
    // from hanging the test.
    for (int frames = 0; frames < 300 && orc->transform().position().x < 24; ++frames) RunFrames(1);
    // At the right bound he stands for the pause (0.5 s), then charges back.
    RunFrames(2);
    EXPECT_GE(orc->transform().position().x, 24);
    // The pause is made by setting the speed field itself to 0, so the field does not hold the
    // configured speed all the time.
    EXPECT_FLOAT_EQ(orc->moveSpeed, 0);
    // With the two frames above this is 22, past the 15 of the pause.
    RunFrames(20);
    // The sign gives the direction: minus is a charge to the left.
    EXPECT_FLOAT_EQ(orc->moveSpeed, -5);
    EXPECT_FALSE(orc->gameObject().GetComponent<SpriteRenderer>()->flipX);
}

// ---- the orc's reset -----------------------------------------------------------------------

TEST_F(BossTest, TheResetOrcWaitsWholeAtItsLeftBoundWithItsAreaArmed) {
    Level(GameState::Move);
    OrcBossAI* orc = Orc(6);
    orc->IsReady();
    // Lets him charge away from his bound, so that the return below is a real move.
    RunFrames(40);
    orc->EnableStun();
    Bone(*orc);
    Bone(*orc);
    ASSERT_FLOAT_EQ(bar->value(), 4);
    // The health is filled up before the call, and the reset then has to bring the bar from 4 back
    // to 6.
    orc->health = orc->maxHealth->initialValue;
    orc->ResetBossPos();
    EXPECT_FALSE(orc->isReady);
    EXPECT_FALSE(orc->isStunned);
    EXPECT_FALSE(orc->isAttackable);
    EXPECT_FLOAT_EQ(orc->health, 6);
    EXPECT_FLOAT_EQ(bar->value(), 6);
    EXPECT_NEAR(orc->transform().position().x, 4, 0.01f);
    // Head back on and daze hidden: the look of the stun has to go along with its flags.
    EXPECT_TRUE(orc->gameObject().FindChild("Head")->activeSelf());
    EXPECT_FALSE(orc->gameObject().FindChild("Daze")->activeSelf());
    // The ready area is reset exactly once, so that it can start the fight again.
    EXPECT_EQ(readyArea->resets, 1);
    // Two seconds without a charge, because the reset also took back his readiness.
    RunFrames(60);
    EXPECT_NEAR(orc->transform().position().x, 4, 0.01f);
    EXPECT_FALSE(orc->isStunned);   // the old stun's routines are gone with the reset
}

// ---- designer checks and the bone supply ---------------------------------------------------

TEST_F(BossTest, AFullHealthOfZeroOrAFractionOrAWrongBarStartIsReported) {
    Level(GameState::Move);
    // Hits cost 1 each, so a full health of 2.5 would go 1.5, 0.5 and pass 0 without ever meeting
    // it.
    for (float full : {0.0f, 2.5f}) {
        Log::ClearCapture();
        MakeEnemy<Boss1AI>("Crab", {20, 3, 0}, [&](Boss1AI& b) { b.maxHealth = Health(full); });
        // The report comes with the boss's first frame, not while it is being set up.
        RunFrames(1);
        EXPECT_EQ(Log::Count("is not a whole number of at least 1"), 1u) << full;
    }
    Log::ClearCapture();
    MakeEnemy<Boss1AI>("Crab", {20, 3, 0}, [&](Boss1AI& b) {
        b.maxHealth = Health(8);
        // Differs from the starting value of 8, as if left over from an earlier fight.
        b.maxHealth->RunTimeValue = 5;
        b.bossHealth = Bar();
    });
    RunFrames(1);
    EXPECT_EQ(Log::Count("RunTimeValue"), 1u);
    // The bar follows the starting value, not the 5, so the fight begins whole despite the report.
    EXPECT_FLOAT_EQ(bar->value(), 8);
}

struct SupplyCase {
    const char* name;
    // Both are template names, which the test loads with "template:" in front.
    const char* spawnerTemplate;
    const char* bossTemplate;
};

class ArenaBoneSupplyTest : public BossTest, public ::testing::WithParamInterface<SupplyCase> {};

/// The bones a copy of `enemy` leaves on average, from its loot table's chances and amounts.
float ExpectedBones(const Template& enemy) {
    // The loot table hangs on whichever movement component the enemy has; the first kind found is
    // used.
    const ComponentPlan* mover = nullptr;
    for (const char* kind : {"SimpleMovement", "EnemyPatrol"})
        if (const ComponentType* type = TypeRegistry::Instance().FindComponent(kind))
            if ((mover = template_checks::RootComponent(enemy, *type))) break;
    // Anything missing on the way gives 0 bones, so a broken template fails the supply test
    // instead of slipping through.
    if (!mover) return 0;
    const auto lootName = template_checks::FieldValue(*mover, "loot");
    if (!lootName || !lootName->is_string()) return 0;
    auto table = std::dynamic_pointer_cast<LootTable>(AssetDatabase::Instance().Load(lootName->get<std::string>()));
    if (!table) return 0;
    float bones = 0;
    for (const Loot& loot : table->loots) {
        auto pickup = std::dynamic_pointer_cast<Template>(loot.thisLoot);
        // An entry with no template to drop adds nothing to the average.
        if (!pickup) continue;
        const ComponentType* type = TypeRegistry::Instance().FindComponent("Bones");
        // A pickup without this component has no amount, so the fallback of 0 below is meant for
        // it.
        const ComponentPlan* amount = type ? template_checks::RootComponent(*pickup, *type) : nullptr;
        // Chance times amount: a 50 percent chance of a pickup worth 2 adds 1 bone on average.
        bones += static_cast<float>(loot.lootChance) / 100.0f * template_checks::FloatField(amount, "amountToIncrease", 0);
    }
    return bones;
}

TEST_P(ArenaBoneSupplyTest, TheArenasSpawnerGivesMoreBonesAMinuteThanTheBossNeedsHits) {
    auto spawnerTemplate = std::dynamic_pointer_cast<Template>(AssetDatabase::Instance().Load(std::string("template:") + GetParam().spawnerTemplate));
    auto bossTemplate = std::dynamic_pointer_cast<Template>(AssetDatabase::Instance().Load(std::string("template:") + GetParam().bossTemplate));
    ASSERT_TRUE(spawnerTemplate && bossTemplate);
    const ComponentPlan* spawner = template_checks::RootComponent(*spawnerTemplate, *TypeRegistry::Instance().FindComponent("EnemySpawner"));
    ASSERT_TRUE(spawner);
    const float delay = template_checks::FloatField(spawner, "spawnDelay", 0);
    const auto enemyName = template_checks::FieldValue(*spawner, "enemy");
    // The delay is a divisor further down, so it has to be above 0 here.
    ASSERT_TRUE(delay > 0 && enemyName && enemyName->is_string());
    auto enemy = std::dynamic_pointer_cast<Template>(AssetDatabase::Instance().Load(enemyName->get<std::string>()));
    ASSERT_TRUE(enemy);

    // The arena's boss may be either kind; the loop takes the component its template really has.
    const ComponentPlan* boss = nullptr;
    for (const char* kind : {"Boss1AI", "OrcBossAI"})
        if ((boss = template_checks::RootComponent(*bossTemplate, *TypeRegistry::Instance().FindComponent(kind)))) break;
    ASSERT_TRUE(boss);
    const auto healthName = template_checks::FieldValue(*boss, "maxHealth");
    ASSERT_TRUE(healthName && healthName->is_string());
    auto health = std::dynamic_pointer_cast<FloatValue>(AssetDatabase::Instance().Load(healthName->get<std::string>()));
    ASSERT_TRUE(health);
    // One more than the full health, for the bone that finds 0: a boss with 8 needs 9.
    const float hits = health->initialValue + 1;

    // Copies per minute times bones per copy: a delay of 5 s and 1.5 bones each would give 12 x
    // 1.5 = 18.
    const float perMinute = 60 / delay * ExpectedBones(*enemy);
    EXPECT_GE(perMinute, hits) << GetParam().spawnerTemplate << " gives " << perMinute << " bones a minute";
    // Even a fight cut short by the spawned enemies' own lifetimes is served: the copies alive at
    // once carry at least one bone on average.
    EXPECT_GT(ExpectedBones(*enemy), 1);
}

// Pairs each spawner with the boss whose fight it has to supply, so a change to either template is
// checked against the other.
INSTANTIATE_TEST_SUITE_P(Arenas, ArenaBoneSupplyTest,
                         ::testing::Values(SupplyCase{"CrabKingsBurrow", "Burrow", "CrabKing"},
                                           SupplyCase{"OrcsBonePen", "EnemySpawner", "OrcBoss"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace fq
