// The lifecycle order of components, routines, delayed calls and removal, recorded by a probe.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "support/TestSupport.h"

namespace fq {
namespace {

// One list for all probes, so it also records the order between objects. It outlives each test and
// is cleared in SetUp.
std::vector<std::string> g_events;

class Probe : public Component {
public:
    // Read at the moment of each event. A label given after AddComponent is too late for create
    // and enable, which are recorded as "p", but shows in every later event.
    std::string label = "p";
    void OnCreate() override { g_events.push_back(label + ":create"); }
    void OnEnable() override { g_events.push_back(label + ":enable"); }
    void OnStart() override { g_events.push_back(label + ":start"); }
    void OnFrame() override { g_events.push_back(label + ":frame"); }
    void OnPhysicsStep() override { g_events.push_back(label + ":step"); }
    void OnLateFrame() override { g_events.push_back(label + ":late"); }
    void OnDisable() override { g_events.push_back(label + ":disable"); }
    void OnDestroy() override { g_events.push_back(label + ":destroy"); }
    void Ping() { g_events.push_back(label + ":ping"); }
    void Describe(Describer& d) override {
        d.Field("label", label);
        // Makes Ping callable by its name; the delayed calls below find it through this entry.
        d.Call("Ping", &Probe::Ping);
    }
};
FQ_REGISTER_COMPONENT(Probe);

class Quiet : public Component {};
FQ_REGISTER_COMPONENT(Quiet);

class LifecycleTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Cleared after the base set-up, so the list starts empty whatever that set-up did.
        g_events.clear();
    }
};

TEST_F(LifecycleTest, HooksRunInOrderThroughAWholeLife) {
    GameObject* go = Engine::Instance().CreateObject("A");
    go->AddComponent<Probe>();
    test::RunFrames(1);
    go->SetActive(false);
    // The object is already inactive, so its disable is not repeated: only destroy follows, at the
    // end of the next frame.
    Engine::Instance().Destroy(go);
    test::RunFrames(1);
    // Create and enable come from AddComponent itself; start, step, frame and late come from the
    // first frame. A frame lasts 1/30 s, about 0.033 s, which holds one physics step of 0.02 s and
    // leaves about 0.013 s over.
    const std::vector<std::string> expected{"p:create", "p:enable", "p:start", "p:step", "p:frame",
                                            "p:late",   "p:disable", "p:destroy"};
    EXPECT_EQ(g_events, expected);
}

TEST_F(LifecycleTest, PhysicsStepsFollowTheAccumulator) {
    Engine::Instance().CreateObject("A")->AddComponent<Probe>();
    test::RunFrames(30);   // one second: 50 steps of 0.02 s
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "p:step"), 50);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "p:frame"), 30);
}

TEST_F(LifecycleTest, TypesWithoutHooksAreNotInHookLists) {
    EXPECT_EQ(TypeRegistry::Instance().Of<Quiet>().hooks, 0u);
    // The mask covers only the hooks called again and again. Probe also overrides create, enable,
    // start, disable and destroy, and none of these sets a bit.
    EXPECT_EQ(TypeRegistry::Instance().Of<Probe>().hooks, k_HookFrame | k_HookPhysicsStep | k_HookLateFrame);
}

TEST_F(LifecycleTest, InactiveObjectGetsNoHooksUntilActivated) {
    GameObject* parent = Engine::Instance().CreateObject("P");
    parent->SetActive(false);
    // The child's own switch is on, but an inactive parent makes it inactive too. Even its create
    // hook is put off until the parent is activated.
    GameObject* child = Engine::Instance().CreateObject("C", nullptr, parent);
    child->AddComponent<Probe>();
    test::RunFrames(2);
    EXPECT_TRUE(g_events.empty());
    parent->SetActive(true);
    test::RunFrames(1);
    // An ASSERT, because the indexing below would read past the end of a shorter list.
    ASSERT_GE(g_events.size(), 3u);
    EXPECT_EQ(g_events[0], "p:create");
    EXPECT_EQ(g_events[1], "p:enable");
    EXPECT_EQ(g_events[2], "p:start");
}

TEST_F(LifecycleTest, DisabledComponentGetsNoFrames) {
    auto* p = Engine::Instance().CreateObject("A")->AddComponent<Probe>();
    p->SetEnabled(false);
    // Create, enable and disable are already recorded by now; they are dropped so that any event
    // left must come from the frames.
    g_events.clear();
    test::RunFrames(3);
    EXPECT_TRUE(g_events.empty());
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    GameObject* go = Engine::Instance().CreateObject("A");
    // A Ref turns false once its object is gone, so it can be tested after the destroy, when the
    // raw pointer can no longer be used.
    Ref<GameObject> ref = go;
    Engine::Instance().Destroy(go);
    EXPECT_TRUE(ref);
    test::RunFrames(1);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsGameTime) {
    Ref<GameObject> ref = Engine::Instance().CreateObject("A");
    Engine::Instance().Destroy(ref.Get(), 1.0f);
    // 29 frames are about 0.97 s of game time, just short of the delay; the 30th reaches 1 s and
    // the object goes at the end of it.
    test::RunFrames(29);
    EXPECT_TRUE(ref);
    test::RunFrames(1);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingAParentTakesItsChildren) {
    GameObject* parent = Engine::Instance().CreateObject("P");
    Ref<GameObject> child = Engine::Instance().CreateObject("C", nullptr, parent);
    child->AddComponent<Probe>()->label = "c";
    Engine::Instance().Destroy(parent);
    test::RunFrames(1);
    EXPECT_FALSE(child);
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), "c:destroy"), g_events.end());
}

// Removes its own object and adds a new one from inside a frame hook, so the engine's lists change
// while they are being walked.
class SelfDestroyer : public Component {
public:
    void OnFrame() override {
        Engine::Instance().Destroy(&gameObject());
        Engine::Instance().CreateObject("Spawned")->AddComponent<Probe>()->label = "s";
    }
};
FQ_REGISTER_COMPONENT(SelfDestroyer);

TEST_F(LifecycleTest, ChangesDuringIterationAreSafe) {
    for (int i = 0; i < 20; ++i) Engine::Instance().CreateObject("D")->AddComponent<SelfDestroyer>();
    test::RunFrames(3);
    // Each of the 20 objects runs its hook once and is gone at the end of that frame. If removal
    // came later, further frames would spawn more than 20 probes.
    EXPECT_EQ(Engine::Instance().LiveObjectCount(), 20u);   // the 20 spawned probes
    // Counted as "p" and not "s", because the new label is set only after AddComponent has
    // returned.
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "p:create"), 20);   // hooks run as the component is added
}

TEST_F(LifecycleTest, DelayedCallRunsByNameAndCanBeCancelled) {
    auto* p = Engine::Instance().CreateObject("A")->AddComponent<Probe>();
    p->Invoke("Ping", 0.5f);
    p->Invoke("Ping", 1.0f);
    EXPECT_TRUE(p->IsInvoking("Ping"));
    // 15 frames are 0.5 s, so the first call has run and the second, due at 1 s, is still pending.
    test::RunFrames(15);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "p:ping"), 1);
    p->CancelInvoke("Ping");
    // These frames carry the time to 1.5 s, past the moment when the cancelled call would have
    // run.
    test::RunFrames(30);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "p:ping"), 1);
}

TEST_F(LifecycleTest, DelayedCallOnADestroyedTargetIsDropped) {
    auto* p = Engine::Instance().CreateObject("A")->AddComponent<Probe>();
    p->Invoke("Ping", 0.1f);
    Engine::Instance().Destroy(&p->gameObject());
    // The call is due after 3 frames, but its object is gone at the end of the first, so none of
    // the 10 frames finds a target.
    test::RunFrames(10);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "p:ping"), 0);
}

TEST_F(LifecycleTest, UnknownOperationLogsOneLine) {
    auto* p = Engine::Instance().CreateObject("A")->AddComponent<Probe>();
    p->Invoke("Nope", 0);
    test::RunFrames(1);
    EXPECT_EQ(Log::Count("has no operation Nope"), 1u);
}

// The coroutine keeps the pointer and not the vector, so the vector must live until the routine
// has ended or been stopped.
Routine CountSeconds(std::vector<double>* stamps, bool real) {
    for (int i = 0; i < 3; ++i) {
        if (real) co_await RealSeconds(1.0);
        else co_await Seconds(1.0);
        stamps->push_back(real ? Time::unscaledTime() : Time::time());
    }
}

TEST_F(LifecycleTest, RoutinesWaitGameTimeAndFreezeAtTimeScaleZero) {
    auto* p = Engine::Instance().CreateObject("A")->AddComponent<Probe>();
    std::vector<double> game, real;
    p->StartRoutine(CountSeconds(&game, false));
    p->StartRoutine(CountSeconds(&real, true));
    test::RunFrames(30);
    EXPECT_EQ(game.size(), 1u);
    EXPECT_EQ(real.size(), 1u);
    Time::SetTimeScale(0);
    test::RunFrames(30);
    // 60 frames have passed, but only the first 30 moved game time, so the game routine is still
    // inside its second wait.
    EXPECT_EQ(game.size(), 1u);   // frozen
    EXPECT_EQ(real.size(), 2u);   // real time goes on
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    Time::SetTimeScale(1);
    test::RunFrames(60);
    // Game time has moved for 30 + 60 frames, which is 3 s and so three stamps; the 30 frozen
    // frames add nothing.
    EXPECT_EQ(game.size(), 3u);
}

TEST_F(LifecycleTest, TimeScaleZeroFreezesPhysicsAndDelayedCalls) {
    auto* p = Engine::Instance().CreateObject("A")->AddComponent<Probe>();
    p->Invoke("Ping", 0.1f);
    Time::SetTimeScale(0);
    // Drops the create and enable events, leaving only what the frozen frames record.
    g_events.clear();
    test::RunFrames(30);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "p:step"), 0);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "p:ping"), 0);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "p:frame"), 30);
}

Routine Forever(int* ticks) {
    for (;;) {
        // Counts before the first wait, so StartRoutine alone already gives one tick.
        ++*ticks;
        co_await NextFrame();
    }
}

TEST_F(LifecycleTest, RoutineEndsWithItsObject) {
    auto* p = Engine::Instance().CreateObject("A")->AddComponent<Probe>();
    int ticks = 0;
    p->StartRoutine(Forever(&ticks));
    test::RunFrames(3);
    EXPECT_EQ(ticks, 4);   // once at start, then once a frame
    Engine::Instance().Destroy(&p->gameObject());
    test::RunFrames(3);
    EXPECT_EQ(ticks, 5);   // the frame of the destroy still ran it
    // The routine never returns by itself, so a count of zero shows that the engine ended it along
    // with its object.
    EXPECT_EQ(Engine::Instance().RunningRoutineCount(), 0u);
}

Routine DestroyOwnObject(Component* self) {
    // Moves the rest of the routine into a frame, so that the engine, and not StartRoutine, is
    // running it when it stops itself.
    co_await NextFrame();
    Engine::Instance().Destroy(&self->gameObject());
    // The destroy waits for the end of the frame, so self is still valid here. The coroutine's own
    // state must also stay alive until the next wait hands control back; freeing it in this call
    // would pull it from under the running code.
    self->gameObject().SetActive(false);   // stops this very routine while it runs
    co_await NextFrame();
}

TEST_F(LifecycleTest, RoutineStoppingItselfIsSafe) {
    auto* p = Engine::Instance().CreateObject("A")->AddComponent<Probe>();
    p->StartRoutine(DestroyOwnObject(p));
    test::RunFrames(4);
    EXPECT_EQ(Engine::Instance().RunningRoutineCount(), 0u);
    EXPECT_EQ(Engine::Instance().LiveObjectCount(), 0u);
}

TEST_F(LifecycleTest, KeptObjectsSurviveUnloadingTheirScene) {
    Scene& s = Engine::Instance().CreateScene("One");
    Ref<GameObject> kept = Engine::Instance().CreateObject("Kept", &s);
    Ref<GameObject> gone = Engine::Instance().CreateObject("Gone", &s);
    // Moves the object into the persistent scene, so unloading "One" no longer reaches it.
    Engine::Instance().DontDestroyOnLoad(kept.Get());
    Engine::Instance().UnloadScene(s);
    EXPECT_TRUE(kept);
    // No frame runs in between: unloading a scene removes its objects at once, unlike Destroy.
    EXPECT_FALSE(gone);
    EXPECT_TRUE(kept->scene()->isPersistent());
}

TEST_F(LifecycleTest, ChildPositionFollowsParent) {
    GameObject* parent = Engine::Instance().CreateObject("P");
    GameObject* child = Engine::Instance().CreateObject("C", nullptr, parent);
    child->transform().SetLocalPosition({1, 0, 0});
    parent->transform().SetPosition({5, 2, 0});
    EXPECT_TRUE(NearlyEqual(child->transform().position(), Vector3(6, 2, 0)));
    parent->transform().SetLocalRotation(RotationZ(90));
    // A quarter turn about z takes the child's offset (1, 0, 0) to (0, 1, 0); added to the
    // parent's (5, 2, 0) this gives (5, 3, 0).
    EXPECT_TRUE(NearlyEqual(child->transform().position(), Vector3(5, 3, 0)));
    child->SetParent(nullptr);
    // Leaving the parent keeps the place in the world, so the local position has to take over what
    // the parent contributed.
    EXPECT_TRUE(NearlyEqual(child->transform().position(), Vector3(5, 3, 0)));
}

TEST_F(LifecycleTest, SearchByNameTagAndType) {
    GameObject* a = Engine::Instance().CreateObject("Alpha");
    a->tag = "Player";
    GameObject* b = Engine::Instance().CreateObject("Beta", nullptr, a);
    b->AddComponent<Probe>();
    EXPECT_EQ(Engine::Instance().Find("Alpha/Beta"), b);
    EXPECT_EQ(Engine::Instance().FindWithTag("Player"), a);
    EXPECT_EQ(Engine::Instance().FindObjectOfType<Probe>(), b->GetComponent<Probe>());
    EXPECT_EQ(Engine::Instance().FindComponentByTypeName("Probe"), b->GetComponent<Probe>());
    a->SetActive(false);
    // A search skips inactive objects unless its second argument asks for them.
    EXPECT_EQ(Engine::Instance().Find("Alpha"), nullptr);
    EXPECT_EQ(Engine::Instance().Find("Alpha", true), a);
}

TEST_F(LifecycleTest, AFrameHookTurnedOffSkipsFramesAndComesBackAfterTheOthers) {
    GameObject* a = Engine::Instance().CreateObject("A");
    auto* first = a->AddComponent<Probe>();
    first->label = "a";
    auto* second = Engine::Instance().CreateObject("B")->AddComponent<Probe>();
    second->label = "b";
    test::RunFrames(1);
    first->SetFrameHookActive(false);
    EXPECT_FALSE(first->frameHookActive());
    g_events.clear();
    test::RunFrames(2);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "a:frame"), 0);
    // Three frames are 0.1 s, or 5 steps in all. One of them fell in the first frame, before the
    // list was cleared, which leaves 4.
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "a:step"), 4) << "only the frame hook is off";
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "b:frame"), 2);
    // Off stays off through a disable and an enable.
    first->SetEnabled(false);
    // Enabling puts a component back among those that get hooks; it must not bring back the frame
    // hook that was turned off separately.
    first->SetEnabled(true);
    g_events.clear();
    test::RunFrames(1);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "a:frame"), 0);
    first->SetFrameHookActive(true);
    g_events.clear();
    test::RunFrames(1);
    std::vector<std::string> frames;
    for (const std::string& e : g_events)
        if (e.ends_with(":frame")) frames.push_back(e);
    // The first object was created first but now runs second: a hook turned on again joins the end
    // of the order and does not get its old place back.
    EXPECT_EQ(frames, (std::vector<std::string>{"b:frame", "a:frame"}));
}

} // namespace
} // namespace fq
