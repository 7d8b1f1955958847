// The bomber bee and its zone: chase while the player is inside, hover, fly home; facing; the
// level states it acts in; a zone whose bee is gone or is no bee; a bee killed on its way home;
// the game's bee flying through walls; and its buzz, heard only near the camera.
#include <string>

#include <gtest/gtest.h>

#include "EnemyWorld.h"
#include "enemies/BeeActivator.h"
#include "enemies/BeeBuzz.h"
#include "enemies/BomberBeeAI.h"
#include "objects/AudioCtrl.h"
#include "platform/audio/Audio.h"
#include "platform/content/Instantiate.h"
#include "platform/render/Camera.h"

namespace fq {
namespace {

using test::RunFrames;

// Flies a bomber bee by hand-fed trigger events and checks its place, state, facing and hover time
// after counted frames, 30 to the second. Tests here set the level state first, then build bee,
// zone and player with Bee(), then call Enter, Stay or Leave in the order under test. Later tests
// use the game's own templates instead and let the physics report the player to the zone. The zone
// tells the bee where the player is, and the bee acts on that in the frames that follow.
class BomberBeeTest : public test::EnemyWorld {
protected:
    /// A bee at `home` (speed 3, hover 3 s unless set) with a zone of 10 x 6 around it.
    BomberBeeAI* Bee(Vector3 home, float noDetection = 3) {
        bee = MakeEnemy<BomberBeeAI>("Bee", home, [&](BomberBeeAI& b) {
            b.moveSpeed = 3;
            b.noDetectionTimer = noDetection;
            // A kinematic body is not pulled by gravity, so any change of height in these tests is
            // the bee's own flight.
            b.GetComponent<Rigidbody2D>()->bodyType = BodyType::Kinematic;
        });
        // Created unplaced, so the box and the bee reference are filled in before Place brings the
        // zone into the world.
        GameObject* go = Engine::Instance().CreateUnplacedObject("Zone", nullptr, nullptr);
        go->transform().SetPosition(home);
        auto* box = go->AddComponent<BoxCollider2D>();
        box->isTrigger = true;
        box->size = {10, 6};
        zone = go->AddComponent<BeeActivator>();
        zone->bee = bee->gameObject().ref();
        Engine::Instance().Place(*go);
        // Well inside the zone: 3 of its 5 half-width and 2 of its 3 half-height away from the
        // centre.
        player = Toucher("Player", {home.x + 3, home.y - 2, 0});
        RunFrames(1);
        return bee;
    }
    // These three call the zone's callbacks directly, so a test picks the exact frame of entry and
    // exit without moving the player.
    void Enter() { zone->OnTriggerBegin(ColliderOf(player)); }
    void Stay() { zone->OnTriggerStay(ColliderOf(player)); }
    void Leave() { zone->OnTriggerEnd(ColliderOf(player)); }
    Vector3 At() const { return bee->transform().position(); }
    // A set flipX counts as facing right: flying from x 0 toward a player at x 3 sets it.
    bool FacesRight() const { return bee->GetComponent<SpriteRenderer>()->flipX; }
    // The remaining hover time is looked up by field name, so a renamed field shows only when the
    // tests run, not when they compile.
    float Hover() const { return bee->ReadField("NDT")->get<float>(); }

    BomberBeeAI* bee = nullptr;
    BeeActivator* zone = nullptr;
    GameObject* player = nullptr;
};

TEST_F(BomberBeeTest, InTheZoneItFliesStraightAtThePlayerAtItsSpeed) {
    Level(GameState::Move);
    Bee({0, 5, 0});
    Enter();
    // Entering hands over the player's position at once, before any frame has run.
    EXPECT_TRUE(NearlyEqual(bee->playerPos, player->transform().position()));
    RunFrames(10);
    const Vector3 p = At();
    const Vector3 toPlayer = glm::normalize(player->transform().position() - Vector3{0, 5, 0});
    // Speed 3 for 10 frames of 1/30 s is exactly 1 unit.
    EXPECT_NEAR(glm::length(p - Vector3{0, 5, 0}), 3.0f * 10 / 30, 1e-3f);
    EXPECT_NEAR(glm::dot(glm::normalize(p - Vector3{0, 5, 0}), toPlayer), 1.0f, 1e-4f);
    EXPECT_EQ(bee->currentState, EnemyState::walk);
    EXPECT_TRUE(FacesRight());
    // The whole way is the root of 13, about 3.6 units or 37 frames; the 70 run so far leave time
    // for an overshoot to show.
    RunFrames(60);   // it reaches the player and stays on it without overshooting
    EXPECT_TRUE(NearlyEqual(At(), player->transform().position()));
}

TEST_F(BomberBeeTest, LosingThePlayerItHoversThenFliesHome) {
    Level(GameState::Move);
    Bee({0, 5, 0});
    Enter();
    RunFrames(15);
    Leave();
    // Leaving clears the target to zero rather than keeping the last place the player was seen.
    EXPECT_TRUE(NearlyEqual(bee->playerPos, Vector3{0, 0, 0}));
    const Vector3 lost = At();
    RunFrames(45);   // 1.5 s: hovering where it lost the player
    EXPECT_TRUE(NearlyEqual(At(), lost));
    // The hover runs under the attack state; both the chase and the flight home are walk.
    EXPECT_EQ(bee->currentState, EnemyState::attack);
    // 45 frames use up 1.5 of the 3 seconds; the tolerance covers one frame, about 0.033 s.
    EXPECT_NEAR(Hover(), 1.5f, 0.05f);
    // 45 + 47 is 92 frames, two past the 90 of the hover, so the bee has only just set off.
    RunFrames(47);   // past the 3 s
    EXPECT_EQ(bee->currentState, EnemyState::walk);
    EXPECT_FALSE(NearlyEqual(At(), lost));
    EXPECT_FALSE(FacesRight()) << "home lies to its left";
    // It was 1.5 units out, 15 frames of flight, so the rest shows that it stops at home.
    RunFrames(60);
    EXPECT_TRUE(NearlyEqual(At(), Vector3{0, 5, 0}));
}

TEST_F(BomberBeeTest, WithNoHoverTimeItFliesHomeAtOnce) {
    Level(GameState::Move);
    Bee({0, 5, 0}, 0);
    Enter();
    RunFrames(15);
    Leave();
    const Vector3 lost = At();
    // One frame is enough, since no hover may delay the first step back.
    RunFrames(1);
    EXPECT_LT(glm::length(At() - Vector3{0, 5, 0}), glm::length(lost - Vector3{0, 5, 0}));
}

TEST_F(BomberBeeTest, BackInTheZoneDuringTheHoverItChasesAgainWithItsHoverTimeReset) {
    Level(GameState::Move);
    Bee({0, 5, 0});
    Enter();
    RunFrames(15);
    Leave();
    // Two of the three seconds are gone, so a countdown that merely went on could not read 3
    // below.
    RunFrames(60);
    EXPECT_LT(Hover(), 1.5f);
    Enter();
    RunFrames(1);
    EXPECT_EQ(bee->currentState, EnemyState::walk);
    EXPECT_FLOAT_EQ(Hover(), 3);
}

TEST_F(BomberBeeTest, APointStraightAboveKeepsItsFacing) {
    Level(GameState::Move);
    Bee({0, 5, 0});
    // Set beforehand, so that a facing cleared by the flight would show.
    bee->GetComponent<SpriteRenderer>()->flipX = true;
    // The same x as the bee leaves no sideways direction from which to choose a facing.
    player->transform().SetPosition({0, 7, 0});
    RunFrames(1);   // the collider follows on the next step
    Enter();
    RunFrames(5);
    EXPECT_TRUE(FacesRight());
    // Shows that the bee did fly, so the kept facing is not just that of a bee at rest.
    EXPECT_GT(At().y, 5);
    EXPECT_FLOAT_EQ(At().x, 0);
}

struct StateCase {
    const char* name;
    // A level state other than Move, in which the bee must stand still.
    GameState state;
};

class BeeStateTest : public BomberBeeTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(BeeStateTest, OutsideMoveItNeitherMovesNorCountsDownAndItsWingsStop) {
    GameCtrl* level = Level(GameState::Move);
    Bee({0, 5, 0});
    Enter();
    RunFrames(15);
    Leave();
    // Half a second into the hover, so a countdown is under way when the level stops.
    RunFrames(15);
    const Vector3 p = At();
    const float hover = Hover();
    level->currentState = GetParam().state;
    // The player's return would normally start a chase and refill the hover time; the checks below
    // show that neither happens in this state.
    Enter();
    RunFrames(30);
    EXPECT_TRUE(NearlyEqual(At(), p));
    EXPECT_FLOAT_EQ(Hover(), hover);
    // The stop is made through the animator's speed, which has to come back by itself once the
    // level is in Move again.
    EXPECT_FLOAT_EQ(bee->GetComponent<Animator>()->speed, 0);
    level->currentState = GameState::Move;
    RunFrames(1);
    EXPECT_FLOAT_EQ(bee->GetComponent<Animator>()->speed, 1);
}

INSTANTIATE_TEST_SUITE_P(States, BeeStateTest,
                         ::testing::Values(StateCase{"Hurt", GameState::Hurt}, StateCase{"Loading", GameState::Loading},
                                           StateCase{"Win", GameState::Win}, StateCase{"Pause", GameState::Pause}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BomberBeeTest, AZoneWhoseBeeIsGoneDoesNothing) {
    Level(GameState::Move);
    Bee({0, 5, 0});
    Engine::Instance().Destroy(&bee->gameObject());   // the fall-out strip took it
    // The frame lets the destruction take effect. From here on bee points to a destroyed object,
    // so the test goes through the zone alone.
    RunFrames(1);
    Enter();
    Stay();
    Leave();
    RunFrames(1);
    // Getting here is the check: none of the three callbacks may trip over the missing bee.
    SUCCEED();
}

TEST_F(BomberBeeTest, AZoneWithoutABomberBeeIsOneLevelCheckLine) {
    Level(GameState::Move);
    // Drops earlier log lines, so the counts below belong to this zone alone.
    Log::ClearCapture();
    GameObject* notABee = Toucher("Enemy");
    GameObject* go = Engine::Instance().CreateUnplacedObject("Zone", nullptr, nullptr);
    go->AddComponent<BoxCollider2D>()->isTrigger = true;
    auto* z = go->AddComponent<BeeActivator>();
    z->bee = notABee->ref();
    // The complaint is expected, so it is kept off the error stream while still being captured.
    Log::SetEchoToStderr(false);
    Engine::Instance().Place(*go);
    RunFrames(1);
    Log::SetEchoToStderr(true);
    EXPECT_EQ(Log::Count("Level check"), 1u);
    EXPECT_EQ(Log::Count("has no BomberBeeAI; the zone does nothing"), 1u);
    // After its complaint the zone still has to bear a player walking in.
    z->OnTriggerBegin(ColliderOf(Toucher("Player")));
}

TEST_F(BomberBeeTest, ABeeKilledOnItsWayHomeTakesItsCollidersWithIt) {
    Level(GameState::Move);
    // With no hover time the five frames after Leave are already part of the flight home.
    Bee({0, 5, 0}, 0);
    Enter();
    RunFrames(20);
    Leave();
    RunFrames(5);
    bee->PlayerStompsEnemy(nullptr);
    EXPECT_EQ(bee->currentState, EnemyState::dead);
    EXPECT_FALSE(bee->gameObject().activeInHierarchy());
    // The flag asks for inactive objects too; the dead bee is inactive, and its colliders could
    // otherwise be left out of the loop.
    for (Collider2D* c : bee->gameObject().GetComponentsInChildren<Collider2D>(true))
        EXPECT_FALSE(c->isActiveAndEnabled()) << c->gameObject().name;
    EXPECT_EQ(Data().score, 20);
}

/// The game's bee and zone templates, with the physics.
class GameBeeTest : public test::EnemyWorld {
protected:
    void SetUp() override {
        EnemyWorld::SetUp();
        Level(GameState::Move);
        beeObject = Instantiate(*Template::Find("Bee"), {0, 5, 0});
        GameObject* zoneObject = Instantiate(*Template::Find("BeeZone"), {0, 4, 0});
        // The copied zone is tied to this very bee by hand, before the first frame runs.
        zoneObject->GetComponent<BeeActivator>()->bee = beeObject->ref();
        bee = beeObject->GetComponent<BomberBeeAI>();
        RunFrames(1);
    }
    GameObject* beeObject = nullptr;
    BomberBeeAI* bee = nullptr;
};

TEST_F(GameBeeTest, ItFliesThroughAWallAfterThePlayerAndBackHome) {
    Box({2, 5}, {0.5f, 8});   // a wall between the bee and the player
    GameObject* player = Toucher("Player", {4, 4, 0});
    auto* body = player->AddComponent<Rigidbody2D>();
    // Without gravity the player keeps its height while the bee comes.
    body->gravityScale = 0;
    RunFrames(60);
    EXPECT_GT(beeObject->transform().position().x, 2.5f) << "through the wall";
    // Nobody calls the zone here: it has to learn of the exit from the physics, within the two
    // frames below.
    player->transform().SetPosition({40, 4, 0});   // the player leaves the zone
    level->currentState = GameState::Move;        // its hit made the level Hurt; a real dog moves on
    RunFrames(2);
    EXPECT_TRUE(NearlyEqual(bee->playerPos, Vector3{0, 0, 0}));
    // Six seconds, to cover both the hover and the flight home.
    RunFrames(90 + 90);
    EXPECT_TRUE(NearlyEqual(beeObject->transform().position(), Vector3{0, 5, 0}));
    EXPECT_TRUE(NearlyEqual(bee->playerPos, Vector3{0, 0, 0}));
}

TEST_F(GameBeeTest, ItAimsAtThePlayersBodyNotItsFeet) {
    GameObject* player = Toucher("Player", {3, 4, 0});
    // Lifts the collider's centre to 4 + 0.44 = 4.44 while the transform stays at 4, so the two
    // possible aims can be told apart.
    player->GetComponent<BoxCollider2D>()->offset = {0, 0.44f};
    player->AddComponent<Rigidbody2D>()->gravityScale = 0;
    RunFrames(2);
    EXPECT_NEAR(bee->playerPos.y, 4.44f, 1e-3f);
}

TEST_F(GameBeeTest, ItsBuzzIsHeardOnlyNearTheCameraAndOnlyWhileTheLevelRuns) {
    GameObject* sounds = Instantiate(*Template::Find("AudioCtrl"), {0, 0, 0});
    ASSERT_TRUE(sounds);
    GameObject* cam = Engine::Instance().CreateObject("Main Camera");
    cam->AddComponent<Camera>();
    BeeBuzz* buzz = beeObject->GetComponent<BeeBuzz>();
    AudioSource* source = beeObject->GetComponent<AudioSource>();
    struct Where {
        Vector3 camera;
        GameState state;
        bool heard;
    };
    // The first case is audible, and each of the others changes just one thing, the distance or
    // the level state.
    const Where cases[] = {{{0, 5, -10}, GameState::Move, true},
                           {{60, 5, -10}, GameState::Move, false},
                           {{0, 5, -10}, GameState::Hurt, false},
                           {{0, 5, -10}, GameState::Loading, false}};
    for (const Where& w : cases) {
        cam->transform().SetPosition(w.camera);
        level->currentState = w.state;
        RunFrames(1);
        EXPECT_EQ(buzz->VolumeNow() > 0, w.heard) << w.camera.x << " " << static_cast<int>(w.state);
        // Out of earshot the source itself is stopped, not just turned down to zero.
        EXPECT_EQ(source->isPlaying(), w.heard);
    }
    // Just beyond the view's edge it fades; far beyond, it is silent.
    cam->transform().SetPosition({0, 5, -10});
    level->currentState = GameState::Move;
    // The camera stands at x 0, so its half width is also the x of the view's right edge.
    const float halfWidth = cam->GetComponent<Camera>()->HalfExtents(Camera::aspect).x;
    EXPECT_FLOAT_EQ(AudioCtrl::Audibility({halfWidth - 1, 5, 0}), 1);
    // Halfway through the margin gives half the loudness: the fade is linear.
    EXPECT_NEAR(AudioCtrl::Audibility({halfWidth + AudioCtrl::k_HearingMargin / 2, 5, 0}), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(AudioCtrl::Audibility({halfWidth + AudioCtrl::k_HearingMargin + 1, 5, 0}), 0);
    bee->PlayerStompsEnemy(nullptr);
    EXPECT_FALSE(source->isPlaying());
}

} // namespace
} // namespace fq
