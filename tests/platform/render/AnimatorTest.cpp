// The animator's state machine: parameters choose states, triggers fire once, exit times wait
// for the clip, and the current frame lands on the SpriteRenderer.
#include <gtest/gtest.h>

#include "platform/core/Asset.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Animator.h"
#include "platform/render/AnimatorSchedule.h"
#include "platform/render/SpriteRenderer.h"
#include "RenderTestSupport.h"

namespace fq {
namespace {

// Builds one condition. The tests use "==" with a number, and "true", "false" or "set" where the
// value is left at 0.
AnimatorCondition When(std::string parameter, std::string op, float value = 0) {
    AnimatorCondition c;
    c.parameter = std::move(parameter);
    c.op = std::move(op);
    c.value = value;
    return c;
}

// Builds one transition. A from of "*" matches whichever state is current. Several conditions may
// be given; an empty list is used together with exitTime, so that the end of the clip alone
// decides.
AnimatorTransition Go(std::string from, std::string to, std::vector<AnimatorCondition> conditions, bool exitTime = false) {
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.conditions = std::move(conditions);
    t.hasExitTime = exitTime;
    return t;
}

// Gives each test a live object with a renderer and an animator that has no states yet. A test
// fills in states and transitions and then switches the object off and on to start the animator
// with them.
class AnimatorTest : public test::RenderFixtureTest {
protected:
    void SetUp() override {
        // Runs first because the lines after it already create objects in the engine.
        RenderFixtureTest::SetUp();
        go = Engine::Instance().CreateObject("Dog");
        renderer = go->AddComponent<SpriteRenderer>();
        animator = go->AddComponent<Animator>();
    }
    // Pairs a state name with a clip from the tiny test assets. Different states may use the same
    // clip, as run and fall do below.
    AnimatorState State(std::string name, const std::string& clip) {
        AnimatorState s;
        s.name = std::move(name);
        s.clip = AssetDatabase::Instance().Load<AnimationClip>("anim:tiny/" + clip);
        return s;
    }
    /// idle / run / jump / fall chosen by the integer State, as the player's animator does.
    void UseStateMachine() {
        animator->states = {State("idle", "still"), State("run", "cycle"), State("jump", "once"), State("fall", "cycle")};
        animator->transitions = {
            Go("*", "idle", {When("State", "==", 0)}), Go("*", "run", {When("State", "==", 1)}),
            Go("*", "jump", {When("State", "==", 2)}), Go("*", "fall", {When("State", "==", 3)})};
        // The object has been active since SetUp, when it had no states. Switching it off and on
        // makes the animator start again with the lists just assigned, in the first state listed.
        go->SetActive(false);
        go->SetActive(true);
    }
    // Plain pointers to objects the engine created; the fixture does not delete them.
    GameObject* go = nullptr;
    SpriteRenderer* renderer = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, TheIntegerStateChoosesTheState) {
    UseStateMachine();
    const struct {
        int value;
        const char* state;
    } cases[] = {{1, "run"}, {2, "jump"}, {3, "fall"}, {0, "idle"}, {3, "fall"}, {1, "run"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        animator->SetInteger("State", c.value);
        test::RunFrames(1);
        EXPECT_EQ(animator->CurrentState(), c.state);
        // Unlike a trigger, an integer keeps its value after it has caused a transition.
        EXPECT_EQ(animator->GetInteger("State"), c.value);
    }
}

TEST_F(AnimatorTest, AnyStateTransitionsDoNotRestartTheCurrentState) {
    UseStateMachine();
    // The transition from "*" to run stays true in each of the ten frames. If it were taken again
    // each time, the state time would stay at 0 instead of reaching 9/30 = 0.3 s.
    animator->SetInteger("State", 1);
    test::RunFrames(10);
    EXPECT_EQ(animator->CurrentState(), "run");
    EXPECT_NEAR(animator->StateTime(), 9 * Time::FrameStep(), 1e-4);   // entered on the first frame
}

TEST_F(AnimatorTest, FramesFollowTheClipAndLandOnTheSpriteRenderer) {
    UseStateMachine();
    animator->SetInteger("State", 1);   // "cycle": 4 frames at 4 fps, looping
    test::RunFrames(1);
    // The clip's first picture is shown in the same frame that enters the state, not one later.
    EXPECT_EQ(renderer->sprite, AssetDatabase::Instance().Load<Sprite>("sprite:tiny/red"));
    test::RunFrames(8);   // 8/30 s into the clip: its second frame
    EXPECT_EQ(animator->CurrentFrameIndex(), 1);
    EXPECT_EQ(renderer->sprite, AssetDatabase::Instance().Load<Sprite>("sprite:tiny/green"));
    // 38/30 s is 1.267 s; less one loop of 1 s that leaves 0.267 s, again in the second quarter.
    test::RunFrames(30);   // a second later the loop has come round to the same frame
    EXPECT_EQ(animator->CurrentFrameIndex(), 1);
}

TEST_F(AnimatorTest, BoolConditions) {
    animator->states = {State("idle", "still"), State("hurt", "cycle")};
    animator->transitions = {Go("idle", "hurt", {When("hurt", "true")}), Go("hurt", "idle", {When("hurt", "false")})};
    go->SetActive(false);
    go->SetActive(true);
    // The parameter has not been set at all yet, and must not count as true.
    test::RunFrames(1);
    EXPECT_EQ(animator->CurrentState(), "idle");
    animator->SetBool("hurt", true);
    test::RunFrames(1);
    EXPECT_EQ(animator->CurrentState(), "hurt");
    EXPECT_TRUE(animator->GetBool("hurt"));
    animator->SetBool("hurt", false);
    test::RunFrames(1);
    EXPECT_EQ(animator->CurrentState(), "idle");
}

TEST_F(AnimatorTest, ATriggerFiresOneTransitionAndIsConsumed) {
    animator->states = {State("idle", "still"), State("throw", "cycle")};
    // Both directions wait for the same trigger, so one that was not consumed would send the state
    // back and forth.
    animator->transitions = {Go("idle", "throw", {When("Throw", "set")}), Go("throw", "idle", {When("Throw", "set")})};
    go->SetActive(false);
    go->SetActive(true);
    animator->SetTrigger("Throw");
    test::RunFrames(1);
    EXPECT_EQ(animator->CurrentState(), "throw");
    EXPECT_FALSE(animator->IsTriggerSet("Throw"));
    // An odd number of frames matters here: a trigger left set would flip the state three times
    // and end in idle.
    test::RunFrames(3);   // consumed: it does not bounce back
    EXPECT_EQ(animator->CurrentState(), "throw");
    animator->SetTrigger("Throw");
    test::RunFrames(1);
    EXPECT_EQ(animator->CurrentState(), "idle");
}

TEST_F(AnimatorTest, AnUnusedTriggerStaysSetUntilReset) {
    animator->states = {State("idle", "still"), State("throw", "cycle")};
    // The only transition leaves throw, while the animator sits in idle. A trigger is used up by a
    // transition that is taken, not by one that merely names it.
    animator->transitions = {Go("throw", "idle", {When("Throw", "set")})};
    go->SetActive(false);
    go->SetActive(true);
    animator->SetTrigger("Throw");
    test::RunFrames(2);
    EXPECT_TRUE(animator->IsTriggerSet("Throw"));
    animator->ResetTrigger("Throw");
    EXPECT_FALSE(animator->IsTriggerSet("Throw"));
}

TEST_F(AnimatorTest, ExitTimeWaitsForTheClipToPlayThrough) {
    // "once": 2 frames at 10 fps = 0.2 s, then back to idle with no condition.
    animator->states = {State("jump", "once"), State("idle", "still")};
    // No condition and an exit time: the transition would be due at once if it did not wait for
    // the clip.
    animator->transitions = {Go("jump", "idle", {}, true)};
    go->SetActive(false);
    go->SetActive(true);
    test::RunFrames(5);   // 5/30 s < 0.2 s
    EXPECT_EQ(animator->CurrentState(), "jump");
    // 5/30 s is 0.167 s, past 0.1 s, so the second of the two pictures is showing.
    EXPECT_EQ(renderer->sprite, AssetDatabase::Instance().Load<Sprite>("sprite:tiny/green"));
    test::RunFrames(2);   // 7/30 s: played through
    EXPECT_EQ(animator->CurrentState(), "idle");
}

TEST_F(AnimatorTest, PlaySwitchesAtOnceAndUnknownStatesAreIgnored) {
    UseStateMachine();
    // No frame is run in this test after the setup: Play itself changes both the state and the
    // sprite, and does not wait for the next update.
    animator->Play("fall");
    EXPECT_EQ(animator->CurrentState(), "fall");
    EXPECT_EQ(renderer->sprite, AssetDatabase::Instance().Load<Sprite>("sprite:tiny/red"));
    // An unknown name leaves the current state as it was instead of stopping the animator.
    animator->Play("swim");
    EXPECT_EQ(animator->CurrentState(), "fall");
}

TEST_F(AnimatorTest, SpeedScalesStateTime) {
    animator->states = {State("run", "cycle")};
    // The two speeds multiply: 2 on the state and 0.5 on the animator cancel out, so 30 frames
    // give 1 s of state time.
    animator->states[0].speed = 2;
    animator->speed = 0.5f;
    go->SetActive(false);
    go->SetActive(true);
    test::RunFrames(30);
    EXPECT_NEAR(animator->StateTime(), 1.0f, 1e-4);
    // Now 2 x 2 = 4, so 15 frames add 0.5 x 4 = 2 s to the 1 s already there; the time already
    // played is not rescaled.
    animator->speed = 2;
    test::RunFrames(15);
    EXPECT_NEAR(animator->StateTime(), 3.0f, 1e-3);
    // "cycle" lasts 1 s, so both times are equal. The normalised time goes on counting through the
    // loops and does not wrap at 1.
    EXPECT_NEAR(animator->NormalizedTime(), 3.0f, 1e-3);
}

TEST_F(AnimatorTest, ScriptsReachTheParametersByOperationName) {
    UseStateMachine();
    // Arguments are passed as a list of Json values, and a result comes back through the optional
    // last parameter, as the second call shows.
    EXPECT_TRUE(animator->CallOperation("SetInteger", {"State", 2}));
    test::RunFrames(1);
    Json state;
    EXPECT_TRUE(animator->CallOperation("CurrentState", {}, &state));
    EXPECT_EQ(state, "jump");
}

TEST_F(AnimatorTest, AnIdleAnimatorIsLookedAtOnlyWhenItsPictureChangesOrAParameterDoes) {
    // "cycle": 4 frames at 4 fps, so a new picture every 7.5 frames of 30 fps.
    animator->states = {State("spin", "cycle")};
    // Names spin2 before that state is in the list; both lists are complete by the time the object
    // is switched on again.
    animator->transitions = {Go("spin", "spin2", {When("go", "true")})};
    animator->states.push_back(State("spin2", "cycle"));
    go->SetActive(false);
    go->SetActive(true);
    AnimatorSchedule& schedule = AnimatorSchedule::Instance();
    std::vector<int> lookedAt, shown;
    for (int f = 0; f < 16; ++f) {
        test::RunFrames(1);
        // Counts the animators updated in the pass just run. The fixture's animator is the one
        // under test, so the values are 0 or 1.
        lookedAt.push_back(static_cast<int>(schedule.updatesInLastPass()));
        shown.push_back(animator->CurrentFrameIndex());
        // The sprite is checked in each frame, including those where the animator is not looked
        // at, since skipping work must not leave a wrong picture.
        EXPECT_EQ(renderer->sprite, animator->states[0].clip->frames[static_cast<std::size_t>(shown.back())]) << f;
    }
    // The first frame looks at the transitions; then only the frames whose picture is new.
    // (The second picture is due exactly 15 frames in.)
    EXPECT_EQ(lookedAt, (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0}));
    // After n frames the clip is at n/30 s. The second picture, due at 0.25 s, appears in frame 8
    // (index 7), and the third, due at 0.5 s, in frame 15 (index 14).
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2}));
    // The same value again changes nothing; a new one is looked at in the next frame.
    animator->SetBool("go", false);
    test::RunFrames(1);
    EXPECT_EQ(schedule.updatesInLastPass(), 1u) << "a parameter it did not know yet";
    animator->SetBool("go", false);
    test::RunFrames(1);
    EXPECT_EQ(schedule.updatesInLastPass(), 0u);
    animator->SetBool("go", true);
    test::RunFrames(1);
    EXPECT_EQ(animator->CurrentState(), "spin2");
}

TEST_F(AnimatorTest, ADisabledAnimatorIsNeverLookedAt) {
    animator->states = {State("spin", "cycle")};
    go->SetActive(false);
    go->SetActive(true);
    test::RunFrames(3);
    const std::size_t members = AnimatorSchedule::Instance().members();
    animator->SetEnabled(false);
    // Disabling takes the animator out of the schedule at once, without waiting for a frame.
    EXPECT_EQ(AnimatorSchedule::Instance().members(), members - 1);
    // On an enabled animator a new parameter would ask for a look in the next frame.
    animator->SetBool("x", true);
    const std::shared_ptr<Sprite> before = renderer->sprite;
    test::RunFrames(30);
    EXPECT_EQ(renderer->sprite, before);
    Engine::Instance().Destroy(go);
    test::RunFrames(30);   // its alarm, if any, is passed over
}

TEST_F(AnimatorTest, AnimatorsOnOneTimelineShareOneAlarmAndEachStillShowsItsOwnPicture) {
    // Twenty spinning coins enabled in one frame: one alarm for all; one of them told to play
    // faster leaves the cohort and keeps its own pace, and one disabled is passed over.
    AnimatorSchedule& schedule = AnimatorSchedule::Instance();
    // The schedule is shared by all animators, the fixture's own included, so the counts are
    // compared with what was there before.
    const std::size_t cohortsBefore = schedule.cohorts();
    std::vector<SpriteRenderer*> renderers;
    std::vector<Animator*> animators;
    std::vector<GameObject*> coins;
    for (int i = 0; i < 20; ++i) {
        GameObject* coin = Engine::Instance().CreateUnplacedObject("Coin", nullptr, nullptr);
        renderers.push_back(coin->AddComponent<SpriteRenderer>());
        Animator* a = coin->AddComponent<Animator>();
        // Set before Place, so these animators start with their states and need no switching off
        // and on.
        a->states = {State("spin", "cycle")};
        animators.push_back(a);
        coins.push_back(coin);
        Engine::Instance().Place(*coin);
    }
    test::RunFrames(2);
    EXPECT_EQ(schedule.cohorts(), cohortsBefore + 1);
    const std::size_t alarms = schedule.alarmsWaiting();
    // Leaves room for alarms that do not belong to the coins, yet is far below twenty.
    EXPECT_LT(alarms, 5u) << "one alarm for the twenty, not one each";
    // Changed on the field while the coin is in a cohort; it has to be noticed there, or coin 3
    // would go on at the shared pace.
    animators[3]->speed = 2;
    coins[5]->SetActive(false);
    const std::shared_ptr<Sprite> hidden = renderers[5]->sprite;
    for (int f = 0; f < 40; ++f) {
        test::RunFrames(1);
        for (std::size_t i = 0; i < animators.size(); ++i) {
            // Coin 5 is switched off and must keep its old picture, which is checked after the
            // loop.
            if (i == 5) continue;
            const auto& frames = animators[i]->states[0].clip->frames;
            ASSERT_EQ(renderers[i]->sprite, frames[static_cast<std::size_t>(animators[i]->CurrentFrameIndex())])
                << "coin " << i << " frame " << f;
        }
    }
    // Coin 0 has played 42/30 = 1.4 s and shows index 1. Coin 3 played 2 frames at normal speed
    // and 40 at double, about 2.73 s, and shows index 2.
    EXPECT_NE(animators[3]->CurrentFrameIndex(), animators[0]->CurrentFrameIndex()) << "twice as fast";
    EXPECT_EQ(renderers[5]->sprite, hidden);
    for (GameObject* coin : coins) Engine::Instance().Destroy(coin);
    test::RunFrames(30);   // the cohort's alarm, if any, is passed over
    // A cohort goes away with its last member, so destroying the coins brings the count back to
    // where it started.
    EXPECT_EQ(schedule.cohorts(), cohortsBefore);
}

} // namespace
} // namespace fq
