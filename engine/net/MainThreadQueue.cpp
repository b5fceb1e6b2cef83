#include "engine/net/MainThreadQueue.h"

#include <iterator>

namespace engine {

void MainThreadQueue::Post(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard lock(m_mutex);
    m_pending.push_back(std::move(fn));
}

std::size_t MainThreadQueue::RunPending() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(m_mutex);
        batch.swap(m_pending);
    }
    // Run without the lock so the functions may Post again.
    std::size_t ran = 0;
    try {
        for (; ran < batch.size(); ++ran) batch[ran]();
    } catch (...) {
        // Whatever did not run yet keeps its place ahead of newer posts.
        std::lock_guard lock(m_mutex);
        m_pending.insert(m_pending.begin(), std::make_move_iterator(batch.begin() + ran + 1),
                         std::make_move_iterator(batch.end()));
        throw;
    }
    return ran;
}

std::size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(m_mutex);
    return m_pending.size();
}

}  // namespace engine
