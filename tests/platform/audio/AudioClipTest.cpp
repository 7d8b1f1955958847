// Clips: loading by name, lengths read from the files' headers, and bad files that only log.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/core/Log.h"
#include "platform/audio/AudioTestSupport.h"

namespace fq {
namespace {

// Fixture that adds raw file access to the audio test base, so that tests can cut or damage real
// sound files and write the result to a temporary folder.
class AudioClipTest : public test::AudioTest {
protected:
    // Binary mode keeps the bytes exactly as stored. A file that can't be opened yields an empty
    // string and no error, so callers should check the size where it matters.
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The stream closes when the function returns, so the bytes are written out before a clip is
    // made from the path.
    static void WriteFile(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }
};

TEST_F(AudioClipTest, JumpEffectLengthComesFromItsOggHeaders) {
    auto clip = AssetDatabase::Instance().Load<AudioClip>("clip:jump");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "clip:jump");
    EXPECT_EQ(clip->path, AssetDatabase::ContentRoot() + "/sound/jump.ogg");
    EXPECT_TRUE(clip->readable);
    EXPECT_EQ(clip->frequency, 44100);
    EXPECT_EQ(clip->channels, 1);
    EXPECT_EQ(clip->samples, 7938);   // what sox counts when it decodes the whole file
    // 7938 samples / 44100 per second = 0.18 s.
    EXPECT_NEAR(clip->lengthSeconds, 0.18f, 1e-5f);
    // Compares the pointers: the second load has to return the same clip object, not an equal
    // copy.
    EXPECT_EQ(AssetDatabase::Instance().Load<AudioClip>("clip:jump"), clip) << "loaded once, then shared";
}

// The table gives seconds to two decimals, so the tolerance of 0.005 is half of its last digit.
TEST_F(AudioClipTest, EffectLengthsMatchTheSoundTable) {
    const struct {
        const char* name;
        float seconds;
    } cases[] = {{"button_click", 0.06f}, {"coin", 0.34f}, {"splash", 0.60f},
                 {"level_complete", 2.00f}, {"countdown", 4.98f}};
    for (const auto& c : cases) {
        auto clip = AssetDatabase::Instance().Load<AudioClip>(std::string("clip:") + c.name);
        ASSERT_TRUE(clip) << c.name;
        EXPECT_NEAR(clip->lengthSeconds, c.seconds, 0.005f) << c.name;
    }
    EXPECT_EQ(Log::Lines().size(), 0u);
}

// Stems that loop together drift apart after the first pass if their lengths differ by even one
// sample, so the sample counts are compared exactly. At 44100 Hz the meadow's 1354752 samples are
// 30.72 s and the castle's 1411200 are 32 s.
TEST_F(AudioClipTest, AllFourStemsOfEveryThemeHaveTheSameLength) {
    const struct {
        const char* theme;
        std::int64_t samples;
    } themes[] = {{"menu", 1693440},   {"meadow", 1354752}, {"forest", 1512000}, {"beach", 1568000},
                  {"caves", 1693440},  {"castle", 1411200}, {"boss", 1814400}};
    for (const auto& t : themes) {
        for (const char* stem : {"drums", "bass", "harmony", "melody"}) {
            const std::string name = std::string("music:") + t.theme + "/" + stem;
            auto clip = AssetDatabase::Instance().Load<AudioClip>(name);
            ASSERT_TRUE(clip) << name;
            EXPECT_TRUE(clip->readable) << name;
            EXPECT_EQ(clip->samples, t.samples) << name;
            EXPECT_EQ(clip->frequency, 44100) << name;
            EXPECT_EQ(clip->channels, 2) << name;
            EXPECT_FLOAT_EQ(clip->lengthSeconds, static_cast<float>(t.samples / 44100.0)) << name;
        }
    }
}

TEST_F(AudioClipTest, MissingFileLogsOneLineAndGivesASilentClip) {
    for (const char* name : {"clip:no_such_effect", "music:no_such_theme/drums"}) {
        // Cleared for each name, so that the count of one line below belongs to this file alone.
        Log::ClearCapture();
        auto clip = AssetDatabase::Instance().Load<AudioClip>(name);
        ASSERT_TRUE(clip) << name << ": scenes that name it still load";
        EXPECT_FALSE(clip->readable);
        EXPECT_EQ(clip->lengthSeconds, 0.0f);
        ASSERT_EQ(Log::Lines().size(), 1u) << name;
        EXPECT_TRUE(Log::Contains("Sound file not found")) << Log::Lines()[0].text;
        // The silent clip is kept under its name like a good one, so the file is not looked for
        // and reported again.
        AssetDatabase::Instance().Load<AudioClip>(name);
        EXPECT_EQ(Log::Lines().size(), 1u) << "a second use does not log again";
    }
}

TEST_F(AudioClipTest, CorruptFilesLogOneLineAndPlaySilently) {
    test::TempFolder folder;
    const std::string jump = ReadFile(AssetDatabase::ContentRoot() + "/sound/jump.ogg");
    // Guards the edits below: byte 40 must exist to be changed, and the first 100 bytes must be
    // less than the whole file.
    ASSERT_GT(jump.size(), 1000u);
    std::string badChecksum = jump;
    badChecksum[40] ^= 0x55;   // inside the first page: its checksum no longer fits
    // Each entry breaks at another point, from no bytes at all to a valid start without sound. The
    // RIFF entry states its length of 12 because the zero bytes inside would otherwise end the
    // string after five characters.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"text", "this is not a sound at all"},
        {"ogg_magic_only", "OggS and then nothing that makes sense"},
        {"headers_only", jump.substr(0, 100)},   // the identification page and no sound page
        {"bad_checksum", badChecksum},
        {"riff_without_data", std::string("RIFF\x04\0\0\0WAVE", 12)},
    };
    for (const auto& c : cases) {
        // The RIFF bytes get the .ogg ending too, so the file name gives no hint of what is
        // inside.
        const std::string path = folder.path() + "/" + c.name + ".ogg";
        WriteFile(path, c.bytes);
        Log::ClearCapture();
        auto clip = AudioClip::FromFile(path);
        ASSERT_TRUE(clip) << c.name;
        EXPECT_FALSE(clip->readable) << c.name;
        EXPECT_EQ(clip->lengthSeconds, 0.0f) << c.name;
        ASSERT_EQ(Log::Lines().size(), 1u) << c.name;
        // The one line has to name the file, or nobody could tell which sound is broken.
        EXPECT_NE(Log::Lines()[0].text.find(path), std::string::npos) << Log::Lines()[0].text;
    }
}

// Half of the bytes need not be half of the time, so the length is only bounded: clearly more than
// nothing, and less than the 30.72 s of the whole stem.
TEST_F(AudioClipTest, CutFileReportsTheSoundItStillHolds) {
    test::TempFolder folder;
    const std::string music = ReadFile(AssetDatabase::ContentRoot() + "/music/meadow/bass.ogg");
    const std::string path = folder.path() + "/cut.ogg";
    WriteFile(path, music.substr(0, music.size() / 2));
    auto clip = AudioClip::FromFile(path);
    EXPECT_TRUE(clip->readable);
    EXPECT_GT(clip->lengthSeconds, 5.0f);
    EXPECT_LT(clip->lengthSeconds, 30.72f);
}

// 11025 frames at 22050 per second give 0.5 s. The rate differs from the 44100 of the game's own
// sounds, so a fixed rate in the reader would show up here.
TEST_F(AudioClipTest, WavLengthComesFromItsDataChunk) {
    test::TempFolder folder;
    const std::uint32_t frames = 11025, rate = 22050;
    const std::string path = folder.path() + "/tone.wav";
    ASSERT_TRUE(WriteSilentWav(path, frames, rate));
    auto clip = AudioClip::FromFile(path);
    EXPECT_TRUE(clip->readable);
    EXPECT_EQ(clip->samples, frames);
    EXPECT_EQ(clip->frequency, 22050);
    EXPECT_FLOAT_EQ(clip->lengthSeconds, 0.5f);
}

} // namespace
} // namespace fq
