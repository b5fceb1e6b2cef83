#include "engine/base/Random.h"

namespace engine {

double Random::Unit() {
    // 53 random bits make every double in [0, 1) on the grid equally likely.
    return static_cast<double>(m_engine() >> 11) * (1.0 / 9007199254740992.0);
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejection sampling keeps the result unbiased for any span.
    const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
    std::uint64_t r = m_engine();
    while (r >= limit) r = m_engine();
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(r % span));
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + static_cast<float>(Unit()) * (maxInclusive - minInclusive);
}

}  // namespace engine
