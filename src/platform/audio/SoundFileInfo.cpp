// Ogg and RIFF headers are read by hand: a few dozen lines spare a decoder on headless runs.
#include "platform/audio/SoundFileInfo.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <string_view>

namespace fq {

namespace {

constexpr std::size_t k_HeadBytes = 64 * 1024;
// The largest Ogg page (27 + 255 + 255 × 255 bytes) fits in the tail with room to spare.
constexpr std::size_t k_TailBytes = 72 * 1024;

std::uint32_t ReadU32(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

std::uint16_t ReadU16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      static_cast<unsigned char>(b[at + 1]) << 8);
}

std::uint64_t ReadU64(std::string_view b, std::size_t at) {
    return static_cast<std::uint64_t>(ReadU32(b, at)) | static_cast<std::uint64_t>(ReadU32(b, at + 4)) << 32;
}

// Ogg's page checksum: CRC-32 with polynomial 0x04c11db7, not reflected, starting at 0.
const std::array<std::uint32_t, 256>& OggCrcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    return table;
}

/// Size of the whole page that starts at `at` when its header and checksum are sound, else 0.
std::size_t ValidPageSize(std::string_view b, std::size_t at) {
    if (at + 27 > b.size() || b.substr(at, 4) != "OggS" || b[at + 4] != 0) return 0;
    const std::size_t segments = static_cast<unsigned char>(b[at + 26]);
    if (at + 27 + segments > b.size()) return 0;
    std::size_t body = 0;
    for (std::size_t i = 0; i < segments; ++i) body += static_cast<unsigned char>(b[at + 27 + i]);
    const std::size_t size = 27 + segments + body;
    if (at + size > b.size()) return 0;
    const auto& table = OggCrcTable();
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char byte = (i >= 22 && i < 26) ? 0 : static_cast<unsigned char>(b[at + i]);
        crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xff];
    }
    return crc == ReadU32(b, at + 22) ? size : 0;
}

SoundFileInfo ParseOggVorbis(std::string_view head, std::string_view tail) {
    SoundFileInfo info;
    const std::size_t firstSize = ValidPageSize(head, 0);
    if (!firstSize) {
        info.problem = "not an Ogg file";
        return info;
    }
    const std::size_t segments = static_cast<unsigned char>(head[26]);
    const std::size_t packet = 27 + segments;
    // The identification header: type 1, "vorbis", version 0, channels, sample rate.
    if (firstSize < packet + 30 || head[packet] != 1 || head.substr(packet + 1, 6) != "vorbis" ||
        ReadU32(head, packet + 7) != 0) {
        info.problem = "not Ogg Vorbis";
        return info;
    }
    const std::uint32_t serial = ReadU32(head, 14);
    info.channels = static_cast<unsigned char>(head[packet + 11]);
    const std::uint32_t rate = ReadU32(head, packet + 12);
    if (info.channels == 0 || rate == 0 || rate > 1000000) {
        info.problem = "bad Vorbis identification header";
        return info;
    }
    info.frequency = static_cast<int>(rate);
    // The last sound page of our stream carries the total sample count as its granule position.
    for (std::size_t at = tail.size() >= 27 ? tail.size() - 27 + 1 : 0; at-- > 0;) {
        if (tail[at] != 'O' || !ValidPageSize(tail, at) || ReadU32(tail, at + 14) != serial) continue;
        const std::uint64_t granule = ReadU64(tail, at + 6);
        if (granule == ~std::uint64_t{0}) continue;   // no packet ends on this page
        // Only the header pages (granule 0) survive in a cut file; nothing of the sound does.
        if (granule == 0 || granule > (std::uint64_t{1} << 40)) break;
        info.frames = static_cast<std::int64_t>(granule);
        info.ok = true;
        return info;
    }
    info.problem = "no complete sound page";
    return info;
}

SoundFileInfo ParseWav(std::string_view head, std::uint64_t fileSize) {
    SoundFileInfo info;
    std::uint16_t blockAlign = 0;
    for (std::size_t at = 12; at + 8 <= head.size();) {
        const std::string_view id = head.substr(at, 4);
        const std::uint32_t size = ReadU32(head, at + 4);
        if (id == "fmt " && size >= 16 && at + 8 + 16 <= head.size()) {
            info.channels = ReadU16(head, at + 10);
            info.frequency = static_cast<int>(ReadU32(head, at + 12));
            blockAlign = ReadU16(head, at + 20);
        } else if (id == "data") {
            if (!blockAlign || !info.channels || info.frequency <= 0) break;
            // A writer that did not know the size leaves it too large; the file's end bounds it.
            const std::uint64_t available = fileSize > at + 8 ? fileSize - (at + 8) : 0;
            const std::uint64_t bytes = size < available ? size : available;
            info.frames = static_cast<std::int64_t>(bytes / blockAlign);
            info.ok = true;
            return info;
        }
        at += 8 + size + (size & 1);
    }
    info.problem = "bad WAV headers";
    return info;
}

} // namespace

SoundFileInfo ReadSoundFileInfo(const std::string& path) {
    SoundFileInfo info;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        info.problem = "not found";
        return info;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff end = in.tellg();
    if (end <= 0) {
        info.problem = "empty";
        return info;
    }
    const auto fileSize = static_cast<std::uint64_t>(end);
    std::string head(static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, k_HeadBytes)), '\0');
    in.seekg(0);
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    std::string tail(static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, k_TailBytes)), '\0');
    in.seekg(static_cast<std::streamoff>(fileSize - tail.size()));
    in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
    if (!in) {
        info.problem = "cannot be read";
        return info;
    }
    if (head.size() >= 4 && std::string_view(head).substr(0, 4) == "OggS") return ParseOggVorbis(head, tail);
    if (head.size() >= 12 && std::string_view(head).substr(0, 4) == "RIFF" &&
        std::string_view(head).substr(8, 4) == "WAVE")
        return ParseWav(head, fileSize);
    info.problem = "neither Ogg Vorbis nor WAV";
    return info;
}

} // namespace fq
