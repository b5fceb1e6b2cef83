/*
 * Runs queued tasks one by one on a thread started by the first of them; one mutex guards the
 * queue and the stop flag.
 */
#include "core/BackgroundWorker.h"

namespace reel {

BackgroundWorker::~BackgroundWorker() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_tasks.clear();
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void BackgroundWorker::Run(std::function<void()> task) {
    if (!task) return;
    std::lock_guard lock(m_mutex);
    if (m_stop) return;
    m_tasks.push_back(std::move(task));
    if (!m_thread.joinable()) m_thread = std::thread([this] { Loop(); });
    m_wake.notify_one();
}

void BackgroundWorker::Loop() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_tasks.empty(); });
            if (m_stop) return;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        // Called with the mutex released, so Run can queue more work meanwhile, even from inside
        // the task.
        task();
    }
}

}  // namespace reel
