// Sound sources: the playback state machine on real time, one-shots, delays, loops, the listener's
// pause, stems kept in step across scene changes, and the values scripts read.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/audio/AudioTestSupport.h"

namespace fq {
namespace {

using AudioSourceTest = test::AudioTest;

// Plain function in the form the field helpers take. The void pointer is cast straight back to
// Component*, so callers must pass a Component*, not an AudioSource*: a void pointer no longer
// knows its type, and the cast can't adjust the address.
void DescribeComponent(void* self, Describer& d) { static_cast<Component*>(self)->Describe(d); }

// An unknown field reads as a null Json, which then fails the comparison in the test instead of
// throwing here.
Json ReadField(Component& c, const char* name) { return c.ReadField(name).value_or(Json()); }

// One action on the source, then some frames, then what the state must say.
struct Action {
    std::string what;   // "Play", "Stop", "Pause", "UnPause", "PlayDelayed 0.5", "SetTime 0.5", ""
    // Frames last 1/30 s, so 3 frames are 0.1 s. With 0 the state is checked directly after the
    // action.
    int framesAfter;
    // Expected from isPlaying(), which is also true while a delayed start is still waiting.
    bool playing;
    float time;
};

// Splits an action such as "PlayDelayed 0.5" at the space into the name and the number 0.5.
// Without a space the whole text is the name and the number is 0. The empty text matches no branch
// and does nothing, which the tables use to let more frames pass.
void Apply(AudioSource& s, const std::string& what) {
    const auto space = what.find(' ');
    const std::string op = what.substr(0, space);
    const float arg = space == std::string::npos ? 0.0f : std::strtof(what.c_str() + space + 1, nullptr);
    if (op == "Play") s.Play();
    else if (op == "Stop") s.Stop();
    else if (op == "Pause") s.Pause();
    else if (op == "UnPause") s.UnPause();
    else if (op == "PlayDelayed") s.PlayDelayed(arg);
    else if (op == "SetTime") s.SetTime(arg);
}

TEST_F(AudioSourceTest, StateMachineFollowsPlayStopPauseDelayAndLoop) {
    const struct {
        const char* name;
        bool loop;
        std::vector<Action> actions;
    } cases[] = {
        {"plays to its end", false, {{"Play", 15, true, 0.5f}, {"", 12, true, 0.9f}, {"", 6, false, 0}}},
        {"stop, then play from the start", false, {{"Play", 9, true, 0.3f}, {"Stop", 3, false, 0}, {"Play", 3, true, 0.1f}}},
        {"pause holds the position", false,
         {{"Play", 9, true, 0.3f}, {"Pause", 30, false, 0.3f}, {"UnPause", 6, true, 0.5f}, {"", 18, false, 0}}},
        {"a loop wraps", true, {{"Play", 36, true, 0.2f}, {"", 30, true, 0.2f}, {"Stop", 1, false, 0}}},
        {"a delay passes before the start", false,
         {{"PlayDelayed 0.5", 9, true, 0}, {"", 9, true, 0.1f}, {"", 30, false, 0}}},
        {"pause during a delay holds the delay", false,
         {{"PlayDelayed 0.5", 6, true, 0}, {"Pause", 30, false, 0}, {"UnPause", 12, true, 0.1f}}},
        {"seek while playing", false, {{"Play", 3, true, 0.1f}, {"SetTime 0.5", 3, true, 0.6f}}},
        {"seek while stopped sets the next start", false, {{"SetTime 0.5", 0, false, 0}, {"Play", 3, true, 0.6f}}},
        {"seek while paused", false, {{"Play", 3, true, 0.1f}, {"Pause", 0, false, 0.1f}, {"SetTime 0.8", 3, false, 0.8f},
                                      {"UnPause", 3, true, 0.9f}}},
        {"stop while paused", false, {{"Play", 3, true, 0.1f}, {"Pause", 3, false, 0.1f}, {"Stop", 3, false, 0},
                                      {"UnPause", 3, false, 0}}},
        {"play restarts a playing clip", false, {{"Play", 20, true, 0.6667f}, {"Play", 3, true, 0.1f}}},
        {"play on a paused source restarts it", false, {{"Play", 6, true, 0.2f}, {"Pause", 6, false, 0.2f},
                                                       {"Play", 3, true, 0.1f}}},
    };
    for (const auto& c : cases) {
        // Each case gets a source of its own, removed again at the end of the pass, so no position
        // or pause carries over to the next case.
        AudioSource* source = MakeSource(c.name, MakeClip("clip:test_one_second", 1.0f));
        source->loop = c.loop;
        int step = 0;
        for (const Action& a : c.actions) {
            // The action comes before the frames, so the expected time includes the frames run
            // after it: a seek to 0.5 and 3 frames read 0.6.
            Apply(*source, a.what);
            test::RunFrames(a.framesAfter);
            EXPECT_EQ(source->isPlaying(), a.playing) << c.name << ", step " << step;
            EXPECT_NEAR(source->time(), a.time, 1e-3f) << c.name << ", step " << step;
            ++step;
        }
        Engine::Instance().Destroy(&source->gameObject());
        test::RunFrames(1);
    }
}

// Switching the loop off does not cut the sound: the pass under way still plays to its end. The
// clip lasts 0.5 s, so the third pass runs from 1.0 s to 1.5 s.
TEST_F(AudioSourceTest, LoopCountsItsPassesAndStopsWhenLoopIsSwitchedOff) {
    AudioSource* source = MakeSource("Loop", MakeClip("music:test/drums", 0.5f));
    source->loop = true;
    source->Play();
    test::RunFrames(40);   // 1.333 s: two passes done
    EXPECT_EQ(source->state().loopsCompleted, 2);
    EXPECT_NEAR(source->time(), 0.3333f, 1e-3f);
    // The flag is looked at while the source plays, so no new Play is needed for it to take
    // effect.
    source->loop = false;
    test::RunFrames(4);    // 1.4667 s: inside the third pass
    EXPECT_TRUE(source->isPlaying());
    test::RunFrames(2);    // 1.5333 s: the third pass has ended
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
}

// One-shots sound beside the clip and each has its own end. The coin starts at 0.1 s and the jumps
// at 0.2 s, with lengths of 0.34 s and 0.18 s.
TEST_F(AudioSourceTest, OneShotsOverlapWithoutStoppingTheClip) {
    AudioSource* source = MakeSource("Player", MakeClip("clip:bark", 2.0f));
    auto coin = MakeClip("clip:coin", 0.34f);
    auto jump = MakeClip("clip:jump", 0.18f);
    source->Play();
    test::RunFrames(3);
    source->PlayOneShot(coin);
    test::RunFrames(3);
    source->PlayOneShot(jump, 0.5f);
    source->PlayOneShot(jump);
    const auto& shots = source->state().oneShots;
    // The list keeps the order of the starts, and the same clip may be in it more than once.
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_EQ(shots[0].clipName, "clip:coin");
    EXPECT_EQ(shots[1].clipName, "clip:jump");
    EXPECT_FLOAT_EQ(shots[1].volumeScale, 0.5f);
    EXPECT_TRUE(source->state().playing);
    EXPECT_NEAR(source->time(), 0.2f, 1e-3f) << "the clip was not restarted";
    test::RunFrames(8);   // 0.467 s: the jumps ended at 0.38 s, the coin at 0.44 s
    EXPECT_EQ(source->state().oneShots.size(), 0u);
    EXPECT_NEAR(source->time(), 0.4667f, 1e-3f);

    // Play and Stop treat one-shots differently: Play restarts only the clip, while Stop also
    // clears the list.
    source->PlayOneShot(coin);
    source->Play();
    EXPECT_EQ(source->state().oneShots.size(), 1u) << "Play leaves the one-shots sounding";
    source->Stop();
    EXPECT_EQ(source->state().oneShots.size(), 0u) << "Stop silences everything";
    EXPECT_FALSE(source->isPlaying());
}

// isPlaying() covers the clip and the one-shots, while state().playing speaks of the clip alone.
// At 0.34 s the coin still sounds after 10 frames (0.333 s) and is over after 11 (0.367 s).
TEST_F(AudioSourceTest, OneShotAloneCountsAsPlayingUntilItEnds) {
    AudioSource* source = MakeSource("Coin");
    source->PlayOneShot(MakeClip("clip:coin", 0.34f));
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FALSE(source->state().playing);
    test::RunFrames(10);
    EXPECT_TRUE(source->isPlaying());
    test::RunFrames(1);
    EXPECT_FALSE(source->isPlaying());
    // A null clip is ignored: it adds no one-shot and does not make the source count as playing.
    source->PlayOneShot(nullptr);
    EXPECT_FALSE(source->isPlaying());
}

// The coin is caught by the pause and the jump is added during it; neither uses up any time until
// UnPause. The 30 paused frames are a full second, long enough to end both if time still ran for
// them.
TEST_F(AudioSourceTest, OneShotsWaitWithAPausedSource) {
    AudioSource* source = MakeSource("Paused", MakeClip("clip:bark", 2.0f));
    source->Play();
    source->PlayOneShot(MakeClip("clip:coin", 0.34f));
    source->Pause();
    source->PlayOneShot(MakeClip("clip:jump", 0.18f));
    test::RunFrames(30);
    EXPECT_EQ(source->state().oneShots.size(), 2u);
    source->UnPause();
    test::RunFrames(6);   // 0.2 s: the jump is over, the coin is not
    ASSERT_EQ(source->state().oneShots.size(), 1u);
    EXPECT_EQ(source->state().oneShots[0].clipName, "clip:coin");
}

// The position counts from the exact moment the delay ends, not from the frame that notices it:
// after 7 frames (0.2333 s) with a delay of 0.2 s it reads 0.0333.
TEST_F(AudioSourceTest, DelayedPlayStartsAfterItsDelayInRealTime) {
    AudioSource* source = MakeSource("Countdown", MakeClip("clip:countdown", 3.3f));
    Time::SetTimeScale(0);   // a paused game does not hold back sound
    source->PlayDelayed(0.2f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(source->state().waiting);
    test::RunFrames(5);   // 0.1667 s
    EXPECT_TRUE(source->state().waiting);
    EXPECT_EQ(source->time(), 0.0f);
    test::RunFrames(2);   // 0.233 s
    EXPECT_FALSE(source->state().waiting);
    EXPECT_NEAR(source->time(), 0.0333f, 1e-3f);
    test::RunFrames(30);
    EXPECT_NEAR(source->time(), 1.0333f, 1e-3f);
    // The delayed start counts as one play, not as one for the request and another for the start.
    EXPECT_EQ(source->state().playCount, 1);
}

// The listener's pause stops the sound clock itself, so clips, one-shots and delays all hold
// without being paused one by one. Playing time is 15 frames before the pause and 6 after, 0.7 s
// in all: the 0.6 s splash is over, and the delay of 1 s is not.
TEST_F(AudioSourceTest, ListenerPauseFreezesEveryPosition) {
    AudioSource* music = MakeSource("Music", MakeClip("music:meadow/drums", 30.72f));
    AudioSource* effect = MakeSource("Effect", MakeClip("clip:countdown", 3.3f));
    AudioSource* later = MakeSource("Later", MakeClip("clip:coin", 0.34f));
    music->loop = true;
    music->Play();
    effect->Play();
    effect->PlayOneShot(MakeClip("clip:splash", 0.6f));
    later->PlayDelayed(1.0f);
    test::RunFrames(15);
    AudioListener::SetPaused(true);
    const double clock = AudioListener::clock();
    // Three seconds of frames, longer than the splash and the delay, so a clock that still ran
    // would end both.
    test::RunFrames(90);
    EXPECT_EQ(AudioListener::clock(), clock);
    EXPECT_NEAR(music->time(), 0.5f, 1e-3f);
    EXPECT_NEAR(effect->time(), 0.5f, 1e-3f);
    EXPECT_EQ(effect->state().oneShots.size(), 1u);
    EXPECT_TRUE(later->state().waiting);
    AudioListener::SetPaused(false);
    test::RunFrames(6);
    EXPECT_NEAR(music->time(), 0.7f, 1e-3f);
    EXPECT_NEAR(effect->time(), 0.7f, 1e-3f);
    EXPECT_EQ(effect->state().oneShots.size(), 0u);
    EXPECT_TRUE(later->state().waiting);
    test::RunFrames(10);   // 1.033 s of sound time since the delayed start
    EXPECT_FALSE(later->state().waiting);
}

// The stems are children of an object that outlives the scene, so the unload must not stop or
// restart them. All of them share one start on the sound clock, and each position follows from it,
// which is why the values are compared for exact equality.
TEST_F(AudioSourceTest, StemsStartedTogetherStayInStepAcrossSceneChanges) {
    GameObject* player = Engine::Instance().CreateObject("MusicPlayer");
    std::vector<AudioSource*> stems;
    for (const char* stem : {"drums", "bass", "harmony", "melody"}) {
        GameObject* go = Engine::Instance().CreateObject(stem, nullptr, player);
        auto* source = go->AddComponent<AudioSource>();
        source->clip = MakeClip(std::string("music:meadow/") + stem, 30.72f);
        source->loop = true;
        stems.push_back(source);
    }
    Engine::Instance().DontDestroyOnLoad(player);
    test::RunFrames(2);
    for (AudioSource* s : stems) s->Play();   // one frame: one start
    test::RunFrames(200);
    // Taken before the new scene becomes active, since ActiveScene() would then give the new one
    // and the old one could no longer be unloaded through it.
    Scene* first = Engine::Instance().ActiveScene();
    Scene& next = Engine::Instance().CreateScene("Level 1-2");
    Engine::Instance().SetActiveScene(next);
    Engine::Instance().UnloadScene(*first);
    test::RunFrames(800);   // past the loop end
    for (AudioSource* s : stems) {
        EXPECT_TRUE(s->isPlaying()) << s->gameObject().name;
        EXPECT_EQ(s->state().startClock, stems[0]->state().startClock) << s->gameObject().name;
        EXPECT_EQ(s->time(), stems[0]->time()) << s->gameObject().name;
        EXPECT_EQ(s->state().loopsCompleted, 1);
    }
    // 200 + 800 frames are 33.333 s, one pass of 30.72 s plus 2.613 s.
    EXPECT_NEAR(stems[0]->time(), 1000 / 30.0f - 30.72f, 1e-3f);
}

// Lets a stem join or change its clip while the others keep playing. The leader's position is
// wrapped into the follower's own length: 1.3333 s in a loop of 0.5 s is two passes and 0.3333 s.
TEST_F(AudioSourceTest, PlayInStepWithTakesTheLeadersPosition) {
    AudioSource* leader = MakeSource("Drums", MakeClip("music:meadow/drums", 2.0f));
    AudioSource* follower = MakeSource("Melody", MakeClip("music:meadow/melody", 2.0f));
    AudioSource* shortLoop = MakeSource("Fill", MakeClip("music:meadow/fill", 0.5f));
    leader->loop = follower->loop = shortLoop->loop = true;
    leader->Play();
    test::RunFrames(40);   // 1.333 s
    // A new clip takes effect with the next start, so it is set first and PlayInStepWith then
    // starts it.
    follower->clip = MakeClip("music:boss/melody", 2.0f);
    follower->PlayInStepWith(*leader);
    shortLoop->PlayInStepWith(*leader);
    EXPECT_EQ(follower->state().clipName, "music:boss/melody");
    EXPECT_NEAR(follower->time(), leader->time(), 1e-6f);
    EXPECT_NEAR(shortLoop->time(), 0.3333f, 1e-3f) << "wrapped into its own length";
    // 70 frames are 2.333 s, past the end of the 2 s loop, so leader and follower have to wrap
    // alike.
    test::RunFrames(30);
    EXPECT_NEAR(follower->time(), leader->time(), 1e-6f);

    leader->Stop();
    follower->PlayInStepWith(*leader);
    EXPECT_NEAR(follower->time(), 0.0f, 1e-6f) << "a silent leader: from the start";
}

// playOnAwake acts each time the source is enabled, not only the first time. Disabling stops the
// clip and clears the one-shots, so there is nothing to resume.
TEST_F(AudioSourceTest, PlayOnAwakePlaysAtEnableAndDisablingStops) {
    GameObject* go = Engine::Instance().CreateObject("Ambience");
    // Made inactive before the source is added, so that the clip and playOnAwake are in place when
    // the source is first enabled.
    go->SetActive(false);
    auto* source = go->AddComponent<AudioSource>();
    source->clip = MakeClip("clip:splash", 0.6f);
    source->playOnAwake = true;
    test::RunFrames(3);
    EXPECT_FALSE(source->isPlaying());
    go->SetActive(true);
    // Checked without running a frame: the sound starts within SetActive itself.
    EXPECT_TRUE(source->isPlaying());
    source->PlayOneShot(MakeClip("clip:coin", 0.34f));
    test::RunFrames(3);
    go->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->state().oneShots.empty());
    go->SetActive(true);
    EXPECT_NEAR(source->time(), 0.0f, 1e-6f) << "enabled again: plays from the start";
    EXPECT_EQ(source->state().playCount, 2);
}

// Two cases that both stay silent: no clip at all is ignored and not counted, while a clip whose
// file is missing is a real clip of length 0 that starts and ends at once.
TEST_F(AudioSourceTest, MissingClipPlaysSilentlyForNoTime) {
    AudioSource* source = MakeSource("Broken");
    source->Play();
    EXPECT_FALSE(source->isPlaying()) << "no clip: nothing happens";
    EXPECT_EQ(source->state().playCount, 0);
    source->clip = AssetDatabase::Instance().Load<AudioClip>("clip:no_such_effect");
    ASSERT_TRUE(source->clip);
    source->Play();
    source->PlayOneShot(source->clip);
    source->PlayDelayed(0.5f);
    test::RunFrames(30);
    EXPECT_FALSE(source->isPlaying());
    // Play and PlayDelayed on the silent clip count; the one-shot and the Play without a clip
    // don't.
    EXPECT_EQ(source->state().playCount, 2);
    // The line comes from loading the clip. Playing it three times adds none.
    EXPECT_EQ(Log::Count("Sound file not found"), 1u);
}

// A scene writes clips and groups as asset names, and reading the fields loads the objects.
// Nothing may be logged, so all five values must be known fields and both assets must be found.
TEST_F(AudioSourceTest, SceneValuesNameClipsAndGroupsAsAssets) {
    AudioSource* source = MakeSource("Stem");
    LoadContext ctx;
    ReadRecordFields(static_cast<Component*>(source), &DescribeComponent,
                     Json::parse(R"({"clip": "music:castle/bass", "outputAudioMixerGroup": "mixer:Main/Music",
                                     "volume": 0.1, "loop": true, "pitch": 1.25})"),
                     ctx, "AudioSource");
    ASSERT_TRUE(source->clip);
    EXPECT_EQ(source->clip->name, "music:castle/bass");
    EXPECT_FLOAT_EQ(source->clip->lengthSeconds, 32.0f);
    EXPECT_EQ(source->outputAudioMixerGroup, AudioMixer::Main()->Group("Music"));
    EXPECT_TRUE(source->loop);
    EXPECT_FLOAT_EQ(source->volume, 0.1f);
    // Reading goes the other way: the object is written as its asset name again, so the value can
    // be stored and loaded back.
    EXPECT_EQ(ReadField(*source, "outputAudioMixerGroup"), Json("mixer:Main/Music"));
    EXPECT_EQ(Log::Lines().size(), 0u);
}

// Scripts work by name only: fields are read as Json and operations called with Json arguments, a
// clip being given by its asset name.
TEST_F(AudioSourceTest, ScriptsReadAndDriveTheSourceThroughItsDescription) {
    AudioSource* source = MakeSource("Jukebox", MakeClip("clip:bark", 2.0f));
    const std::vector<std::string> names = FieldNames(static_cast<Component*>(source), &DescribeComponent);
    for (const char* field : {"clip", "outputAudioMixerGroup", "volume", "pitch", "loop", "playOnAwake", "mute",
                              "isPlayingNow", "clipName", "timeNow", "oneShotsNow"})
        EXPECT_NE(std::find(names.begin(), names.end(), field), names.end()) << field;
    EXPECT_EQ(ReadField(*source, "clip"), Json("clip:bark"));
    EXPECT_EQ(ReadField(*source, "isPlayingNow"), Json(false));
    // The clip is assigned but was never played. clipName tells what the playback state holds, not
    // what the clip field holds, so it is still empty.
    EXPECT_EQ(ReadField(*source, "clipName"), Json(""));

    EXPECT_TRUE(source->CallOperation("Play"));
    source->pitch = 1.5f;
    test::RunFrames(15);
    EXPECT_TRUE(source->CallOperation("PlayOneShot", {Json("clip:jump")}));
    EXPECT_EQ(ReadField(*source, "isPlayingNow"), Json(true));
    EXPECT_EQ(ReadField(*source, "clipName"), Json("clip:bark"));
    // 15 frames at pitch 1.5 would give 0.75 if the pitch changed the speed; the position stays at
    // 0.5.
    EXPECT_NEAR(ReadField(*source, "timeNow").get<float>(), 0.5f, 1e-3f) << "pitch is kept, not applied";
    EXPECT_EQ(ReadField(*source, "oneShotsNow"), Json::array({"clip:jump"}));
    EXPECT_FLOAT_EQ(ReadField(*source, "pitch").get<float>(), 1.5f);

    EXPECT_TRUE(source->CallOperation("Pause"));
    EXPECT_EQ(ReadField(*source, "isPlayingNow"), Json(false));
    EXPECT_TRUE(source->CallOperation("UnPause"));
    EXPECT_TRUE(source->CallOperation("SetTime", {Json(1.5)}));
    // No frames run between the seek and this check, so the position must be exactly the one that
    // was set.
    EXPECT_NEAR(source->time(), 1.5f, 1e-4f);
    EXPECT_TRUE(source->CallOperation("Stop"));
    EXPECT_TRUE(source->CallOperation("PlayDelayed", {Json(0.5)}));
    EXPECT_TRUE(source->state().waiting);
}

// Readouts show the playback state as if it were fields. They can't be written, because the state
// changes only through the operations; volume is checked as the opposite case.
TEST_F(AudioSourceTest, PlaybackReadoutsAreReadOnlyAndCurrentWhenRead) {
    AudioSource* source = MakeSource("Jukebox", MakeClip("clip:bark", 2.0f));
    // The access is looked up once, before Play, and used again afterwards. The value must be
    // worked out at each read: a copy taken during the lookup would still say false and give an
    // empty name.
    const FieldAccess playing = FindField(static_cast<Component*>(source), &DescribeComponent, "isPlayingNow");
    const FieldAccess clipName = FindField(static_cast<Component*>(source), &DescribeComponent, "clipName");
    ASSERT_TRUE(playing);
    ASSERT_TRUE(clipName);
    for (const char* name : {"isPlayingNow", "clipName", "timeNow", "oneShotsNow"})
        EXPECT_TRUE(FindField(static_cast<Component*>(source), &DescribeComponent, name).readOnly) << name;
    EXPECT_FALSE(FindField(static_cast<Component*>(source), &DescribeComponent, "volume").readOnly);
    EXPECT_EQ(playing.type->toJson(playing.ptr), Json(false));
    source->Play();   // after the fields were found: what they read is still the state of now
    EXPECT_EQ(playing.type->toJson(playing.ptr), Json(true));
    EXPECT_EQ(clipName.type->toJson(clipName.ptr), Json("clip:bark"));
}

} // namespace
} // namespace fq
