// Ogg Vorbis decoding from bytes in memory with libvorbisfile: sample-exact seeks and lengths.
#include "platform/audio/SoundStream.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <iterator>

namespace fq {

namespace {

/// Where one decoder reads in the shared bytes.
struct Cursor {
    // Borrowed, not owned, so the bytes must outlive the decoder. In SoundStream, m_sound is
    // declared before m_decoder and is therefore destroyed after it.
    const std::vector<unsigned char>* bytes = nullptr;
    std::size_t at = 0;
};

// Follows fread: it copies whole items and returns items, not bytes. With 10 bytes left, size 4
// and count 5 it copies 8 bytes and returns 2.
std::size_t ReadBytes(void* out, std::size_t size, std::size_t count, void* source) {
    auto* c = static_cast<Cursor*>(source);
    if (size == 0) return 0;
    // Cannot wrap below zero, because SeekBytes refuses any place past the end.
    const std::size_t left = c->bytes->size() - c->at;
    const std::size_t n = std::min(count, left / size);
    std::memcpy(out, c->bytes->data() + c->at, n * size);
    c->at += n * size;
    return n;
}

int SeekBytes(void* source, ogg_int64_t offset, int whence) {
    auto* c = static_cast<Cursor*>(source);
    const auto size = static_cast<ogg_int64_t>(c->bytes->size());
    const ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(c->at) : size;
    const ogg_int64_t to = base + offset;
    // The end itself is a valid place, since the library seeks there to work out the length. A
    // refused seek leaves the cursor unmoved.
    if (to < 0 || to > size) return -1;
    c->at = static_cast<std::size_t>(to);
    return 0;
}

long TellBytes(void* source) { return static_cast<long>(static_cast<Cursor*>(source)->at); }

/// 16-bit signed samples in the machine's byte order.
constexpr int k_BigEndian = std::endian::native == std::endian::big ? 1 : 0;

// The null entry is the close callback: the bytes belong to EncodedSound, so the library has
// nothing to close. Seek and tell are needed for ov_pcm_total and ov_pcm_seek.
const ov_callbacks k_FromMemory{&ReadBytes, &SeekBytes, nullptr, &TellBytes};

std::string DecoderError(int code) {
    switch (code) {
    case OV_ENOTVORBIS: return "not Ogg Vorbis";
    case OV_EBADHEADER: return "a damaged header";
    case OV_EVERSION: return "an unknown Vorbis version";
    case OV_EREAD: return "a read error";
    default: return "decoder error " + std::to_string(code);
    }
}

} // namespace

// The library keeps the address of `cursor`, so an opened Decoder must not be copied or moved.
struct SoundStream::Decoder {
    OggVorbis_File file{};
    Cursor cursor;
    bool open = false;
    ~Decoder() {
        // A failed open has already cleaned up after itself, so only an opened file is cleared.
        if (open) ov_clear(&file);
    }
    /// Opens the decoder over `bytes`; 0, or the decoder's error code.
    int Open(const std::vector<unsigned char>& bytes) {
        cursor = {&bytes, 0};
        const int code = ov_open_callbacks(&cursor, &file, nullptr, 0, k_FromMemory);
        open = code == 0;
        return code;
    }
};

std::shared_ptr<const EncodedSound> EncodedSound::Read(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "Sound file " + path + " cannot be opened";
        return nullptr;
    }
    auto sound = std::make_shared<EncodedSound>();
    sound->path = path;
    sound->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    SoundStream::Decoder probe;
    if (const int code = probe.Open(sound->bytes); code != 0) {
        error = "Sound file " + path + " cannot be streamed (" + DecoderError(code) + ")";
        return nullptr;
    }
    // For ov_info, -1 means the current section; for ov_pcm_total it means the whole file.
    const vorbis_info* info = ov_info(&probe.file, -1);
    const ogg_int64_t frames = ov_pcm_total(&probe.file, -1);
    // A negative total is an error code and is caught here too. Later code divides by the channel
    // count and wraps positions by the length, so neither may be zero.
    if (!info || info->channels <= 0 || info->rate <= 0 || frames <= 0) {
        error = "Sound file " + path + " cannot be streamed (no sound in it)";
        return nullptr;
    }
    sound->channels = info->channels;
    sound->frequency = static_cast<int>(info->rate);
    sound->frames = frames;
    return sound;
}

SoundStream::SoundStream(std::shared_ptr<const EncodedSound> sound)
    : m_sound(std::move(sound)), m_decoder(std::make_unique<Decoder>()) {}

// Defined here because unique_ptr needs the complete Decoder type to delete it.
SoundStream::~SoundStream() = default;

std::unique_ptr<SoundStream> SoundStream::Open(std::shared_ptr<const EncodedSound> sound, std::string& error) {
    if (!sound) {
        error = "no sound to stream";
        return nullptr;
    }
    std::unique_ptr<SoundStream> stream(new SoundStream(std::move(sound)));
    if (const int code = stream->m_decoder->Open(stream->m_sound->bytes); code != 0) {
        error = "Sound file " + stream->m_sound->path + " cannot be streamed (" + DecoderError(code) + ")";
        return nullptr;
    }
    return stream;
}

int SoundStream::Read(std::int64_t position, std::int16_t* out, int count) {
    if (count <= 0 || position < 0 || position >= frames()) return 0;
    // Reads that follow on from each other skip the seek: after frames 0 to 1023, a read at 1024
    // just decodes on, while a loop back to 0 seeks.
    if (position != m_position || m_broken) {
        m_broken = ov_pcm_seek(&m_decoder->file, position) != 0;
        m_position = position;
        if (m_broken) return 0;
    }
    const int channels = this->channels();
    const int frameBytes = channels * static_cast<int>(sizeof(std::int16_t));
    // With 100 frames in the sound, a read of 64 from frame 90 is cut to 10.
    count = static_cast<int>(std::min<std::int64_t>(count, frames() - position));
    int written = 0;
    while (written < count) {
        int section = 0;
        // One call may give less than asked, hence the loop. The result is in bytes: 4096 bytes of
        // stereo are 1024 frames.
        const long got = ov_read(&m_decoder->file, reinterpret_cast<char*>(out + written * channels),
                                 (count - written) * frameBytes, k_BigEndian, 2, 1, &section);
        if (got == OV_HOLE) continue;   // a gap in the data: decoding goes on after it
        if (got <= 0) {
            // The end of the data or damage: where the decoder now is cannot be known, so the
            // next read seeks.
            m_broken = true;
            break;
        }
        written += static_cast<int>(got / frameBytes);
    }
    m_position += written;
    return written;
}

} // namespace fq
