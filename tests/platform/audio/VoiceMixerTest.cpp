// The voice mixer on its own, fed by hand as the audio thread would: sample-exact starts, loops,
// delays, pauses, gains and the skip-ahead that keeps one frame's starts in step.
#include <gtest/gtest.h>

#include <numeric>

#include "platform/audio/VoiceMixer.h"

namespace fq {
namespace {

// Starts voices on small clips held in memory, calls Mix by hand and compares the output and the
// voices' positions with exact numbers. No thread runs here: a voice advances only when a test
// mixes, so the frames that have passed are always known. The whole number given to Play, Seek and
// SetPaused is a batch key, and calls that share one are treated as made at the same moment even
// if frames were mixed between them. Most clips are ramps, which lets a sample's value tell which
// frame was played.
std::shared_ptr<const PcmBuffer> Pcm(std::vector<std::int16_t> samples, int channels = 1) {
    auto pcm = std::make_shared<PcmBuffer>();
    pcm->samples = std::move(samples);
    pcm->channels = channels;
    return pcm;
}

// Mono samples 1, 2, ..., frames.
std::shared_ptr<const PcmBuffer> Ramp(int frames) {
    std::vector<std::int16_t> s(static_cast<std::size_t>(frames));
    // Frame n holds n + 1, so a 0 in the output means silence and never the first frame. Values
    // are 16-bit, so a ramp must not exceed 32767 frames.
    std::iota(s.begin(), s.end(), std::int16_t{1});
    return Pcm(std::move(s));
}

VoiceMixer::Start StartOf(std::shared_ptr<const PcmBuffer> pcm, bool loop = false) {
    VoiceMixer::Start start;
    start.pcm = std::move(pcm);
    start.loop = loop;
    return start;
}

// Mixes `frames` stereo frames into silence and returns the left channel.
std::vector<int> MixLeft(VoiceMixer& mixer, int frames) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2, 0);
    mixer.Mix(out.data(), frames, 2);
    std::vector<int> left;
    for (int i = 0; i < frames; ++i) {
        // This check makes the helper fit only for clips that sound equal on both sides; stereo
        // clips need their own call to Mix.
        EXPECT_EQ(out[2 * i], out[2 * i + 1]) << "a mono clip sounds the same on both sides";
        left.push_back(out[2 * i]);
    }
    return left;
}

TEST(VoiceMixerTest, StartsOfOneBatchBeginOnTheSameFrameThoughTheAudioThreadMixedBetween) {
    VoiceMixer mixer;
    const VoiceId drums = mixer.Play(StartOf(Ramp(1000), true), 7);
    MixLeft(mixer, 100);   // the audio thread ran between two starts of the same frame
    const VoiceId bass = mixer.Play(StartOf(Ramp(1000), true), 7);
    EXPECT_EQ(mixer.Positions({drums, bass}), (std::vector<std::int64_t>{100, 100}));
    // Both voices stand at frame 100, whose sample is 101, so each output sample is twice the
    // ramp's value.
    EXPECT_EQ(MixLeft(mixer, 3), (std::vector<int>{2 * 101, 2 * 102, 2 * 103}));
    const VoiceId nextFrame = mixer.Play(StartOf(Ramp(1000), true), 8);
    EXPECT_EQ(mixer.Position(nextFrame), 0) << "a new frame's start begins at the clip's start";
    // 2000 frames are exactly two rounds of the 1000-frame clips, so the voices come back to frame
    // 103.
    MixLeft(mixer, 2000);
    EXPECT_EQ(mixer.Positions({drums, bass}), (std::vector<std::int64_t>{103, 103})) << "in step after looping";
}

TEST(VoiceMixerTest, StaleBatchKeyStartsAfresh) {
    // At 1000 output frames a second, a quarter second is 250 frames, so the 251 mixed below are
    // just past the limit.
    VoiceMixer mixer(1000);
    mixer.Play(StartOf(Ramp(1000), true), 3);
    MixLeft(mixer, 251);   // more than a quarter second of output: not the same frame any more
    EXPECT_EQ(mixer.Position(mixer.Play(StartOf(Ramp(1000), true), 3)), 0);
}

TEST(VoiceMixerTest, LoopWrapsToTheSample) {
    VoiceMixer mixer;
    mixer.Play(StartOf(Ramp(10), true), 1);
    // Two full rounds and half of a third: output frame 12, for instance, is clip frame 2 and
    // holds 3.
    const std::vector<int> left = MixLeft(mixer, 25);
    for (int i = 0; i < 25; ++i) EXPECT_EQ(left[i], i % 10 + 1) << i;
    EXPECT_EQ(mixer.VoiceCount(), 1u);
}

TEST(VoiceMixerTest, OneShotEndsWithItsLastSample) {
    VoiceMixer mixer;
    const VoiceId v = mixer.Play(StartOf(Ramp(10)), 1);
    const std::vector<int> left = MixLeft(mixer, 25);
    for (int i = 0; i < 25; ++i) EXPECT_EQ(left[i], i < 10 ? i + 1 : 0) << i;
    // The voice is removed during the mix that plays its last sample, after which its id is
    // unknown and its position reads -1.
    EXPECT_FALSE(mixer.IsPlaying(v));
    EXPECT_EQ(mixer.VoiceCount(), 0u);
    EXPECT_EQ(mixer.Position(v), -1);
}

TEST(VoiceMixerTest, DelayAndOffsetCountOutputFrames) {
    const struct {
        std::int64_t delay, offset;
        bool loop;
        std::vector<int> left;
    } cases[] = {
        {3, 0, false, {0, 0, 0, 1, 2, 3, 4, 5}},
        {0, 4, false, {5, 6, 0, 0, 0, 0, 0, 0}},
        {2, 4, true, {0, 0, 5, 6, 1, 2, 3, 4}},
        {0, 9, true, {4, 5, 6, 1, 2, 3, 4, 5}},   // an offset past the end wraps when looping
        {0, 6, false, {0, 0, 0, 0, 0, 0, 0, 0}},  // and plays nothing when not
    };
    // A new mixer for each case keeps earlier voices out of the sum. In the third case two silent
    // frames pass, then the clip enters at frame 4 (sample 5) and wraps after sample 6. In the
    // fourth, offset 9 in a 6-frame clip becomes frame 3, which holds 4.
    for (const auto& c : cases) {
        VoiceMixer mixer;
        VoiceMixer::Start start = StartOf(Ramp(6), c.loop);
        start.delayFrames = c.delay;
        start.offsetFrames = c.offset;
        mixer.Play(start, 1);
        EXPECT_EQ(MixLeft(mixer, 8), c.left) << "delay " << c.delay << ", offset " << c.offset;
    }
}

TEST(VoiceMixerTest, PausedVoiceAndPausedOutputHoldTheirPlace) {
    VoiceMixer mixer;
    const VoiceId v = mixer.Play(StartOf(Ramp(100), true), 1);
    MixLeft(mixer, 4);
    mixer.SetPaused(v, true, 2);
    EXPECT_EQ(MixLeft(mixer, 10), std::vector<int>(10, 0));
    EXPECT_EQ(mixer.Position(v), 4);
    mixer.SetPaused(v, false, 3);
    // Four frames were played before the pause, so the next is frame 4 with sample 5; the ten
    // paused frames are not skipped.
    EXPECT_EQ(MixLeft(mixer, 1), std::vector<int>{5});

    mixer.SetOutputPaused(true);
    const std::int64_t clock = mixer.MixedFrames();
    EXPECT_EQ(MixLeft(mixer, 50), std::vector<int>(50, 0));
    EXPECT_EQ(mixer.MixedFrames(), clock) << "the sample clock stands still too";
    mixer.SetOutputPaused(false);
    EXPECT_EQ(MixLeft(mixer, 1), std::vector<int>{6});
}

TEST(VoiceMixerTest, PausesAndResumesOfOneFrameKeepTheVoicesInStep) {
    VoiceMixer mixer;
    const VoiceId drums = mixer.Play(StartOf(Ramp(1000), true), 1);
    const VoiceId bass = mixer.Play(StartOf(Ramp(1000), true), 1);
    MixLeft(mixer, 50);
    mixer.SetPaused(drums, true, 2);
    MixLeft(mixer, 20);   // the audio thread ran between the two pauses of one frame
    // Bass has run on to frame 70 by now. Sharing key 2 with the drums' pause takes it back to
    // frame 50, where the drums stopped.
    mixer.SetPaused(bass, true, 2);
    EXPECT_EQ(mixer.Positions({drums, bass}), (std::vector<std::int64_t>{50, 50}));
    MixLeft(mixer, 300);
    mixer.SetPaused(bass, false, 3);
    MixLeft(mixer, 30);   // and between the two resumes of another
    // Bass has played from 50 to 80 since its resume, and the drums join it at 80 because they
    // share key 3. The 300 frames mixed while both were paused count for neither.
    mixer.SetPaused(drums, false, 3);
    EXPECT_EQ(mixer.Positions({drums, bass}), (std::vector<std::int64_t>{80, 80}));
    mixer.Seek(drums, 500, 4);
    MixLeft(mixer, 10);
    // The drums moved on 10 frames after their seek, so the same target with the same key lands on
    // 510.
    mixer.Seek(bass, 500, 4);
    EXPECT_EQ(mixer.Positions({drums, bass}), (std::vector<std::int64_t>{510, 510}));
}

TEST(VoiceMixerTest, GainChangesRampOverOneCallThenHold) {
    VoiceMixer mixer;
    // With a constant sample of 1000, the output shows the gain in thousandths.
    const VoiceId v = mixer.Play(StartOf(Pcm(std::vector<std::int16_t>(100, 1000)), true), 1);
    EXPECT_EQ(MixLeft(mixer, 2), (std::vector<int>{1000, 1000}));
    mixer.SetGain(v, 0.5f);
    // Gain reports the new target at once, before any mixing has moved the sound towards it.
    EXPECT_FLOAT_EQ(mixer.Gain(v), 0.5f);
    // The ramp is spread over the frames of this one call: from 1 to 0.5 in four frames is a step
    // of 0.125, giving 875, 750, 625 and 500.
    EXPECT_EQ(MixLeft(mixer, 4), (std::vector<int>{875, 750, 625, 500}));
    EXPECT_EQ(MixLeft(mixer, 2), (std::vector<int>{500, 500}));
    mixer.SetMasterGain(0.5f);
    // The master gain ramps as well, so this call lets it settle; afterwards 1000 * 0.5 * 0.5
    // gives 250.
    MixLeft(mixer, 4);
    EXPECT_EQ(MixLeft(mixer, 2), (std::vector<int>{250, 250})) << "the listener's volume multiplies";
}

TEST(VoiceMixerTest, LoudSumsSaturateInsteadOfWrapping) {
    VoiceMixer mixer;
    mixer.Play(StartOf(Pcm({30000, -30000}), true), 1);
    mixer.Play(StartOf(Pcm({30000, -30000}), true), 1);
    // The sums are 60000 and -60000; wrapped to 16 bits, the first would come out as -5536.
    EXPECT_EQ(MixLeft(mixer, 2), (std::vector<int>{32767, -32768}));
}

TEST(VoiceMixerTest, StereoClipKeepsItsSides) {
    VoiceMixer mixer;
    mixer.Play(StartOf(Pcm({100, -100, 200, -200}, 2)), 1);
    std::vector<std::int16_t> out(4, 0);
    mixer.Mix(out.data(), 2, 2);
    EXPECT_EQ(out, (std::vector<std::int16_t>{100, -100, 200, -200}));
}

TEST(VoiceMixerTest, PlayInStepTakesTheLeadersFrame) {
    VoiceMixer mixer;
    const VoiceId leader = mixer.Play(StartOf(Ramp(1000), true), 1);
    MixLeft(mixer, 123);
    const VoiceId same = mixer.PlayInStep(StartOf(Ramp(1000), true), leader, 2);
    const VoiceId shorter = mixer.PlayInStep(StartOf(Ramp(100), true), leader, 2);
    const VoiceId alone = mixer.PlayInStep(StartOf(Ramp(1000), true), 9999, 2);
    // The 100-frame clip takes the leader's frame modulo its own length, 123 % 100 = 23. Id 9999
    // belongs to no voice, so that start begins at 0.
    EXPECT_EQ(mixer.Positions({leader, same, shorter, alone}), (std::vector<std::int64_t>{123, 123, 23, 0}));
}

TEST(VoiceMixerTest, SeekMovesWithinTheClip) {
    VoiceMixer mixer;
    const VoiceId loop = mixer.Play(StartOf(Ramp(10), true), 1);
    const VoiceId once = mixer.Play(StartOf(Ramp(10)), 1);
    mixer.Seek(loop, 13, 2);
    mixer.Seek(once, 7, 2);
    EXPECT_EQ(mixer.Positions({loop, once}), (std::vector<std::int64_t>{3, 7}));
    // Seeking the loop to 13 wraps to frame 3 (sample 4), and the one-shot plays frame 7 (sample
    // 8).
    EXPECT_EQ(MixLeft(mixer, 1), std::vector<int>{4 + 8});
}

TEST(VoiceMixerTest, TooManyVoicesStealTheOldestOneShot) {
    VoiceMixer mixer;
    const VoiceId music = mixer.Play(StartOf(Ramp(100), true), 1);
    std::vector<VoiceId> shots;
    // Together with the music this is one voice more than the limit, so only the last start has to
    // steal, and it takes the first shot.
    for (std::size_t i = 0; i < VoiceMixer::k_MaxVoices; ++i) shots.push_back(mixer.Play(StartOf(Ramp(100)), 1));
    EXPECT_EQ(mixer.VoiceCount(), VoiceMixer::k_MaxVoices);
    EXPECT_TRUE(mixer.IsPlaying(music)) << "the looping music is kept";
    EXPECT_FALSE(mixer.IsPlaying(shots.front()));
    EXPECT_TRUE(mixer.IsPlaying(shots.back()));
    mixer.StopAll();
    EXPECT_EQ(mixer.VoiceCount(), 0u);
}

TEST(VoiceMixerTest, EmptySoundGivesNoVoice) {
    VoiceMixer mixer;
    // Id 0 stands for "no voice"; a missing buffer and a buffer without samples are answered
    // alike.
    EXPECT_EQ(mixer.Play(StartOf(nullptr), 1), 0u);
    EXPECT_EQ(mixer.Play(StartOf(Pcm({})), 1), 0u);
    EXPECT_EQ(mixer.VoiceCount(), 0u);
}

} // namespace
} // namespace fq
