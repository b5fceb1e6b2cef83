// Commits grouped by a transaction scope reach the disk together, and the crash hook
// ends the process before the write it is set to.
#include "engine/store/KeyValueStore.h"
#include "engine/store/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace engine {
namespace {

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

}  // namespace
}  // namespace engine
