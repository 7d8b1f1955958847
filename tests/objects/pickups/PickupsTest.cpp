// Pickups on a level built in code: coins (payment, saving, leaving effects, the magnet flight),
// coin groups and their reward, the bone bag, the life and the magnet.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/DataCtrl.h"
#include "data/GameData.h"
#include "data/GameSignal.h"
#include "data/LootTable.h"
#include "level/LevelFixture.h"
#include "objects/Bones.h"
#include "objects/CoinCtrl.h"
#include "objects/CoinsCollector.h"
#include "objects/GFXCtrl.h"
#include "objects/GroupCoins.h"
#include "objects/Life.h"
#include "objects/Magnet.h"
#include "platform/content/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics2D.h"
#include "player/PlayerCtrl.h"

namespace fq {
namespace {

using test::RunFrames;

// Builds a template in code whose plan holds nothing but a name. Objects made from it carry that
// name, so CountNamed can tell which effect or reward appeared.
std::shared_ptr<Template> NamedTemplate(const std::string& name) {
    auto t = std::make_shared<Template>();
    ObjectPlan plan;
    plan.name = name;
    t->SetPlan(plan, "test");
    t->name = "template:" + name;
    return t;
}

// Counts the live objects of a name. One whose destruction has been requested still exists for a
// while but is left out, so the count is right without running another frame.
int CountNamed(const std::string& name) {
    int n = 0;
    Engine::Instance().ForEachObject([&](GameObject& go) {
        if (go.name == name && !go.IsDestroyRequested()) ++n;
        return true;
    });
    return n;
}

/// Counts how often a signal was raised, through a listener's response.
class RaiseCounter : public Component {
public:
    int raised = 0;
    void Count() { ++raised; }
    // Makes Count callable by its name, which is how a listener's Response refers to it.
    void Describe(Describer& d) override { d.Call("Count", &RaiseCounter::Count); }
};
FQ_REGISTER_COMPONENT(RaiseCounter);

// Adds to the built level what the pickups need: a player with one solid collider and several
// trigger parts, a GFXCtrl with recognisable effects, and one shared signal. Most checks pass one
// of these colliders straight to a pickup's OnTriggerBegin and then read the saved record, the run
// totals on gc and the state of the pickup.
class PickupsTest : public test::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        // Has to come before the lines below, which hang colliders and child objects on the
        // player.
        Build();
        // The player's solid body and its non-collecting trigger parts.
        body = player->AddComponent<BoxCollider2D>();
        feet = Engine::Instance().CreateObject("Feet", nullptr, player)->AddComponent<BoxCollider2D>();
        feet->isTrigger = true;
        feet->gameObject().tag = "PlayerFeet";
        magnetArea = Engine::Instance().CreateObject("MagnetArea", nullptr, player)->AddComponent<CircleCollider2D>();
        magnetArea->isTrigger = true;
        magnetArea->gameObject().tag = "Magnet";
        // The player carries its own tag on a trigger too (its head, for example).
        headTrigger = Engine::Instance().CreateObject("Head", nullptr, player)->AddComponent<BoxCollider2D>();
        headTrigger->isTrigger = true;
        headTrigger->gameObject().tag = "Player";

        GameObject* fx = Engine::Instance().CreateObject("GFXCtrl");
        gfx = fx->AddComponent<GFXCtrl>();
        // The two effects have different names, so a test can tell a coin's sparkle from that of
        // the other pickups.
        gfx->gfx.gfx_coin_pickup = NamedTemplate("coin sparkle");
        gfx->gfx.gfx_bullet_pickup = NamedTemplate("bullet sparkle");
        // Set by hand to make this test's controller the one reached through the static instance.
        GFXCtrl::instance = gfx;

        signal = std::make_shared<GameSignal>();
        RunFrames(1);
    }

    // Creates a coin with its trigger collider. The values are filled in after creation, so
    // callers run a frame before they touch the coin, and may still change fields before that
    // frame.
    CoinCtrl* MakeCoin(Vector3 pos, int value, CoinCtrl::CoinFX fx = CoinCtrl::CoinFX::Vanish, float speed = 0.25f) {
        GameObject* go = Engine::Instance().CreateObject("Coin");
        go->tag = "Coin";
        // The effect test compares the layer after the pickup with this number.
        go->layer = 14;
        go->transform().SetPosition(pos);
        auto* col = go->AddComponent<CircleCollider2D>();
        col->isTrigger = true;
        auto* coin = go->AddComponent<CoinCtrl>();
        coin->coinValue = value;
        coin->coinFX = fx;
        // The distance flown in one frame, not in one second.
        coin->speed = speed;
        coin->powerupSignal = signal;
        return coin;
    }

    // The one collider of the player that collects; the feet, the magnet area and the head are
    // triggers and must not.
    BoxCollider2D* body = nullptr;
    BoxCollider2D* feet = nullptr;
    CircleCollider2D* magnetArea = nullptr;
    BoxCollider2D* headTrigger = nullptr;
    GFXCtrl* gfx = nullptr;
    std::shared_ptr<GameSignal> signal;
};

TEST_F(PickupsTest, CoinPaysTheRecordAndTheRunAndTheSaveFileHasIt) {
    struct Case { int value; int startCoins; };
    // The sums are 1, 15 and 100. The starting amounts differ while the run total begins at 0 each
    // time, so a mix-up of the two counters shows.
    for (const Case c : {Case{1, 0}, Case{10, 5}, Case{1, 99}}) {
        Data().coins = c.startCoins;
        gc->coinsCollectedOnLevel = 0;
        CoinCtrl* coin = MakeCoin({10, 5, 0}, c.value);
        RunFrames(1);
        coin->OnTriggerBegin(*body);
        EXPECT_EQ(Data().coins, c.startCoins + c.value);
        EXPECT_EQ(gc->coinsCollectedOnLevel, c.value);
        EXPECT_TRUE(coin->gameObject().IsDestroyRequested());
        // What is on disk comes back on reading.
        Data().coins = -1;
        // The value in memory was spoiled just before, so the right sum can come only from what
        // the pickup wrote to the save file.
        DataCtrl::Instance()->Read();
        EXPECT_EQ(Data().coins, c.startCoins + c.value) << "value " << c.value;
        RunFrames(1);
    }
}

TEST_F(PickupsTest, OnlyThePlayersSolidBodyCollects) {
    GameObject* other = Engine::Instance().CreateObject("Crate");
    auto* crate = other->AddComponent<BoxCollider2D>();
    // The head carries the tag Player just as the body does, so the tag alone cannot decide; the
    // collider must not be a trigger either.
    for (Collider2D* toucher : std::vector<Collider2D*>{feet, magnetArea, headTrigger, crate}) {
        Data().coins = 0;
        CoinCtrl* coin = MakeCoin({10, 5, 0}, 1);
        RunFrames(1);
        coin->OnTriggerBegin(*toucher);
        EXPECT_EQ(Data().coins, 0) << toucher->gameObject().name;
        EXPECT_FALSE(coin->gameObject().IsDestroyRequested()) << toucher->gameObject().name;
        // An uncollected coin stays in the level, so it is removed by hand before the next toucher
        // is tried.
        Engine::Instance().Destroy(&coin->gameObject());
        RunFrames(1);
    }
}

TEST_F(PickupsTest, ACoinPaysOnceEvenWhenTouchedTwiceBeforeItIsRemoved) {
    Data().coins = 0;
    // With the Group effect and no group the coin has nobody to report to, yet it must still pay
    // and must cope with the empty reference.
    CoinCtrl* coin = MakeCoin({10, 5, 0}, 1, CoinCtrl::CoinFX::Group);   // no group set
    RunFrames(1);
    coin->OnTriggerBegin(*body);
    coin->OnTriggerBegin(*body);
    EXPECT_EQ(Data().coins, 1);
    EXPECT_EQ(gc->coinsCollectedOnLevel, 1);
    // The collider is off at once, so the physics brings no further contacts; the second call
    // above shows that the hook itself also refuses to pay again.
    EXPECT_FALSE(coin->gameObject().GetComponent<Collider2D>()->enabled());
}

TEST_F(PickupsTest, CoinSparklesRaisesTheSignalAndLeavesByItsEffect) {
    auto* counter = Engine::Instance().CreateObject("Counter")->AddComponent<RaiseCounter>();
    auto* listener = counter->gameObject().AddComponent<SignalListener>();
    listener->signal = signal;
    // The chain to the counter: the coin raises the signal, the listener runs its responses, and
    // this one calls Count by name on the counter's object.
    Response r;
    r.target = counter->gameObject().ref();
    r.operation = "Count";
    listener->signalEvent.responses.push_back(r);
    // The signal was assigned after the listener had been added, so it is switched off and on
    // again to take the signal up.
    listener->SetEnabled(false);
    listener->SetEnabled(true);
    // A vanishing coin keeps its layer of 14, while one that flies off is moved to layer 0.
    struct Case { CoinCtrl::CoinFX fx; int layerAfter; };
    int raised = 0;
    for (const Case c : {Case{CoinCtrl::CoinFX::Vanish, 14}, Case{CoinCtrl::CoinFX::Fly, 0}}) {
        CoinCtrl* coin = MakeCoin({12, 6, 0}, 1, c.fx);
        RunFrames(1);
        // Counted anew for each coin, because the sparkle of the one before may still be there.
        const int sparkles = CountNamed("coin sparkle");
        coin->OnTriggerBegin(*body);
        EXPECT_EQ(CountNamed("coin sparkle"), sparkles + 1);
        // The expected number goes up by one per coin, so a signal raised twice or not at all
        // fails on that coin.
        EXPECT_EQ(counter->raised, ++raised);
        EXPECT_EQ(coin->gameObject().layer, c.layerAfter);
        EXPECT_TRUE(coin->gameObject().IsDestroyRequested());
        RunFrames(1);
    }
}

TEST_F(PickupsTest, MagnetTouchStartsAFlightThatGoesOnUntilTheBodyIsTouched) {
    // Same height as the coin and 10 units to its right, so the flight runs along x alone.
    player->transform().SetPosition({20, 4, 0});
    CoinCtrl* coin = MakeCoin({10, 4, 0}, 1, CoinCtrl::CoinFX::Vanish, 0.5f);
    RunFrames(1);
    EXPECT_FALSE(coin->flyToPlayer);
    EXPECT_FALSE(coin->frameHookActive()) << "a waiting coin has nothing to do in a frame";
    // The magnet area starts the flight but pays nothing; payment waits for the body.
    coin->OnTriggerBegin(*magnetArea);
    EXPECT_TRUE(coin->flyToPlayer);
    EXPECT_TRUE(coin->frameHookActive());
    // The magnet running out does not stop the flight: a fixed step per frame.
    magnetArea->gameObject().SetActive(false);
    RunFrames(4);
    // Four frames at 0.5 each take the coin from 10 to 12.
    EXPECT_NEAR(coin->transform().position().x, 12.0f, 1e-4);
    EXPECT_EQ(Data().coins, 0);
    coin->OnTriggerBegin(*body);
    EXPECT_EQ(Data().coins, 1);
}

TEST_F(PickupsTest, AutoCollectFliesOnlyWithTheFlyEffect) {
    struct Case { CoinCtrl::CoinFX fx; bool flies; };
    for (const Case c : {Case{CoinCtrl::CoinFX::Vanish, false}, Case{CoinCtrl::CoinFX::Fly, true},
                         Case{CoinCtrl::CoinFX::Group, false}}) {
        CoinCtrl* coin = MakeCoin({10, 4, 0}, 10, c.fx);
        // Set before the coin's first frame; the result is read right after that frame, without
        // any contact.
        coin->autoCollect = true;
        RunFrames(1);
        EXPECT_EQ(coin->flyToPlayer, c.flies) << static_cast<int>(c.fx);
        Engine::Instance().Destroy(&coin->gameObject());
        RunFrames(1);
    }
}

// MakeGroup() sets up three coins, a group that lists them and a place for the reward. The tests
// then collect or sweep the coins and watch the group's list shrink and the reward appear.
class GroupCoinsTest : public PickupsTest {
protected:
    // Ends with the coins already joined to the group, so a test can collect them straight away. A
    // null table is allowed and means no reward.
    void MakeGroup(std::shared_ptr<LootTable> table) {
        GameObject* go = Engine::Instance().CreateObject("Group");
        go->transform().SetPosition({30, 5, 0});
        group = go->AddComponent<GroupCoins>();
        group->loot = std::move(table);
        spawn = Engine::Instance().CreateObject("LootSpawn");
        // Two units above the group, so the height of the reward shows where it was made.
        spawn->transform().SetPosition({30, 7, 0});
        group->lootSpawn = spawn->ref();
        for (int i = 0; i < 3; ++i) {
            coins.push_back(MakeCoin({29.0f + i, 5, 0}, 1));
            group->coins.push_back(coins.back()->gameObject().ref());
        }
        RunFrames(1);
        auto* seen = coins[0]->gameObject().GetComponent<Collider2D>();
        // One call with one coin is enough to make all three of them members.
        group->OnTriggerStay(*seen);
    }
    // A table with a single entry. The tests that count on a reward give it a chance of 100.
    static std::shared_ptr<LootTable> Table(std::shared_ptr<Asset> reward, int chance) {
        auto t = std::make_shared<LootTable>();
        t->loots.push_back({std::move(reward), chance});
        return t;
    }
    GroupCoins* group = nullptr;
    GameObject* spawn = nullptr;
    // MakeGroup appends to this list, so a test that builds a second group has to clear it first.
    std::vector<CoinCtrl*> coins;
};

TEST_F(GroupCoinsTest, TheGroupsTriggerMakesItsCoinsMembers) {
    MakeGroup(nullptr);
    for (CoinCtrl* c : coins) {
        EXPECT_EQ(c->coinFX, CoinCtrl::CoinFX::Group);
        EXPECT_EQ(c->groupCoins.Get(), group);
    }
}

TEST_F(GroupCoinsTest, TheLastCoinMakesTheRewardAtTheSpawnHalfASecondLater) {
    MakeGroup(Table(NamedTemplate("reward"), 100));
    for (CoinCtrl* c : coins) c->OnTriggerBegin(*body);
    // The list is empty straight after the last touch, before any frame has run; only the reward
    // waits.
    EXPECT_TRUE(group->coins.empty());
    RunFrames(1);
    EXPECT_EQ(CountNamed("reward"), 0);
    // With the frame before, 17 frames or about 0.57 s, just past the half second.
    RunFrames(16);   // 0.5 s at 30 frames a second
    ASSERT_EQ(CountNamed("reward"), 1);
    EXPECT_EQ(CountNamed("bullet sparkle"), 1);
    EXPECT_NEAR(Engine::Instance().Find("reward")->transform().position().y, 7.0f, 1e-4);
    // Another second, long enough for a repeated reward to show.
    RunFrames(30);
    EXPECT_EQ(CountNamed("reward"), 1) << "a group rewards once";
}

TEST_F(GroupCoinsTest, AnEmptyLootResultOrNoTableShowsNothing) {
    // Two ways to get nothing: no table at all, and a table without entries.
    for (auto table : {std::shared_ptr<LootTable>(), std::make_shared<LootTable>()}) {
        // The coins of the pass before have been collected, so their pointers must not be touched
        // again.
        coins.clear();
        MakeGroup(table);
        for (CoinCtrl* c : coins) c->OnTriggerBegin(*body);
        RunFrames(30);
        EXPECT_EQ(CountNamed("bullet sparkle"), 0);
    }
}

TEST_F(GroupCoinsTest, AMemberRemovedWithoutPayingDoesNotHoldTheRewardBack) {
    MakeGroup(Table(NamedTemplate("reward"), 100));
    // A coin swept away uncounted (by a coin collector) leaves the list on the next look.
    auto* sweeper = Engine::Instance().CreateObject("Sweeper")->AddComponent<CoinsCollector>();
    sweeper->OnTriggerBegin(*coins[0]->gameObject().GetComponent<Collider2D>());
    // Lets the swept coin really go, so that the group finds its reference empty on the next look.
    RunFrames(1);
    // The remaining coin's contact makes the group drop the dead entry, taking the list from 3 to
    // 2. Otherwise the list would never become empty and the reward would not come.
    group->OnTriggerStay(*coins[1]->gameObject().GetComponent<Collider2D>());
    EXPECT_EQ(group->coins.size(), 2u);
    coins[1]->OnTriggerBegin(*body);
    coins[2]->OnTriggerBegin(*body);
    RunFrames(20);
    EXPECT_EQ(CountNamed("reward"), 1);
    EXPECT_EQ(Data().coins, 2) << "the swept coin paid nothing";
}

// ---- bones, life, magnet -----------------------------------------------------------------

template <class P>
P* MakeIconPickup(const std::string& name, std::shared_ptr<GameSignal> signal) {
    // Builds a pickup with a trigger collider and the signal but no icon or label. Tests that
    // check those add them as children, and the others show that the pickup works without them.
    GameObject* go = Engine::Instance().CreateObject(name);
    go->transform().SetPosition({50, 5, 0});
    go->AddComponent<BoxCollider2D>()->isTrigger = true;
    P* p = go->AddComponent<P>();
    p->powerupSignal = std::move(signal);
    return p;
}

TEST_F(PickupsTest, BoneBagAddsBonesUnlessUnlimited) {
    struct Case { bool unlimited; int bonesAfter; int runAfter; };
    // A normal bag takes the record from 2 to 7 and the run total to 5. With unlimited bones both
    // numbers stay as they were, but the bag is still used up.
    for (const Case c : {Case{false, 7, 5}, Case{true, 2, 0}}) {
        Data().bones = 2;
        Data().UnlimitedBones = c.unlimited;
        gc->bonesCollectedOnLevel = 0;
        Bones* bag = MakeIconPickup<Bones>("BoneBag", signal);
        bag->amountToIncrease = 5;
        bag->Bone = Engine::Instance().CreateObject("Icon", nullptr, &bag->gameObject())->ref();
        bag->Text = Engine::Instance().CreateObject("Text", nullptr, &bag->gameObject())->ref();
        // Starts hidden, so finding it active later proves that the pickup showed it.
        bag->Text->SetActive(false);
        RunFrames(1);
        bag->OnTriggerBegin(*feet);
        EXPECT_EQ(Data().bones, 2) << "feet do not collect";
        bag->OnTriggerBegin(*body);
        // The second touch must change nothing: 7 bones and not 12, and a single sparkle.
        bag->OnTriggerBegin(*body);
        EXPECT_EQ(Data().bones, c.bonesAfter);
        EXPECT_EQ(gc->bonesCollectedOnLevel, c.runAfter);
        EXPECT_EQ(CountNamed("bullet sparkle"), 1) << "sparkles with unlimited bones too";
        EXPECT_FALSE(bag->Bone->activeSelf());
        EXPECT_TRUE(bag->Text->activeSelf());
        EXPECT_FALSE(bag->gameObject().GetComponent<Collider2D>()->enabled());
        // 95 frames are about 3.17 s, and the 30 after them bring it to about 4.17 s, so each
        // check sits just past one of the two removals.
        RunFrames(95);   // past 3 s: the label is gone, the bag is not
        EXPECT_EQ(CountNamed("Text"), 0);
        EXPECT_EQ(CountNamed("BoneBag"), 1);
        RunFrames(30);   // past 4 s
        EXPECT_EQ(CountNamed("BoneBag"), 0);
        // Gives this pass's sparkle time to go, because the next pass expects to find exactly one.
        RunFrames(30);
    }
}

TEST_F(PickupsTest, LifeAddsLivesWithoutARunTotal) {
    Data().lives = 3;
    Life* life = MakeIconPickup<Life>("Life", signal);
    life->amountToIncrease = 1;
    RunFrames(1);
    life->OnTriggerBegin(*body);
    // A second touch before the removal; the lives go from 3 to 4 and not to 5.
    life->OnTriggerBegin(*body);
    EXPECT_EQ(Data().lives, 4);
    EXPECT_EQ(gc->bonesCollectedOnLevel, 0);
    EXPECT_EQ(gc->coinsCollectedOnLevel, 0);
}

TEST_F(PickupsTest, LifeHidesItsIconShowsItsLabelAndLeavesLikeTheBoneBag) {
    Life* life = MakeIconPickup<Life>("Life", signal);
    life->amountToIncrease = 1;
    life->life = Engine::Instance().CreateObject("Heart", nullptr, &life->gameObject())->ref();
    life->Text = Engine::Instance().CreateObject("Label", nullptr, &life->gameObject())->ref();
    life->Text->SetActive(false);
    RunFrames(1);
    life->OnTriggerBegin(*body);
    EXPECT_FALSE(life->life->activeSelf());
    EXPECT_TRUE(life->Text->activeSelf());
    EXPECT_EQ(CountNamed("bullet sparkle"), 1);
    const int framesPerSecond = 30;
    // Five frames more than the label's time, so rounding cannot leave the check on the wrong side
    // of the removal.
    RunFrames(static_cast<int>(PowerUp::k_LabelSeconds * framesPerSecond) + 5);
    EXPECT_EQ(CountNamed("Label"), 0);
    EXPECT_EQ(CountNamed("Life"), 1);
    // Adds just the difference between the two times; the margin of five frames from the step
    // above still applies.
    RunFrames(static_cast<int>((PowerUp::k_RemoveSeconds - PowerUp::k_LabelSeconds) * framesPerSecond));
    EXPECT_EQ(CountNamed("Life"), 0);
}

TEST_F(PickupsTest, MagnetStartsThePlayersMagnetAndShowsTheLabelOfItsTime) {
    // The fixture's player has no PlayerCtrl of its own, and the pickup needs one to start the
    // magnet.
    auto* pc = player->AddComponent<PlayerCtrl>();
    struct Case { float time; const char* label; bool removed; };
    // Four times have a label of their own. With 12 no label fits: the magnet still runs, but the
    // pickup is not removed by itself.
    for (const Case c : {Case{10, "Seconds10", true}, Case{15, "Seconds15", true}, Case{20, "Seconds20", true},
                         Case{25, "Seconds25", true}, Case{12, nullptr, false}}) {
        Data().magnetTime = c.time;
        pc->magnetArea = magnetArea->gameObject().ref();
        // Off before the pickup, so finding it active afterwards shows that the pickup switched it
        // on.
        magnetArea->gameObject().SetActive(false);
        Magnet* m = MakeIconPickup<Magnet>("MagnetPickup", signal);
        GameObject* root = &m->gameObject();
        m->magnet = Engine::Instance().CreateObject("Icon", nullptr, root)->ref();
        // In the same order as the names below, since one index pairs each slot with the label
        // made for it.
        std::vector<Ref<GameObject>*> slots{&m->Seconds10, &m->Seconds15, &m->Seconds20, &m->Seconds25};
        const char* names[] = {"Seconds10", "Seconds15", "Seconds20", "Seconds25"};
        for (int i = 0; i < 4; ++i) {
            *slots[static_cast<std::size_t>(i)] = Engine::Instance().CreateObject(names[i], nullptr, root)->ref();
            (*slots[static_cast<std::size_t>(i)])->SetActive(false);
        }
        RunFrames(1);
        m->OnTriggerBegin(*body);
        EXPECT_TRUE(magnetArea->gameObject().activeSelf());
        const std::optional<Json> timer = pc->ReadField("MagnetTimer");
        // Stops the test if the field is missing or is no number, before its value is read.
        ASSERT_TRUE(timer && timer->is_number());
        EXPECT_NEAR(timer->get<float>(), c.time, 0.05f);
        EXPECT_FALSE(m->magnet->activeSelf());
        for (const char* n : names) {
            GameObject* label = root->FindChild(n);
            ASSERT_NE(label, nullptr);
            // A null label makes the expected value false before the string comparison, so no
            // string is built from a null pointer.
            EXPECT_EQ(label->activeSelf(), c.label && std::string(n) == c.label) << c.time << " " << n;
        }
        // About 4.17 s, past the time at which a used pickup is removed.
        RunFrames(125);
        EXPECT_EQ(CountNamed("MagnetPickup"), c.removed ? 0 : 1) << c.time;
        if (!c.removed) {
            EXPECT_FALSE(m->gameObject().GetComponent<Collider2D>()->enabled());
            // The pickup that stayed is spent, with its collider off, so the test has to clear it
            // away itself.
            Engine::Instance().Destroy(root);
            RunFrames(1);
        }
    }
}

} // namespace
} // namespace fq
