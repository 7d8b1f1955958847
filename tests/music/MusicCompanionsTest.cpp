// The countdown sound (its timing and its hold on the pause button) and the routing of a sound
// source to a mixer group by name.
#include <gtest/gtest.h>

#include "level/GameCtrl.h"
#include "menus/MenuTestSupport.h"
#include "music/AssignOutputChannel.h"
#include "music/CountdownSound.h"
#include "music/MusicTestSupport.h"

namespace fq {
namespace {

// Runs the two small audio components on real engine objects, with frames stepped by hand at a
// thirtieth of a second. MakeCountdown builds an inactive object, so a countdown begins when a
// test activates it; from then on the component counts down the clip's length less 1.5 s and
// switches its own object off. Its hold on the pause button goes through the static
// GameCtrl::instance, which SetUp fills. The routing tests set a group name before the object is
// placed, because placing is what makes the component act.
class CountdownSoundTest : public test::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // The pause flag is static, so it is cleared here in case an earlier test left it set.
        AudioListener::SetPaused(false);
        // The level controller only as the holder of the pause button; it never runs here.
        GameObject* level = Engine::Instance().CreateUnplacedObject("GameCtrl", nullptr, nullptr);
        GameCtrl* gc = level->AddComponent<GameCtrl>();
        pause = Widget<Button>("btn_pause");
        gc->ui.pauseButton = pause;
        // Set by hand, because the object is never placed and so no creation code of the
        // controller runs.
        GameCtrl::instance = gc;
    }
    /// The countdown object, inactive, with a clip of `seconds`.
    CountdownSound* MakeCountdown(float seconds) {
        GameObject* go = Engine::Instance().CreateUnplacedObject("Countdown", nullptr, nullptr);
        // Switched off before it is placed, so that the first SetActive(true) in a test is the
        // first activation the component sees.
        go->SetActive(false);
        auto* source = go->AddComponent<AudioSource>();
        auto clip = std::make_shared<AudioClip>();
        clip->name = "clip:countdown";
        clip->lengthSeconds = seconds;
        clip->readable = true;
        source->clip = clip;
        auto* countdown = go->AddComponent<CountdownSound>();
        Engine::Instance().Place(*go);
        return countdown;
    }
    Ref<Button> pause;
};

// The 4 s clip gives 4 - 1.5 = 2.5 s, which is 75 frames. The checks sit at frames 74 and 76, so
// rounding in the summed frame times cannot decide the result. The start delay is pinned the same
// way, between frames 5 and 7.
TEST_F(CountdownSoundTest, AFourSecondClipStartsAfterADelayAndSwitchesOffAfterTwoAndAHalfSeconds) {
    CountdownSound* countdown = MakeCountdown(4);
    GameObject& go = countdown->gameObject();
    AudioSource* source = go.GetComponent<AudioSource>();
    go.SetActive(true);
    EXPECT_FLOAT_EQ(countdown->TimeToDisable(), 2.5f);
    EXPECT_TRUE(source->state().waiting);
    test::RunFrames(5);   // 0.167 s
    EXPECT_TRUE(source->state().waiting);
    test::RunFrames(2);   // 0.233 s
    EXPECT_FALSE(source->state().waiting);
    EXPECT_TRUE(source->isPlaying());
    test::RunFrames(74 - 7);
    EXPECT_TRUE(go.activeSelf());
    test::RunFrames(2);   // 76 frames: 2.53 s
    EXPECT_FALSE(go.activeSelf());
}

// With a 3.3 s clip the object lives 1.8 s, or 54 frames, so the 61 frames of each round are
// enough to see it switch off and, in the first round, release the button.
TEST_F(CountdownSoundTest, ThePauseButtonIsBlockedOnlyOnTheFirstActivation) {
    CountdownSound* countdown = MakeCountdown(3.3f);
    GameObject& go = countdown->gameObject();
    AudioSource* source = go.GetComponent<AudioSource>();
    go.SetActive(true);
    test::RunFrames(1);
    EXPECT_FALSE(pause->interactable);
    test::RunFrames(60);   // 1.8 s past the clip's length minus 1.5 s
    EXPECT_FALSE(go.activeSelf());
    EXPECT_TRUE(pause->interactable);
    go.SetActive(true);   // a respawn's countdown
    // The second activation plays the sound again; what it leaves out is the hold on the button,
    // checked one frame later.
    EXPECT_EQ(source->state().playCount, 2);
    test::RunFrames(1);
    EXPECT_TRUE(pause->interactable);
    test::RunFrames(60);
    EXPECT_FALSE(go.activeSelf());
    EXPECT_TRUE(pause->interactable);
}

// The object is active when the component is added, so the message is already logged before a
// frame runs. Switching off takes the next frame and must not need a GameCtrl.
TEST_F(CountdownSoundTest, WithoutASourceOrALevelItSwitchesOffAtOnce) {
    GameCtrl::instance = nullptr;
    GameObject* go = Engine::Instance().CreateObject("Countdown");
    go->AddComponent<CountdownSound>();
    EXPECT_EQ(Log::Count("has no audio source"), 1u);
    test::RunFrames(1);
    EXPECT_FALSE(go->activeSelf());
}

using AssignOutputChannelTest = test::MenuTest;

TEST_F(AssignOutputChannelTest, TheSourceGoesToTheGroupOfThatExactName) {
    const struct {
        const char* group;
        const char* routedTo;   // nullptr: unchanged
        const char* logged;
    } cases[] = {
        {"Music", "Music", nullptr},
        {"SFX", "SFX", nullptr},
        {"Master", "Master", nullptr},
        {"Musi", nullptr, nullptr},   // matches Master/Music, but no group is called so
        {"Nope", nullptr, "Could not find any group called Nope"},
    };
    // The pass without a player has to come first, because the player made in the second pass
    // stays for the rest of the test. Both passes expect the same routing.
    for (bool withPlayer : {false, true}) {
        if (withPlayer) test::MakeMusicPlayer();
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.group) + (withPlayer ? " with a player" : ""));
            Log::ClearCapture();
            GameObject* go = Engine::Instance().CreateUnplacedObject("Sound", nullptr, nullptr);
            auto* source = go->AddComponent<AudioSource>();
            // The name must be set before Place, which runs the component; the checks follow
            // without a frame in between.
            go->AddComponent<AssignOutputChannel>()->mixerGroup = c.group;
            Engine::Instance().Place(*go);
            if (c.routedTo) {
                ASSERT_TRUE(source->outputAudioMixerGroup);
                EXPECT_EQ(source->outputAudioMixerGroup->groupName, c.routedTo);
                // Compares the group object itself, so a different group with an equal name would
                // not pass.
                EXPECT_EQ(source->outputAudioMixerGroup, AudioMixer::Main()->Group(c.routedTo));
            } else {
                EXPECT_FALSE(source->outputAudioMixerGroup);
            }
            // "Musi" expects no message although nothing is routed, while "Nope" expects one:
            // finding no match at all and finding no exact match are separate outcomes.
            EXPECT_EQ(Log::Count("Could not find any group"), c.logged ? 1u : 0u);
        }
    }
}

TEST_F(AssignOutputChannelTest, WithoutASourceItLogsAndRemovesItself) {
    GameObject* go = Engine::Instance().CreateObject("Silent");
    go->AddComponent<AssignOutputChannel>()->mixerGroup = "Music";
    EXPECT_EQ(Log::Count("That object don't have any audio source, can't change it's output"), 1u);
    test::RunFrames(1);
    // Only the component goes, and only after a frame; the object stays alive and can still be
    // asked for it.
    EXPECT_EQ(go->GetComponent<AssignOutputChannel>(), nullptr);
}

} // namespace
} // namespace fq
