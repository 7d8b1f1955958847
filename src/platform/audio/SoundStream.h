// Music played from its file instead of from a decoded copy: a stem decoded in full is about
// 7 MB of samples, its Ogg Vorbis file about half a megabyte. The file's bytes are read once and
// shared; every voice that plays them has its own decoder, which decodes the frames the mixer
// asks for and seeks to the exact sample when asked for another place (a loop's start, a stem
// joining another's beat), so streamed stems stay on the same sample clock as decoded sounds.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fq {

/// A sound file's encoded bytes and what its headers say, shared by the voices that stream it.
struct EncodedSound {
    std::string path;
    std::vector<unsigned char> bytes;
    int channels = 0;
    int frequency = 0;
    /// Sample frames per channel, exact (the decoder's own count).
    std::int64_t frames = 0;

    /// Reads an Ogg Vorbis file whole and checks that it decodes; nullptr and the reason in
    /// `error` when it cannot be read or is no Ogg Vorbis.
    static std::shared_ptr<const EncodedSound> Read(const std::string& path, std::string& error);
};

/// One voice's decoder: used by one thread at a time (made on the game's thread, read on the
/// audio thread, let go on the game's thread).
class SoundStream {
public:
    /// A decoder at the sound's first frame; nullptr and the reason in `error` when it cannot start.
    static std::unique_ptr<SoundStream> Open(std::shared_ptr<const EncodedSound> sound, std::string& error);
    ~SoundStream();
    SoundStream(const SoundStream&) = delete;
    SoundStream& operator=(const SoundStream&) = delete;

    std::int64_t frames() const { return m_sound->frames; }
    int channels() const { return m_sound->channels; }
    /// Decodes up to `count` frames from frame `position` into `out` (channels() interleaved
    /// 16-bit samples each). Returns the frames written: fewer at the end of the sound, or where
    /// the data cannot be decoded (the caller plays silence there).
    int Read(std::int64_t position, std::int16_t* out, int count);

    /// The library's decoder state (SoundStream.cpp).
    struct Decoder;

private:
    explicit SoundStream(std::shared_ptr<const EncodedSound> sound);
    std::shared_ptr<const EncodedSound> m_sound;
    std::unique_ptr<Decoder> m_decoder;
    std::int64_t m_position = 0;   // the frame the decoder gives next
    bool m_broken = false;         // a failed seek: silence until the next seek succeeds
};

} // namespace fq
