// The device: opening it (or saying in one line why not), decoding clips and streaming stems,
// voices for playing sources, and stems that start on the same sample. Passes with and without a device.
#include <gtest/gtest.h>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/audio/AudioTestSupport.h"

namespace fq {
namespace {

class AudioBackendTest : public test::AudioTest {
protected:
    void TearDown() override {
        AudioBackend::Close();
        test::AudioTest::TearDown();
    }
};

TEST_F(AudioBackendTest, OpensOrSaysWhyInOneLine) {
    const bool open = AudioBackend::Open();
    EXPECT_EQ(AudioBackend::IsOpen(), open);
    if (!open) {
        EXPECT_EQ(Log::Lines().size(), 1u);
        EXPECT_TRUE(Log::Contains("No audio device"));
        EXPECT_EQ(AudioBackend::frequency(), 0);
    } else {
        EXPECT_EQ(Log::Lines().size(), 0u) << "the Ogg Vorbis decoder is there";
        EXPECT_GT(AudioBackend::frequency(), 0);
        EXPECT_TRUE(AudioBackend::Open()) << "opening twice is harmless";
    }
    AudioBackend::Close();
    EXPECT_FALSE(AudioBackend::IsOpen());
    EXPECT_EQ(AudioBackend::VoiceCount(), 0u);
}

TEST_F(AudioBackendTest, PlayingSourcesGetVoicesThatFollowTheMixer) {
    if (!AudioBackend::Open()) {
        // Without a device the state is all there is, and it is complete.
        AudioSource* source = MakeSource("Jump", AssetDatabase::Instance().Load<AudioClip>("clip:jump"));
        source->Play();
        EXPECT_TRUE(source->isPlaying());
        EXPECT_EQ(source->state().voice, 0u);
        return;
    }
    auto jump = AssetDatabase::Instance().Load<AudioClip>("clip:jump");
    ASSERT_TRUE(jump);
    EXPECT_TRUE(AudioBackend::IsDecodingInBackground(jump->path)) << "decoding starts at load while the device is open";
    ASSERT_TRUE(AudioBackend::Prepare(*jump));
    ASSERT_TRUE(jump->backendData);
    EXPECT_FALSE(AudioBackend::IsStreamed(*jump)) << "effects are decoded";
    EXPECT_NEAR(static_cast<double>(AudioBackend::Frames(*jump)), 7938.0 * AudioBackend::frequency() / 44100.0, 2.0);

    AudioSource* source = MakeSource("Player", AssetDatabase::Instance().Load<AudioClip>("clip:countdown"));
    source->Play();
    source->PlayOneShot(jump);
    ASSERT_NE(source->state().voice, 0u);
    ASSERT_EQ(source->state().oneShots.size(), 1u);
    const VoiceId shot = source->state().oneShots[0].voice;
    EXPECT_NE(shot, 0u);
    EXPECT_EQ(AudioBackend::VoiceCount(), 2u);

    source->volume = 0.5f;
    AudioMixer::Main()->SetFloat("MasterSFXVolume", -6.0206f);
    EXPECT_NEAR(audio::Voices().Gain(source->state().voice), 0.25f, 1e-4f);
    EXPECT_NEAR(audio::Voices().Gain(shot), 0.25f, 1e-4f);
    source->mute = true;
    test::RunFrames(1);
    EXPECT_EQ(audio::Voices().Gain(source->state().voice), 0.0f) << "field changes reach the voice each frame";

    source->Stop();
    EXPECT_EQ(AudioBackend::VoiceCount(), 0u);
}

TEST_F(AudioBackendTest, StemsOfOneFrameStartOnTheSameSample) {
    if (!AudioBackend::Open()) GTEST_SKIP() << "no audio device here; the state tests cover the rest";
    std::vector<AudioSource*> stems;
    for (const char* stem : {"drums", "bass", "harmony", "melody"}) {
        AudioSource* source = MakeSource(stem, AssetDatabase::Instance().Load<AudioClip>(std::string("music:menu/") + stem));
        source->loop = true;
        source->outputAudioMixerGroup = AudioMixer::Main()->Group("Music");
        stems.push_back(source);
    }
    // Decoded first, as the music player waits for its stems: a Play that has to wait for its decode
    // is a start of its own, however long the wait.
    for (AudioSource* s : stems) ASSERT_TRUE(AudioBackend::Prepare(*s->clip));
    for (AudioSource* s : stems) s->Play();
    std::vector<VoiceId> voices;
    for (AudioSource* s : stems) voices.push_back(s->state().voice);
    for (VoiceId v : voices) ASSERT_NE(v, 0u);
    const std::vector<std::int64_t> positions = audio::Voices().Positions(voices);
    for (std::int64_t p : positions) EXPECT_EQ(p, positions[0]);

    // A new clip for the melody, in step with the drums to the sample.
    stems[3]->clip = AssetDatabase::Instance().Load<AudioClip>("music:meadow/melody");
    ASSERT_TRUE(AudioBackend::Prepare(*stems[3]->clip));
    stems[3]->PlayInStepWith(*stems[0]);
    const auto after = audio::Voices().Positions({stems[0]->state().voice, stems[3]->state().voice});
    EXPECT_EQ(after[1], after[0] % AudioBackend::Frames(*stems[3]->clip));
}

TEST_F(AudioBackendTest, StemsPlayFromTheirFilesAndClipsOfOneFileShareTheirSound) {
    if (!AudioBackend::Open()) GTEST_SKIP() << "no audio device here";
    auto drums = AssetDatabase::Instance().Load<AudioClip>("music:meadow/drums");
    ASSERT_TRUE(drums);
    EXPECT_TRUE(drums->streamed);
    EXPECT_FALSE(AudioBackend::IsDecodingInBackground(drums->path)) << "nothing to decode ahead";
    EXPECT_TRUE(AudioBackend::IsReady(*drums));
    ASSERT_TRUE(AudioBackend::Prepare(*drums));
    EXPECT_TRUE(AudioBackend::IsStreamed(*drums));
    EXPECT_EQ(AudioBackend::Frames(*drums), drums->samples) << "the exact length, as the headers say";

    // Another clip of the same file shares the file's bytes.
    auto again = AudioClip::FromFile(drums->path, true);
    ASSERT_TRUE(AudioBackend::Prepare(*again));
    EXPECT_EQ(again->backendData, drums->backendData);

    // An effect clip still decodes in the background and shares its decoded sound.
    auto jump = AssetDatabase::Instance().Load<AudioClip>("clip:jump");
    EXPECT_TRUE(AudioBackend::IsDecodingInBackground(jump->path));
    ASSERT_TRUE(AudioBackend::Prepare(*jump));
    EXPECT_FALSE(AudioBackend::IsDecodingInBackground(jump->path));
    auto jumpAgain = AudioClip::FromFile(jump->path);
    EXPECT_FALSE(AudioBackend::IsDecodingInBackground(jump->path)) << "decoded already: no second decode";
    ASSERT_TRUE(AudioBackend::Prepare(*jumpAgain));
    EXPECT_EQ(jumpAgain->backendData, jump->backendData);

    // A file that is no Ogg Vorbis is decoded instead (one line), and a new device starts afresh.
    test::TempFolder folder;
    const std::string wav = folder.path() + "/tone.wav";
    ASSERT_TRUE(WriteSilentWav(wav, 4410, 44100));
    auto tone = AudioClip::FromFile(wav, true);
    Log::ClearCapture();
    ASSERT_TRUE(AudioBackend::Prepare(*tone));
    EXPECT_FALSE(AudioBackend::IsStreamed(*tone));
    EXPECT_EQ(AudioBackend::Frames(*tone), 4410 * AudioBackend::frequency() / 44100);
    EXPECT_TRUE(Log::Contains("decoded in full instead"));
    AudioBackend::Close();
    ASSERT_TRUE(AudioBackend::Open());
    auto melody = AssetDatabase::Instance().Load<AudioClip>("music:meadow/melody");
    EXPECT_TRUE(AudioBackend::Prepare(*melody));
}

TEST_F(AudioBackendTest, MissingFileWithADeviceStaysSilentWithOneLine) {
    AudioBackend::Open();
    Log::ClearCapture();
    AudioSource* source = MakeSource("Broken", AssetDatabase::Instance().Load<AudioClip>("clip:no_such_effect"));
    source->Play();
    source->PlayOneShot(source->clip);
    EXPECT_EQ(source->state().voice, 0u);
    EXPECT_EQ(AudioBackend::VoiceCount(), 0u);
    EXPECT_EQ(Log::Lines().size(), 1u);
}

TEST_F(AudioBackendTest, ListenerPauseHoldsEveryVoice) {
    if (!AudioBackend::Open()) GTEST_SKIP() << "no audio device here";
    AudioSource* source = MakeSource("Music", AssetDatabase::Instance().Load<AudioClip>("music:boss/drums"));
    source->loop = true;
    source->Play();
    AudioListener::SetPaused(true);
    const std::int64_t clock = audio::Voices().MixedFrames();
    const std::int64_t position = audio::Voices().Position(source->state().voice);
    std::vector<std::int16_t> buffer(1024 * 2);
    audio::Voices().Mix(buffer.data(), 1024, 2);   // as the audio thread does: nothing may move
    EXPECT_EQ(audio::Voices().MixedFrames(), clock);
    EXPECT_EQ(audio::Voices().Position(source->state().voice), position);
    AudioListener::SetPaused(false);
}

} // namespace
} // namespace fq
