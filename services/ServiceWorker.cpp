#include "services/ServiceWorker.h"

#include "engine/scene/Engine.h"

namespace reel {

ServiceWorker::~ServiceWorker() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_tasks.clear();
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void ServiceWorker::Run(std::function<void()> task) {
    if (!task) return;
    // A headless run plays on game time only: the stand-ins answer at once on the main
    // thread, so their completions land on the next frame and the same script gives the
    // same events every run. (Tasks take only their own locks; callers hold none.)
    if (m_headless == WhenHeadless::RunInline && engine::Engine::HasInstance() && engine::Engine::Instance().Headless()) {
        task();
        return;
    }
    std::lock_guard lock(m_mutex);
    if (m_stop) return;
    m_tasks.push_back(std::move(task));
    if (!m_thread.joinable()) m_thread = std::thread([this] { Loop(); });
    m_wake.notify_one();
}

void ServiceWorker::Loop() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_tasks.empty(); });
            if (m_stop) return;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        task();
    }
}

}  // namespace reel
