// Commits grouped by a transaction scope reach the disk together, and the crash hook
// ends the process before the write it is set to.
#include "engine/store/KeyValueStore.h"
#include "engine/store/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace engine {
namespace {

namespace fs = std::filesystem;

class StoreTransactionTest : public ::testing::Test {
protected:
    std::unique_ptr<KeyValueStore> OpenStore() { return KeyValueStore::Open(m_folder.Path() / "prefs.db"); }
    TempFolder m_folder;
};

TEST_F(StoreTransactionTest, CommitsInsideAScopeWaitForTheOutermostEnd) {
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        {
            KeyValueStore::Transaction outer(*store);
            store->SetInt("level", 2);
            EXPECT_TRUE(store->Commit());
            {
                KeyValueStore::Transaction inner(*store);
                store->SetInt("chapter", 3);
                store->Commit();
            }
            EXPECT_TRUE(store->HasPendingChanges()) << "the inner scope does not write";
            auto peek = OpenStore();
            EXPECT_FALSE(peek->HasKey("level")) << "nothing on disk before the outer scope ends";
        }
        EXPECT_FALSE(store->HasPendingChanges());
        // A scope in which nobody asked for a commit writes nothing.
        {
            KeyValueStore::Transaction quiet(*store);
            store->SetInt("draft", 1);
        }
        EXPECT_TRUE(store->HasPendingChanges());
        store->DeleteKey("draft");
    }
    auto store = OpenStore();
    EXPECT_EQ(store->GetInt("level"), 2);
    EXPECT_EQ(store->GetInt("chapter"), 3);
}

TEST_F(StoreTransactionTest, AbortHookEndsTheProcessBeforeTheNthWrite) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto store = OpenStore();
        store->SetAbortAtCommit(2);
        store->SetInt("a", 1);
        store->Commit();
        store->Commit();  // nothing pending: not counted
        store->SetInt("b", 1);
        store->Commit();  // ends the process here
        store->SetInt("c", 1);
        store->Commit();
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 86);
    auto store = OpenStore();
    EXPECT_EQ(store->GetInt("a"), 1);
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_FALSE(store->HasKey("c"));
}

// Many small commits in a row, as play makes them: keys change type, some go away, and a
// counter moves with every commit.
void PlayCommits(KeyValueStore& store, int commits) {
    for (int i = 1; i <= commits; ++i) {
        const std::string slot = "slot-" + std::to_string(i % 40);
        switch (i % 3) {
            case 0: store.SetString(slot, "value " + std::to_string(i)); break;
            case 1: store.SetInt(slot, i); break;
            default: store.SetFloat(slot, static_cast<float>(i) * 0.5f); break;
        }
        if (i % 11 == 0) store.DeleteKey("slot-" + std::to_string(i / 11 % 40));
        store.SetInt("counter", i);
        store.Commit();
    }
}

// The log is folded back into the file and reused many times over during these commits;
// a process cut off right after them (no closing, no last checkpoint) still finds every
// committed value, and the log has not grown with the number of commits.
TEST_F(StoreTransactionTest, ACrashAfterTheLogWasReusedLosesNothingCommitted) {
    constexpr int kCommits = 400;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto store = OpenStore();
        if (!store) _exit(3);
        store->SetAbortAtCommit(kCommits + 1);
        PlayCommits(*store, kCommits + 1);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 86);

    const fs::path log = m_folder.Path() / "prefs.db-wal";
    ASSERT_TRUE(fs::exists(log)) << "the crash left no log: the test did not cut the process short";
    EXPECT_LT(fs::file_size(log), 1u << 20) << "the log grew with every commit instead of being reused";

    auto reference = KeyValueStore::Open(m_folder.Path() / "reference" / "prefs.db");
    ASSERT_TRUE(reference);
    PlayCommits(*reference, kCommits);
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("counter"), kCommits);
    EXPECT_EQ(store->ToJson(), reference->ToJson());
}

}  // namespace
}  // namespace engine
