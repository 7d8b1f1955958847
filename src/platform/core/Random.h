// The game's random source: seedable so that replays play back to the same result.
#pragma once
#include <cstdint>
#include <random>

namespace fq {

class Random {
public:
    /// A whole number in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    /// A float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    static void Seed(std::uint64_t seed);
    static std::uint64_t CurrentSeed();
    static std::mt19937_64& Engine();
};

} // namespace fq
