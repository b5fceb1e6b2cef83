/*
 * Passes functions from any thread to the attached queue; Post holds the mutex while queueing, so
 * once Detach returns no call still touches the old queue.
 */
#include "services/MainThreadHandOff.h"

#include "engine/net/MainThreadQueue.h"

namespace reel {

void MainThreadHandOff::Attach(engine::MainThreadQueue& queue) {
    std::lock_guard lock(m_mutex);
    m_queue = &queue;
}

void MainThreadHandOff::Detach() {
    std::lock_guard lock(m_mutex);
    m_queue = nullptr;
}

bool MainThreadHandOff::Post(std::function<void()> fn) {
    std::lock_guard lock(m_mutex);
    if (!m_queue || !fn) return false;
    m_queue->Post(std::move(fn));
    return true;
}

}  // namespace reel
