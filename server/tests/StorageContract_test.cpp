// The storage contract, the same for the embedded and the shared database.
#include "TestBackends.h"

#include <atomic>
#include <thread>
#include <vector>

namespace server::test {
namespace {

class StorageContract : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        storage = OpenTestStorage(GetParam(), dir);
        // OpenTestStorage returns null when there is no PostgreSQL cluster; a fatal failure in
        // SetUp keeps the test body from using it.
        ASSERT_TRUE(storage);
    }
    // Declared before storage, so the database is closed before its folder is removed.
    TempDir dir;
    std::unique_ptr<Storage> storage;
    // The PostgreSQL cluster is shared between tests, so each test works in a collection of its
    // own and can expect it to start empty.
    const std::string coll = UniqueName("c");
};

TEST_P(StorageContract, CommittedWritesAreReadBackAndRemoved) {
    RunTransaction(*storage, [&](StorageTransaction& tx) {
        EXPECT_FALSE(tx.Get(coll, "a"));
        tx.Put(coll, "a", "one");
        tx.Put(coll, "a", "two");  // an upsert, not a second row
        // Multi-byte UTF-8 has to come back byte for byte.
        tx.Put(coll, "b", "{\"t\":\"caf\xc3\xa9 \xe2\x9c\x93\"}");
    });
    RunTransaction(*storage, [&](StorageTransaction& tx) {
        EXPECT_EQ(tx.Get(coll, "a"), "two");
        EXPECT_EQ(tx.Get(coll, "b"), "{\"t\":\"caf\xc3\xa9 \xe2\x9c\x93\"}");
        EXPECT_FALSE(tx.Get(coll + "x", "a")) << "collections are apart";
        tx.Remove(coll, "a");
        tx.Remove(coll, "missing");  // nothing to remove is no error
    });
    RunTransaction(*storage, [&](StorageTransaction& tx) { EXPECT_FALSE(tx.Get(coll, "a")); });
}

TEST_P(StorageContract, UncommittedOrFailedWorkLeavesNothing) {
    {
        // The transaction is destroyed at the end of this block without Commit, which must discard
        // the write.
        std::unique_ptr<StorageTransaction> tx = storage->Begin();
        tx->Put(coll, "a", "lost");
    }  // no commit
    // The exception has to reach the caller with its own type, not wrapped in a StorageError, and
    // the write before it must be undone.
    EXPECT_THROW(RunTransaction(*storage,
                                [&](StorageTransaction& tx) {
                                    tx.Put(coll, "b", "lost too");
                                    throw std::runtime_error("work failed half-way");
                                }),
                 std::runtime_error);
    RunTransaction(*storage, [&](StorageTransaction& tx) {
        EXPECT_FALSE(tx.Get(coll, "a"));
        EXPECT_FALSE(tx.Get(coll, "b"));
    });
}

// A read goes ahead while a writer holds its locks, and sees only what was committed.
TEST_P(StorageContract, ReadsNeitherWaitForNorSeeAnOpenWrite) {
    RunTransaction(*storage, [&](StorageTransaction& tx) { tx.Put(coll, "a", "committed"); });
    std::unique_ptr<StorageTransaction> writer = storage->Begin();
    // Reading and then writing the entry leaves the writer holding it until Commit.
    EXPECT_EQ(writer->Get(coll, "a"), "committed");
    writer->Put(coll, "a", "pending");
    // This runs on the thread that commits the writer afterwards, so a read that waited for the
    // writer could never finish.
    RunTransaction(
        *storage, [&](StorageTransaction& tx) { EXPECT_EQ(tx.Get(coll, "a"), "committed"); }, Access::ReadOnly);
    writer->Commit();
    // Begun after the commit, so it sees the new value; its writes must be refused with an error,
    // not silently dropped.
    std::unique_ptr<StorageTransaction> reader = storage->Begin(Access::ReadOnly);
    EXPECT_EQ(reader->Get(coll, "a"), "pending");
    EXPECT_THROW(reader->Put(coll, "a", "x"), StorageError);
    EXPECT_THROW(reader->Remove(coll, "a"), StorageError);
}

// Read-modify-write from many threads loses no update: entries read in a
// transaction stay locked until it ends.
TEST_P(StorageContract, ConcurrentIncrementsAreNotLost) {
    constexpr int kThreads = 8;
    constexpr int kEach = 15;
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kEach; ++i) {
                try {
                    RunTransaction(*storage, [&](StorageTransaction& tx) {
                        // The entry does not exist at first, so the missing row needs protection
                        // too: two threads that both read nothing would both write "1".
                        const std::optional<std::string> value = tx.Get(coll, "counter");
                        tx.Put(coll, "counter", std::to_string((value ? std::stoi(*value) : 0) + 1));
                    });
                } catch (const StorageError&) {
                    ++failures;
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    const int lost = failures.load();
    RunTransaction(*storage, [&](StorageTransaction& tx) {
        // 8 threads times 15 rounds make 120. With 2 reported failures 118 is expected here, which
        // tells an update that vanished silently from one that failed with an error.
        EXPECT_EQ(tx.Get(coll, "counter"), std::to_string(kThreads * kEach - lost));
    });
    EXPECT_EQ(lost, 0);
}

TEST_P(StorageContract, ReopenedStorageKeepsCommittedData) {
    RunTransaction(*storage, [&](StorageTransaction& tx) { tx.Put(coll, "kept", "yes"); });
    // Closes the first storage before the second opens; assigning directly would have both open at
    // once.
    storage.reset();
    storage = OpenTestStorage(GetParam(), dir);
    RunTransaction(*storage, [&](StorageTransaction& tx) { EXPECT_EQ(tx.Get(coll, "kept"), "yes"); });
}

INSTANTIATE_TEST_SUITE_P(Backends, StorageContract, ::testing::Values("sqlite", "postgres"));

TEST(PostgresStorage, UnreachableDatabaseFailsAtOpenWithoutThePassword) {
    TempDir dir;
    try {
        // To libpq an absolute path as host names a folder of Unix sockets, and this new folder
        // holds none, so the connection fails without any network.
        OpenPostgresStorage("host=" + dir.path().string() + " port=1 user=nobody password=hunter2secret dbname=x");
        FAIL() << "opened a database that is not there";
    } catch (const StorageError& error) {
        // The connection string carries the password, so the error text must not repeat it.
        EXPECT_EQ(std::string(error.what()).find("hunter2secret"), std::string::npos);
    }
}

}  // namespace
}  // namespace server::test
