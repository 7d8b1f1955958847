// The music player: saved volumes and switches on the mixer, stem restarts and fades, theme
// switches with the stems that follow, and one instance whose stems play on in step across
// scene loads.
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <thread>

#include "menus/MenuTestSupport.h"
#include "music/MusicTestSupport.h"
#include "music/ThemeMusic.h"
#include "platform/audio/AudioSystem.h"

namespace fq {
namespace {

// Exercises the music player against the shared main mixer and the saved game data. Levels
// normally travel from the saved data to the mixer during the player's first frame, which is why
// most tests run one before they look. Clips travel from SetStem(0) to the other stems by name,
// and RestartAllStems, a routine, then waits until the stems are ready, starts them together and
// sets their volumes a moment later. ThemeMusic drives the same path from a scene. Equal start
// clocks and unchanged play counts are the evidence that stems run in step and were not restarted.
class MusicPlayerTest : public test::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        AudioListener::SetPaused(false);
        MakeStore();
    }
    static float Mixer(const char* parameter) {
        // A value that no case expects, so a parameter the mixer does not write shows up as a
        // failed comparison instead of passing as 0.
        float db = 1234;
        AudioMixer::Main()->GetFloat(parameter, db);
        return db;
    }
    static void Remove(MusicPlayer* player) {
        Engine::Instance().Destroy(&player->gameObject());
        // The player has to be really gone before the next one is made, or the new one would count
        // as a later copy and remove itself without touching the mixer.
        test::RunFrames(1);
    }
};

// A switch that is off puts its channel at -80 whatever the saved level is. In "sound off" the
// saved effects level is -6, the mixer gets -80, and music stays at its own -12.
TEST_F(MusicPlayerTest, TheSavedVolumesAndSwitchesReachTheMixerInDecibels) {
    const float lowest = std::numeric_limits<float>::lowest();
    const struct {
        const char* name;
        float master, music, sfx;
        bool playMusic, playSound;
        float mixerMaster, mixerMusic, mixerSfx;
    } cases[] = {
        {"a new record", 0, -10, -10, true, true, 0, -10, -10},
        {"saved levels", -5, -20, -30, true, true, -5, -20, -30},
        {"music off", 0, -10, -10, false, true, 0, -80, -10},
        {"sound off", -3, -12, -6, true, false, -3, -12, -80},
        {"both off", 0, -10, -10, false, false, 0, -80, -80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameData& g = Data();
        g.masterVolume = c.master;
        g.musicVolume = c.music;
        g.masterSFXVolume = c.sfx;
        g.playMusic = c.playMusic;
        g.playSound = c.playSound;
        // The lowest float marks a record without usable levels and sends the player down the
        // opposite path, from mixer to data, so no case here may use it.
        ASSERT_GT(g.masterVolume, lowest);
        MusicPlayer* player = test::MakeMusicPlayer();
        test::RunFrames(1);
        EXPECT_EQ(Mixer("MasterVolume"), c.mixerMaster);
        EXPECT_EQ(Mixer("MusicVolume"), c.mixerMusic);
        EXPECT_EQ(Mixer("MasterSFXVolume"), c.mixerSfx);
        // The switches only silence the mixer; the saved levels stay.
        EXPECT_EQ(g.musicVolume, c.music);
        EXPECT_EQ(g.masterSFXVolume, c.sfx);
        EXPECT_EQ(g.playMusic, c.playMusic);
        Remove(player);
    }
}

// The marker in masterVolume alone is enough: all three levels are then taken from the mixer into
// the data, and the mixer keeps what it had.
TEST_F(MusicPlayerTest, WithoutAUsableSavedValueTheMixersLevelsAreSaved) {
    AudioMixer::Main()->SetFloat("MasterVolume", -2);
    AudioMixer::Main()->SetFloat("MusicVolume", -7);
    AudioMixer::Main()->SetFloat("MasterSFXVolume", -9);
    Data().masterVolume = std::numeric_limits<float>::lowest();
    test::MakeMusicPlayer();
    test::RunFrames(1);
    // Spoils the value in memory, so that the -2 seen after Read() can only have come from the
    // store. This shows that the player saved the levels and did not merely copy them into the
    // live record.
    Data().masterVolume = 99;
    DataCtrl::Instance()->Read();
    EXPECT_EQ(Data().masterVolume, -2);
    EXPECT_EQ(Data().musicVolume, -7);
    EXPECT_EQ(Data().masterSFXVolume, -9);
    EXPECT_EQ(Mixer("MusicVolume"), -7);
}

// Despite their names, the toggles flip nothing. They push the current switches and saved levels
// to the mixer, so the caller has to change playMusic or playSound first.
TEST_F(MusicPlayerTest, TogglesApplyTheSwitchesHoweverOftenTheyRun) {
    MusicPlayer* player = test::MakeMusicPlayer();
    test::RunFrames(1);
    // Changed after the player's first frame, so the mixer learns of these levels through the
    // toggles.
    Data().musicVolume = -15;
    Data().masterSFXVolume = -25;
    // An odd number of rounds: if a call did flip the switch, three calls would leave it off and
    // the checks after the loop would fail.
    for (int i = 0; i < 3; ++i) {
        player->ToggleMusic();
        player->ToggleSound();
        EXPECT_EQ(Mixer("MusicVolume"), -15);
        EXPECT_EQ(Mixer("MasterSFXVolume"), -25);
    }
    EXPECT_TRUE(Data().playMusic);
    EXPECT_TRUE(Data().playSound);
    Data().playMusic = false;
    Data().playSound = false;
    player->ToggleMusic();
    player->ToggleSound();
    EXPECT_EQ(Mixer("MusicVolume"), -80);
    EXPECT_EQ(Mixer("MasterSFXVolume"), -80);
    // Muting leaves the saved level at -15, so switching the music on again can bring it back.
    EXPECT_EQ(Data().musicVolume, -15);
    EXPECT_FALSE(Data().playMusic);
}

TEST_F(MusicPlayerTest, ARestartMakesOnlyTheStemsFromTheStartAudibleAllInStep) {
    MusicPlayer* player = test::MakeMusicPlayer();
    // A ratio of zero or below marks a stem that is heard from the start. Stems 0 and 1 therefore
    // come up at 0.1, while those with 0.5 and 2 play silently, ready to be faded in without
    // losing step.
    const float ratios[] = {0, -1, 0.5f, 2};
    for (std::size_t i = 0; i < 4; ++i) player->stems[i].startingSpeedRatio = ratios[i];
    // Setting stem 0 is enough to give all four stems their meadow clips.
    player->SetStem(0, test::Clip("music:meadow/drums"));
    GameObject* caller = Engine::Instance().CreateObject("Caller");
    auto* owner = caller->AddComponent<AudioSource>();   // any component of the caller runs it
    owner->StartRoutine(player->RestartAllStems());
    // One frame is 0.033 s, short of the 0.05 s wait, so the volume is still 0. Two more frames
    // bring it to 0.1 s, past the wait.
    test::RunFrames(1);
    EXPECT_EQ(player->stems[0].source->volume, 0.0f);   // the volumes come 0.05 s after the start
    test::RunFrames(2);
    const float expected[] = {0.1f, 0.1f, 0, 0};
    for (std::size_t i = 0; i < 4; ++i) {
        const AudioSource& s = *player->stems[i].source;
        EXPECT_TRUE(s.isPlaying()) << i;
        EXPECT_FLOAT_EQ(s.volume, expected[i]) << i;
        EXPECT_EQ(s.state().clipName, std::string("music:meadow/") + test::k_StemNames[i]);
        // The start clock is compared with that of stem 0; equal clocks mean that the silent stems
        // began at the same moment as the audible ones.
        EXPECT_EQ(s.state().startClock, player->stems[0].source->state().startClock) << i;
    }
}

// Needs a real device, because it compares the positions of playing voices; without one the test
// is skipped, not failed.
TEST_F(MusicPlayerTest, EveryStemOfAThemeStartsInOneFrameOnceItCanStart) {
    if (!AudioBackend::Open()) GTEST_SKIP() << "no audio device here";
    MusicPlayer* player = test::MakeMusicPlayer();
    player->SetStem(0, test::Clip("music:boss/drums"));
    // Stems play from their files: nothing to decode first (a stem that has to be decoded is
    // waited for below, the same way).
    EXPECT_TRUE(player->StemsReady());
    GameObject* caller = Engine::Instance().CreateObject("Caller");
    auto* owner = caller->AddComponent<AudioSource>();
    owner->StartRoutine(player->RestartAllStems());
    // The game's frames are paced, test frames are not: the frames run here stay well inside the
    // player's longest wait, and once they are used up the test waits for the decoder itself, so
    // however slow the machine the stems start because they are ready, never because the wait ran out.
    const int framesWithin = static_cast<int>(MusicPlayer::k_MaxDecodeWaitSeconds / Time::FrameStep()) / 2;
    int frames = 0, sleeps = 0;
    while (!player->StemsReady()) {
        EXPECT_FALSE(player->stems[0].source->isPlaying()) << "no stem starts while the theme decodes";
        if (frames < framesWithin) {
            test::RunFrames(1);
            ++frames;
        } else {
            // Sleeping lets the decoder work on in real time while game time stands still. At 2 ms
            // or more a turn, the limit of 60000 gives it about two minutes before the test fails.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            ASSERT_LT(++sleeps, 60000) << "the theme never finished decoding";
        }
    }
    // Ready now: the next frame of the routine starts all four together.
    for (int more = 0; more < 2 && !player->stems[3].source->isPlaying(); ++more) test::RunFrames(1);
    ASSERT_TRUE(player->stems[3].source->isPlaying());
    std::vector<VoiceId> voices;
    for (const auto& stem : player->stems) voices.push_back(stem.source->state().voice);
    for (VoiceId v : voices) ASSERT_NE(v, 0u);
    // All positions are asked for in one call. Read one after another, they could differ merely
    // because playback moved on between the reads.
    const std::vector<std::int64_t> positions = audio::Voices().Positions(voices);
    for (std::int64_t p : positions) EXPECT_EQ(p, positions[0]);
    AudioBackend::Close();
}

TEST_F(MusicPlayerTest, StopAllStemsStopsEveryStem) {
    MusicPlayer* player = test::MakeMusicPlayer();
    player->SetStem(0, test::Clip("music:castle/drums"));
    player->StartRoutine(player->RestartAllStems());
    test::RunFrames(3);
    // No frame runs between this call and the checks: a routine runs at once up to its first wait,
    // and the stems must be stopped by then.
    player->StartRoutine(player->StopAllStems());
    for (const auto& s : player->stems) EXPECT_FALSE(s.source->isPlaying());
}

// A volume moves by 0.5 per second, so one call at 30 frames a second changes it by 0.5 / 30,
// about 0.0167. It rises when the given ratio is at least the stem's own and falls otherwise.
// Three calls from 0 give 0.05; thirty would give 0.5 but are held at 0.1.
TEST_F(MusicPlayerTest, UpdateVolumesFadesTowardsTheSpeedRatioWithoutOvershoot) {
    const struct {
        float start;
        float ratio;   // the stem's startingSpeedRatio is 0.5
        int calls;
        float volume;
    } cases[] = {
        {0, 0.5f, 1, 0.5f / 30},      // equal ratio: audible, one frame's step
        {0, 0.6f, 3, 0.05f},
        {0, 0.5f, 30, 0.1f},          // stops at maxVolume
        {0.1f, 0.4f, 1, 0.1f - 0.5f / 30},
        {0.1f, 0.4f, 30, 0},          // stops at silence
    };
    MusicPlayer* player = test::MakeMusicPlayer();
    test::RunFrames(1);   // a frame, so the frame time is one step
    for (auto& s : player->stems) s.startingSpeedRatio = 0.5f;
    for (const auto& c : cases) {
        for (auto& s : player->stems) s.source->volume = c.start;
        // The calls all fall in the same frame, so each uses the same frame time and the expected
        // volume is simply the number of calls times one step.
        for (int i = 0; i < c.calls; ++i) player->UpdateVolumes(c.ratio);
        EXPECT_NEAR(player->stems[1].source->volume, c.volume, 1e-6f) << c.start << " " << c.ratio << " " << c.calls;
    }
}

// A readout has to be computed when its value is asked for. If Describe took a copy, an inspector
// that keeps the field would go on showing the state from when it looked the field up.
TEST_F(MusicPlayerTest, ReadoutsAreReadOnlyAndCurrentWhenReadNotWhenDescribed) {
    MusicPlayer* player = test::MakeMusicPlayer();
    auto describe = [](void* c, Describer& d) { static_cast<Component*>(c)->Describe(d); };
    // Looked up before the theme and the mixer change, and used again unchanged at the end, which
    // is what tells a live readout from a stored one.
    const FieldAccess mixerNow = FindField(player, describe, "mixerNow");
    const FieldAccess stemClipsNow = FindField(player, describe, "stemClipsNow");
    ASSERT_TRUE(mixerNow);
    ASSERT_TRUE(stemClipsNow);
    EXPECT_TRUE(mixerNow.readOnly);
    EXPECT_TRUE(stemClipsNow.readOnly);
    EXPECT_TRUE(FindField(player, describe, "maxVolume")) << "a designer value stays settable";
    // The counterpart to the readouts: it shows that the read-only flag is set per field and not
    // for the whole component.
    EXPECT_FALSE(FindField(player, describe, "maxVolume").readOnly);

    // Found once, read after the mixer and the stems changed: the values are today's.
    player->SetStem(0, test::Clip("music:castle/drums"));
    player->StartRoutine(player->RestartAllStems());
    test::RunFrames(3);
    AudioMixer::Main()->SetFloat("MusicVolume", -21);
    EXPECT_EQ(mixerNow.type->toJson(mixerNow.ptr)["MusicVolume"], Json(-21.0f));
    EXPECT_EQ(stemClipsNow.type->toJson(stemClipsNow.ptr),
              Json({"music:castle/drums", "music:castle/bass", "music:castle/harmony", "music:castle/melody"}));
}

TEST_F(MusicPlayerTest, StemsOutsideTheArrayAreRefused) {
    MusicPlayer* player = test::MakeMusicPlayer();
    player->SetStem(0, test::Clip("music:menu/drums"));
    // One below the range, the first index past the four stems, and one far outside.
    for (int index : {-1, 4, 99}) {
        Log::ClearCapture();
        player->SetStem(index, test::Clip("music:boss/drums"));
        // Counted before GetStem gets the same bad index, so the one message belongs to SetStem.
        EXPECT_EQ(Log::Count("Trying to set an undefined stem"), 1u) << index;
        EXPECT_EQ(player->GetStem(index), nullptr) << index;
    }
    // rfind with position 0 tests for a prefix. Every stem still has its menu clip, so the refused
    // calls with the boss clip changed nothing.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(player->stems[i].clip->name.rfind("music:menu/", 0), 0u);
}

// The layers are found by combining the theme of stem 0's clip with each stem's stemName. The
// cases run on one player, so "clip:countdown" and the null clip must also clear the forest layers
// left by the case before.
TEST_F(MusicPlayerTest, TheOtherStemsFollowTheThemeOfStemZero) {
    const struct {
        const char* theme;
        std::vector<std::string> stems;
    } cases[] = {
        {"music:boss/drums", {"music:boss/drums", "music:boss/bass", "music:boss/harmony", "music:boss/melody"}},
        {"music:forest/drums", {"music:forest/drums", "music:forest/bass", "music:forest/harmony", "music:forest/melody"}},
        {"clip:countdown", {"clip:countdown", "", "", ""}},   // not a theme: no layers to go with it
        {nullptr, {"", "", "", ""}},
    };
    MusicPlayer* player = test::MakeMusicPlayer();
    for (const auto& c : cases) {
        player->SetStem(0, c.theme ? test::Clip(c.theme) : nullptr);
        std::vector<std::string> names;
        for (const auto& s : player->stems) names.push_back(s.clip ? s.clip->name : "");
        EXPECT_EQ(names, c.stems) << (c.theme ? c.theme : "none");
    }
    player->SetStem(0, test::Clip("music:beach/drums"));
    // Only stem 0 leads. Setting another index changes that stem alone, so the bass stays with the
    // beach theme.
    player->SetStem(2, test::Clip("music:caves/harmony"));   // one stem alone
    EXPECT_EQ(player->GetStem(2)->name, "music:caves/harmony");
    EXPECT_EQ(player->GetStem(1)->name, "music:beach/bass");
    // Without a stemName there is no layer to look for, so the stem is passed over: it still holds
    // the beach melody after the others move to the menu theme.
    player->stems[3].stemName.clear();                         // keeps its own clip
    player->SetStem(0, test::Clip("music:menu/drums"));
    EXPECT_EQ(player->GetStem(3)->name, "music:beach/melody");
}

TEST_F(MusicPlayerTest, OneInstanceSurvivesThreeSceneChangesWithItsStemsInStep) {
    UseScenes({"Boot", "World_1", "1"});
    // The player is returned unplaced, because loading the scene places the objects. When Boot is
    // loaded again at the end, this builds a second player, which has to give way to the first.
    auto boot = [](Scene& s) {
        GameObject* theme = Engine::Instance().CreateUnplacedObject("BootMusic", &s, nullptr);
        theme->AddComponent<ThemeMusic>()->menuTheme = test::Clip("music:menu/drums");
        return std::vector<GameObject*>{&test::MakeMusicPlayer(&s, false)->gameObject(), theme};
    };
    test::CodeScenes()["Boot"] = {5, boot};
    // World_1 asks for the theme that is already playing, so its ThemeMusic must leave the stems
    // alone.
    test::CodeScenes()["World_1"] = {20, [](Scene& s) {
                                         GameObject* theme = Engine::Instance().CreateUnplacedObject("ThemeMusic", &s, nullptr);
                                         theme->AddComponent<ThemeMusic>()->menuTheme = test::Clip("music:menu/drums");
                                         return std::vector<GameObject*>{theme};
                                     }};
    test::CodeScenes()["1"] = {30, nullptr};
    // Set to a different rate first, so that the 30 read after the load must have been set by
    // loading the boot scene.
    Time::SetTargetFrameRate(60);
    SceneManager::LoadSceneNow("Boot");
    EXPECT_EQ(Time::targetFrameRate(), 30);
    test::RunFrames(5);
    Ref<MusicPlayer> first = MusicPlayer::instance();
    ASSERT_TRUE(first);
    // One start, caused by BootMusic. The loop compares later counts with this one to show that no
    // scene restarted anything.
    const int plays = first->stems[0].source->state().playCount;
    EXPECT_EQ(plays, 1);
    float lastTime = 0;
    for (const char* scene : {"World_1", "1", "Boot"}) {
        SCOPED_TRACE(scene);
        SceneManager::LoadScene(scene);
        test::RunFrames(20);
        EXPECT_EQ(ActiveSceneName(), scene);
        EXPECT_EQ(Engine::Instance().FindObjectsOfType<MusicPlayer>(true).size(), 1u);
        EXPECT_EQ(MusicPlayer::instance(), first.Get());
        const AudioSource& lead = *first->stems[0].source;
        EXPECT_GT(lead.time(), lastTime);   // played on, never restarted
        lastTime = lead.time();
        for (const auto& s : first->stems) {
            EXPECT_TRUE(s.source->isPlaying());
            // Checked for every stem, since restarting a single one would put it out of step even
            // while the lead plays on.
            EXPECT_EQ(s.source->state().playCount, plays);
            EXPECT_EQ(s.source->state().startClock, lead.state().startClock);
            EXPECT_EQ(s.source->time(), lead.time());
            EXPECT_FLOAT_EQ(s.source->volume, 0.1f);
        }
    }
}

TEST_F(MusicPlayerTest, ALaterCopyGoesAwayWithoutTouchingTheMixer) {
    MusicPlayer* player = test::MakeMusicPlayer();
    test::RunFrames(1);
    // A level that differs from the saved one. If the copy applied the saved data on its way out,
    // -33 would be overwritten.
    AudioMixer::Main()->SetFloat("MusicVolume", -33);
    // Held by a Ref, which turns false once the object is destroyed; a plain pointer could not
    // show that.
    Ref<MusicPlayer> copy = test::MakeMusicPlayer();
    EXPECT_EQ(MusicPlayer::instance(), player);
    test::RunFrames(2);
    EXPECT_FALSE(copy);
    EXPECT_EQ(Mixer("MusicVolume"), -33);
    EXPECT_EQ(MusicPlayer::instance(), player);
}

TEST_F(MusicPlayerTest, ThemeMusicSwitchesOnlyWhenTheThemeDiffers) {
    MusicPlayer* player = test::MakeMusicPlayer();
    player->SetStem(0, test::Clip("music:meadow/drums"));
    // The player holds the meadow theme but has not started it, so the single play counted below
    // comes from the switch to the menu theme.
    GameObject* go = Engine::Instance().CreateObject("ThemeMusic");
    // The theme is assigned after the component is added to a live object, which works because it
    // is read in a later frame.
    go->AddComponent<ThemeMusic>()->menuTheme = test::Clip("music:menu/drums");
    // Enough frames for the component to act, the stems to start and the 0.05 s before their
    // volumes to pass.
    test::RunFrames(3);
    EXPECT_EQ(player->GetStem(0)->name, "music:menu/drums");
    EXPECT_EQ(player->stems[3].source->state().playCount, 1);
    EXPECT_FLOAT_EQ(player->stems[3].source->volume, 0.1f);
    Engine::Instance().CreateObject("ThemeMusic2")->AddComponent<ThemeMusic>()->menuTheme = test::Clip("music:menu/drums");
    test::RunFrames(3);
    EXPECT_EQ(player->stems[3].source->state().playCount, 1);   // the same theme plays on
}

// Two frames and a single message: the missing player is reported once, not in every frame.
TEST_F(MusicPlayerTest, ThemeMusicWithoutAPlayerLogsAndGoesOn) {
    Engine::Instance().CreateObject("ThemeMusic")->AddComponent<ThemeMusic>()->menuTheme = test::Clip("music:menu/drums");
    test::RunFrames(2);
    EXPECT_EQ(Log::Count("Music Player error, start from main scene"), 1u);
}

} // namespace
} // namespace fq
