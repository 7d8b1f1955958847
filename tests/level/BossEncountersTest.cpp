// The boss encounters of the level: the first boss arena's entrance (once per attempt, only the
// player's body while the level runs), the lever shown once, the fight's reset after a death at
// each phase (before the entrance, mid-fight, after the lever shows) with the entrance re-armed
// only while the boss stands, the lever's pull and its closing dialogue, and the camera blend.
#include <gtest/gtest.h>

#include <string>

#include "LevelFixture.h"
#include "data/ValueAssets.h"
#include "enemies/Boss1AI.h"
#include "enemies/EnemySpawner.h"
#include "level/BossLevelComplete.h"
#include "level/LeverCtrl.h"
#include "level/SignCtrl.h"
#include "platform/content/Template.h"
#include "platform/core/TypeRegistry.h"

namespace fq {
namespace {

using test::RunFrames;

// The fixture builds a small first-boss arena by hand around the level's own player, cameras and
// GameCtrl: crab, health bar, burrow, lever, entrance post and target group. The tests call the
// trigger handlers directly instead of walking the player into them, so a case depends on the
// handler's own checks and not on physics.
class BossEncounterTest : public test::LevelTest {
protected:
    // Order matters here: the parts are built first, then assigned to GameCtrl, and the level is
    // run up to Move last, so its start-up already finds a complete arena.
    void SetUp() override {
        LevelTest::SetUp();
        Build();
        Engine& e = Engine::Instance();
        player->AddComponent<Rigidbody2D>()->gravityScale = 0;
        body = player->AddComponent<BoxCollider2D>();
        body->size = {0.8f, 0.88f};
        // A second collider on the same player, this one a trigger. The tests pass it to the
        // handlers to show that a contact counts for the solid body and not for any collider the
        // player carries.
        sensor = player->AddComponent<BoxCollider2D>();
        sensor->isTrigger = true;

        bar = e.CreateObject("BossBar", nullptr, hud)->AddComponent<Slider>();
        bar->gameObject().SetActive(false);
        gc->ui.bossHealth = bar;

        auto full = std::make_shared<FloatValue>();
        // Both values are 8 because the reset test expects the crab's health and the bar to return
        // to exactly 8 after a death.
        full->initialValue = full->RunTimeValue = 8;
        // The crab stays unplaced until its tag, position, health asset and bar are set, so it
        // never enters the scene half configured. The burrow and the post below follow the same
        // pattern.
        GameObject* crabObject = e.CreateUnplacedObject("Crab", nullptr, nullptr);
        crabObject->tag = "Boss";
        crabObject->transform().SetPosition({100, 3, 0});
        crabObject->AddComponent<BoxCollider2D>();
        crab = crabObject->AddComponent<Boss1AI>();
        crab->maxHealth = full;
        crab->bossHealth = bar;
        e.Place(*crabObject);

        GameObject* burrow = e.CreateUnplacedObject("Burrow", nullptr, nullptr);
        // The burrow starts inactive, and entering the arena activates it. Spawned broods become
        // its children, which is what Broods() counts.
        burrow->SetActive(false);
        spawner = burrow->AddComponent<EnemySpawner>();
        spawner->enemy = Brood();
        // The tests expect exactly one brood within two frames of the entrance, so this delay has
        // to stay longer than the few frames they run.
        spawner->spawnDelay = 6;
        spawner->EnemyBoss = crabObject->ref();
        e.Place(*burrow);

        lever = e.CreateObject("Lever");
        lever->SetActive(false);

        GameObject* post = e.CreateUnplacedObject("Warning Post", nullptr, nullptr);
        post->transform().SetPosition({80, 3, 0});
        auto* trigger = post->AddComponent<BoxCollider2D>();
        trigger->isTrigger = true;
        entrance = post->AddComponent<SignCtrl>();
        entrance->enemySpawner = spawner;
        e.Place(*post);
        group = e.CreateObject("TargetGroup1")->AddComponent<TargetGroup>();

        gc->bossType = GameCtrl::BossType::Boss1;
        gc->Boss = crabObject->ref();
        gc->bossSign = entrance;
        gc->enemySpawner = burrow->ref();
        gc->lever = lever->ref();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no case runs on a level
        // that did not reach Move.
        ASSERT_GT(FramesUntilMove(), 0);
    }
    // Builds the spawned enemy's template in code, so no content file is needed. Its one component
    // is an expiry with a delay of 100, long enough that no brood disappears by itself while a
    // test is counting.
    static std::shared_ptr<Template> Brood() {
        auto t = std::make_shared<Template>();
        ObjectPlan plan;
        plan.name = "Brood";
        ComponentPlan expiry;
        // The type is looked up by its registered name, so renaming DestroyWithDelay in the
        // registry breaks this fixture at run time and not at compile time.
        expiry.type = TypeRegistry::Instance().FindComponent("DestroyWithDelay");
        expiry.fieldSets.push_back(FieldSet{{{"delay", 100}}, "test"});
        plan.components.push_back(expiry);
        t->SetPlan(plan, "test");
        t->name = "template:Brood";
        return t;
    }
    // The entrance counts as armed while its trigger collider is enabled; SignCtrl disables it
    // when the fight starts, and the reset may enable it again.
    bool EntranceArmed() const { return entrance->GetComponent<BoxCollider2D>()->enabled(); }
    int Broods() const { return static_cast<int>(spawner->gameObject().children().size()); }
    // Calling the handler directly works even when the post's collider is disabled, so a second
    // Enter() also tests the guard inside the handler.
    void Enter() { entrance->OnTriggerBegin(*body); }
    /// The dog's death and the respawn countdown to its end.
    void DieAndRespawn() {
        // Health and state are set by hand to what a death leaves behind, then the death sequence
        // is started. A failed ASSERT returns from this helper and not from the calling test.
        Data().health = 0;
        gc->currentState = GameState::Dead;
        gc->PlayerDiedAnimation();
        ASSERT_EQ(gc->currentState, GameState::Loading);
        ASSERT_GT(FramesUntilMove(600), 0);
    }

    BoxCollider2D* body = nullptr;
    BoxCollider2D* sensor = nullptr;
    Slider* bar = nullptr;
    Boss1AI* crab = nullptr;
    EnemySpawner* spawner = nullptr;
    GameObject* lever = nullptr;
    SignCtrl* entrance = nullptr;
    TargetGroup* group = nullptr;
};

TEST_F(BossEncounterTest, TheEntranceStartsTheFightOnceForThePlayersBodyWhileTheLevelRuns) {
    // Two refused contacts come first: the sensor while the level runs, then the body while it is
    // loading. The single check below covers both, since either one could have set BossTriggered.
    entrance->OnTriggerBegin(*sensor);
    gc->currentState = GameState::Loading;
    Enter();
    EXPECT_FALSE(gc->BossTriggered);
    gc->currentState = GameState::Move;
    Enter();
    EXPECT_TRUE(gc->BossTriggered);
    EXPECT_FALSE(EntranceArmed());
    EXPECT_FALSE(gameCam->enabled());
    EXPECT_TRUE(bossCam->enabled());
    // The boss camera follows the target group instead of the player, and the game camera lets go
    // of its own target.
    EXPECT_EQ(bossCam->follow.Get(), &group->gameObject());
    EXPECT_FALSE(gameCam->follow);
    EXPECT_TRUE(spawner->gameObject().activeSelf());
    EXPECT_TRUE(crab->canFire);
    EXPECT_TRUE(bar->gameObject().activeSelf());
    ASSERT_EQ(group->members.size(), 2u);
    EXPECT_EQ(group->members[0].target.Get(), player);
    EXPECT_FLOAT_EQ(group->members[0].weight, 2);
    EXPECT_FLOAT_EQ(group->members[1].weight, 1);
    EXPECT_FLOAT_EQ(group->members[1].radius, 0);
    // A second contact of the same attempt does nothing; the group keeps its two members.
    crab->StopFire();
    Enter();
    EXPECT_FALSE(crab->canFire);
    EXPECT_EQ(group->members.size(), 2u);
}

TEST_F(BossEncounterTest, TheLeverShowsOnceFreesTheBroodAndStopsTheBurrow) {
    Enter();
    RunFrames(2);
    ASSERT_EQ(Broods(), 1);
    // The pointer is taken before the lever shows, because afterwards the brood has no parent and
    // can't be reached through the burrow.
    GameObject* brood = spawner->gameObject().Child(0);
    gc->ShowLever();
    EXPECT_TRUE(lever->activeSelf());
    EXPECT_FALSE(spawner->gameObject().activeSelf());
    EXPECT_EQ(brood->parent(), nullptr);
    EXPECT_TRUE(brood->activeInHierarchy());
    // A second call (a second prize touch, a second death step) changes nothing.
    gc->ActivateEnemySpawner();
    gc->ShowLever();
    EXPECT_TRUE(spawner->gameObject().activeSelf());
}

TEST_F(BossEncounterTest, NoLeverForADogThatIsDyingOrHasWon) {
    for (GameState state : {GameState::Loading, GameState::Win}) {
        gc->currentState = state;
        gc->ShowLever();
        EXPECT_FALSE(lever->activeSelf());
    }
}

enum class Phase { BeforeEntrance, MidFight, AfterLever };

// One row per phase of the fight at which the dog dies. The name becomes the test's suffix, and
// the two flags say whether the entrance is armed and the lever visible after the respawn.
struct ResetCase {
    const char* name;
    Phase phase;
    bool armedAfter;
    bool leverAfter;
};

class BossResetTest : public BossEncounterTest, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(BossResetTest, AfterADeathTheFightCanBeWonAgain) {
    const ResetCase c = GetParam();
    if (c.phase != Phase::BeforeEntrance) {
        Enter();
        RunFrames(2);
        // Health and bar drop from 8 to 3, so the later check for 8 can't pass merely because
        // nothing had changed.
        crab->health = 3;
        bar->SetValue(3);
    }
    if (c.phase == Phase::AfterLever) {
        // With health already at 0, one TakeDamage call is enough to reach the boss's death, and
        // the lever is visible by the time the call returns.
        crab->health = 0;
        crab->TakeDamage(crab->damage);
        ASSERT_TRUE(lever->activeSelf());
    }
    DieAndRespawn();
    // A beaten boss's fight is not started again (it stays marked as begun).
    EXPECT_EQ(gc->BossTriggered, c.phase == Phase::AfterLever);
    EXPECT_TRUE(gameCam->enabled());
    EXPECT_FALSE(bossCam->enabled());
    EXPECT_FALSE(spawner->gameObject().activeSelf());
    // In the mid-fight case one brood hung from the burrow before the death, so zero means that
    // the reset cleared it.
    EXPECT_EQ(Broods(), 0);
    EXPECT_EQ(EntranceArmed(), c.armedAfter);
    EXPECT_EQ(lever->activeSelf(), c.leverAfter);
    // The remaining checks concern a fight that can start again, which does not apply once the
    // boss is beaten.
    if (c.phase == Phase::AfterLever) return;
    EXPECT_FLOAT_EQ(crab->health, 8);
    EXPECT_FLOAT_EQ(bar->value(), 8);
    EXPECT_FALSE(bar->gameObject().activeSelf());
    EXPECT_FALSE(crab->canFire);
    // The stop flag is expected only where a fight was under way. In the case before the entrance
    // nothing had been started, so it stays false.
    EXPECT_EQ(crab->stopFire, c.phase == Phase::MidFight);
    // In again: the whole fight from its start, with the bone supply back.
    Enter();
    RunFrames(1);
    EXPECT_TRUE(gc->BossTriggered);
    EXPECT_TRUE(spawner->gameObject().activeSelf());
    RunFrames(1);
    EXPECT_EQ(Broods(), 1);
}

INSTANTIATE_TEST_SUITE_P(Phases, BossResetTest,
                         ::testing::Values(ResetCase{"BeforeTheEntrance", Phase::BeforeEntrance, true, false},
                                           ResetCase{"MidFight", Phase::MidFight, true, false},
                                           ResetCase{"AfterTheLeverShows", Phase::AfterLever, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BossEncounterTest, TheLeverOpensTheCageOnceForTheLivingDogAndShowsTheClosingDialogue) {
    Engine& e = Engine::Instance();
    GameObject* bars = e.CreateObject("Bars");
    auto* cage = bars->AddComponent<BoxCollider2D>();
    GameObject* block = e.CreateObject("Block");
    block->AddComponent<BoxCollider2D>();
    GameObject* friendObject = e.CreateObject("Friend");
    friendObject->AddComponent<BossLevelComplete>();
    friendObject->SetActive(false);
    // The lever is still inactive here, so its cage, stairs and friend are assigned before it is
    // activated and given a frame to start.
    auto* pull = lever->AddComponent<LeverCtrl>();
    pull->cageCollider = cage;
    pull->stairs = {block->ref()};
    pull->bossLevelComplete = friendObject->ref();
    lever->SetActive(true);
    RunFrames(1);

    // The refused pulls come before the accepted one: first the body while loading, then the
    // sensor while the level runs. The successful pull must come last, because it leaves
    // leverPulled set.
    gc->currentState = GameState::Loading;
    pull->OnTriggerBegin(*body);
    EXPECT_FALSE(pull->leverPulled);
    gc->currentState = GameState::Move;
    pull->OnTriggerBegin(*sensor);
    EXPECT_FALSE(pull->leverPulled);
    pull->OnTriggerBegin(*body);
    EXPECT_TRUE(pull->leverPulled);
    EXPECT_FALSE(cage->enabled());
    EXPECT_FALSE(block->GetComponent<BoxCollider2D>()->enabled());
    EXPECT_TRUE(friendObject->activeSelf());
}

TEST_F(BossEncounterTest, TheViewEasesFromTheGameCameraToTheBossCameraInHalfASecond) {
    GameObject* real = Engine::Instance().CreateObject("Main Camera");
    auto* camera = real->AddComponent<Camera>();
    camera->blendSeconds = 0.5f;
    // Neither camera follows anything or damps its motion, so both stand still at x 10 and x 30,
    // and any movement of the real camera comes from the blend.
    gameCam->follow.Reset();
    gameCam->transform().SetPosition({10, 5, 0});
    bossCam->transform().SetPosition({30, 5, 0});
    bossCam->follow.Reset();
    bossCam->damping = 0;
    gameCam->damping = 0;
    RunFrames(2);
    ASSERT_NEAR(real->transform().position().x, 10, 0.01f);
    // Swapping the enabled flags is what starts the blend. At 30 frames a second it lasts 15
    // frames: the checks fall on frame 1 (still near 10), frame 8 (about the middle, 20) and frame
    // 16 (arrived at 30).
    gameCam->SetEnabled(false);
    bossCam->SetEnabled(true);
    RunFrames(1);
    const float early = real->transform().position().x;
    EXPECT_GT(early, 10);
    EXPECT_LT(early, 12);
    RunFrames(7);
    const float half = real->transform().position().x;
    EXPECT_GT(half, 17);
    EXPECT_LT(half, 23);
    RunFrames(8);
    EXPECT_NEAR(real->transform().position().x, 30, 0.01f);
    EXPECT_FALSE(camera->Blending());
}

} // namespace
} // namespace fq

namespace fq {
namespace {

class BossLevelCheckTest : public test::LevelTest {};

TEST_F(BossLevelCheckTest, AFirstBossLevelMissingItsPartsSaysSoAtLoadAndStillRuns) {
    Build();
    gc->bossType = GameCtrl::BossType::Boss1;
    // The capture is cleared after Build(), so the counts below cover just the lines logged while
    // the level starts. The boss type is set, but none of the parts it needs.
    Log::ClearCapture();
    ASSERT_GT(FramesUntilMove(), 0);
    EXPECT_EQ(Log::Count("Level check: the first-boss level has no Boss object"), 1u);
    EXPECT_EQ(Log::Count("has no lever (GameCtrl.lever)"), 1u);
    EXPECT_EQ(Log::Count("has no arena entrance (GameCtrl.bossSign)"), 1u);
    EXPECT_EQ(Log::Count("has no \"TargetGroup1\""), 1u);
}

TEST_F(BossLevelCheckTest, ALevelWithoutABossChecksNothingOfTheKind) {
    Build();
    Log::ClearCapture();
    ASSERT_GT(FramesUntilMove(), 0);
    // The searched text is part of "the first-boss level", the wording that the test above
    // expects, so a boss check that ran here by mistake would be counted.
    EXPECT_EQ(Log::Count("boss level"), 0u);
}

} // namespace
} // namespace fq
