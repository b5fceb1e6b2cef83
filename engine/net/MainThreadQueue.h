#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Hands work from any thread to the main thread: workers Post completions, the
// frame loop calls RunPending once per frame.
class MainThreadQueue {
public:
    // Any thread. Empty functions are ignored.
    void Post(std::function<void()> fn);
    // Main thread: runs, in posting order, what was posted before the call and
    // returns how many ran. Something posted while these run waits for the next
    // call, so a function that re-posts itself cannot stall the frame. If one
    // throws, the exception propagates and the rest of the batch stays queued.
    std::size_t RunPending();
    std::size_t Pending() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::function<void()>> m_pending;
};

}  // namespace engine
