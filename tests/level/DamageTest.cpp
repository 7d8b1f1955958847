// Harm in a level: damage and the blinking invincibility, the heart row, the three deaths, the
// respawn at the last checkpoint, the game-over panels and the restart after a reward.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "LevelFixture.h"
#include "doubles/InterfaceDoubles.h"
#include "data/GameSignal.h"
#include "data/ValueAssets.h"
#include "level/Checkpoint.h"
#include "level/GarbageCtrl.h"
#include "level/HeartCtrl.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/render/ParallaxLayer.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"

namespace fq {
namespace {

using test::RunFrames;

constexpr int k_FramesPerSecond = 30;
// Turns seconds into a frame count by rounding and not truncating. For example, 1.8 s gives 54
// even if the float product comes out slightly below 54.
int Frames(float seconds) { return static_cast<int>(std::lround(seconds * k_FramesPerSecond)); }

/// Records the level state at every write (the watch on it), without repeats.
struct StateProbe {
    std::vector<GameState> seen;
    // Drops consecutive repeats, so Hurt, Dead, Dead, Loading is kept as three entries, while a
    // state that returns later is recorded again.
    void Note(GameState s) {
        if (seen.empty() || seen.back() != s) seen.push_back(s);
    }
    // The callback holds a pointer to this probe, so the probe must stay where it is while the
    // watched state is being written.
    void Watch(Watched<GameState>& state) {
        state.Watch([this](const GameState& s) { Note(s); });
    }
};

// The fixture adds to the level what harm acts on: a body with a blinking sprite, the heart row
// behind its signal, and the three game-over panels. The tests then cause damage or a fall and
// count frames to the expected effects.
class DamageTest : public test::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        Build();
        Engine& e = Engine::Instance();
        // A floor for the player, a body and a sprite that blinks.
        GameObject* floor = e.CreateObject("Floor");
        floor->tag = "Ground";
        // Centred at y -0.5 with a height of 1, the floor has its top at y 0; it reaches from x
        // -40 to x 160, under every place where the tests put the player.
        floor->transform().SetPosition({60, -0.5f, 0});
        floor->AddComponent<BoxCollider2D>()->size = {200, 1};
        body = player->AddComponent<Rigidbody2D>();
        playerBox = player->AddComponent<BoxCollider2D>();
        playerBox->size = {0.8f, 0.88f};
        // Half the box's height of 0.88, so the bottom of the box lies at the player's origin and
        // the player's y is the height of its feet.
        playerBox->offset = {0, 0.44f};
        sprite = e.CreateObject("Sprite", nullptr, player)->AddComponent<SpriteRenderer>();
        playerCtrl = player->AddComponent<PlayerCtrl>();
        playerCtrl->triggerCollider = playerBox;

        // The heart row bound to the health signal, as the HUD has it.
        full = std::make_shared<Sprite>();
        empty = std::make_shared<Sprite>();
        signal = std::make_shared<GameSignal>();
        containers = std::make_shared<FloatValue>();
        containers->RunTimeValue = 3;
        // The row stays unplaced until its images, sprites and listener are wired, so it enters
        // the scene complete.
        GameObject* row = e.CreateUnplacedObject("Hearts", nullptr, hud);
        hearts = row->AddComponent<HeartCtrl>();
        for (int i = 0; i < 3; ++i)
            hearts->hearts.push_back(e.CreateObject("Heart" + std::to_string(i + 1), nullptr, row)->AddComponent<Image>());
        hearts->fullHeart = full;
        hearts->emptyHeart = empty;
        hearts->heartContainers = containers;
        auto* listener = row->AddComponent<SignalListener>();
        listener->signal = signal;
        Response r;
        r.target = row->ref();
        // The response names its component and operation as strings, so renaming HeartCtrl or
        // UpdateHearts must be repeated here. This is how raising the health signal redraws the
        // row.
        r.component = "HeartCtrl";
        r.operation = "UpdateHearts";
        listener->signalEvent.responses.push_back(r);
        e.Place(*row);
        gc->playerhealthSignal = signal;

        // Each pair joins a panel's name with the address of its GameCtrl field, so one loop
        // creates the panel, hides it and stores the reference.
        for (auto [name, field] : {std::pair{"GOLives", &gc->ui.panelGOLives}, {"GOKeys", &gc->ui.panelGOKeys},
                                   {"GOTime", &gc->ui.panelGOTime}}) {
            GameObject* panel = e.CreateObject(name, nullptr, hud);
            panel->SetActive(false);
            *field = panel->ref();
        }
        ASSERT_GT(FramesUntilMove(), 0);
    }

    // PlayerDamage ignores calls outside Hurt, so the state is set first, as an enemy's contact
    // would leave it.
    void Hit(int damage) {
        gc->currentState = GameState::Hurt;
        gc->PlayerDamage(damage);
    }
    // Compares sprite pointers, one entry per slot from the left: true for the full heart, false
    // for anything else. It does not look at whether a slot is active.
    std::vector<bool> FullHearts() const {
        std::vector<bool> out;
        for (const Ref<Image>& h : hearts->hearts) out.push_back(h->sprite == full);
        return out;
    }
    /// The record as the save file holds it.
    GameData Saved() {
        // Read() replaces the live record with the one on disk. The live one is therefore copied
        // first and put back afterwards, so a test can look at the save without losing its own
        // changes.
        const GameData now = Data();
        DataCtrl::Instance()->Read();
        const GameData saved = Data();
        Data() = now;
        return saved;
    }
    // The frame at the end lets the new checkpoint start before a test touches it.
    GameObject* Flag(const char* name, Vector3 at) {
        GameObject* go = Engine::Instance().CreateObject(name);
        go->transform().SetPosition(at);
        go->AddComponent<Checkpoint>();
        RunFrames(1);
        return go;
    }

    Rigidbody2D* body = nullptr;
    BoxCollider2D* playerBox = nullptr;
    SpriteRenderer* sprite = nullptr;
    PlayerCtrl* playerCtrl = nullptr;
    HeartCtrl* hearts = nullptr;
    std::shared_ptr<Sprite> full, empty;
    std::shared_ptr<GameSignal> signal;
    std::shared_ptr<FloatValue> containers;
};

TEST_F(DamageTest, OneDamageLeavesTwoHeartsAndBlinksThreeTimesWhileNothingHurts) {
    Hit(1);
    EXPECT_EQ(Data().health, 2);
    EXPECT_EQ(FullHearts(), (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(gc->invincible);
    EXPECT_EQ(sprite->color, (Color{1, 1, 0, 1}));
    RunFrames(Frames(0.3f) + 1);
    EXPECT_EQ(sprite->color, (Color{1, 1, 1, 1}));

    Hit(1);   // a second hit while blinking
    // The second hit must leave health at 2 and must not restart the invincibility either, which
    // the frame counts below rely on.
    EXPECT_EQ(Data().health, 2);

    // Ten frames have passed since the first hit. With 54 frames in 1.8 s, this runs 54 - 9 - 4 =
    // 41 more, to frame 51, where the invincibility still holds; the next four end at 55, just
    // past its end.
    RunFrames(Frames(1.8f) - Frames(0.3f) - 4);
    EXPECT_TRUE(gc->invincible);
    RunFrames(4);
    EXPECT_FALSE(gc->invincible);
    Hit(1);
    EXPECT_EQ(Data().health, 1);
}

TEST_F(DamageTest, DamageOutsideHurtIsIgnored) {
    for (GameState s : {GameState::Move, GameState::Loading, GameState::Win, GameState::Dead}) {
        gc->currentState = s;
        gc->PlayerDamage(1);
        // The state's number is added to the message, so a failure says which pass of the loop it
        // came from.
        EXPECT_EQ(Data().health, 3) << static_cast<int>(s);
        EXPECT_FALSE(gc->invincible);
    }
}

TEST_F(DamageTest, AHeartDeathWithTwoLivesRespawnsAtTheLastCheckpointWithFullHealth) {
    GameObject* flag = Flag("Checkpoint 1", {61.5f, 4.5f, 0});
    flag->GetComponent<Checkpoint>()->OnTriggerBegin(*playerBox);
    Data().lives = 2;
    const float timeBefore = gc->timeLeft;

    StateProbe probe;
    // The watch is set before the state becomes Hurt, so that Hurt is the first entry in the
    // recorded sequence.
    probe.Watch(gc->currentState);
    gc->currentState = GameState::Hurt;
    gc->PlayerDamage(3);

    // No frame has run since the damage, so the whole first step of the death, from the lost life
    // to the hidden controls, happens inside the PlayerDamage call.
    EXPECT_EQ(gc->currentState, GameState::Loading);
    EXPECT_EQ(Data().lives, 1);   // taken once the death sequence made its choice
    EXPECT_NEAR(std::abs(AngleZ(player->transform().rotation())), 45.0f, 0.01f);
    EXPECT_FALSE(playerBox->enabled());
    EXPECT_FALSE(controls->activeSelf());
    EXPECT_FALSE(pause->interactable);

    // Frame 47, just past the middle of the 3 s wait: the dog is upright and solid again, but its
    // health is not refilled yet.
    RunFrames(Frames(1.5f) + 2);
    EXPECT_NEAR(AngleZ(player->transform().rotation()), 0.0f, 0.01f);
    EXPECT_TRUE(playerBox->enabled());
    EXPECT_EQ(Data().health, 0);

    // Frame 94, just past the full 3 s: the respawn has moved the dog to the checkpoint and
    // refilled its hearts.
    RunFrames(Frames(1.5f) + 2);
    EXPECT_EQ(player->transform().position().x, 61.5f);
    EXPECT_EQ(Data().health, 3);
    EXPECT_EQ(FullHearts(), (std::vector<bool>{true, true, true}));
    // Exactly 10 more than before the hit, so the clock must stand still during the wait as well
    // as receive the bonus.
    EXPECT_EQ(gc->timeLeft, timeBefore + 10);
    EXPECT_TRUE(Log::Contains("Player_Died"));

    // The limit of 200 frames turns a level that never returns to Move into a failed check below
    // instead of an endless loop.
    for (int n = 0; n < 200 && gc->currentState != GameState::Move; ++n) RunFrames(1);
    EXPECT_EQ(probe.seen, (std::vector<GameState>{GameState::Hurt, GameState::Dead, GameState::Loading, GameState::Move}));
    EXPECT_TRUE(pause->interactable);
    EXPECT_EQ(Data().lives, 1);
}

TEST_F(DamageTest, TheDeathStopsTheBackgroundLayersAndTheRespawnStartsThemAgain) {
    GameObject* background = Engine::Instance().CreateObject("Far Hills");
    background->tag = "Parallax";
    // Two different kinds of layer sit on the tagged object, so the stop is shown to cover both;
    // the same double on an untagged object must keep running.
    auto* scrolling = background->AddComponent<test::BackgroundLayerDouble>();
    auto* cameraBound = background->AddComponent<ParallaxLayer>();
    GameObject* untagged = Engine::Instance().CreateObject("Cloud");
    auto* other = untagged->AddComponent<test::BackgroundLayerDouble>();
    Data().lives = 2;

    Hit(3);
    EXPECT_FALSE(scrolling->enabled());
    EXPECT_FALSE(cameraBound->enabled());
    EXPECT_TRUE(other->enabled()) << "only objects tagged \"Parallax\" are backgrounds";

    RunFrames(Frames(3.0f) + 4);
    EXPECT_TRUE(scrolling->enabled());
    EXPECT_TRUE(cameraBound->enabled());
}

TEST_F(DamageTest, AHeartDeathWithOneLifeOpensTheLivesPanelAfterThreeSecondsAndSaves) {
    Data().lives = 1;
    Hit(3);
    // The panel is checked on both sides of the 3 s mark, closed at frame 87 and open at frame 93,
    // which leaves three frames of tolerance each way.
    RunFrames(Frames(3.0f) - 3);
    EXPECT_FALSE(gc->ui.panelGOLives->activeSelf());
    RunFrames(6);
    EXPECT_TRUE(gc->ui.panelGOLives->activeSelf());
    EXPECT_EQ(gc->currentState, GameState::Loading);
    EXPECT_EQ(Saved().lives, 0);
    EXPECT_EQ(Log::Count("Game_Over"), 2u);   // both services
}

// One contact with the fall-out zone: lives and state before it, lives after it, and whether it
// counts as a death.
struct FallCase {
    int lives;
    GameState state;
    int livesAfter;
    bool dies;
};

class FallOutTest : public DamageTest, public ::testing::WithParamInterface<FallCase> {};

TEST_P(FallOutTest, TheFallOutZoneTakesOneLifeOnlyWhenTheLevelRuns) {
    const FallCase c = GetParam();
    Data().lives = c.lives;
    gc->currentState = c.state;
    GameObject* zone = Engine::Instance().CreateObject("GarbageCtrl");
    auto* garbage = zone->AddComponent<GarbageCtrl>();
    garbage->OnTriggerBegin(*playerBox);
    EXPECT_EQ(Data().lives, c.livesAfter);
    EXPECT_EQ(Data().health, 3);   // a fall leaves health alone
    // A fall that counts has already moved the state to Loading when the handler returns; an
    // ignored one leaves the state as it was.
    EXPECT_EQ(gc->currentState, c.dies ? GameState::Loading : c.state);
}

// The last row starts with no lives: the fall still runs the death, but the count stays at 0
// instead of turning negative.
INSTANTIATE_TEST_SUITE_P(States, FallOutTest,
                         ::testing::Values(FallCase{2, GameState::Move, 1, true}, FallCase{2, GameState::Hurt, 1, true},
                                           FallCase{2, GameState::Loading, 2, false},
                                           FallCase{2, GameState::Win, 2, false}, FallCase{0, GameState::Move, 0, true}),
                         test::NameCasesBy([](const FallCase& c) {
                             return std::string(EnumName(c.state)) + "With" + std::to_string(c.lives) + "Lives";
                         }));

TEST_F(DamageTest, FallingOutWithOneLifeOpensTheLivesPanelAfterOneAndAHalfSeconds) {
    Data().lives = 1;
    Engine::Instance().CreateObject("GarbageCtrl")->AddComponent<GarbageCtrl>()->OnTriggerBegin(*playerBox);
    EXPECT_EQ(Data().lives, 0);
    // A fall waits half as long as a heart death: 45 frames, checked at frame 42 (closed) and
    // frame 48 (open).
    RunFrames(Frames(1.5f) - 3);
    EXPECT_FALSE(gc->ui.panelGOLives->activeSelf());
    RunFrames(6);
    EXPECT_TRUE(gc->ui.panelGOLives->activeSelf());
}

struct FallenObject {
    const char* name;
    const char* tag;
    bool removed;
};

class FallenObjectTest : public DamageTest, public ::testing::WithParamInterface<FallenObject> {};

TEST_P(FallenObjectTest, OnlyEnemiesAreRemovedAndDroppingPlatformsAreSpared) {
    const FallenObject c = GetParam();
    Engine& e = Engine::Instance();
    GameObject* thing = e.CreateObject(c.name);
    thing->tag = c.tag;
    auto* box = thing->AddComponent<BoxCollider2D>();
    e.CreateObject("GarbageCtrl")->AddComponent<GarbageCtrl>()->OnTriggerBegin(*box);
    // Looks at the request and not at the object's absence, so no frame has to run before the
    // check.
    EXPECT_EQ(thing->IsDestroyRequested(), c.removed);
    EXPECT_EQ(gc->currentState, GameState::Move);
}

// The second row shows that the name outranks the tag: a dropping platform is spared although it
// is tagged Enemy.
INSTANTIATE_TEST_SUITE_P(Objects, FallenObjectTest,
                         ::testing::Values(FallenObject{"Critter", "Enemy", true},
                                           FallenObject{"DroppingPlatform 2", "Enemy", false},
                                           FallenObject{"Coin", "Coin", false},
                                           FallenObject{"PlayerFeet", "PlayerFeet", false}),
                         test::NameCasesBy([](const FallenObject& c) { return c.name; }));

TEST_F(DamageTest, AHeartNoticeDuringTheDeathTakesNoSecondLife) {
    Data().lives = 3;
    Hit(3);
    EXPECT_EQ(Data().lives, 2);
    // Health is still 0 at this point, since it is refilled at the respawn. Without a guard for
    // the running death, either call would take another life.
    hearts->UpdateHearts();   // the signal once more while the death runs
    hearts->CheckLives();
    EXPECT_EQ(Data().lives, 2);
}

TEST_F(DamageTest, LivesNeverGoBelowZero) {
    Data().lives = 1;
    // 1 - 3 would give -2; the count has to stop at 0.
    gc->ReduceLife(3);
    EXPECT_EQ(Data().lives, 0);
}

TEST_F(DamageTest, TheKeysPanelStopsThePlayAndSavesOnce) {
    gc->CallOperation("GameOverKeys");
    EXPECT_TRUE(gc->ui.panelGOKeys->activeSelf());
    EXPECT_EQ(gc->currentState, GameState::Loading);
    EXPECT_FALSE(controls->activeSelf());
    EXPECT_FALSE(pause->interactable);
    // The coins change in memory between the two calls, so a second save would put 77 into the
    // file. Finding another number there proves that the second call did not save.
    Data().coins = 77;
    gc->CallOperation("GameOverKeys");   // already open: not saved again
    EXPECT_NE(Saved().coins, 77);
}

TEST_F(DamageTest, WithTheClockRunOutAHeartDeathOpensTheTimePanel) {
    // Lives remain here, yet the empty clock decides the outcome: the time panel opens in place of
    // a respawn, and the lives panel stays closed.
    gc->timeLeft = 0;
    Hit(3);
    RunFrames(Frames(3.0f) + 3);
    EXPECT_TRUE(gc->ui.panelGOTime->activeSelf());
    EXPECT_TRUE(Log::Contains("no lives and time left"));
    EXPECT_FALSE(gc->ui.panelGOLives->activeSelf());
}

struct AdCase {
    int livesBefore;
    int livesAfter;
};

class RestartAfterRewardTest : public DamageTest, public ::testing::WithParamInterface<AdCase> {};

// The restart raises the count to three but never lowers it: 0 and 2 become 3, while 5 stays 5.
// The record, the save file and the HUD must all agree on the result.
TEST_P(RestartAfterRewardTest, TheRestartGivesAtLeastThreeLivesAtTheStart) {
    Data().lives = GetParam().livesBefore;
    Data().health = 0;
    gc->ResetCharacterAfterAd();
    EXPECT_EQ(Data().lives, GetParam().livesAfter);
    EXPECT_EQ(Saved().lives, GetParam().livesAfter);
    EXPECT_EQ(Data().health, 3);
    EXPECT_EQ(player->transform().position().x, 2.5f);
    EXPECT_EQ(lives->text, std::to_string(GetParam().livesAfter));
}

INSTANTIATE_TEST_SUITE_P(Lives, RestartAfterRewardTest,
                         ::testing::Values(AdCase{0, 3}, AdCase{2, 3}, AdCase{5, 5}),
                         test::NameCasesBy([](const AdCase& c) { return std::to_string(c.livesBefore) + "LivesBefore"; }));

TEST_F(DamageTest, TheHudsLivesNumberChangesAtTheDeath) {
    Data().lives = 3;
    // Writing the record does not refresh the HUD, so the text is set by hand to give the change
    // to "2" a known start.
    lives->text = "3";
    Hit(3);
    EXPECT_EQ(Data().lives, 2);
    EXPECT_EQ(lives->text, "2");   // not only at the respawn, 3 s later
    // The level must be back in Move before the second death, because the fall-out zone ignores a
    // player while the level is loading.
    for (int n = 0; n < 400 && gc->currentState != GameState::Move; ++n) RunFrames(1);
    // The last life, into a pit: the game-over panel opens over a HUD that says 0.
    Data().lives = 1;
    Engine::Instance().CreateObject("GarbageCtrl")->AddComponent<GarbageCtrl>()->OnTriggerBegin(*playerBox);
    EXPECT_EQ(lives->text, "0");
}

TEST_F(DamageTest, AFallIntoAPitShowsTheDogBlinkingAtItsFlagForTheWholeWait) {
    GameObject* flag = Flag("Checkpoint 1", {30.5f, 4.5f, 0});
    flag->GetComponent<Checkpoint>()->OnTriggerBegin(*playerBox);
    Data().lives = 3;
    // The pit at x 45.8 is well away from the flag at x 30.5, so the position checks can tell a
    // dog left in the pit from one that was moved.
    player->transform().SetPosition({45.8f, -1.5f, 0});   // down in a pit
    Engine::Instance().CreateObject("GarbageCtrl")->AddComponent<GarbageCtrl>()->OnTriggerBegin(*playerBox);
    EXPECT_EQ(Data().lives, 2);
    EXPECT_EQ(gc->currentState, GameState::Loading);

    // At once at the flag, upright and solid, with the camera on it.
    EXPECT_NEAR(player->transform().position().x, 30.5f, 0.01f);
    EXPECT_NEAR(AngleZ(player->transform().rotation()), 0.0f, 0.01f);
    EXPECT_TRUE(playerBox->enabled());
    EXPECT_EQ(gameCam->follow.Get(), player);
    // The camera gets a single frame to arrive, so it has to jump to the flag and not glide there.
    RunFrames(1);
    EXPECT_NEAR(gameCam->position().x, 30.5f, 0.01f);

    // While waiting, the dog blinks through its alpha, unlike the blink after a hit, which changes
    // the colour. Both a dim and a fully visible frame must turn up, in whatever order, during the
    // 88 frames watched.
    bool dim = false, shown = false;
    const int wait = Frames(3.0f);
    for (int n = 0; n < wait - 2; ++n) {
        RunFrames(1);
        EXPECT_NEAR(player->transform().position().x, 30.5f, 0.05f) << "frame " << n;
        EXPECT_EQ(gameCam->follow.Get(), player) << "frame " << n;
        (sprite->color.a < 1 ? dim : shown) = true;
    }
    EXPECT_TRUE(dim && shown) << "the dog blinks while it waits";
    for (int n = 0; n < 200 && gc->currentState != GameState::Move; ++n) RunFrames(1);
    EXPECT_EQ(gc->currentState, GameState::Move);
    EXPECT_EQ(sprite->color, (Color{1, 1, 1, 1}));
    EXPECT_NEAR(player->transform().position().x, 30.5f, 0.05f);
}

TEST_F(DamageTest, AfterAnEnemysHitTheViewHoldsWhereTheDogFell) {
    player->transform().SetPosition({40, 0.5f, 0});
    // Thirty frames let the camera travel to the player. The check that it got beyond x 30 makes
    // sure that a glide back to the start would be noticeable.
    RunFrames(30);
    const float x = gameCam->position().x;
    ASSERT_GT(x, 30);
    Data().lives = 3;
    Hit(3);
    EXPECT_FALSE(gameCam->follow);
    // 75 of the 90 frames of the wait, so the check comes before the respawn, which moves the dog
    // and the view with it.
    RunFrames(Frames(2.5f));
    EXPECT_NEAR(gameCam->position().x, x, 0.01f) << "the camera must not glide back to the start";
}

TEST_F(DamageTest, CheckpointsRegisterOnceAndTheNewestReachedIsTheRespawn) {
    GameObject* a = Flag("A", {20, 4, 0});
    GameObject* b = Flag("B", {40, 4, 0});
    gc->checkpointCtrl->LastCheckPoint();
    EXPECT_EQ(player->transform().position().x, 2.5f);   // before any flag: the start

    a->GetComponent<Checkpoint>()->OnTriggerBegin(*playerBox);
    b->GetComponent<Checkpoint>()->OnTriggerBegin(*playerBox);
    a->GetComponent<Checkpoint>()->OnTriggerBegin(*playerBox);   // back past A: changes nothing
    // A was touched again after B, yet B stays the respawn point: a checkpoint registers on its
    // first contact and later ones are ignored.
    EXPECT_EQ(gc->checkpointCtrl->currentSpawnPoint.Get(), b);
    gc->checkpointCtrl->LastCheckPoint();
    EXPECT_EQ(player->transform().position().x, 40.0f);
}

} // namespace
} // namespace fq

namespace fq {
namespace {

// The full list has entries for the active slots alone, so with 2 containers it holds two values,
// while the active list always covers all three images.
struct SlotCase {
    float containers;
    int health;
    std::vector<bool> full;
    std::vector<bool> active;
};

class HeartSlotTest : public DamageTest, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(HeartSlotTest, TheRowShowsFullHeartsUpToHealthInTheSlotsInUse) {
    const SlotCase c = GetParam();
    // All slots are switched off first, so an active one afterwards was switched on by
    // UpdateHearts and not left over from SetUp.
    for (const Ref<Image>& h : hearts->hearts) h->gameObject().SetActive(false);
    containers->RunTimeValue = c.containers;
    Data().health = c.health;
    hearts->UpdateHearts();
    std::vector<bool> active;
    for (const Ref<Image>& h : hearts->hearts) active.push_back(h->gameObject().activeSelf());
    EXPECT_EQ(active, c.active);
    std::vector<bool> shownFull;
    // Hidden slots are skipped, because the sprite they hold does not matter and the expected list
    // leaves them out.
    for (int i = 0; i < 3; ++i)
        if (c.active[i]) shownFull.push_back(hearts->hearts[i]->sprite == full);
    EXPECT_EQ(shownFull, c.full);
}

// The third row hides the slot beyond its 2 containers. The last asks for 5 containers with three
// images in the row, so the update has to stop at the images that exist.
INSTANTIATE_TEST_SUITE_P(Rows, HeartSlotTest,
                         ::testing::Values(SlotCase{3, 3, {true, true, true}, {true, true, true}},
                                           SlotCase{3, 1, {true, false, false}, {true, true, true}},
                                           SlotCase{2, 2, {true, true}, {true, true, false}},
                                           SlotCase{5, 2, {true, true, false}, {true, true, true}}),
                         test::NameCasesBy([](const SlotCase& c) {
                             return "Health" + std::to_string(c.health) + "Of" + test::NumberName(c.containers);
                         }));

} // namespace
} // namespace fq
