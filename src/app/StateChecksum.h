// A digest of the game state, for replays: equal states give equal digests, and a replay that
// drifts shows it at the next digest.
#pragma once
#include <cstdint>
#include <string>

namespace fq {

class StateChecksum {
public:
    /// FNV-1a over the frame number, time scale, active scene, the random generator's state and,
    /// for every live object in load order: its path, active flags, tag, layer, world position
    /// rounded to 1e-4, and every component's type, enabled flag and described fields as JSON.
    static std::uint64_t Compute();
    /// 16 lower-case hexadecimal digits.
    static std::string ToText(std::uint64_t checksum);
    /// What Compute hashes, as readable text (for finding what differs between two runs).
    static std::string Describe();
};

} // namespace fq
