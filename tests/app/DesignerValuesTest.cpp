// Which of the game's described fields designers may set: the state a component keeps for itself
// is read-only (scripts and checksums still see it, content and `set` may not change it), the
// designer values stay settable, and the values whose design bounds them carry that range.
#include <limits>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "support/TestSupport.h"

namespace fq::test {
namespace {

struct FieldCase {
    const char* type;
    const char* field;
    bool readOnly;
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
};

constexpr double k_None = std::numeric_limits<double>::infinity();

const FieldCase k_Fields[] = {
    // The level controller's own bookkeeping.
    {"GameCtrl", "m_TimeToStart", true}, {"GameCtrl", "m_CountdownRectTransform", true},
    {"GameCtrl", "thisScene", true}, {"GameCtrl", "timerOn", true}, {"GameCtrl", "maxHealth", true},
    {"GameCtrl", "invicibleDelay", true},
    // Its designer values, some of them bounded.
    {"GameCtrl", "restartDelay", false, 0, 60}, {"GameCtrl", "maxTime", false, 0, k_None},
    {"GameCtrl", "enemyValue", false, 0, 999999999}, {"GameCtrl", "moveLeft", false},
    {"GameCtrl", "gameTheme", false}, {"GameCtrl", "bossType", false}, {"GameCtrl", "currentState", false},
    // The player's private state, and what its template sets.
    {"PlayerCtrl", "knockbackCount", true}, {"PlayerCtrl", "knockback", true}, {"PlayerCtrl", "knockbackLength", true},
    {"PlayerCtrl", "rb", true}, {"PlayerCtrl", "dbox", true}, {"PlayerCtrl", "bossdbox", true},
    {"PlayerCtrl", "fireNow", true}, {"PlayerCtrl", "springVelocity", true}, {"PlayerCtrl", "MagnetTimer", true},
    {"PlayerCtrl", "OnSpring", true}, {"PlayerCtrl", "moveSpeed", false, 0, k_None}, {"PlayerCtrl", "canFire", false},
    {"PlayerCtrl", "fireRate", false, 0, k_None}, {"PlayerCtrl", "delayForDoubleJump", false, 0, k_None},
    {"FeetCtrl", "playerCtrl", true}, {"MobileUICtrl", "playerCtrl", true}, {"PowerUpCtrl", "isAlreadyActive", true},
    {"PlayerBulletCtrl", "lifetimeCounter", true}, {"PlayerBulletCtrl", "lifetime", false, 0, k_None},
    {"PlayerBulletCtrl", "boneCost", false, 0, 999999999},
    // Level objects and enemies.
    {"AudioCtrl", "m_Audio", true}, {"AudioCtrl", "soundOn", false}, {"Spring", "playerCtrl", true},
    {"Spring", "anim", true}, {"DroppingPlatform", "rb", true}, {"DroppingPlatform", "originalPos", true},
    {"DroppingPlatform", "droppingDelay", false, 0, k_None}, {"DestroyWithDelay", "delay", false, 0, k_None},
    {"EnemyHeadCtrl", "enemy", true}, {"EnemyHeadCtrl", "isBoss", false}, {"EnemyPatrol", "canTurn", true},
    {"EnemyPatrol", "moveLeft", true}, {"EnemyPatrol", "originalSpeed", true}, {"EnemyPatrol", "leftBound", false},
    {"EnemyPatrol", "moveSpeed", false}, {"EnemyPatrol", "minDelay", false, 0, k_None},
    {"EnemyPatrol", "maxDelay", false, 0, k_None}, {"LevelCompleteCtrl", "levelNumber", false, 0, 16},
    // Archers, projectiles, bees, fish and spawners: their own state, and the designers' values.
    {"ShootArrow", "canShoot", true}, {"ShootArrow", "target", true}, {"ShootArrow", "animator", true},
    {"ShootArrow", "shotDelay", false}, {"ShootArrow", "arrowDelay", false, 0, k_None},
    {"EnemyBulletCtrl", "lifetimeCounter", true}, {"EnemyBulletCtrl", "myRigidbody", true},
    {"EnemyBulletCtrl", "speed", false}, {"EnemyBulletCtrl", "damage", false, 0, k_None}, {"Arrow", "a", false},
    {"BomberBeeAI", "startPos", true}, {"BomberBeeAI", "playerPos", true}, {"BomberBeeAI", "NDT", true},
    {"BomberBeeAI", "noDetectionTimer", false, 0, k_None}, {"BeeActivator", "bbai", true}, {"BeeActivator", "bee", false},
    {"FishAI", "fs", true}, {"FishAI", "jumpspeed", false}, {"FishSpawner", "canSpawn", true},
    {"FishSpawner", "isDead", true}, {"FishSpawner", "spawnDelay", false}, {"EnemySpawner", "canSpawn", true},
    {"EnemySpawner", "EnemyBoss", false}, {"EnemySpawner", "maxAlive", false, 1, k_None},
    {"BeeBuzz", "volume", false, 0, 1}, {"BeeBuzz", "volumeNow", true},
    // Music and sound: readouts of the playback state.
    {"MusicPlayer", "mixerNow", true}, {"MusicPlayer", "stemClipsNow", true}, {"MusicPlayer", "maxVolume", false, 0, 1},
    {"CountdownSound", "m_TimeToDisable", true}, {"AudioSource", "isPlayingNow", true}, {"AudioSource", "clipName", true},
    {"AudioSource", "timeNow", true}, {"AudioSource", "oneShotsNow", true}, {"AudioSource", "volume", false, 0, 1},
    // The save store and the world map.
    {"DataCtrl", "isFirstBoot", true}, {"DataCtrl", "file", true}, {"DataCtrl", "key", true},
    {"DataCtrl", "devMode", false}, {"DataCtrl", "gameData", false}, {"BtnCtrl", "levelNumber", true},
    {"BtnCtrl", "sceneName", false},
    // Pickups: what they add to the record's counters, which stop at 999999999.
    {"CoinCtrl", "coinValue", false, 1, 999999999}, {"Bones", "amountToIncrease", false, 1, 999999999},
    {"Life", "amountToIncrease", false, 1, 999999999}, {"Knockback", "damage", false, 0, 999999999},
    {"LevelCompleteCtrl", "ScoreForOneStar", false, 0, 999999999},
    // Widgets.
    {"Image", "fillAmount", false, 0, 1}, {"CanvasGroup", "alpha", false, 0, 1},
    {"Canvas", "referenceResolution", false, 1, 16384}, {"RectTransform", "anchorMin", false, 0, 1},
    {"Text", "fontSize", false, 1, 1000}, {"ParticleBurst", "count", false, 0, 1000},
    // Engine values that break drawing or physics outside their range.
    {"Camera", "orthographicSize", false, 0.01, 10000}, {"TilemapRenderer", "tileSizePixels", false, 1, 4096},
    {"CircleCollider2D", "radius", false, 0, k_None}, {"BoxCollider2D", "bounciness", false, 0, 1},
};

class DesignerValuesTest : public EngineTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(DesignerValuesTest, FieldHasItsKindAndRange) {
    const FieldCase& c = GetParam();
    const ComponentType* type = TypeRegistry::Instance().FindComponent(c.type);
    ASSERT_NE(type, nullptr) << c.type << " is not registered";
    GameObject* go = Engine::Instance().CreateUnplacedObject(c.type, nullptr, nullptr);
    Component* component = go->AddComponent(*type);
    ASSERT_NE(component, nullptr);
    const FieldAccess f =
        FindField(component, [](void* self, Describer& d) { static_cast<Component*>(self)->Describe(d); }, c.field);
    ASSERT_TRUE(f) << c.type << " describes no field " << c.field;
    EXPECT_EQ(f.readOnly, c.readOnly);
    EXPECT_EQ(f.range.min, c.min);
    EXPECT_EQ(f.range.max, c.max);
}

INSTANTIATE_TEST_SUITE_P(Fields, DesignerValuesTest, ::testing::ValuesIn(k_Fields),
                         [](const auto& info) { return std::string(info.param.type) + "_" + info.param.field; });

} // namespace
} // namespace fq::test
