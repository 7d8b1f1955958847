/*
 * Draws both kinds of range from one shared 64-bit Mersenne Twister, so each draw shifts the
 * results of later ones, and seeding again with the same number restarts the same sequence.
 */
#include "platform/core/Random.h"

namespace fq {
namespace {
std::uint64_t g_seed = 20261223;
std::mt19937_64 g_engine{g_seed};
} // namespace

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty range returns before drawing, so it leaves the sequence where it was.
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
    return dist(g_engine);
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    // Draw from [0, 1] inclusive so both ends are reachable.
    const double unit = static_cast<double>(g_engine() >> 11) * (1.0 / 9007199254740991.0);
    return static_cast<float>(minInclusive + unit * (maxInclusive - minInclusive));
}

void Random::Seed(std::uint64_t seed) {
    g_seed = seed;
    g_engine.seed(seed);
}

std::uint64_t Random::CurrentSeed() { return g_seed; }
std::mt19937_64& Random::Engine() { return g_engine; }

} // namespace fq
