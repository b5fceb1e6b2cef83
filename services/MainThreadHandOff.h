#pragma once

#include <functional>
#include <mutex>

namespace engine {
class MainThreadQueue;
}

namespace reel {

// Carries completions from service threads to the engine's main-thread queue, where
// they run at the start of the next frame. The queue belongs to the engine, which
// can end while a service thread still answers (tests run several engines in one
// process): the bridge attaches the queue of the engine it lives in and detaches it
// when it ends, and a post with no queue attached is dropped.
class MainThreadHandOff {
public:
    void Attach(engine::MainThreadQueue& queue);
    void Detach();
    // Any thread. False when dropped.
    bool Post(std::function<void()> fn);

private:
    std::mutex m_mutex;
    engine::MainThreadQueue* m_queue = nullptr;
};

}  // namespace reel
