// The mixer: decibel parameters, group gains down the tree, group search by name.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/audio/AudioTestSupport.h"

namespace fq {
namespace {

using AudioMixerTest = test::AudioTest;

// Reduces groups to their names in the order given, so the comparisons below check the order as
// well as the content.
std::vector<std::string> Names(const std::vector<std::shared_ptr<AudioMixerGroup>>& groups) {
    std::vector<std::string> names;
    for (const auto& g : groups) names.push_back(g->groupName);
    return names;
}

// The gain is 10^(dB / 20), so -20 dB gives 0.1 and -6.0206 dB gives 0.5. The two ends are
// special: -80 and below is full silence, not 0.0001, and anything above 20 dB is held at the gain
// of 10.
TEST_F(AudioMixerTest, DecibelsBecomeLinearGains) {
    const struct {
        float decibels;
        float gain;
    } cases[] = {{0, 1},       {-80, 0},       {-6.0206f, 0.5f}, {-20, 0.1f}, {-40, 0.01f},
                 {-79.9f, 1.0116e-4f}, {-200, 0}, {6.0206f, 2},   {20, 10},    {40, 10}};
    // The tolerance grows with gains above 1: for a gain of 10 it is 0.001, since a float's error
    // grows with its size.
    for (const auto& c : cases)
        EXPECT_NEAR(DecibelsToGain(c.decibels), c.gain, 1e-4f * std::max(1.0f, c.gain)) << c.decibels << " dB";
}

TEST_F(AudioMixerTest, MainMixerHasMasterMusicAndSfxAtZeroDecibels) {
    auto mixer = AudioMixer::Main();
    ASSERT_TRUE(mixer);
    // Main() and a load by asset name must give the same object, or a volume set through one would
    // not be heard through the other.
    EXPECT_EQ(mixer, AssetDatabase::Instance().Load<AudioMixer>("mixer:Main"));
    EXPECT_EQ(Names(mixer->groups), (std::vector<std::string>{"Master", "Music", "SFX"}));
    const std::map<std::string, float> expected{{"MasterSFXVolume", 0}, {"MasterVolume", 0}, {"MusicVolume", 0}};
    EXPECT_EQ(mixer->parameters(), expected);
    EXPECT_EQ(mixer->GroupPath(mixer->Group("Music").get()), "Master/Music");
    EXPECT_EQ(mixer->GroupPath(mixer->Group("SFX").get()), "Master/SFX");
    EXPECT_EQ(mixer->Group("Music")->volumeParameter, "MusicVolume");
    EXPECT_EQ(mixer->Group("Nope"), nullptr);
    EXPECT_EQ(Log::Lines().size(), 0u) << "the mixer file is there and sound";
}

// The default groups exist twice, in the mixer file and in MakeDefault(). This test holds them
// together: a change to one needs the same change in the other, including the order of the groups.
TEST_F(AudioMixerTest, MixerFileDescribesTheBuiltInGroups) {
    std::ifstream in(AssetDatabase::ContentRoot() + "/assets/mixer/Main.json");
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    std::string problem;
    auto fromFile = AudioMixer::FromJson(Json::parse(text.str()), "mixer:Main", problem);
    ASSERT_TRUE(fromFile) << problem;
    auto builtIn = AudioMixer::MakeDefault();
    // The loop below indexes both lists, so it may only run when the sizes agree.
    ASSERT_EQ(fromFile->groups.size(), builtIn->groups.size());
    for (std::size_t i = 0; i < builtIn->groups.size(); ++i) {
        EXPECT_EQ(fromFile->groups[i]->groupName, builtIn->groups[i]->groupName);
        EXPECT_EQ(fromFile->groups[i]->parentGroup, builtIn->groups[i]->parentGroup);
        EXPECT_EQ(fromFile->groups[i]->volumeParameter, builtIn->groups[i]->volumeParameter);
    }
    EXPECT_EQ(fromFile->parameters(), builtIn->parameters());
}

// Values are held between -80 and 20 dB: -200 reads back as -80, and 35 as 20. Names must match
// exactly, including upper and lower case. The rows share one mixer, so a later row overwrites
// what an earlier one set.
TEST_F(AudioMixerTest, SetFloatClampsAndKnowsOnlyExposedParameters) {
    auto mixer = AudioMixer::Main();
    const struct {
        const char* parameter;
        float set;
        bool known;
        float read;
    } cases[] = {{"MusicVolume", -10, true, -10},       {"MasterSFXVolume", -40, true, -40},
                 {"MasterVolume", -200, true, -80},     {"MusicVolume", 35, true, 20},
                 {"MasterVolume", 0, true, 0},          {"Volume", -10, false, 0},
                 {"musicvolume", -10, false, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(mixer->SetFloat(c.parameter, c.set), c.known) << c.parameter;
        // A marker value: for an unknown name GetFloat has to return false and leave the caller's
        // variable as it was, so 123 must still be there.
        float read = 123;
        EXPECT_EQ(mixer->GetFloat(c.parameter, read), c.known) << c.parameter;
        EXPECT_FLOAT_EQ(read, c.known ? c.read : 123.0f) << c.parameter << " = " << c.set;
    }
    EXPECT_EQ(mixer->parameters().size(), 3u) << "unknown names are not added";
}

TEST_F(AudioMixerTest, GroupGainsMultiplyDownTheTree) {
    const struct {
        float master, music, sfx;
        float masterGain, musicGain, sfxGain;
    } cases[] = {
        {0, 0, 0, 1, 1, 1},
        {-6.0206f, 0, 0, 0.5f, 0.5f, 0.5f},
        {-6.0206f, -6.0206f, 0, 0.5f, 0.25f, 0.5f},
        {0, -80, -10, 1, 0, 0.316228f},
        {-80, 0, 0, 0, 0, 0},
        {-10, -10, -10, 0.316228f, 0.1f, 0.1f},
    };
    auto mixer = AudioMixer::Main();
    for (const auto& c : cases) {
        // All three are set in every row, so nothing carries over from the row before.
        mixer->SetFloat("MasterVolume", c.master);
        mixer->SetFloat("MusicVolume", c.music);
        mixer->SetFloat("MasterSFXVolume", c.sfx);
        EXPECT_NEAR(mixer->GroupGain(mixer->Group("Master").get()), c.masterGain, 1e-5f);
        EXPECT_NEAR(mixer->GroupGain(mixer->Group("Music").get()), c.musicGain, 1e-5f);
        EXPECT_NEAR(mixer->GroupGain(mixer->Group("SFX").get()), c.sfxGain, 1e-5f);
    }
    // No group means no change: 1 is the neutral factor.
    EXPECT_EQ(mixer->GroupGain(nullptr), 1.0f);
}

// "decibels" in the description sets a parameter's starting value. Music and Drums start at half
// gain and the master is set to half below, so Drums gets 0.5 * 0.5 * 0.5 = 0.125.
TEST_F(AudioMixerTest, DeeperTreesMultiplyEveryLevel) {
    std::string problem;
    auto mixer = AudioMixer::FromJson(Json::parse(R"({"groups": [
        {"name": "Master", "volumeParameter": "MasterVolume"},
        {"name": "Music", "parent": "Master", "volumeParameter": "MusicVolume", "decibels": -6.0206},
        {"name": "Drums", "parent": "Music", "volumeParameter": "DrumsVolume", "decibels": -6.0206},
        {"name": "Fills", "parent": "Drums"}]})"),
                                      "mixer:Test", problem);
    ASSERT_TRUE(mixer) << problem;
    mixer->SetFloat("MasterVolume", -6.0206f);
    EXPECT_NEAR(mixer->GroupGain(mixer->Group("Drums").get()), 0.125f, 1e-5f);
    EXPECT_NEAR(mixer->GroupGain(mixer->Group("Fills").get()), 0.125f, 1e-5f) << "a group without a parameter passes on";
    EXPECT_EQ(mixer->GroupPath(mixer->Group("Fills").get()), "Master/Music/Drums/Fills");
    // The asset name joins the mixer's name and the group's own name, without the parents that
    // GroupPath lists.
    EXPECT_EQ(mixer->Group("Fills")->name, "mixer:Test/Fills");
}

// All texts are valid JSON, so the refusal comes from FromJson and not from the parser. In order:
// no object, no groups, a group without a name, a name used twice, a parent that isn't defined, a
// parameter shared by two groups, and decibels that are no number.
TEST_F(AudioMixerTest, UnusableDescriptionsAreRefused) {
    const char* cases[] = {
        R"([])",
        R"({"groups": []})",
        R"({"groups": [{"parent": "Master"}]})",
        R"({"groups": [{"name": "Master"}, {"name": "Master"}]})",
        R"({"groups": [{"name": "Music", "parent": "Master"}]})",
        R"({"groups": [{"name": "A", "volumeParameter": "V"}, {"name": "B", "volumeParameter": "V"}]})",
        R"({"groups": [{"name": "A", "decibels": "loud"}]})",
    };
    for (const char* text : cases) {
        std::string problem;
        EXPECT_EQ(AudioMixer::FromJson(Json::parse(text), "mixer:Bad", problem), nullptr) << text;
        // Callers get null and the reason in this string, so a refusal without a reason counts as
        // a failure.
        EXPECT_FALSE(problem.empty()) << text;
    }
}

// The search looks for the text anywhere in the full path. "Master" therefore finds all three
// groups, because the children's paths begin with it, and the empty text finds all three as well.
// Case matters: "music" finds nothing.
TEST_F(AudioMixerTest, FindMatchingGroupsSearchesTheGroupPaths) {
    const struct {
        const char* subPath;
        std::vector<std::string> found;
    } cases[] = {{"Master", {"Master", "Music", "SFX"}},
                 {"Music", {"Music"}},
                 {"SFX", {"SFX"}},
                 {"Master/Music", {"Music"}},
                 {"Mus", {"Music"}},
                 {"", {"Master", "Music", "SFX"}},
                 {"Drums", {}},
                 {"music", {}}};
    auto mixer = AudioMixer::Main();
    for (const auto& c : cases) EXPECT_EQ(Names(mixer->FindMatchingGroups(c.subPath)), c.found) << c.subPath;
}

TEST_F(AudioMixerTest, GroupsLoadAsAssetsOfTheMainMixer) {
    auto mixer = AudioMixer::Main();
    auto music = AssetDatabase::Instance().Load<AudioMixerGroup>("mixer:Main/Music");
    EXPECT_EQ(music, mixer->Group("Music"));
    EXPECT_EQ(music->name, "mixer:Main/Music");
    // The group refers back to its mixer weakly, so it must be locked before use and does not keep
    // the mixer alive.
    EXPECT_EQ(music->mixer.lock(), mixer);
    // An unknown group gives null and one log line, unlike a missing sound file, which still gives
    // a clip.
    EXPECT_EQ(AssetDatabase::Instance().Load<AudioMixerGroup>("mixer:Main/Drums"), nullptr);
    EXPECT_EQ(Log::Count("has no group called Drums"), 1u);
}

// A source's gain is its own volume times its group's gain, worked out from the current
// parameters. The stem at volume 0.1 with music at -10 dB gives 0.1 * 0.316228 = 0.0316228, and
// with the master at -6.0206 dB it gives 0.05.
TEST_F(AudioMixerTest, ParameterChangesReachSourcesThroughTheirGroups) {
    auto mixer = AudioMixer::Main();
    AudioSource* stem = MakeSource("Stem", MakeClip("music:test/drums", 10));
    stem->outputAudioMixerGroup = mixer->Group("Music");
    stem->volume = 0.1f;
    AudioSource* effect = MakeSource("Effect", MakeClip("clip:test", 1));   // no group: SFX
    const struct {
        float master, music, sfx;
        float stemGain, effectGain;
    } cases[] = {{0, 0, 0, 0.1f, 1},
                 {0, -10, -10, 0.0316228f, 0.316228f},
                 {-6.0206f, 0, -80, 0.05f, 0},
                 {-80, 0, 0, 0, 0}};
    for (const auto& c : cases) {
        mixer->SetFloat("MasterVolume", c.master);
        mixer->SetFloat("MusicVolume", c.music);
        mixer->SetFloat("MasterSFXVolume", c.sfx);
        EXPECT_NEAR(stem->EffectiveGain(), c.stemGain, 1e-5f);
        EXPECT_NEAR(effect->EffectiveGain(), c.effectGain, 1e-5f);
    }
    EXPECT_EQ(effect->OutputGroup(), mixer->Group("SFX"));
    // The last row left the master silent. It goes back to 0 dB so that the zero checked next can
    // only come from the mute.
    mixer->SetFloat("MasterVolume", 0);
    effect->mute = true;
    EXPECT_EQ(effect->EffectiveGain(), 0.0f);
}

} // namespace
} // namespace fq
