/*
 * Checks a queue that takes functions from several threads and runs them on the thread that drains
 * it. Producers post while the test thread drains, and the counts from RunPending are compared
 * with what really ran. Other cases post from inside a running function and throw from one, to pin
 * down which work stays queued for the following call.
 */
#include "engine/net/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>
#include <utility>

namespace engine {
namespace {

TEST(MainThreadQueueTest, PostsFromManyThreadsAllRunInPerThreadOrderOnTheCallingThread) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 2000;
    MainThreadQueue queue;
    std::vector<std::pair<int, int>> ran;  // (thread, sequence), only touched on this thread
    const auto mainThread = std::this_thread::get_id();
    bool allOnMain = true;

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                queue.Post([&, t, i] {
                    allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
                    ran.emplace_back(t, i);
                });
            }
        });
    }
    // Drain while the producers are still posting, as the frame loop would.
    const std::size_t expected = kThreads * kPerThread;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::size_t total = 0;
    while (total < expected && std::chrono::steady_clock::now() < deadline) total += queue.RunPending();
    for (auto& thread : threads) thread.join();
    // Picks up what is left if the deadline ended the loop; after the joins no producer can add
    // more.
    total += queue.RunPending();

    EXPECT_EQ(total, expected);
    ASSERT_EQ(ran.size(), total);
    EXPECT_TRUE(allOnMain);
    // Threads may interleave, but each one's numbers must come as 0, 1, 2: the order (0,0), (1,0),
    // (0,1) passes, while (0,1) before (0,0) fails.
    std::vector<int> next(kThreads, 0);
    for (const auto& [t, i] : ran) {
        ASSERT_EQ(i, next[t]) << "thread " << t << " out of order";
        ++next[t];
    }
}

TEST(MainThreadQueueTest, WorkPostedWhileRunningWaitsForTheNextCall) {
    MainThreadQueue queue;
    std::vector<std::string> log;
    queue.Post([&] {
        log.push_back("first");
        queue.Post([&] { log.push_back("posted by first"); });
    });
    queue.Post([&] { log.push_back("second"); });
    queue.Post({});  // ignored

    EXPECT_EQ(queue.RunPending(), 2u);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(queue.Pending(), 1u);
    EXPECT_EQ(queue.RunPending(), 1u);
    EXPECT_EQ(log.back(), "posted by first");
    EXPECT_EQ(queue.RunPending(), 0u);
}

TEST(MainThreadQueueTest, ThrowingFunctionKeepsTheRestQueuedInOrder) {
    MainThreadQueue queue;
    std::vector<int> ran;
    queue.Post([&] { ran.push_back(1); });
    queue.Post([] { throw std::runtime_error("boom"); });
    queue.Post([&] { ran.push_back(3); });
    // The throwing function is used up by this call. What remains is 3, then the later 4, so the
    // next call returns 2.
    EXPECT_THROW(queue.RunPending(), std::runtime_error);
    queue.Post([&] { ran.push_back(4); });
    EXPECT_EQ(queue.RunPending(), 2u);
    EXPECT_EQ(ran, (std::vector<int>{1, 3, 4}));
}

}  // namespace
}  // namespace engine
