// The player's combat: throwing bones at the cost of ammunition, bones that hurt enemies and
// break crates, the head-bump, hits with their knockback and blinking, water and the magnet.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "PlayerWorld.h"
#include "doubles/InterfaceDoubles.h"
#include "enemies/Enemy.h"
#include "platform/core/Log.h"
#include "player/MobileUICtrl.h"
#include "player/PlayerBulletCtrl.h"

namespace fq {
namespace {

using test::PlayerWorld;

// Puts the player in a small world and checks how throws, hits, water, the magnet and pick-ups
// change the shared game data and the level's state. Hits are mostly fed straight to the player's
// collision handler through Touch, so their effect can be checked at once; bones, water, pick-ups
// and the magnet need frames to run before anything is checked. The fixture starts each test
// settled in the Move state with 3 health. Several tests depend on the blinking that follows a
// hit, which makes the player ignore further ones until it is cleared.
class CombatTest : public PlayerWorld {
protected:
    // The floor has to exist before the player settles on it. If the player cannot be spawned, the
    // fatal assertion ends the set-up and googletest skips the test body, so the tests can use
    // player, ctrl and body without checking them.
    void SetUp() override {
        PlayerWorld::SetUp();
        Data();
        Floor();
        ASSERT_TRUE(SpawnPlayer());
        level = LevelController(GameState::Move);
        Settle();
    }
    // Counts the bones that exist right now, not the throws made: a bone that has hit something
    // and been removed no longer counts.
    int Bones() const { return static_cast<int>(Engine::Instance().FindGameObjectsWithTag("PlayerBullet").size()); }
    /// A contact of the player's body with `other`, as the physics step reports it.
    void Touch(GameObject& other) {
        // Seen from the player, gameObject and collider belong to the other side and otherCollider
        // is the player's own. No physics step runs, so the position of `other` need not overlap
        // the player.
        Collision c;
        c.gameObject = &other;
        c.collider = other.GetComponent<Collider2D>();
        c.otherCollider = player->GetComponent<Collider2D>();
        ctrl->OnCollisionBegin(c);
    }
    GameObject* EnemyAt(Vector2 at, const char* name = "Critter", int damage = 1) {
        GameObject* go = Box(at, {0.8f, 0.8f}, "Enemy", "Enemy");
        go->name = name;
        auto* e = go->AddComponent<Enemy>();
        e->enemyName = name;
        e->damage = damage;
        return go;
    }
    GameCtrl* level = nullptr;
};

// One throw: the stock, the unlimited flag and the permission before it, then the bones expected
// in the air and the stock left.
struct ThrowCase {
    int bones;
    bool unlimited;
    bool canFire;
    int thrown;
    int bonesAfter;
};

class ThrowTest : public CombatTest, public ::testing::WithParamInterface<ThrowCase> {};

// An unlimited throw works even with an empty stock and leaves the count as it was, so 5 stays 5
// and 0 stays 0. Without permission a stock of 5 is not touched.
TEST_P(ThrowTest, AThrowNeedsPermissionAndStockUnlessBonesAreUnlimited) {
    const ThrowCase c = GetParam();
    Data().bones = c.bones;
    Data().UnlimitedBones = c.unlimited;
    ctrl->canFire = c.canFire;
    ctrl->MobileFireBullets();
    EXPECT_EQ(Bones(), c.thrown);
    EXPECT_EQ(Data().bones, c.bonesAfter);
}

INSTANTIATE_TEST_SUITE_P(Stock, ThrowTest,
                         ::testing::Values(ThrowCase{1, false, true, 1, 0}, ThrowCase{0, false, true, 0, 0},
                                           ThrowCase{5, true, true, 1, 5}, ThrowCase{0, true, true, 1, 0},
                                           ThrowCase{5, false, false, 0, 5}),
                         test::NameCasesBy([](const ThrowCase& c) {
                             // The names must differ and hold only letters, digits or underscores,
                             // as googletest requires; these cases give names such as 1Bones,
                             // 5BonesUnlimited and 5BonesNotAllowed.
                             return std::to_string(c.bones) + "Bones" + (c.unlimited ? "Unlimited" : "") +
                                    (c.canFire ? "" : "NotAllowed");
                         }));

TEST_F(CombatTest, TheLastBoneThrowsThenAPressOnlyCoolsDownWithoutASound) {
    Data().bones = 1;
    ctrl->canFire = true;
    ctrl->MobileFireBullets();
    EXPECT_EQ(Data().bones, 0);
    Frames(16);   // past the 0.5 s cool-down; the first bone flies on
    // The first bone may still be flying and its sound is already in the log, so the second press
    // is compared with these counts instead of with zero.
    const int flying = Bones();
    const std::size_t sounds = Log::Count("FireBullets");
    ctrl->MobileFireBullets();
    EXPECT_EQ(Bones(), flying);
    EXPECT_EQ(Log::Count("FireBullets"), sounds);
    EXPECT_EQ(Data().bones, 0);
}

TEST_F(CombatTest, ABoneBreaksACrateFliesOnAndDisappearsAtAWall) {
    auto crateTpl = Template::Find("Crate");
    ASSERT_TRUE(crateTpl);
    GameObject* crate = Instantiate(*crateTpl, {3, 0.5f, 0});
    // The reference turns false once the crate is destroyed, while the plain pointer would dangle,
    // so the wait below tests the reference.
    Ref<GameObject> crateRef = crate->ref();
    Box({9, 1}, {1, 2});   // a wall of ground
    Data().bones = 3;
    ctrl->canFire = true;
    ctrl->MobileFireBullets();
    ASSERT_EQ(Bones(), 1);
    // FramesUntil gives a positive result when the condition came true within the limit, here 30
    // frames. The crate at x 3 has to go before the bone reaches the wall, whose near side is at x
    // 8.5.
    EXPECT_GT(FramesUntil([&] { return !crateRef; }, 30), 0);
    EXPECT_EQ(Bones(), 1);   // the crate does not stop the bone
    EXPECT_GT(FramesUntil([&] { return Bones() == 0; }, 30), 0);
    EXPECT_FALSE(Log::Contains("Bullet hit player?"));
}

TEST_F(CombatTest, ABoneHurtsAnEnemyAndIsRemoved) {
    GameObject* critter = EnemyAt({3, 0.4f});
    Enemy* enemy = critter->GetComponent<Enemy>();
    // With 2 health the enemy survives the bone, so its component can still be read after the bone
    // has gone; one bone costs it 1.
    enemy->health = 2;
    Data().bones = 3;
    ctrl->canFire = true;
    ctrl->MobileFireBullets();
    EXPECT_GT(FramesUntil([&] { return Bones() == 0; }, 30), 0);
    EXPECT_EQ(enemy->health, 1.0f);
}

// The push lasts less than five frames but the blinking lasts longer. The second touch therefore
// arrives in the Move state, where only the invincibility can stop it, and neither health, state
// nor speed may change.
TEST_F(CombatTest, AHitHurtsPushesBackAndASecondHitWhileBlinkingDoesNothing) {
    GameObject* critter = EnemyAt({1.5f, 0.4f});
    ctrl->sr->flipX = false;   // facing the critter on the right
    Touch(*critter);
    EXPECT_EQ(Data().health, 2);
    EXPECT_EQ(level->currentState, GameState::Hurt);
    EXPECT_EQ(level->enemyName, "Critter");
    EXPECT_LT(body->velocity().x, -9.0f);   // pushed away from where it faces
    EXPECT_TRUE(level->invincible);
    Frames(5);
    EXPECT_EQ(level->currentState, GameState::Move);   // the push is over
    Touch(*critter);
    EXPECT_EQ(Data().health, 2);
    EXPECT_EQ(level->currentState, GameState::Move);
    EXPECT_NEAR(body->velocity().x, 0.0f, 0.01f);
}

// The enemy's name is stored before the check for a dead enemy takes effect, so the name changes
// while health and state stay as they were.
TEST_F(CombatTest, TouchingADeadEnemyNamesItButDoesNoHarm) {
    GameObject* critter = EnemyAt({1.5f, 0.4f}, "Beetle");
    critter->GetComponent<Enemy>()->currentState = EnemyState::dead;
    Touch(*critter);
    EXPECT_EQ(level->enemyName, "Beetle");
    EXPECT_EQ(Data().health, 3);
    EXPECT_EQ(level->currentState, GameState::Move);
}

// A projectile brings no name of its own: the one set beforehand must still be there after the
// hit, and the knockback counter must stay at zero.
TEST_F(CombatTest, AnEnemyProjectileHurtsWithoutKnockback) {
    GameObject* arrow = Box({1.5f, 0.5f}, {0.4f, 0.1f}, "EnemyBullet", "EnemyBullet");
    level->enemyName = "Archer";
    Touch(*arrow);
    EXPECT_EQ(Data().health, 2);
    EXPECT_EQ(ctrl->knockbackCount, 0.0f);
    EXPECT_EQ(level->enemyName, "Archer");
}

TEST_F(CombatTest, AnEnemyProjectileCostsItsOwnDamageAndOneWithAWarningWithoutOne) {
    GameObject* bullet = Box({1.5f, 0.5f}, {0.4f, 0.1f}, "EnemyBullet", "EnemyBullet");
    bullet->AddComponent<test::EnemyProjectileDouble>()->damage = 2;
    Touch(*bullet);
    EXPECT_EQ(Data().health, 1);

    // The first hit left the player blinking, and a second touch would be ignored. State,
    // invincibility and health are put back so that the fallback damage of 1 shows as 3 to 2.
    level->currentState = GameState::Move;
    level->invincible = false;
    Data().health = 3;
    Log::ClearCapture();
    Touch(*Box({-1.5f, 0.5f}, {0.4f, 0.1f}, "EnemyBullet", "EnemyBullet"));
    EXPECT_EQ(Data().health, 2);
    EXPECT_EQ(Log::Count("has no EnemyBulletCtrl; it does 1"), 1u);
}

TEST_F(CombatTest, TheStunnedOrcBossDoesNoHarmAndHurtsOnceItRecovers) {
    GameObject* orc = Box({1.5f, 0.5f}, {1, 1}, "Boss", "Enemy");
    auto* boss = orc->AddComponent<test::StunnableBossDouble>();
    boss->enemyName = "Orc";
    boss->damage = 1;
    // The stun is looked up through a shared instance, so the test first makes sure that this boss
    // is the registered one; otherwise the flag set below might not be the one the player reads.
    ASSERT_EQ(StunnableBoss::instance.Get(), boss);
    boss->stunned = true;
    Touch(*orc);
    EXPECT_EQ(Data().health, 3);
    EXPECT_EQ(level->currentState, GameState::Move);

    boss->stunned = false;
    Touch(*orc);
    EXPECT_EQ(Data().health, 2);
    EXPECT_EQ(level->enemyName, "Orc");
    EXPECT_GT(ctrl->knockbackCount, 0.0f);
}

// Both boxes sit on one trigger around the player, and two frames let the contact register so that
// the player remembers them before the jump. The pause button starts non-interactable, so the
// check after the jump shows that the jump enabled it again.
TEST_F(CombatTest, AJumpClosesBothDialogueBoxesTouchedLastAndLetsTheClockRun) {
    GameObject* sign = Box({0, 0.5f}, {1, 1}, "DialogueBox", "Default");
    sign->GetComponent<BoxCollider2D>()->isTrigger = true;
    auto* dialogue = sign->AddComponent<test::DialogueBoxDouble>();
    auto* ending = sign->AddComponent<test::DialogueBoxDouble>();
    ending->endsLevel = true;
    GameObject* pauseObject = Engine::Instance().CreateObject("btn_pause");
    auto* pause = pauseObject->AddComponent<Button>();
    pause->interactable = false;
    level->ui.pauseButton = pause;
    Frames(2);
    level->isPaused = true;

    ctrl->MobileJump();
    EXPECT_FALSE(level->isPaused);
    EXPECT_TRUE(pause->interactable);
    // Each remembered box repeats the close of both, as the jump does for every one set.
    EXPECT_EQ(dialogue->closes, 2);
    EXPECT_EQ(ending->closes, 2);
}

// A level state and blinking flag under which no hit may count.
struct GuardCase {
    GameState state;
    bool invincible;
};

class HitGuardTest : public CombatTest, public ::testing::WithParamInterface<GuardCase> {};

// An enemy and a projectile are both tried, and the checks follow the two touches: full health
// means that neither counted, and the state must be the one set at the start.
TEST_P(HitGuardTest, NoHitDuringTheCountdownTheDeathTheFinishOrTheBlinking) {
    level->currentState = GetParam().state;
    level->invincible = GetParam().invincible;
    Touch(*EnemyAt({1.5f, 0.4f}));
    Touch(*Box({-1.5f, 0.5f}, {0.4f, 0.1f}, "EnemyBullet", "EnemyBullet"));
    EXPECT_EQ(Data().health, 3);
    EXPECT_EQ(level->currentState, GetParam().state);
}

INSTANTIATE_TEST_SUITE_P(States, HitGuardTest,
                         ::testing::Values(GuardCase{GameState::Loading, false}, GuardCase{GameState::Win, false},
                                           GuardCase{GameState::Move, true}),
                         test::NameCasesBy([](const GuardCase& c) {
                             return std::string(EnumName(c.state)) + (c.invincible ? "Blinking" : "");
                         }));

// A level state and blinking flag, and whether water then costs a life.
struct WaterCase {
    GameState state;
    bool invincible;
    bool drowns;
};

class WaterTest : public CombatTest, public ::testing::WithParamInterface<WaterCase> {};

// The water is a trigger laid over the player, so the contact comes from the physics step and not
// from Touch. Drowning takes one life, empties the health and moves the level to Loading. Unlike a
// hit it ignores the blinking, but the Loading and Win states still prevent it.
TEST_P(WaterTest, WaterCostsALifeEvenWhileBlinkingButNotDuringTheCountdown) {
    const WaterCase c = GetParam();
    Data().lives = 3;
    level->currentState = c.state;
    level->invincible = c.invincible;
    Box({0, 0.5f}, {3, 1}, "Water", "Water")->GetComponent<BoxCollider2D>()->isTrigger = true;
    Frames(2);
    EXPECT_EQ(Data().lives, c.drowns ? 2 : 3);
    EXPECT_EQ(Data().health, c.drowns ? 0 : 3);
    if (c.drowns) {
        EXPECT_EQ(level->currentState, GameState::Loading);
    }
    // Compared as a yes or no, so the drowning entry must also be absent from the log in the cases
    // where nobody drowns.
    EXPECT_EQ(Log::Count("Player_Drowned") > 0, c.drowns);
}

INSTANTIATE_TEST_SUITE_P(States, WaterTest,
                         ::testing::Values(WaterCase{GameState::Move, false, true}, WaterCase{GameState::Move, true, true},
                                           WaterCase{GameState::Loading, false, false},
                                           WaterCase{GameState::Win, false, false}),
                         test::NameCasesBy([](const WaterCase& c) {
                             return std::string(EnumName(c.state)) + (c.invincible ? "Blinking" : "");
                         }));

// The pool covers x 2..3, clear of the body near x 0. Only the magnet's larger area could reach
// it, and a contact of that area must not count as the player being in the water.
TEST_F(CombatTest, TheMagnetAreaFarAwayIsNotTheBodyTouchingWater) {
    Data().magnetTime = 10;
    ctrl->MagnetCollector();
    ASSERT_TRUE(ctrl->magnetArea->activeSelf());
    Box({2.5f, 0.5f}, {1, 1}, "Water", "Water")->GetComponent<BoxCollider2D>()->isTrigger = true;
    Frames(2);
    EXPECT_EQ(Data().health, 3);
    EXPECT_EQ(level->currentState, GameState::Move);
}

// By the first check 45 frames have passed since the first magnet but only 25 since the second, so
// the area is still on only if the second one restarted the time. Ten frames later, 35 after the
// restart, it has run out.
TEST_F(CombatTest, ASecondMagnetRestartsTheTimerAndTheAreaGoesOffAtTheEnd) {
    Data().magnetTime = 1;
    ctrl->MagnetCollector();
    Frames(20);
    ctrl->MagnetCollector();
    Frames(25);
    EXPECT_TRUE(ctrl->magnetArea->activeSelf());
    Frames(10);
    EXPECT_FALSE(ctrl->magnetArea->activeSelf());
}

// The crate hangs above the player's head. The speed is read in the frame where the crate is found
// gone, so any upward speed left over from the jump would show.
TEST_F(CombatTest, AHeadBumpBreaksACrateAndEndsTheJumpAtOnce) {
    auto crateTpl = Template::Find("Crate");
    ASSERT_TRUE(crateTpl);
    Ref<GameObject> crate = Instantiate(*crateTpl, {0, 2.4f, 0})->ref();
    ctrl->MobileJump();
    EXPECT_GT(FramesUntil([&] { return !crate; }, 30), 0);
    EXPECT_LE(body->velocity().y, 0.01f);
}

// Permission to throw is what the pick-up gives; the reference turning false shows that the bag
// was destroyed by the contact.
TEST_F(CombatTest, TheBonePowerUpAllowsThrowingAndIsConsumed) {
    GameObject* bag = Box({0, 0.5f}, {1, 1}, "Powerup_Bullet", "Pickup");
    bag->GetComponent<BoxCollider2D>()->isTrigger = true;
    Ref<GameObject> pickup = bag->ref();
    Frames(2);
    EXPECT_TRUE(ctrl->canFire);
    EXPECT_FALSE(pickup);   // removed
}

} // namespace
} // namespace fq

namespace fq {
namespace {

TEST_F(CombatTest, ABossHurtsAndPushesBackLikeAnEnemy) {
    GameObject* boss = EnemyAt({1.5f, 0.4f}, "Crab King", 2);
    // The tag is changed after the object is made, so the player meets an ordinary Enemy component
    // under the boss tag. Its damage of 2 takes the health from 3 to 1.
    boss->tag = "Boss";
    Touch(*boss);
    EXPECT_EQ(Data().health, 1);
    EXPECT_EQ(level->enemyName, "Crab King");
    EXPECT_GT(ctrl->knockbackCount, 0.0f);
}

// The wall still touches the dog when the flag appears, so the second check shows that the flag
// clears the sensor despite that contact. Removing both objects must not set it again.
TEST_F(CombatTest, TheStuckSensorIsSetByAnyContactAndClearedAtAFlagAndOnLeaving) {
    GameObject* wall = Box({0.62f, 0.6f}, {0.4f, 1.2f});   // against the dog's right side
    Frames(2);
    EXPECT_TRUE(ctrl->isStuck);
    GameObject* flag = Box({0, 1}, {1, 3}, "Checkpoints", "Trigger");
    flag->GetComponent<BoxCollider2D>()->isTrigger = true;
    Frames(2);
    EXPECT_FALSE(ctrl->isStuck);
    Engine::Instance().Destroy(flag);
    Engine::Instance().Destroy(wall);
    Frames(2);
    EXPECT_FALSE(ctrl->isStuck);
}

// Reads the template files from the source tree and needs no world, hence a plain TEST without the
// fixture.
TEST(ProjectileTemplates, AreSweptAgainstMovingBodies) {
    // Bodies are discrete unless they say otherwise. A bone or an enemy's shot is small and fast
    // enough to pass a critter (or the dog) between two steps, so each projectile template asks.
    int projectiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(FQ_SOURCE_DIR) + "/content/templates")) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        // Parsing with exceptions off turns a broken file into a discarded value, which the next
        // line reports with the file's name.
        const Json doc = Json::parse(in, nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << entry.path();
        const Json object = doc.value("object", Json::object());
        const std::string tag = object.value("tag", "");
        if (tag != "PlayerBullet" && tag != "EnemyBullet") continue;
        for (const Json& c : object.value("components", Json::array()))
            if (c.value("type", "") == "Rigidbody2D") {
                ++projectiles;
                // A body without the setting reads as an empty string and fails, so relying on the
                // default is not enough.
                EXPECT_EQ(c.value("fields", Json::object()).value("collisionDetection", ""), "Continuous")
                    << entry.path().filename();
            }
    }
    // Without this count the test would pass without checking anything if the tags changed or no
    // template matched.
    EXPECT_GE(projectiles, 2);   // the bones thrown left and right
}

} // namespace
} // namespace fq
