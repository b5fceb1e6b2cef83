#pragma once

#include "engine/store/SqliteHandles.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The player's persistent values: strings, integers and floats by key, on SQLite in WAL mode.
// Every value lives in memory from Open on, so reads never touch the disk; writes are
// visible at once and reach the disk together at the next Commit(). One thread only.
class KeyValueStore {
public:
    enum class Type { String, Int, Float };

private:
    struct Token {
        explicit Token() = default;
    };
    struct Value {
        Type type = Type::String;
        std::string text;
        long long intValue = 0;
        double floatValue = 0.0;
        friend bool operator==(const Value&, const Value&) = default;
    };
    using ValueMap = std::map<std::string, Value, std::less<>>;
    struct Statements {
        SqliteStatement begin;
        SqliteStatement commit;
        SqliteStatement rollback;
        SqliteStatement upsert;
        SqliteStatement remove;
        SqliteStatement removeAll;
    };

public:
    // Only the field of the entry's type is meaningful: text for String, intValue for Int,
    // floatValue for Float; the others are empty or zero.
    struct Entry {
        std::string key;
        Type type = Type::String;
        std::string text;
        long long intValue = 0;
        double floatValue = 0.0;
    };

    // Opens or creates the store file (parent folders created). A damaged, unreadable or
    // non-SQLite file is renamed aside to "<name>.damaged-YYYYmmdd-HHMMSS" (kept, never
    // deleted), an error line is logged, and a fresh store is started. Returns nullptr only
    // if even a fresh store cannot be created, or if another process holds the file locked
    // (then the file is left alone), after logging why.
    static std::unique_ptr<KeyValueStore> Open(const std::filesystem::path& file);

    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    bool HasKey(std::string_view key) const;
    // A read of a missing key, or of a key stored with another type, gives the fallback.
    // Ints written by other tools outside the int range read as the nearest int.
    std::string GetString(std::string_view key, std::string_view fallback = "") const;
    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;

    // Writes replace the key's value and type. A NaN or infinite float is refused with a
    // warning (SQLite would store NaN as NULL) and the old value is kept.
    void SetString(std::string_view key, std::string_view value);
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes every change since the last commit in one durable transaction. False (with a
    // log line) if the write failed; the changes then stay pending for the next try.
    // Inside a Transaction scope it only notes that a commit is wanted (and returns true);
    // the outermost scope's end then writes everything at once.
    bool Commit();
    bool HasPendingChanges() const;

    // Groups the commits of one player action into one: every Commit() inside the scope
    // is held back until the outermost scope ends, which commits once if anything was
    // asked to. So a crash leaves the state before the action or after it, never half.
    class Transaction {
    public:
        explicit Transaction(KeyValueStore& store);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        KeyValueStore& m_store;
    };
    bool InTransaction() const { return m_transactionDepth > 0; }

    // Test hook for crash tests: the Nth commit that reaches the disk (counted from 1
    // since the store opened) ends the process abruptly before writing, as a kill at that
    // point would. Set from the environment variable REELQUIZ_TEST_ABORT_AT_COMMIT; 0 is off.
    void SetAbortAtCommit(long long n) { m_abortAtCommit = n; }
    // Commits that reached the disk since the store opened (or were cut by the hook).
    long long CommitCount() const { return m_commits; }

    std::vector<Entry> Entries() const;  // sorted by key
    nlohmann::json ToJson() const;       // {"key": value, ...}, JSON numbers for Int/Float
    const std::filesystem::path& File() const { return m_file; }

    // Only Open makes one (the token keeps the constructor out of other hands).
    KeyValueStore(Token, std::filesystem::path file, SqliteDb db, Statements statements, ValueMap values);

private:
    struct Attempt;  // the outcome of one try at opening the file
    static Attempt TryOpen(const std::filesystem::path& file);

    void Put(std::string_view key, Value value);
    const Value* Find(std::string_view key, Type type) const;
    bool WritePending(std::string& error);

    std::filesystem::path m_file;
    SqliteDb m_db;
    Statements m_statements;  // declared after m_db so they are finalized first
    ValueMap m_values;
    std::set<std::string, std::less<>> m_dirty;  // keys set or deleted since the last commit
    bool m_clearOnCommit = false;                // DeleteAll since the last commit
    int m_transactionDepth = 0;
    bool m_commitWanted = false;  // a Commit() was held back by an open Transaction
    long long m_commits = 0;      // commits that reached the disk
    long long m_abortAtCommit = 0;
};

}  // namespace engine
