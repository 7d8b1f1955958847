// Reads a sound file's length and format from its headers (Ogg Vorbis, WAV), without decoding,
// so a run without an audio device still knows how long every clip plays.
#pragma once
#include <cstdint>
#include <string>

namespace fq {

struct SoundFileInfo {
    bool ok = false;
    std::string problem;          // why it is not ok ("not found", "not Ogg Vorbis", ...)
    int frequency = 0;            // sample frames per second
    int channels = 0;
    std::int64_t frames = 0;      // per channel
    double lengthSeconds() const { return frequency > 0 ? static_cast<double>(frames) / frequency : 0.0; }
};

/// Reads only the first and last few kilobytes of the file: an Ogg Vorbis length is the granule
/// position of its last page over the identification header's sample rate; a WAV length is its
/// data chunk over the block size. Never throws; `ok` is false with `problem` set on any fault.
SoundFileInfo ReadSoundFileInfo(const std::string& path);

} // namespace fq
