#pragma once

#include <cstdint>
#include <random>

namespace engine {

// Seedable random numbers. The mapping to ranges is our own (not the standard
// distributions), so a seed gives the same sequence with any standard library.
class Random {
public:
    explicit Random(std::uint64_t seed = std::random_device{}()) : m_engine(seed) {}

    void Seed(std::uint64_t seed) { m_engine.seed(seed); }
    // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // A float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    // A double in [0, 1).
    double Unit();

private:
    std::mt19937_64 m_engine;
};

}  // namespace engine
