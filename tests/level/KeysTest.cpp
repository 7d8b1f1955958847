// Keys: the pickup (the solid body once, only while the level runs), the HUD key slots, the four
// key rules with their delayed endings, and the sign platform.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "LevelFixture.h"
#include "level/GarbageCtrl.h"
#include "level/KeyCtrl.h"
#include "platform/render/Sprite.h"

namespace fq {
namespace {

using test::RunFrames;

// Gives keys to the level, either straight through UpdateKeyCount or by calling the trigger
// handlers of a KeyCtrl, and checks the record, the HUD slots and the ending. SetUp attaches the
// slots, the panel and the player's colliders after Build and before the level's first frame, so
// the controller's start finds them. Tests then add pickups, a sign platform or a boss bar, and
// usually run FramesUntilMove. The last key sets the state at once while its ending comes 1.5 s
// later, so frames are counted at 30 a second: 1.5 s is 45.
int Frames(float seconds) { return static_cast<int>(std::lround(seconds * 30)); }

class KeysTest : public test::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        Build();
        Engine& e = Engine::Instance();
        keysPanel = e.CreateObject("GameOverKeys", nullptr, hud);
        keysPanel->SetActive(false);
        gc->ui.panelGOKeys = keysPanel->ref();
        // Pointers to the separately named HUD fields let one loop fill the three slots and their
        // full pictures.
        Ref<Image>* slots[] = {&gc->ui.Key0, &gc->ui.Key1, &gc->ui.Key2};
        std::shared_ptr<Sprite>* pictures[] = {&gc->ui.Key0Full, &gc->ui.Key1Full, &gc->ui.Key2Full};
        for (int k = 0; k < 3; ++k) {
            empty[k] = std::make_shared<Sprite>();
            full[k] = std::make_shared<Sprite>();
            Image* slot = e.CreateObject("Key" + std::to_string(k), nullptr, hud)->AddComponent<Image>();
            slot->sprite = empty[k];
            // An odd, half-transparent colour, so the later check for plain white proves that
            // taking the key reset it.
            slot->color = Color{0.2f, 0.1f, 0.3f, 0.5f};
            *slots[k] = slot;
            *pictures[k] = full[k];
            slotImages[k] = slot;
        }
        bodyBox = player->AddComponent<BoxCollider2D>();
        // A trigger on a child of the player, used to show that a touch by something other than
        // the solid body takes no key.
        sensor = e.CreateObject("Head", nullptr, player)->AddComponent<BoxCollider2D>();
        sensor->isTrigger = true;
        player->tag = "Player";
    }

    KeyCtrl* MakeKey(int number) {
        GameObject* go = Engine::Instance().CreateObject("Key" + std::to_string(number) + " pickup");
        go->AddComponent<BoxCollider2D>()->isTrigger = true;
        auto* key = go->AddComponent<KeyCtrl>();
        key->keyNumber = number;
        return key;
    }

    // The state is already Win at the last key, so it cannot tell when the ending really begins;
    // the log line can.
    bool LevelCompleteStarted() const { return Log::Contains("GameCtrl.LevelCompleteScreen"); }

    GameObject* keysPanel = nullptr;
    std::shared_ptr<Sprite> empty[3], full[3];
    Image* slotImages[3] = {};
    BoxCollider2D* bodyBox = nullptr;
    BoxCollider2D* sensor = nullptr;
};

struct KeyOrder {
    const char* name;
    std::vector<int> keys;
    // Makes the row a boss level: with a sign platform set, the keys raise it and do not end the
    // level.
    bool signPlatform;
    /// What 1.5 s after the last key shows.
    bool completes;
    bool keysPanel;
    /// The state right after the last key: decided at once.
    GameState stateAtOnce;
};

void PrintTo(const KeyOrder& c, std::ostream* os) { *os << c.name; }

class KeyRulesTest : public KeysTest, public ::testing::WithParamInterface<KeyOrder> {};

// Separates the decision from its ending: the state is checked before a frame runs, the delayed
// part on both sides of 1.5 s.
TEST_P(KeyRulesTest, TheKeysDecideTheLevelAtTheLastKeyAndItsEndingFollowsOneAndAHalfSecondsLater) {
    const KeyOrder& c = GetParam();
    GameObject* platform = nullptr;
    if (c.signPlatform) {
        platform = Engine::Instance().CreateObject("Sign Platform");
        platform->SetActive(false);
        gc->signPlatform = platform->ref();
    }
    ASSERT_GT(FramesUntilMove(), 0);
    for (int k : c.keys) gc->UpdateKeyCount(k);

    EXPECT_EQ(gc->currentState, c.stateAtOnce);
    // 45 - 2 = 43 frames must show nothing yet, and four more make 47, so the ending has to fall
    // within two frames of its time.
    RunFrames(Frames(1.5f) - 2);
    EXPECT_FALSE(LevelCompleteStarted());
    EXPECT_FALSE(keysPanel->activeSelf());
    RunFrames(4);
    EXPECT_EQ(LevelCompleteStarted(), c.completes);
    EXPECT_EQ(keysPanel->activeSelf(), c.keysPanel);
    if (c.completes) {
        EXPECT_EQ(gc->currentState, GameState::Win);
    }
    if (c.keysPanel) {
        EXPECT_EQ(gc->currentState, GameState::Loading);
        // Looks for key 0 in the first two places, and the size check keeps a single-key row from
        // reading keys[1]. For {1, 2} and {2} it gives false.
        const bool k0 = c.keys.front() == 0 || (c.keys.size() > 1 && c.keys[1] == 0);
        EXPECT_TRUE(Log::Contains("Key 2 found: true"));
        EXPECT_TRUE(Log::Contains(std::string("Key 1 found: ") + (c.keys.front() == 1 ? "true" : "false")));
        EXPECT_TRUE(Log::Contains(std::string("Key 0 found: ") + (k0 ? "true" : "false")));
    } else {
        EXPECT_FALSE(Log::Contains("Key 2 found"));
    }
    if (platform) {
        EXPECT_TRUE(platform->activeSelf());
    }
    // Every key taken shows its picture in full colour.
    for (int k : c.keys) {
        EXPECT_EQ(slotImages[k]->sprite, full[k]) << k;
        EXPECT_EQ(slotImages[k]->color, (Color{1, 1, 1, 1})) << k;
    }
    for (int k : c.keys) EXPECT_TRUE(Data().keyFound[k]) << k;
}

// Key 2 decides: after 0 and 1, in either order, it wins; taken before both are there, it opens
// the keys panel. Keys 0 and 1 alone leave the level running, and so do all three on a boss level.
INSTANTIATE_TEST_SUITE_P(
    Orders, KeyRulesTest,
    ::testing::Values(KeyOrder{"Keys012", {0, 1, 2}, false, true, false, GameState::Win},
                      KeyOrder{"Keys102", {1, 0, 2}, false, true, false, GameState::Win},
                      KeyOrder{"Keys12", {1, 2}, false, false, true, GameState::Loading},
                      KeyOrder{"Key2First", {2}, false, false, true, GameState::Loading},
                      KeyOrder{"Keys01", {0, 1}, false, false, false, GameState::Move},
                      KeyOrder{"BossLevelKeys012", {0, 1, 2}, true, false, false, GameState::Move}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeysTest, OnABossLevelTheSecondKeyRaisesThePlatformAndTheBossBar) {
    GameObject* platform = Engine::Instance().CreateObject("Sign Platform");
    platform->SetActive(false);
    gc->signPlatform = platform->ref();
    auto* bar = Engine::Instance().CreateObject("BossBar", nullptr, hud)->AddComponent<Slider>();
    gc->ui.bossHealth = bar;
    ASSERT_GT(FramesUntilMove(), 0);
    // The bar was visible when created, so the level must have hidden it by the end of the
    // countdown.
    EXPECT_FALSE(bar->gameObject().activeSelf());
    gc->UpdateKeyCount(1);
    EXPECT_FALSE(platform->activeSelf());
    gc->UpdateKeyCount(0);
    // Key 1 alone changed nothing; the pair 0 and 1 raises the platform, shows the bar and stops
    // the level's timer.
    EXPECT_TRUE(platform->activeSelf());
    EXPECT_TRUE(bar->gameObject().activeSelf());
    EXPECT_FALSE(gc->ReadField("timerOn")->get<bool>());
}

// Covers the 1.5 s between the winning key and its screen, when the level still runs but the
// result must stand.
TEST_F(KeysTest, AfterTheLastKeyNothingHurtsOrKillsThePlayerAndTheScreenOpensOnce) {
    ASSERT_GT(FramesUntilMove(), 0);
    Data().lives = 3;
    for (int k : {0, 1, 2}) gc->UpdateKeyCount(k);
    EXPECT_FALSE(PlayerCtrl::CanBeHurt());
    Engine::Instance().CreateObject("GarbageCtrl")->AddComponent<GarbageCtrl>()->OnTriggerBegin(*bodyBox);
    EXPECT_EQ(Data().lives, 3);
    EXPECT_EQ(gc->currentState, GameState::Win);
    gc->LevelComplete();   // a finish touched in the wait opens the screen now ...
    // Two seconds is past the 1.5 s delay, so the delayed completion has come due and must find
    // the level already completed.
    RunFrames(Frames(2.0f));
    EXPECT_EQ(Log::Count("GameCtrl.LevelCompleteScreen"), 1u);   // ... and the delayed call adds none
}

// The handlers are called directly, so the test chooses the collider and the state for each touch
// without involving the physics.
TEST_F(KeysTest, OnlyThePlayersSolidBodyTakesAKeyOnceAndOnlyWhileTheLevelRuns) {
    KeyCtrl* key = MakeKey(0);
    RunFrames(1);
    // During the countdown the key stays.
    key->OnTriggerBegin(*bodyBox);
    EXPECT_FALSE(key->taken);
    ASSERT_GT(FramesUntilMove(), 0);
    key->OnTriggerBegin(*sensor);   // the head sensor is a trigger
    EXPECT_FALSE(key->taken);
    key->OnTriggerBegin(*bodyBox);
    key->OnTriggerStay(*bodyBox);   // the same touch goes on
    EXPECT_TRUE(key->taken);
    EXPECT_TRUE(Data().keyFound[0]);
    EXPECT_FALSE(key->GetComponent<BoxCollider2D>()->enabled());
    // Destruction is only requested at this point, so the object can still be read here. Until it
    // goes, the taken flag and the disabled collider keep the same touch from counting again.
    EXPECT_TRUE(key->gameObject().IsDestroyRequested());

    // A hit does not stop a pickup; a key touched during the countdown is taken once the level runs.
    KeyCtrl* second = MakeKey(1);
    RunFrames(1);
    gc->currentState = GameState::Hurt;
    second->OnTriggerBegin(*bodyBox);
    EXPECT_TRUE(second->taken);
    KeyCtrl* third = MakeKey(2);
    RunFrames(1);
    gc->currentState = GameState::Loading;
    third->OnTriggerBegin(*bodyBox);
    EXPECT_FALSE(third->taken);
    gc->currentState = GameState::Move;
    // A touch that began during the countdown brings no second begin, so the stay handler has to
    // take the key once the level runs.
    third->OnTriggerStay(*bodyBox);
    EXPECT_TRUE(third->taken);
    // Keys 0 and 1 were taken above, so key 2 wins at once, with no frame in between.
    EXPECT_EQ(gc->currentState, GameState::Win);
}

// The pickups present at the start decide which slots show. With keys 0 and 1 placed, slot 2 is
// hidden, and its absence is no designer error.
TEST_F(KeysTest, SlotsOfKeysTheLevelDoesNotHaveAreHidden) {
    MakeKey(0);
    MakeKey(1);
    ASSERT_GT(FramesUntilMove(), 0);
    EXPECT_TRUE(slotImages[0]->gameObject().activeSelf());
    EXPECT_TRUE(slotImages[1]->gameObject().activeSelf());
    EXPECT_FALSE(slotImages[2]->gameObject().activeSelf());
    EXPECT_FALSE(Log::Contains("Level check"));
}

TEST_F(KeysTest, DesignerChecksAtLoadNameAMissingSlotAndAShortRecordIsPadded) {
    MakeKey(1);
    gc->ui.Key1.Reset();
    // One entry where three are needed: the start must report it and make room for keys 1 and 2
    // before they are written. The true is lost as well, since a start clears found keys.
    Data().keyFound = {true};
    ASSERT_GT(FramesUntilMove(), 0);
    EXPECT_TRUE(Log::Contains("Level check: the HUD has no slot for key 1"));
    EXPECT_EQ(Data().keyFound, (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(Log::Contains("keyFound has 1 entries"));
    gc->UpdateKeyCount(1);   // taken without a slot to show it
    EXPECT_TRUE(Data().keyFound[1]);
    // A number outside the three keys must be refused with a log line, not used as an index into
    // the record.
    gc->UpdateKeyCount(7);
    EXPECT_TRUE(Log::Contains("there is no key 7"));
}

// A respawn goes through RestartLevel, which must leave keyFound alone; clearing the keys belongs
// to the level's start.
TEST_F(KeysTest, KeysSurviveARespawnButNotANewStart) {
    ASSERT_GT(FramesUntilMove(), 0);
    gc->UpdateKeyCount(0);
    gc->currentState = GameState::Loading;
    gc->Invoke("RestartLevel", 0);
    RunFrames(2);
    EXPECT_TRUE(Data().keyFound[0]);
}

} // namespace
} // namespace fq
