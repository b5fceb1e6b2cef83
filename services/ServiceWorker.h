#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace reel {

// One thread for work off the frame: the local cloud stand-ins answer on it, as the
// real platform answers on its own threads, and downloads are checked on one. Tasks run
// one at a time in order; the thread starts with the first task. By default a headless
// run does the tasks at once on the calling thread instead (game time, reproducible);
// work that must never hold up a frame keeps its thread there too. Ending the worker
// finishes the running task, drops the queued ones and joins.
class ServiceWorker {
public:
    enum class WhenHeadless { RunInline, KeepThread };

    explicit ServiceWorker(WhenHeadless headless = WhenHeadless::RunInline) : m_headless(headless) {}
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
    WhenHeadless m_headless;
    std::thread m_thread;
};

}  // namespace reel
