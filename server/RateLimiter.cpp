#include "server/RateLimiter.h"

#include <algorithm>

namespace server {
namespace {
// Past this many addresses the full (idle) buckets are forgotten; they would
// read as full again anyway.
constexpr std::size_t kMaxTracked = 10000;
}  // namespace

bool RateLimiter::Allow(const std::string& address, Clock::time_point now) {
    std::lock_guard lock(m_mutex);
    auto refill = [&](Bucket& bucket) {
        const double seconds = std::chrono::duration<double>(now - bucket.last).count();
        bucket.tokens = std::min(m_burst, bucket.tokens + std::max(0.0, seconds) * m_perSecond);
        bucket.last = now;
    };
    if (m_buckets.size() >= kMaxTracked) {
        for (auto it = m_buckets.begin(); it != m_buckets.end();) {
            refill(it->second);
            it = it->second.tokens >= m_burst ? m_buckets.erase(it) : std::next(it);
        }
    }
    auto [it, inserted] = m_buckets.try_emplace(address, Bucket{m_burst, now});
    Bucket& bucket = it->second;
    if (!inserted) refill(bucket);
    if (bucket.tokens < 1.0) return false;
    bucket.tokens -= 1.0;
    return true;
}

}  // namespace server
