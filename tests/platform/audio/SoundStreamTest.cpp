// Stems played from their files: a streamed voice gives exactly the samples of the stem decoded
// in one pass, through seeks, pauses and the loop's wrap, so streamed stems stay sample-aligned;
// files that cannot be streamed are refused with a reason, and a cut file plays what it holds.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/audio/VoiceMixer.h"
#include "platform/core/Asset.h"
#include "support/TestSupport.h"

namespace fq {
namespace {

// Plays stems from the content root's music folder through the voice mixer and checks them frame
// by frame. An encoded sound is read from disk, opened as a stream and handed to a mixer, and the
// tests then pull output by calling Mix themselves. The reference for the first test is the same
// stem decoded into memory and played by a second mixer given the same calls. Stem lengths are
// written into the tests as frame counts, so replacing a music file means updating those numbers.
std::string Stem(const char* name) { return AssetDatabase::ContentRoot() + "/music/" + name + ".ogg"; }

// A failed read is reported but doesn't stop the test, and the null pointer is returned, so a
// caller that dereferences the result must assert on it first.
std::shared_ptr<const EncodedSound> ReadStem(const char* name) {
    std::string error;
    auto sound = EncodedSound::Read(Stem(name), error);
    EXPECT_TRUE(sound) << error;
    return sound;
}

std::shared_ptr<SoundStream> OpenStream(const std::shared_ptr<const EncodedSound>& sound) {
    std::string error;
    std::shared_ptr<SoundStream> stream = SoundStream::Open(sound, error);
    EXPECT_TRUE(stream) << error;
    return stream;
}

/// The whole sound decoded front to back by one decoder that never seeks.
std::shared_ptr<const PcmBuffer> DecodedInOnePass(const std::shared_ptr<const EncodedSound>& sound) {
    auto pcm = std::make_shared<PcmBuffer>();
    pcm->channels = sound->channels;
    pcm->frequency = sound->frequency;
    // Samples are interleaved, so the buffer holds frames times channels: 1354752 stereo frames
    // need 2709504 samples.
    pcm->samples.resize(static_cast<std::size_t>(sound->frames) * static_cast<std::size_t>(sound->channels));
    std::shared_ptr<SoundStream> stream = OpenStream(sound);
    std::int64_t at = 0;
    while (stream && at < sound->frames) {
        // Read counts in frames but the pointer moves in samples, hence the multiplication: frame
        // 4096 of a stereo sound lies at sample 8192. The request stays at 4096 near the end too,
        // which relies on Read stopping at the last frame.
        const int got = stream->Read(at, pcm->samples.data() + at * sound->channels, 4096);
        // Without this exit a decoder that ends early would keep the loop running forever; the
        // check below then reports the missing frames.
        if (got <= 0) break;
        at += got;
    }
    EXPECT_EQ(at, sound->frames) << "the decoder's length is the whole sound";
    return pcm;
}

std::vector<std::int16_t> Mixed(VoiceMixer& mixer, int frames) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2, 0);
    mixer.Mix(out.data(), frames, 2);
    return out;
}

TEST(SoundStreamTest, AStreamedStemSoundsLikeItsDecodedCopyThroughSeeksPausesAndTheLoop) {
    const auto sound = ReadStem("meadow/bass");
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->frames, 1354752) << "the theme's length in samples";
    EXPECT_EQ(sound->channels, 2);
    EXPECT_EQ(sound->frequency, 44100);
    const auto decoded = DecodedInOnePass(sound);

    VoiceMixer fromMemory, fromFile;
    VoiceMixer::Start a, b;
    a.pcm = decoded;
    b.stream = OpenStream(sound);
    a.loop = b.loop = true;
    const VoiceId va = fromMemory.Play(a, 1), vb = fromFile.Play(b, 1);
    ASSERT_NE(vb, 0u);
    // Each call moves both mixers on by `frames`, so the steps below build on each other and their
    // order matters.
    auto same = [&](int frames, const char* where) {
        EXPECT_EQ(Mixed(fromMemory, frames), Mixed(fromFile, frames)) << where;
        EXPECT_EQ(fromMemory.Position(va), fromFile.Position(vb)) << where;
    };
    same(3000, "from the start");
    // Both mixers get identical calls, and each step uses a new batch key so that it isn't taken
    // as part of the step before.
    fromMemory.Seek(va, 700001, 2);
    fromFile.Seek(vb, 700001, 2);
    same(1500, "after a seek into the middle");
    fromMemory.SetPaused(va, true, 3);
    fromFile.SetPaused(vb, true, 3);
    same(300, "paused");
    fromMemory.SetPaused(va, false, 4);
    fromFile.SetPaused(vb, false, 4);
    same(1000, "resumed where it stood");
    fromMemory.Seek(va, sound->frames - 1200, 5);
    fromFile.Seek(vb, sound->frames - 1200, 5);
    // 1200 frames finish the stem and the other 2800 come from its start, which gives the position
    // checked below.
    same(4000, "across the loop's end");
    EXPECT_EQ(fromFile.Position(vb), 2800) << "wrapped to the sample";
}

TEST(SoundStreamTest, StreamedStemsOfOneThemeStartAndStayOnTheSameSample) {
    VoiceMixer mixer;
    std::vector<VoiceId> voices;
    for (const char* stem : {"menu/drums", "menu/bass", "menu/harmony", "menu/melody"}) {
        VoiceMixer::Start start;
        start.stream = OpenStream(ReadStem(stem));
        start.loop = true;
        // The shared key 9 lines the starts up: the second stem starts after 512 mixed frames and
        // so begins at frame 512. After the fourth mix all stand at 2048.
        voices.push_back(mixer.Play(start, 9));
        Mixed(mixer, 512);   // the audio thread runs between the starts of one frame
    }
    for (VoiceId v : voices) ASSERT_NE(v, 0u);
    auto positions = mixer.Positions(voices);
    for (std::int64_t p : positions) EXPECT_EQ(p, positions[0]);
    // Past the loop's end: still together.
    mixer.Seek(voices[0], 1693440 - 100, 10);
    for (std::size_t i = 1; i < voices.size(); ++i) mixer.Seek(voices[i], 1693440 - 100, 10);
    // The first 100 frames reach the loop's end, leaving 900 from the start.
    Mixed(mixer, 1000);
    positions = mixer.Positions(voices);
    EXPECT_EQ(positions[0], 900);
    for (std::int64_t p : positions) EXPECT_EQ(p, positions[0]);
}

TEST(SoundStreamTest, FilesThatCannotStreamAreRefusedAndACutFilePlaysWhatItHolds) {
    test::TempFolder folder;
    std::string error;
    EXPECT_FALSE(EncodedSound::Read(folder.path() + "/missing.ogg", error));
    EXPECT_NE(error.find("cannot be opened"), std::string::npos) << error;
    const std::string text = folder.path() + "/text.ogg";
    // The temporary stream closes at the end of the statement, so the text is on disk before Read
    // opens the file.
    std::ofstream(text) << "not a sound at all";
    EXPECT_FALSE(EncodedSound::Read(text, error));
    EXPECT_NE(error.find("not Ogg Vorbis"), std::string::npos) << error;

    std::ifstream in(Stem("beach/bass"), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string cut = folder.path() + "/cut.ogg";
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 3);
    auto sound = EncodedSound::Read(cut, error);
    ASSERT_TRUE(sound) << error;
    EXPECT_GT(sound->frames, 100000);
    EXPECT_LT(sound->frames, 1568000 / 2) << "only what the cut file holds";
    auto stream = OpenStream(sound);
    ASSERT_TRUE(stream);
    // Room for 4096 frames of two channels.
    std::vector<std::int16_t> out(4096 * 2);
    EXPECT_EQ(stream->Read(sound->frames - 10, out.data(), 4096), 10) << "the last frames, then the end";
    EXPECT_EQ(stream->Read(sound->frames, out.data(), 4096), 0);
    EXPECT_EQ(stream->Read(-5, out.data(), 4096), 0);
}

} // namespace
} // namespace fq
