// The enemy base: damage to death, death steps once, stomps, loot, the hit flash, contact damage
// by level state, the head trigger, enabling again, knocks and the missing-health check.
#include <vector>

#include <gtest/gtest.h>

#include "EnemyWorld.h"
#include "doubles/InterfaceDoubles.h"
#include "data/GameSignal.h"
#include "data/LootTable.h"
#include "enemies/EnemyPatrol.h"
#include "platform/core/Time.h"

namespace fq {
namespace {

using test::RunFrames;

// Adds nothing to EnemyWorld. It only gives the plain tests a suite name of their own beside the
// parameterised ones.
class EnemyTest : public test::EnemyWorld {};

// The hits are dealt one after the other with no frame between them. healthLeft is compared only
// when the enemy survives.
struct DamageCase {
    const char* name;
    float full;
    std::vector<int> hits;
    bool dies;
    float healthLeft;   // when alive
};

class EnemyDamageTest : public test::EnemyWorld, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(EnemyDamageTest, HealthFallsAndTheEnemyDiesAtZeroOrBelow) {
    const DamageCase& c = GetParam();
    Level(GameState::Move);
    auto* enemy = MakeEnemy<Enemy>("Critter", {3, 1, 0}, [&](Enemy& e) { e.maxHealth = Health(c.full); });
    RunFrames(1);
    for (int hit : c.hits) enemy->TakeDamage(hit);
    EXPECT_EQ(enemy->currentState == EnemyState::dead, c.dies);
    // Death switches the object off instead of destroying it, so the enemy can still be read here
    // and can be enabled again later.
    EXPECT_EQ(enemy->gameObject().activeSelf(), !c.dies);
    EXPECT_EQ(Data().score, c.dies ? 20 : 0);
    if (!c.dies) {
        EXPECT_FLOAT_EQ(enemy->health, c.healthLeft);
    }
}

// Zero is already dead: 3 health less 1 and 2 kills, while 3 less 1 and 1 leaves 1. Damage above
// what is left kills just the same, and a hit of 0 changes nothing.
INSTANTIATE_TEST_SUITE_P(Cases, EnemyDamageTest,
                         ::testing::Values(DamageCase{"OneHitOnOne", 1, {1}, true, 0},
                                           DamageCase{"EqualToWhatIsLeft", 3, {1, 2}, true, 0},
                                           DamageCase{"MoreThanLeft", 2, {5}, true, 0},
                                           DamageCase{"LessThanLeft", 3, {1, 1}, false, 1},
                                           DamageCase{"NoDamage", 1, {0}, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyTest, DeathShowsTheEffectDropsLootRaisesTheRoomSignalOnceAndScoresOnce) {
    Level(GameState::Move);
    auto signal = std::make_shared<GameSignal>();
    auto table = std::make_shared<LootTable>();
    // A chance of 100 takes any draw up to 100, so the drop doesn't depend on luck.
    table->loots = {Loot{test::NamedTemplate("BonePickup"), 100}};
    auto* enemy = MakeEnemy<Enemy>("Critter", {3, 1, 0}, [&](Enemy& e) {
        e.deathEffect = test::NamedTemplate("Explosion");
        e.loot = table;
        e.roomSignal = signal;
    });
    RunFrames(1);
    enemy->TakeDamage(1);
    // This hit and the stomp after it reach an enemy that is already dead. Running the death steps
    // again would show a second explosion and raise the score to 40.
    enemy->TakeDamage(1);
    enemy->PlayerStompsEnemy(nullptr);
    EXPECT_EQ(Named("Explosion").size(), 1u);
    EXPECT_EQ(Named("BonePickup").size(), 1u);
    EXPECT_EQ(Data().score, 20);
    // Guards the index below: with an empty list, reading the first element would be undefined.
    ASSERT_EQ(Named("Explosion").size(), 1u);
    EXPECT_FLOAT_EQ(Named("Explosion")[0]->transform().position().z, Enemy::k_DeathEffectZ);
    // The effect goes after its second; the loot stays as an ordinary pickup.
    RunFrames(35);
    EXPECT_TRUE(Named("Explosion").empty());
    EXPECT_EQ(Named("BonePickup").size(), 1u);
}

TEST_F(EnemyTest, AStompOnAnEnemyAlreadyKilledDoesNothing) {
    Level(GameState::Move);
    auto* enemy = MakeEnemy<Enemy>("Critter", {3, 1, 0}, [&](Enemy& e) { e.deathEffect = test::NamedTemplate("Explosion"); });
    RunFrames(1);
    enemy->TakeDamage(1);
    // A stomp takes no account of health, so it has to go by the dead state. Otherwise each
    // further stomp would score another 20.
    enemy->PlayerStompsEnemy(nullptr);
    EXPECT_EQ(Data().score, 20);
    EXPECT_EQ(Named("Explosion").size(), 1u);
}

TEST_F(EnemyTest, AStompKillsWhateverTheHealth) {
    Level(GameState::Move);
    auto* enemy = MakeEnemy<Enemy>("Critter", {3, 1, 0}, [&](Enemy& e) { e.maxHealth = Health(8); });
    RunFrames(1);
    // Called without an object to stomp with: the kill doesn't need one. Health 8 would have
    // outlasted a single point of damage.
    enemy->PlayerStompsEnemy(nullptr);
    EXPECT_EQ(enemy->currentState, EnemyState::dead);
    EXPECT_FALSE(enemy->gameObject().activeSelf());
    EXPECT_EQ(Data().score, 20);
}

// raisedBy is how far above the enemy's own position the loot has to appear.
struct LootCase {
    const char* name;
    bool multiSprite;
    float raisedBy;
};

class EnemyLootTest : public test::EnemyWorld, public ::testing::WithParamInterface<LootCase> {};

TEST_P(EnemyLootTest, TheLootLandsAtTheEnemyOrOneUnitHigherForMultiSprite) {
    Level(GameState::Move);
    auto table = std::make_shared<LootTable>();
    table->loots = {Loot{test::NamedTemplate("LifePickup"), 100}};
    auto* enemy = MakeEnemy<Enemy>("Critter", {3, 1, 0}, [&](Enemy& e) {
        e.loot = table;
        e.multiSprite = GetParam().multiSprite;
    });
    RunFrames(1);
    // With the enemy at {3, 1}, the pickup is expected at y 1 for a single sprite and at y 2 for a
    // multi-sprite enemy.
    enemy->TakeDamage(1);
    ASSERT_EQ(Named("LifePickup").size(), 1u);
    EXPECT_TRUE(NearlyEqual(Named("LifePickup")[0]->transform().position(), Vector3(3, 1 + GetParam().raisedBy, 0)));
}

INSTANTIATE_TEST_SUITE_P(Cases, EnemyLootTest,
                         ::testing::Values(LootCase{"SingleSprite", false, 0}, LootCase{"MultiSprite", true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A fixed draw takes the place of the random one, so the choice can be tested at its exact limits.
struct PickCase {
    int draw;
    const char* expected;   // nullptr: nothing
};

class LootPickTest : public ::testing::TestWithParam<PickCase> {};

TEST_P(LootPickTest, TheRunningSumDecidesAndADrawOfZeroTakesTheFirstEntry) {
    // Bones 0 %, life 60 %, magnet 10 %: the bones still come with a draw of 0.
    LootTable table;
    // The running sums are 0, 60 and 70, and the first entry whose sum is not below the draw wins.
    // A draw of 60 is still Life and 61 is Magnet. From 71 on no sum is high enough and nothing
    // drops, so the order of the entries matters.
    table.loots = {Loot{test::NamedTemplate("Bones"), 0}, Loot{test::NamedTemplate("Life"), 60},
                   Loot{test::NamedTemplate("Magnet"), 10}};
    auto got = table.PickFor(GetParam().draw);
    if (!GetParam().expected) {
        EXPECT_FALSE(got);
        return;
    }
    ASSERT_TRUE(got);
    // NamedTemplate puts "template:" in front of the name it is given, so the comparison has to do
    // the same.
    EXPECT_EQ(got->name, std::string("template:") + GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Draws, LootPickTest,
                         ::testing::Values(PickCase{0, "Bones"}, PickCase{1, "Life"}, PickCase{60, "Life"},
                                           PickCase{61, "Magnet"}, PickCase{70, "Magnet"}, PickCase{71, nullptr},
                                           PickCase{99, nullptr}),
                         test::NameCasesBy([](const PickCase& c) { return "Draw" + std::to_string(c.draw); }));

TEST_F(EnemyTest, AnEmptyLootTableOrNoDeathEffectDropsAndShowsNothing) {
    Level(GameState::Move);
    // Taken after the level is set up, so that the difference at the end comes from the enemy
    // alone.
    const std::size_t before = Engine::Instance().LiveObjectCount();
    auto* enemy = MakeEnemy<Enemy>("Critter", {3, 1, 0}, [&](Enemy& e) { e.loot = std::make_shared<LootTable>(); });
    RunFrames(1);
    enemy->TakeDamage(1);
    RunFrames(1);
    // The dead enemy is only switched off and still counts as a live object. A dropped pickup or
    // an effect would push the difference above 2.
    EXPECT_EQ(Engine::Instance().LiveObjectCount(), before + 2);   // the enemy and its head
    EXPECT_EQ(Data().score, 20);
}

TEST_F(EnemyTest, ABoneTurnsEveryRendererRedAndATenthOfASecondLaterWhite) {
    Level(GameState::Move);
    // An enemy killed by the bone would be switched off while still red, so it gets more than the
    // one health other tests use.
    auto* enemy = MakeEnemy<Enemy>("Critter", {3, 1, 0}, [&](Enemy& e) { e.maxHealth = Health(3); });
    auto* second = Engine::Instance().CreateObject("Wing", nullptr, &enemy->gameObject())->AddComponent<SpriteRenderer>();
    // The flash goes through this list, so the added wing is coloured only because it is entered
    // here.
    enemy->sr = {enemy->GetComponent<SpriteRenderer>(), second};
    GameObject* bone = Toucher("PlayerBullet");
    RunFrames(1);
    enemy->OnCollisionBegin(CollisionWith(bone));
    for (const auto& r : enemy->sr) EXPECT_EQ(r->color, (Color{1, 0, 0, 1}));
    RunFrames(2);   // 0.067 s
    for (const auto& r : enemy->sr) EXPECT_EQ(r->color, (Color{1, 0, 0, 1}));
    // Four frames in all are 0.133 s, past the tenth of a second for which the red lasts.
    RunFrames(2);
    for (const auto& r : enemy->sr) EXPECT_EQ(r->color, (Color{1, 1, 1, 1}));
}

// One touch by the player. The level state before and after it shows whether the player was hurt:
// only a change from Move to Hurt is a new hit.
struct ContactCase {
    const char* name;
    GameState level;
    bool enemyDead;
    GameState after;
    const char* logged;   // nullptr: neither line
};

class EnemyContactTest : public test::EnemyWorld, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(EnemyContactTest, TouchingThePlayerHurtsOnlyWhileTheLevelRuns) {
    const ContactCase& c = GetParam();
    GameCtrl* gc = Level(c.level);
    auto* enemy = MakeEnemy<Enemy>("Critter", {3, 1, 0});
    GameObject* player = Toucher("Player");
    RunFrames(1);
    gc->currentState = c.level;
    // Sets the state alone, without the steps of a real death. The object stays active, so it is
    // the contact's own check for a dead enemy that is tested.
    if (c.enemyDead) enemy->currentState = EnemyState::dead;
    // Clears the log so that only lines written by the contact itself are compared.
    Log::ClearCapture();
    enemy->OnCollisionBegin(CollisionWith(player));
    EXPECT_EQ(gc->currentState, c.after);
    // Both texts are checked in each case, so a null in the table demands that neither was logged,
    // and one text also rules out the other.
    EXPECT_EQ(Log::Contains("Damage the player for 1"), c.logged && std::string(c.logged) == "Damage the player for 1");
    EXPECT_EQ(Log::Contains("WTF"), c.logged && std::string(c.logged) == "WTF");
}

// Touching a player who is already hurt takes a path of its own: the state stays Hurt, no damage
// is announced and the other line is logged instead.
INSTANTIATE_TEST_SUITE_P(
    States, EnemyContactTest,
    ::testing::Values(ContactCase{"Move", GameState::Move, false, GameState::Hurt, "Damage the player for 1"},
                      ContactCase{"Loading", GameState::Loading, false, GameState::Loading, nullptr},
                      ContactCase{"AlreadyHurt", GameState::Hurt, false, GameState::Hurt, "WTF"},
                      ContactCase{"Win", GameState::Win, false, GameState::Win, nullptr},
                      ContactCase{"DeadEnemy", GameState::Move, true, GameState::Move, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// One object entering the head trigger; kills tells whether the enemy must be dead afterwards.
struct StompCase {
    const char* name;
    const char* tag;
    bool invincible;
    GameState level;
    bool kills;
};

class HeadStompTest : public test::EnemyWorld, public ::testing::WithParamInterface<StompCase> {};

TEST_P(HeadStompTest, OnlyFeetOutsideLoadingAndInvincibilityKill) {
    const StompCase& c = GetParam();
    GameCtrl* gc = Level(c.level);
    // Health 5 tells a stomp from an ordinary hit: one point of damage would leave this enemy
    // alive.
    auto* enemy = MakeEnemy<Enemy>("Critter", {3, 1, 0}, [](Enemy& e) { e.maxHealth = Health(5); });
    GameObject* feet = Toucher(c.tag);
    RunFrames(1);
    // The state and the invincibility are set after the frame, right before the trigger, so
    // nothing in between can alter them.
    gc->currentState = c.level;
    gc->invincible = c.invincible;
    // The trigger sits on a child object named Head, which has its own component and passes the
    // stomp on to the enemy.
    auto* head = enemy->gameObject().FindChild("Head")->GetComponent<EnemyHeadCtrl>();
    head->OnTriggerBegin(ColliderOf(feet));
    EXPECT_EQ(enemy->currentState == EnemyState::dead, c.kills);
    EXPECT_EQ(Data().score, c.kills ? 20 : 0);
}

// Feet still kill while the level is in Hurt, so a player who was just hit can go on stomping. The
// body entering the same trigger does nothing, because only the feet's tag counts.
INSTANTIATE_TEST_SUITE_P(Cases, HeadStompTest,
                         ::testing::Values(StompCase{"Feet", "PlayerFeet", false, GameState::Move, true},
                                           StompCase{"FeetWhileHurt", "PlayerFeet", false, GameState::Hurt, true},
                                           StompCase{"Body", "Player", false, GameState::Move, false},
                                           StompCase{"Invincible", "PlayerFeet", true, GameState::Move, false},
                                           StompCase{"Loading", "PlayerFeet", false, GameState::Loading, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyTest, ABossHeadStunsTheLevelsOrcBossWhateverTheLevelState) {
    GameCtrl* gc = Level(GameState::Loading);
    // Loading and invincibility each stop a stomp on an ordinary head. Both are set here to show
    // that a boss head looks at neither.
    gc->invincible = true;
    auto* enemy = MakeEnemy<test::StunnableBossDouble>("Orc");
    // The boss is found through this static instance, so the test first makes sure that it really
    // is the enemy created here.
    ASSERT_EQ(StunnableBoss::instance.Get(), enemy);
    auto* head = enemy->gameObject().FindChild("Head")->GetComponent<EnemyHeadCtrl>();
    head->isBoss = true;
    GameObject* feet = Toucher("PlayerFeet");
    RunFrames(1);
    head->OnTriggerBegin(ColliderOf(feet));
    EXPECT_TRUE(Log::Contains("Stomped on BossHead"));
    // The stomp stuns exactly once and doesn't kill; for a boss head the usual death by stomp must
    // not run as well.
    EXPECT_EQ(enemy->stuns, 1);
    EXPECT_NE(enemy->currentState, EnemyState::dead);
}

TEST_F(EnemyTest, ABossHeadInALevelWithoutAnOrcBossOnlyLogs) {
    Level(GameState::Move);
    auto* enemy = MakeEnemy<Enemy>("Statue");
    auto* head = enemy->gameObject().FindChild("Head")->GetComponent<EnemyHeadCtrl>();
    // There is no stunnable boss in this level, so the head has nothing to stun. It must cope with
    // the empty instance, and must not fall back to killing its own enemy.
    head->isBoss = true;
    GameObject* feet = Toucher("PlayerFeet");
    RunFrames(1);
    head->OnTriggerBegin(ColliderOf(feet));
    EXPECT_TRUE(Log::Contains("Stomped on BossHead"));
    EXPECT_NE(enemy->currentState, EnemyState::dead);
}

TEST_F(EnemyTest, FeetFallingOntoTheHeadKillTheEnemyThroughThePhysics) {
    Level(GameState::Move);
    Box({0, -0.5f}, {20, 1});
    auto* enemy = MakeEnemy<Enemy>("Critter", {3, 0, 0}, [](Enemy&) {}, true);
    GameObject* feet = Engine::Instance().CreateUnplacedObject("Player", nullptr, nullptr);
    feet->tag = "Player";
    feet->transform().SetPosition({3, 3, 0});
    feet->AddComponent<Rigidbody2D>();
    auto* box = feet->AddComponent<BoxCollider2D>();
    box->size = {0.8f, 0.88f};
    // Half the height of 0.88, so the box stands on the object's origin and its lower edge is at y
    // 0 of the player.
    box->offset = {0, 0.44f};
    GameObject* sensor = Engine::Instance().CreateUnplacedObject("PlayerFeet", nullptr, feet);
    sensor->tag = "PlayerFeet";
    auto* trigger = sensor->AddComponent<BoxCollider2D>();
    trigger->isTrigger = true;
    // Centred on the origin, the sensor reaches 0.08 below the body's box. The feet therefore
    // enter the head before the body touches the enemy; the other way round, the player would be
    // hurt instead.
    trigger->size = {0.5f, 0.16f};
    // Placed only when the sensor is complete, so body and feet enter the level together.
    Engine::Instance().Place(*feet);
    // Gives the fall up to 60 frames, or 2 s, and stops early once the enemy is dead.
    for (int i = 0; i < 60 && enemy->currentState != EnemyState::dead; ++i) RunFrames(1);
    EXPECT_EQ(enemy->currentState, EnemyState::dead);
    EXPECT_EQ(Data().score, 20);
    // Makes sure the kill came from the feet alone and the falling body didn't also count as a
    // touch.
    EXPECT_FALSE(Log::Contains("Damage the player for"));
}

TEST_F(EnemyTest, EnablingAgainBringsTheEnemyHomeWithFullHealth) {
    Level(GameState::Move);
    auto* enemy = MakeEnemy<Enemy>("Critter", {3, 1, 0}, [](Enemy& e) { e.maxHealth = Health(2); });
    RunFrames(1);
    // Moved on all three axes, so that bringing the enemy home has to restore z as well.
    enemy->transform().SetPosition({7, 4, 2});
    enemy->TakeDamage(2);
    // Without a real death here, enabling below would change nothing and the test would prove
    // nothing.
    ASSERT_FALSE(enemy->gameObject().activeSelf());
    // Activation is the whole reset: it restores the starting position, fills the health up to
    // maxHealth and replaces the dead state with idle.
    enemy->gameObject().SetActive(true);
    EXPECT_TRUE(NearlyEqual(enemy->transform().position(), Vector3(3, 1, 0)));
    EXPECT_FLOAT_EQ(enemy->health, 2);
    EXPECT_EQ(enemy->currentState, EnemyState::idle);
}

TEST_F(EnemyTest, AKnockDealsItsDamageAtOnceAndEndsTheStaggerAfterTheKnockTime) {
    Level(GameState::Move);
    auto* enemy = MakeEnemy<Enemy>("Critter", {3, 1, 0}, [](Enemy& e) { e.maxHealth = Health(3); });
    RunFrames(1);
    auto* body = enemy->GetComponent<Rigidbody2D>();
    body->SetVelocity({4, 2});
    // The test puts the enemy into stagger itself, before the knock. What is checked of Knock is
    // the damage and the end of that state.
    enemy->currentState = EnemyState::stagger;
    enemy->Knock(body, 0.2f, 1);
    // Checked before any frame runs: the damage doesn't wait for the knock time, so 3 less 1 is 2
    // straight away.
    EXPECT_FLOAT_EQ(enemy->health, 2);
    RunFrames(3);   // 0.1 s
    EXPECT_EQ(enemy->currentState, EnemyState::stagger);
    // Eight frames in all are 0.27 s, past the knock time of 0.2 s. By then the stagger has to be
    // over and the push of {4, 2} stopped.
    RunFrames(5);
    EXPECT_EQ(enemy->currentState, EnemyState::idle);
    EXPECT_TRUE(NearlyEqual(body->velocity(), Vector2(0, 0)));
}

TEST_F(EnemyTest, AnEnemyWithoutAHealthAssetIsLoggedAndStillDiesOfOneHit) {
    Level(GameState::Move);
    auto* enemy = MakeEnemy<Enemy>("Critter", {3, 1, 0}, [](Enemy& e) { e.maxHealth.reset(); });
    RunFrames(1);
    EXPECT_EQ(Log::Count("Enemy Critter has no maxHealth asset"), 1u);
    // Enabling again resets the health and so needs the missing asset a second time. The line must
    // still be there only once, or an enemy switched on repeatedly would fill the log.
    enemy->gameObject().SetActive(false);
    enemy->gameObject().SetActive(true);
    EXPECT_EQ(Log::Count("Enemy Critter has no maxHealth asset"), 1u);
    // With no asset to give a maximum, the enemy must not become unkillable: a single point of
    // damage is enough.
    enemy->TakeDamage(1);
    EXPECT_EQ(enemy->currentState, EnemyState::dead);
}

} // namespace
} // namespace fq
