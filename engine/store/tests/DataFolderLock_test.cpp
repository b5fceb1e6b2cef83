/*
 * Checks that a data folder has one lock holder at a time, and that the lock ends with its holder.
 * The first test lets go by destroying the lock object, the second by killing a forked child that
 * holds it.
 */
#include "engine/store/DataFolderLock.h"
#include "engine/store/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace engine {
namespace {

TEST(DataFolderLockTest, OneHolderPerFolderUntilItLetsGo) {
    TempFolder temp;
    TempFolder other;
    auto first = DataFolderLock::Acquire(temp.Path());
    ASSERT_NE(first, nullptr);

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(DataFolderLock::Acquire(temp.Path()), nullptr);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("already running"), std::string::npos) << log;
    EXPECT_NE(log.find(temp.Path().string()), std::string::npos) << log;

    EXPECT_NE(DataFolderLock::Acquire(other.Path()), nullptr);  // another folder is free
    first.reset();
    EXPECT_NE(DataFolderLock::Acquire(temp.Path()), nullptr);
}

// A game that is killed leaves no stale lock behind.
TEST(DataFolderLockTest, AKilledHolderFreesTheFolder) {
    TempFolder temp;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Ends the child even if the parent leaves the test early and never kills it.
        alarm(20);
        auto lock = DataFolderLock::Acquire(temp.Path());
        const char ok = lock ? '1' : '0';
        if (write(ready[1], &ok, 1) != 1) _exit(2);
        pause();
        _exit(0);
    }
    // With the parent's write end closed, read returns 0 if the child dies before reporting,
    // instead of blocking for good.
    close(ready[1]);
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    close(ready[0]);
    EXPECT_EQ(ok, '1');
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(DataFolderLock::Acquire(temp.Path()), nullptr);
    ::testing::internal::GetCapturedStderr();
    kill(child, SIGKILL);
    // SIGKILL takes effect asynchronously; waiting ensures the child is gone before the folder is
    // tried again.
    waitpid(child, nullptr, 0);
    EXPECT_NE(DataFolderLock::Acquire(temp.Path()), nullptr);
}

}  // namespace
}  // namespace engine
