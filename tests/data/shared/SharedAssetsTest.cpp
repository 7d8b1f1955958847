// Signals, loot tables and the single-instance base.
#include <gtest/gtest.h>

#include "data/GameSignal.h"
#include "data/LootTable.h"
#include "data/Singleton.h"
#include "data/ValueAssets.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "support/TestSupport.h"

namespace fq {
namespace {

// Shared by all hearers, so that the order across different objects can be compared; SetUp()
// empties it for each test.
std::vector<std::string> g_heard;

// Notes its label when the signal reaches it and can take a listener off the signal in the middle
// of a raise.
class Hearer : public Component {
public:
    std::string label;
    Ref<SignalListener> leaveOnHear;   // deregisters this listener when it hears the signal
    void Hear() {
        g_heard.push_back(label);
        if (SignalListener* l = leaveOnHear.Get()) l->signal->DeRegisterListener(l);
    }
    void Describe(Describer& d) override {
        d.Field("label", label);
        // The listener's event finds the method by this text, so it must match the name passed in
        // AddListener().
        d.Call("Hear", &Hearer::Hear);
    }
};
FQ_REGISTER_COMPONENT(Hearer);

class SignalTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_heard.clear();
        // A new signal for each test, so no listener of an earlier one is still registered.
        signal = std::make_shared<GameSignal>();
    }
    SignalListener* AddListener(const std::string& label) {
        GameObject* go = Engine::Instance().CreateObject(label);
        // Kept inactive while it is wired up: the listener registers with its signal on becoming
        // active, and by then the signal and the event must be set.
        go->SetActive(false);
        auto* hearer = go->AddComponent<Hearer>();
        hearer->label = label;
        auto* listener = go->AddComponent<SignalListener>();
        listener->signal = signal;
        listener->signalEvent.Add(go->ref(), "Hearer", "Hear");
        go->SetActive(true);
        return listener;
    }
    std::shared_ptr<GameSignal> signal;
};

TEST_F(SignalTest, NoListenersDoesNothing) {
    signal->Raise();
    EXPECT_TRUE(g_heard.empty());
}

TEST_F(SignalTest, LastRegisteredRespondsFirst) {
    AddListener("A");
    AddListener("B");
    AddListener("C");
    signal->Raise();
    EXPECT_EQ(g_heard, (std::vector<std::string>{"C", "B", "A"}));
}

TEST_F(SignalTest, SelfDeregistrationDuringRaiseSkipsNobody) {
    AddListener("A");
    SignalListener* b = AddListener("B");
    AddListener("C");
    // B leaves while it is being called. Going from the back of A, B, C, its removal shifts only
    // C, which has already responded, so A is still reached.
    b->gameObject().GetComponent<Hearer>()->leaveOnHear = b;
    signal->Raise();
    EXPECT_EQ(g_heard, (std::vector<std::string>{"C", "B", "A"}));
    g_heard.clear();
    signal->Raise();
    EXPECT_EQ(g_heard, (std::vector<std::string>{"C", "A"}));
}

TEST_F(SignalTest, DisabledListenerHearsNothing) {
    SignalListener* a = AddListener("A");
    a->SetEnabled(false);
    signal->Raise();
    EXPECT_TRUE(g_heard.empty());
    // Disabling takes the listener off the signal's list instead of leaving it there to be
    // skipped; enabling it registers it again.
    EXPECT_TRUE(signal->listeners.empty());
    a->SetEnabled(true);
    signal->Raise();
    EXPECT_EQ(g_heard.size(), 1u);
}

TEST(LootTableTest, PicksByRunningSum) {
    auto first = std::make_shared<FloatValue>(), second = std::make_shared<FloatValue>(),
         third = std::make_shared<FloatValue>();
    LootTable table;
    // The running sums are 30, 60 and 100, and the first entry whose sum is at least the draw
    // wins: 30 still picks the first, 31 the second, 61 the third.
    table.loots = {{first, 30}, {second, 30}, {third, 40}};
    struct Case {
        int draw;
        // Compared by pointer, so each entry needs an asset of its own; the values inside play no
        // part.
        std::shared_ptr<Asset> expected;
    };
    for (const Case& c : {Case{0, first}, Case{30, first}, Case{31, second}, Case{60, second}, Case{61, third},
                          Case{99, third}})
        EXPECT_EQ(table.PickFor(c.draw), c.expected) << "draw " << c.draw;
}

TEST(LootTableTest, ZeroChanceFirstEntryStillWinsADrawOfZero) {
    auto first = std::make_shared<FloatValue>(), second = std::make_shared<FloatValue>();
    LootTable table;
    table.loots = {{first, 0}, {second, 50}};
    // The sums are 0 and 50. A draw of 0 already meets the first sum, although that entry's chance
    // is 0.
    EXPECT_EQ(table.PickFor(0), first);
    EXPECT_EQ(table.PickFor(50), second);
    // Beyond the total of 50 no entry matches and the result is null, as it is for an empty table.
    EXPECT_EQ(table.PickFor(51), nullptr);
    EXPECT_EQ(table.PickFor(99), nullptr);
    EXPECT_EQ(LootTable{}.PickFor(0), nullptr);
}

class Solo : public Singleton<Solo> {};
FQ_REGISTER_COMPONENT(Solo);

using SingletonTest = test::EngineTest;

TEST_F(SingletonTest, InstanceCreatesOneObjectNamedAfterTheType) {
    Solo* made = Solo::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().name, "Solo");
    EXPECT_EQ(Solo::Instance(), made);
    // Counts the whole engine's objects, so a second one made by the repeated call would show up.
    EXPECT_EQ(Engine::Instance().LiveObjectCount(), 1u);
}

TEST_F(SingletonTest, ALaterCopyDestroysItsOwnObject) {
    Solo* first = Engine::Instance().CreateObject("First")->AddComponent<Solo>();
    Ref<GameObject> second = Engine::Instance().CreateObject("Second");
    second->AddComponent<Solo>();
    // The copy's object is gone only after a frame has run, so the Ref is checked after it.
    test::RunFrames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(Solo::Instance(), first);
}

TEST_F(SingletonTest, FindsAnExistingComponentBeforeCreating) {
    GameObject* go = Engine::Instance().CreateUnplacedObject("Holder", nullptr, nullptr);
    // Made inactive before it is placed and before the component is added, so the creation step
    // cannot register the instance. Instance() then has to find the component by searching,
    // inactive objects included, or it would create a second one.
    go->SetActive(false);
    Engine::Instance().Place(*go);
    go->AddComponent<Solo>();   // inactive: not registered by its creation step yet
    EXPECT_EQ(Solo::Instance(), go->GetComponent<Solo>());
}

} // namespace
} // namespace fq
