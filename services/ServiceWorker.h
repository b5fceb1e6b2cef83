#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace reel {

// The thread the local cloud stand-ins answer on, as the real platform answers on its
// own threads. Tasks run one at a time in order; the thread starts with the first
// task. In a headless run tasks run at once on the calling thread instead (game time,
// reproducible). Ending the worker finishes the running task, drops the queued ones and joins.
class ServiceWorker {
public:
    ServiceWorker() = default;
    ~ServiceWorker();
    ServiceWorker(const ServiceWorker&) = delete;
    ServiceWorker& operator=(const ServiceWorker&) = delete;

    void Run(std::function<void()> task);

private:
    void Loop();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    bool m_stop = false;
    std::thread m_thread;
};

}  // namespace reel
