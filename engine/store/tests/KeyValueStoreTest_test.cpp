/*
 * Exercises KeyValueStore on real files in a temporary folder, from plain typed values to damaged
 * files, busy files and killed writers. Most tests write through one store, close it, and judge
 * the result through a reopened store or a raw SQLite connection, so that they check the file and
 * not just memory. Two outcomes of a bad open are kept apart: damaged content is moved aside and a
 * fresh store started, while a healthy file that cannot be used now gives null and stays
 * untouched.
 */
#include "engine/store/KeyValueStore.h"
#include "engine/store/SqliteHandles.h"
#include "engine/store/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;
using Type = KeyValueStore::Type;

// A file that does not exist reads as an empty string, which lets callers compare a "-wal" that
// may not be there.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    // The stream is a temporary, so the file is flushed and closed by the end of this statement,
    // before a store opens it.
    std::ofstream(file, std::ios::binary) << bytes;
}

// Direct SQL access, to look at and tamper with the file behind the store's back.
SqliteDb OpenRaw(const fs::path& file) {
    fs::create_directories(file.parent_path());
    sqlite3* raw = nullptr;
    // SQLite normally hands back a connection even when opening fails, and it still has to be
    // closed, so the handle is wrapped whatever the result. A failure shows up in the next
    // statement run on it.
    sqlite3_open(file.c_str(), &raw);
    return SqliteDb(raw);
}

// The message stays null on success, and sqlite3_free accepts null, so one path serves both
// outcomes.
void ExecRaw(sqlite3* db, const char* sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (message ? message : "");
    sqlite3_free(message);
}

// Gives the first column of the first row as text, so numbers are compared as strings such as "1".
// A statement that fails to prepare also ends up as "<no row>". The text is copied into the result
// before the statement that owns it is finalized.
std::string QueryRaw(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr);
    SqliteStatement statement(raw);
    if (!statement || sqlite3_step(statement.get()) != SQLITE_ROW) return "<no row>";
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
    return text ? text : "<null>";
}

// "<name>.damaged-YYYYmmdd-HHMMSS", maybe with "-N" when that second was taken already.
bool IsAsideName(const std::string& name) {
    const std::size_t at = name.find(".damaged-");
    if (at == std::string::npos) return false;
    // 9 is the length of ".damaged-", so stamp starts at the first digit of the date.
    const std::string stamp = name.substr(at + 9);
    auto digits = [&](std::size_t from, std::size_t count) {
        // The length is checked first because the iterators below would otherwise run past the end
        // of a short name.
        if (stamp.size() < from + count) return false;
        return std::all_of(stamp.begin() + from, stamp.begin() + from + count, [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(0, 8) || stamp.size() < 15 || stamp[8] != '-' || !digits(9, 6)) return false;
    // The date and time take 15 characters, so a counter starts at index 16 after its dash. A
    // companion ending in "-wal" also has a dash at 15, but fails because "wal" is not digits.
    return stamp.size() == 15 || (stamp[15] == '-' && stamp.size() > 16 && digits(16, stamp.size() - 16));
}

// The kept copies of damaged stores in a folder (not their -wal/-shm companions).
std::vector<fs::path> AsideFiles(const fs::path& folder) {
    // The folder must exist, since the iterator throws otherwise. The order of the result is
    // unspecified, so callers rely on the count or on a single entry.
    std::vector<fs::path> found;
    for (const auto& item : fs::directory_iterator(folder)) {
        if (IsAsideName(item.path().filename().string())) found.push_back(item.path());
    }
    return found;
}

class KeyValueStoreTest : public ::testing::Test {
protected:
    // A folder that does not exist yet: Open must create it.
    fs::path StoreFile() const { return m_temp.Path() / "save" / "prefs.db"; }

    // ASSERT cannot be used in a function that returns a value, so a failed open is recorded but
    // null still reaches the caller.
    std::unique_ptr<KeyValueStore> OpenStore() {
        auto store = KeyValueStore::Open(StoreFile());
        EXPECT_NE(store, nullptr);
        return store;
    }

    // The fixture is built anew for each test, so no test sees another's files.
    TempFolder m_temp;
};

// Only the field matching type is used; the other two are fillers.
struct Sample {
    std::string key;
    Type type;
    std::string text;
    int intValue;
    float floatValue;
    const char* sqlType;  // the storage class the file must hold
};

// The values sit at the edges where a round trip could lose something: an empty string, a NUL
// inside a string (given with its length of 3, or it would end at "a"), both int limits, the
// smallest and largest floats, and a whole float that must not come back as an int.
const std::vector<Sample> kSamples = {
    {"name", Type::String, "Ann", 0, 0, "text"},
    {"empty", Type::String, "", 0, 0, "text"},
    {"unicode", Type::String, "Zo\xC3\xAB \xF0\x9F\x8E\xAC \"quoted\" 'single'", 0, 0, "text"},
    {"embedded-nul", Type::String, std::string("a\0b", 3), 0, 0, "text"},
    {"zero", Type::Int, "", 0, 0, "integer"},
    {"int-min", Type::Int, "", INT_MIN, 0, "integer"},
    {"int-max", Type::Int, "", INT_MAX, 0, "integer"},
    {"tenth", Type::Float, "", 0, 0.1f, "real"},
    {"negative", Type::Float, "", 0, -2.5f, "real"},
    {"tiny", Type::Float, "", 0, FLT_TRUE_MIN, "real"},
    {"huge", Type::Float, "", 0, FLT_MAX, "real"},
    {"whole", Type::Float, "", 0, 3.0f, "real"},
};

TEST_F(KeyValueStoreTest, CommittedValuesOfEveryTypeComeBackExactlyAfterReopen) {
    {
        // The inner scope closes this store before the next one opens, so the values below must
        // come from the file.
        auto store = OpenStore();
        for (const Sample& sample : kSamples) {
            switch (sample.type) {
                case Type::String: store->SetString(sample.key, sample.text); break;
                case Type::Int: store->SetInt(sample.key, sample.intValue); break;
                case Type::Float: store->SetFloat(sample.key, sample.floatValue); break;
            }
        }
        EXPECT_TRUE(store->HasPendingChanges());
        ASSERT_TRUE(store->Commit());
        EXPECT_FALSE(store->HasPendingChanges());
    }

    auto store = OpenStore();
    ASSERT_NE(store, nullptr);
    SqliteDb raw = OpenRaw(StoreFile());
    for (const Sample& sample : kSamples) {
        SCOPED_TRACE(sample.key);
        ASSERT_TRUE(store->HasKey(sample.key));
        switch (sample.type) {
            case Type::String: EXPECT_EQ(store->GetString(sample.key, "fallback"), sample.text); break;
            // The fallbacks differ from the samples, so a getter that missed its value cannot pass
            // by luck, not even for "zero".
            case Type::Int: EXPECT_EQ(store->GetInt(sample.key, 12345), sample.intValue); break;
            case Type::Float: EXPECT_EQ(store->GetFloat(sample.key, 12345.0f), sample.floatValue); break;
        }
        std::string key = sample.key;
        // The key is spliced straight into the SQL, so sample keys must not contain a single
        // quote.
        EXPECT_EQ(QueryRaw(raw.get(), "SELECT typeof(value) FROM prefs WHERE key = '" + key + "'"), sample.sqlType);
        // Pins the type numbers kept in the file: 0 for strings, 1 for ints, 2 for floats.
        // Renumbering them would make existing files read wrongly.
        EXPECT_EQ(QueryRaw(raw.get(), "SELECT type FROM prefs WHERE key = '" + key + "'"),
                  std::to_string(sample.type == Type::String ? 0 : sample.type == Type::Int ? 1 : 2));
    }
    // WAL mode is recorded in the database file, so this separate connection sees it too.
    EXPECT_EQ(QueryRaw(raw.get(), "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(QueryRaw(raw.get(), "PRAGMA user_version"), "1");

    // Entries come sorted; the JSON keeps numbers as numbers and shows floats as they were set.
    const auto entries = store->Entries();
    ASSERT_EQ(entries.size(), kSamples.size());
    EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(),
                               [](const auto& a, const auto& b) { return a.key < b.key; }));
    const nlohmann::json json = store->ToJson();
    EXPECT_EQ(json.size(), kSamples.size());
    EXPECT_TRUE(json["int-max"].is_number_integer());
    EXPECT_EQ(json["int-max"].get<long long>(), INT_MAX);
    EXPECT_TRUE(json["whole"].is_number_float());
    // 0.1f widened to a double would print as 0.10000000149011612, so ToJson has to do more than a
    // plain conversion.
    EXPECT_EQ(json["tenth"].dump(), "0.1");
    EXPECT_EQ(json["name"], "Ann");
}

TEST_F(KeyValueStoreTest, UncommittedChangesAreSeenAtOnceButNotOnDiskAfterReopen) {
    {
        auto store = OpenStore();
        store->SetInt("level", 1);
        store->SetString("name", "Ann");
        store->SetFloat("volume", 0.5f);
        ASSERT_TRUE(store->Commit());

        // An overwrite, a new key and a deletion are all left uncommitted when the scope closes
        // the store.
        store->SetInt("level", 2);
        store->SetString("extra", "new");
        store->DeleteKey("name");
        store->SetFloat("volume", 0.25f);
        EXPECT_TRUE(store->HasPendingChanges());
        EXPECT_EQ(store->GetInt("level"), 2);
        EXPECT_EQ(store->GetString("extra"), "new");
        EXPECT_FALSE(store->HasKey("name"));
        EXPECT_EQ(store->GetFloat("volume"), 0.25f);
    }
    // Closing must drop changes for which Commit was never called. This differs from changes whose
    // Commit failed, which are tried again at close.
    auto store = OpenStore();
    EXPECT_EQ(store->GetInt("level"), 1);
    EXPECT_EQ(store->GetString("name"), "Ann");
    EXPECT_EQ(store->GetFloat("volume"), 0.5f);
    EXPECT_FALSE(store->HasKey("extra"));
    EXPECT_FALSE(store->HasPendingChanges());
}

TEST_F(KeyValueStoreTest, DeleteKeyAndDeleteAllReachTheDiskAtCommit) {
    {
        auto store = OpenStore();
        store->SetInt("a", 1);
        store->SetInt("b", 2);
        store->SetInt("c", 3);
        ASSERT_TRUE(store->Commit());
        store->DeleteKey("b");
        // Deleting an unknown key must neither fail nor spoil the commit it is part of.
        store->DeleteKey("never-there");
        ASSERT_TRUE(store->Commit());
    }
    {
        auto store = OpenStore();
        EXPECT_TRUE(store->HasKey("a"));
        EXPECT_FALSE(store->HasKey("b"));
        EXPECT_TRUE(store->HasKey("c"));
        // Keys written after DeleteAll in the same commit must survive it.
        store->DeleteAll();
        EXPECT_TRUE(store->Entries().empty());
        EXPECT_TRUE(store->HasPendingChanges());
        store->SetInt("a", 10);
        store->SetString("after", "kept");
        ASSERT_TRUE(store->Commit());
    }
    auto store = OpenStore();
    // Comparing the whole store also proves that "c", which nothing wrote again, went with
    // DeleteAll.
    EXPECT_EQ(store->ToJson(), (nlohmann::json{{"a", 10}, {"after", "kept"}}));
}

TEST_F(KeyValueStoreTest, ReadingWithAnotherTypeOrAMissingKeyGivesTheFallback) {
    auto written = OpenStore();
    written->SetString("s", "text");
    written->SetInt("i", 7);
    written->SetFloat("f", 1.5f);
    written->SetInt("retyped", 3);
    written->SetString("retyped", "now text");  // a write replaces the type too
    ASSERT_TRUE(written->Commit());
    // Opened while the first store is still open, so both are checked side by side on the same
    // file.
    auto loaded = OpenStore();

    struct Case {
        const char* key;
        bool readString, readInt, readFloat;  // which getters see the stored value
    };
    const std::vector<Case> cases = {
        {"s", true, false, false},
        {"i", false, true, false},
        {"f", false, false, true},
        {"retyped", true, false, false},
        {"missing", false, false, false},
    };
    // The types must hold both in memory as written and as loaded from the file.
    for (const KeyValueStore* store : {written.get(), loaded.get()}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.key);
            // Each line asks whether the fallback came back, which should hold exactly when the
            // getter must not see the value. For "i", GetInt gives 7 rather than -99, while
            // GetString and GetFloat give their fallbacks.
            EXPECT_EQ(store->GetString(c.key, "fallback") == "fallback", !c.readString);
            EXPECT_EQ(store->GetInt(c.key, -99) == -99, !c.readInt);
            EXPECT_EQ(store->GetFloat(c.key, -9.5f) == -9.5f, !c.readFloat);
        }
    }
}

TEST_F(KeyValueStoreTest, HandEditedRowsLoadWhatMakesSenseAndSkipTheRest) {
    // Opening and closing once creates the prefs table that the raw inserts need.
    OpenStore().reset();
    {
        SqliteDb raw = OpenRaw(StoreFile());
        ExecRaw(raw.get(),
                "INSERT INTO prefs VALUES('good', 1, 5);"
                "INSERT INTO prefs VALUES('big', 1, 9000000000);"
                "INSERT INTO prefs VALUES('float-as-integer', 2, 4);"
                "INSERT INTO prefs VALUES('too-big-float', 2, 1e300);"
                "INSERT INTO prefs VALUES('int-holding-text', 1, 'seven');"
                "INSERT INTO prefs VALUES('unknown-type', 9, 'x');"
                "INSERT INTO prefs VALUES('null-value', 0, NULL);");
    }
    auto store = OpenStore();
    ASSERT_NE(store, nullptr);
    // Odd rows alone do not count as damage, so the file must stay in place.
    EXPECT_TRUE(AsideFiles(StoreFile().parent_path()).empty());
    EXPECT_EQ(store->GetInt("good"), 5);
    // Numbers out of range are clamped: 9000000000 becomes INT_MAX, and 1e300 below becomes
    // FLT_MAX. Rows whose value does not suit their type are dropped instead, and look like
    // missing keys.
    EXPECT_EQ(store->GetInt("big"), INT_MAX);
    EXPECT_EQ(store->GetFloat("float-as-integer"), 4.0f);
    EXPECT_EQ(store->GetFloat("too-big-float"), FLT_MAX);
    EXPECT_FALSE(store->HasKey("int-holding-text"));
    EXPECT_FALSE(store->HasKey("unknown-type"));
    EXPECT_FALSE(store->HasKey("null-value"));
}

TEST_F(KeyValueStoreTest, NonFiniteFloatsAreRefusedAndTheOldValueKept) {
    auto store = OpenStore();
    store->SetFloat("volume", 0.5f);
    ASSERT_TRUE(store->Commit());
    store->SetFloat("volume", NAN);
    store->SetFloat("volume", INFINITY);
    store->SetFloat("other", -INFINITY);
    // A refused write must not even mark the store as changed.
    EXPECT_FALSE(store->HasPendingChanges());
    EXPECT_EQ(store->GetFloat("volume"), 0.5f);
    EXPECT_FALSE(store->HasKey("other"));
}

TEST_F(KeyValueStoreTest, FailedCommitKeepsTheChangesPendingForTheNextTry) {
    auto store = OpenStore();
    store->SetInt("level", 1);
    ASSERT_TRUE(store->Commit());

    // Another writer holds the file past the busy timeout.
    SqliteDb other = OpenRaw(StoreFile());
    // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first write.
    ExecRaw(other.get(), "BEGIN IMMEDIATE");
    store->SetInt("level", 2);
    // The order matters for the retry: DeleteAll has to wipe "level" from both memory and disk,
    // while "name", set after it, has to survive.
    store->DeleteAll();
    store->SetString("name", "Ann");
    EXPECT_FALSE(store->Commit());
    EXPECT_TRUE(store->HasPendingChanges());
    EXPECT_EQ(store->GetString("name"), "Ann");
    EXPECT_FALSE(store->HasKey("level"));

    // Releases the lock without having changed anything, so the second Commit meets the same file
    // with the way clear.
    ExecRaw(other.get(), "ROLLBACK");
    EXPECT_TRUE(store->Commit());
    EXPECT_FALSE(store->HasPendingChanges());
    store.reset();
    EXPECT_EQ(OpenStore()->ToJson(), (nlohmann::json{{"name", "Ann"}}));
}

// A commit runs on the frame: when another process holds the file it fails at once
// instead of waiting, and what it could not write still reaches the disk at close.
TEST_F(KeyValueStoreTest, ABusyFileNeverHoldsUpACommit) {
    auto store = OpenStore();
    store->SetInt("answers", 0);
    ASSERT_TRUE(store->Commit());
    SqliteDb other = OpenRaw(StoreFile());
    ExecRaw(other.get(), "BEGIN IMMEDIATE");

    // With the old one-second wait these would take ten seconds at the least.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 1; i <= 10; ++i) {
        store->SetInt("answers", i);
        EXPECT_FALSE(store->Commit());
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(store->HasPendingChanges());

    // This must come before the reset, since the retry at close needs the write lock.
    ExecRaw(other.get(), "ROLLBACK");
    store.reset();  // closing tries the failed changes once more
    EXPECT_EQ(OpenStore()->GetInt("answers"), 10);

    // Off the frame (the prefs command) a commit waits out a short hold.
    store = OpenStore();
    ExecRaw(other.get(), "BEGIN IMMEDIATE");
    // The helper thread lets go after 100 ms, so CommitWaiting can only succeed by outlasting that
    // hold.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ExecRaw(other.get(), "ROLLBACK");
    });
    store->SetInt("answers", 11);
    EXPECT_TRUE(store->CommitWaiting());
    // Destroying a thread that was not joined ends the process. The check before this is an
    // EXPECT, so a failure there cannot skip the join.
    release.join();
    EXPECT_FALSE(store->HasPendingChanges());
}

// The name also serves as the folder name, so it has to be unique and valid in a path.
struct DamageCase {
    const char* name;
    std::function<void(const fs::path& file)> damage;
    bool keptAside;  // false: nothing worth keeping, the file just becomes the store
};

// An ASSERT here leaves only this helper, not the calling test. The store closes on return, and as
// the last connection it moves the WAL into the main file.
void MakeStore(const fs::path& file, int keys, std::size_t textLength) {
    auto store = KeyValueStore::Open(file);
    ASSERT_NE(store, nullptr);
    for (int i = 0; i < keys; ++i) store->SetString("key-" + std::to_string(i), std::string(textLength, 'x'));
    ASSERT_TRUE(store->Commit());
}

const std::vector<DamageCase> kDamageCases = {
    {"garbage bytes with a garbage WAL",
     [](const fs::path& file) {
         std::string bytes;
         // Gives the same unordered bytes on every run: 0, 138, 25 and so on.
         for (int i = 0; i < 5000; ++i) bytes += static_cast<char>((i * 7919) % 251);
         WriteBytes(file, bytes);
         WriteBytes(fs::path(file.string() + "-wal"), "not a write-ahead log");
     },
     true},
    {"real store cut short",
     [](const fs::path& file) {
         // 300 strings of 200 characters are about 60,000 bytes, well over the 32,768 asserted
         // below. Cutting to 8,192 bytes keeps the SQLite header but loses most of the data, so
         // the file still looks like a database at first sight.
         MakeStore(file, 300, 200);
         ASSERT_FALSE(fs::exists(file.string() + "-wal"));  // all of it is in the main file
         ASSERT_GT(fs::file_size(file), 8 * 4096u);
         fs::resize_file(file, 2 * 4096);
     },
     true},
    {"another program's database",
     [](const fs::path& file) {
         SqliteDb raw = OpenRaw(file);
         // A sound database that is not ours: it has no prefs table, and its user_version is still
         // the default 0.
         ExecRaw(raw.get(), "CREATE TABLE scores(id INTEGER, points INTEGER); INSERT INTO scores VALUES(1, 2);");
     },
     true},
    {"prefs table of another shape",
     [](const fs::path& file) {
         SqliteDb raw = OpenRaw(file);
         // The version number is right here and only the columns are wrong, so checking the
         // version alone would let this through.
         ExecRaw(raw.get(), "CREATE TABLE prefs(name TEXT); PRAGMA user_version = 1;");
     },
     true},
    {"prefs table without its key",
     [](const fs::path& file) {
         SqliteDb raw = OpenRaw(file);
         // The columns have the expected names, but key is not a primary key, so nothing would
         // keep keys unique.
         ExecRaw(raw.get(),
                 "CREATE TABLE prefs(key TEXT, type INTEGER, value); INSERT INTO prefs VALUES('Diamond', 1, 9);"
                 "PRAGMA user_version = 1;");
     },
     true},
    {"schema version from a newer game",
     [](const fs::path& file) {
         MakeStore(file, 3, 5);
         SqliteDb raw = OpenRaw(file);
         // The content is intact, but the store writes version 1 and must not guess at a layout
         // marked 7.
         ExecRaw(raw.get(), "PRAGMA user_version = 7;");
     },
     true},
    {"folder at the path",
     [](const fs::path& file) {
         fs::create_directories(file);
         WriteBytes(file / "inside.txt", "mine");
     },
     true},
    {"empty file", [](const fs::path& file) { WriteBytes(file, ""); }, false},
};

TEST_F(KeyValueStoreTest, DamagedFileIsKeptAsideAndAFreshStoreWorks) {
    for (const DamageCase& c : kDamageCases) {
        SCOPED_TRACE(c.name);
        // Each case has its own folder, so the count of kept copies covers that case alone.
        const fs::path folder = m_temp.Path() / c.name;
        const fs::path file = folder / "prefs.db";
        c.damage(file);
        const bool wasFolder = fs::is_directory(file);
        // The bytes have to be read before Open, which may move the file away.
        const std::string before = wasFolder ? "" : ReadBytes(file);
        const std::string walBefore = ReadBytes(file.string() + "-wal");

        ::testing::internal::CaptureStderr();
        auto store = KeyValueStore::Open(file);
        const std::string log = ::testing::internal::GetCapturedStderr();
        ASSERT_NE(store, nullptr);
        EXPECT_TRUE(store->Entries().empty());

        const std::vector<fs::path> aside = AsideFiles(folder);
        if (c.keptAside) {
            // ASSERT, because aside[0] is read next.
            ASSERT_EQ(aside.size(), 1u);
            if (wasFolder) {
                EXPECT_EQ(ReadBytes(aside[0] / "inside.txt"), "mine");
            } else {
                // Comparing inside EXPECT_TRUE keeps a failure from printing the binary content of
                // both files.
                EXPECT_TRUE(ReadBytes(aside[0]) == before) << "the kept copy differs from the damaged file";
            }
            EXPECT_TRUE(ReadBytes(aside[0].string() + "-wal") == walBefore) << "the WAL was not kept with it";
            EXPECT_NE(log.find("damaged"), std::string::npos) << log;
            EXPECT_NE(log.find(aside[0].string()), std::string::npos) << log;
        } else {
            EXPECT_TRUE(aside.empty());
            EXPECT_EQ(log.find("damaged"), std::string::npos) << log;
        }

        store->SetString("fresh", "yes");
        ASSERT_TRUE(store->Commit());
        store.reset();
        store = KeyValueStore::Open(file);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->GetString("fresh"), "yes");
        // The second open must accept the fresh store, not set it aside as well.
        EXPECT_EQ(AsideFiles(folder).size(), aside.size());
    }
}

// A good store that cannot be used right now (its companions cannot be opened, it is
// write-protected or unreadable) stops with the file and the cause named, and nothing
// is moved, rewritten or started over.
TEST_F(KeyValueStoreTest, AHealthyStoreThatCannotBeOpenedIsLeftAlone) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& file)> block;
        std::function<void(const fs::path& file)> unblock;
        const char* cause;  // part of the log line
        bool needsNonRoot;  // permissions do not stop root
    };
    // The suffix is captured by value because the returned function runs after this call has
    // ended. A folder at the companion's path keeps SQLite from opening a file there.
    const auto companionFolder = [](const char* suffix) {
        return [suffix](const fs::path& file) { fs::create_directories(file.string() + suffix); };
    };
    const auto removeCompanion = [](const char* suffix) {
        return [suffix](const fs::path& file) { fs::remove_all(file.string() + suffix); };
    };
    const auto mode = [](fs::perms perms) {
        return [perms](const fs::path& file) { fs::permissions(file, perms); };
    };
    const std::vector<Case> cases = {
        {"write-ahead log cannot be opened", companionFolder("-wal"), removeCompanion("-wal"), "", false},
        {"read-only file", mode(fs::perms::owner_read), mode(fs::perms::owner_read | fs::perms::owner_write),
         "read-only", true},
        {"unreadable file", mode(fs::perms::none), mode(fs::perms::owner_read | fs::perms::owner_write), "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Skips only this case; a skip of the whole test would lose the ones that also work as
        // root.
        if (c.needsNonRoot && geteuid() == 0) continue;
        const fs::path file = m_temp.Path() / c.name / "prefs.db";
        {
            auto store = KeyValueStore::Open(file);
            ASSERT_NE(store, nullptr);
            store->SetInt("Diamond", 1234);
            ASSERT_TRUE(store->Commit());
        }
        // Clears any companions left over so that each case starts from the main file alone.
        // Removing a file that is not there is no error.
        fs::remove(file.string() + "-shm");
        fs::remove(file.string() + "-wal");
        // Read before blocking, since one of the cases makes the file unreadable.
        const std::string before = ReadBytes(file);
        c.block(file);

        ::testing::internal::CaptureStderr();
        auto store = KeyValueStore::Open(file);
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(store, nullptr);
        EXPECT_NE(log.find(file.string()), std::string::npos) << log;
        EXPECT_NE(log.find(c.cause), std::string::npos) << log;
        EXPECT_EQ(log.find("damaged"), std::string::npos) << log;
        EXPECT_TRUE(AsideFiles(file.parent_path()).empty());

        // Access has to be restored before the bytes can be compared and the store opened again.
        c.unblock(file);
        EXPECT_TRUE(ReadBytes(file) == before) << "the store file was changed";
        store = KeyValueStore::Open(file);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->GetInt("Diamond"), 1234);
    }
}

// Both rounds usually fall within the same second, so the second copy needs a name of its own and
// must not replace the first.
TEST_F(KeyValueStoreTest, RepeatedDamageKeepsEveryDamagedCopy) {
    for (int i = 0; i < 2; ++i) {
        WriteBytes(StoreFile(), "garbage number " + std::to_string(i) + std::string(600, '!'));
        ASSERT_NE(KeyValueStore::Open(StoreFile()), nullptr);
    }
    EXPECT_EQ(AsideFiles(StoreFile().parent_path()).size(), 2u);
}

TEST_F(KeyValueStoreTest, OpenGivesNullWhenNoStoreCanBeCreatedThere) {
    // A plain file where the folder should be: nothing can be created under it, even as root.
    const fs::path blocker = m_temp.Path() / "blocker";
    WriteBytes(blocker, "not a folder");
    EXPECT_EQ(KeyValueStore::Open(blocker / "prefs.db"), nullptr);
    // The blocking file must be left as it was, neither replaced by a folder nor moved aside.
    EXPECT_EQ(ReadBytes(blocker), "not a folder");
    EXPECT_TRUE(AsideFiles(m_temp.Path()).empty());
}

// Commits an increasing counter (with two values that must move with it) and reports each one
// on the pipe only after Commit returned, until it is killed.
[[noreturn]] void CommitBurst(const fs::path& file, int reportFd) {
    alarm(20);  // never outlive a test that lost track of us
    auto store = KeyValueStore::Open(file);
    // Each failure has its own exit code, which the parent prints. _exit ends the child without
    // running the test program's exit handlers, which it inherited from the fork.
    if (!store) _exit(3);
    for (int counter = 1;; ++counter) {
        store->SetInt("counter", counter);
        store->SetString("label", "step-" + std::to_string(counter));
        store->SetFloat("half", static_cast<float>(counter) * 0.5f);
        if (!store->Commit()) _exit(4);
        // A pipe write this small is atomic, so the reader gets whole counters even if the kill
        // comes right after.
        if (write(reportFd, &counter, sizeof counter) != static_cast<ssize_t>(sizeof counter)) _exit(5);
    }
}

// Kills and reaps the child however the test leaves.
struct ChildGuard {
    pid_t pid = -1;
    int readFd = -1;
    int Stop() {
        int status = 0;
        // The test for a positive pid matters: kill with 0 or -1 would signal a whole group of
        // processes. Clearing pid afterwards makes a second Stop, such as the destructor's, do
        // nothing.
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            pid = -1;
        }
        return status;
    }
    ~ChildGuard() {
        Stop();
        if (readFd >= 0) close(readFd);
    }
};

TEST_F(KeyValueStoreTest, KillDuringABurstOfCommitsLosesNothingCommitted) {
    constexpr int kMinimumCommits = 5;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const fs::path file = m_temp.Path() / ("burst-" + std::to_string(round)) / "prefs.db";
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // Empties the stdio buffers so the child does not inherit pending output that could be
        // printed twice.
        std::fflush(nullptr);
        ChildGuard child;
        child.pid = fork();
        ASSERT_GE(child.pid, 0);
        if (child.pid == 0) {
            close(fds[0]);
            CommitBurst(file, fds[1]);
        }
        // The child must hold the only write end, or the draining read after the kill would never
        // see the end of the pipe.
        close(fds[1]);
        child.readFd = fds[0];

        // Later rounds run longer, and each kill lands at a different point of a commit.
        const auto runFor = std::chrono::milliseconds(30 + 50 * round);
        const auto start = std::chrono::steady_clock::now();
        const auto giveUp = start + std::chrono::seconds(10);
        int last = 0;
        // Runs until the time is up and at least five commits are reported, with ten seconds as
        // the limit on a slow machine.
        for (auto now = start; (now < start + runFor || last < kMinimumCommits) && now < giveUp;
             now = std::chrono::steady_clock::now()) {
            pollfd ready{child.readFd, POLLIN, 0};
            // The 20 ms timeout brings the loop back to check the clock even when no report
            // arrives.
            if (poll(&ready, 1, 20) <= 0) continue;
            int value = 0;
            if (read(child.readFd, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) break;
            last = value;
        }
        usleep(static_cast<useconds_t>(150 * round));
        const int status = child.Stop();
        // Reports sent before the kill may still be in the pipe, so it is read to the end to find
        // the last one.
        for (int value = 0; read(child.readFd, &value, sizeof value) == static_cast<ssize_t>(sizeof value);) {
            last = value;
        }
        // The child must have died from the signal; an ordinary exit means that opening,
        // committing or reporting failed.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with exit code " << WEXITSTATUS(status);
        ASSERT_GE(last, kMinimumCommits) << "the child reported too few commits in time";

        auto store = KeyValueStore::Open(file);
        ASSERT_NE(store, nullptr);
        EXPECT_TRUE(AsideFiles(file.parent_path()).empty());
        const int counter = store->GetInt("counter", -1);
        // The kill can land after a commit but before its report. If the last report was 7, the
        // file may hold 7 or 8, but not 9, because commit 9 starts only after 8 was reported.
        EXPECT_GE(counter, last);
        EXPECT_LE(counter, last + 1);
        // All three values went in one commit, so they must agree.
        EXPECT_EQ(store->GetString("label"), "step-" + std::to_string(counter));
        EXPECT_EQ(store->GetFloat("half"), static_cast<float>(counter) * 0.5f);
    }
}

}  // namespace
}  // namespace engine
