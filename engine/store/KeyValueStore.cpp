#include "engine/store/KeyValueStore.h"

#include "engine/base/Log.h"
#include "engine/store/DamagedFile.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cmath>
#include <limits>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTag = "KeyValueStore";
// Bumped with every change to the table layout; older files are migrated in TryOpen.
constexpr int kSchemaVersion = 1;
// Opening (at start-up) and closing (at exit) may wait out a commit by the prefs command
// running next to the game; a commit during play never waits: it runs on the frame, so a
// busy file fails it at once and its changes go with the next one.
constexpr int kBusyTimeoutMs = 1000;
constexpr int kCommitBusyTimeoutMs = 0;
// A commit's fsync is cheapest when it overwrites blocks the log file already has: a log
// that grows makes every fsync write the file's new size to the filesystem journal too.
// Folding the log back after this many pages keeps it small and reused after the first few
// commits of a run; the fold itself (two more syncs) comes once per this many commits.
constexpr int kLogPagesBeforeCheckpoint = 64;

// Updating the row in place keeps its rowid, so the key's index page is untouched and a
// commit of one changed value writes one page (a replace would delete the row and insert
// it anew at the table's end: two or three pages).
constexpr const char* kUpsertSql =
    "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

// The type column on disk; fixed numbers, independent of the enum's order.
constexpr int kDiskString = 0;
constexpr int kDiskInt = 1;
constexpr int kDiskFloat = 2;

int DiskType(KeyValueStore::Type type) {
    switch (type) {
        case KeyValueStore::Type::String: return kDiskString;
        case KeyValueStore::Type::Int: return kDiskInt;
        case KeyValueStore::Type::Float: return kDiskFloat;
    }
    return kDiskString;
}

std::string ErrorText(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return text + " (code " + std::to_string(rc) + ")";
}

// Only SQLite's own verdict that the file is broken justifies moving it aside. Anything
// else (cannot open a -wal or -shm file, read-only, permission, I/O, busy) says nothing
// about the file: it may hold perfectly good progress, so it is left alone.
bool IsCorruption(int rc) {
    switch (rc & 0xFF) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return true;
        default: return false;
    }
}

SqliteStatement Prepare(sqlite3* db, const char* sql, int& rc, unsigned flags = 0) {
    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v3(db, sql, -1, flags, &raw, nullptr);
    return SqliteStatement(raw);
}

// Steps a statement that returns no rows and leaves it ready (and unbound) for the next use.
int Run(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc;
}

// The first column of every row the query gives.
int QueryTexts(sqlite3* db, const char* sql, std::vector<std::string>& rows) {
    int rc = SQLITE_OK;
    SqliteStatement statement = Prepare(db, sql, rc);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
        rows.emplace_back(text ? text : "");
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int QueryInt(sqlite3* db, const char* sql, long long& value) {
    int rc = SQLITE_OK;
    SqliteStatement statement = Prepare(db, sql, rc);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(statement.get());
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
    value = sqlite3_column_int64(statement.get(), 0);
    return SQLITE_OK;
}

std::string Join(const std::vector<std::string>& parts, std::size_t limit) {
    std::string joined;
    for (std::size_t i = 0; i < parts.size() && i < limit; ++i) {
        if (i > 0) joined += "; ";
        joined += parts[i];
    }
    return joined;
}

// Keeps the shortest decimal that reads back as the same float (0.1f is stored as 0.1, not
// 0.10000000149011612), so the file, the JSON and the prefs command all show what was set.
double WidenForStorage(float value) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return value;
    double wide = 0.0;
    const auto [parsedEnd, parseEc] = std::from_chars(buffer, end, wide);
    if (parseEc != std::errc() || parsedEnd != end || static_cast<float>(wide) != value) return value;
    return wide;
}

}  // namespace

struct KeyValueStore::Attempt {
    bool ok = false;
    bool damaged = false;  // the file itself is bad and should be moved aside
    std::string error;
    SqliteDb db;
    Statements statements;
    ValueMap values;

    static Attempt Failed(int rc, std::string error) { return Make(IsCorruption(rc), std::move(error)); }
    static Attempt Damaged(std::string error) { return Make(true, std::move(error)); }
    // The file may be fine, but nothing can be done with it here; a fresh one would fare no better.
    static Attempt Unusable(std::string error) { return Make(false, std::move(error)); }

private:
    static Attempt Make(bool damaged, std::string error) {
        Attempt attempt;
        attempt.damaged = damaged;
        attempt.error = std::move(error);
        return attempt;
    }
};

KeyValueStore::Attempt KeyValueStore::TryOpen(const fs::path& file) {
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (fs::exists(status) && !fs::is_regular_file(status)) return Attempt::Damaged("the path is not a regular file");

    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    SqliteDb db(raw);
    if (rc != SQLITE_OK) return Attempt::Failed(rc, ErrorText(db.get(), rc));
    sqlite3* handle = db.get();
    // SQLite quietly opens a write-protected file read-only; every later commit would fail.
    if (sqlite3_db_readonly(handle, "main") == 1) return Attempt::Unusable("the file is read-only");
    // Until the file checks out, closing must not checkpoint: a damaged file is kept as found.
    sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(handle, kBusyTimeoutMs);

    std::vector<std::string> problems;
    rc = QueryTexts(handle, "PRAGMA quick_check", problems);
    if (rc != SQLITE_OK) return Attempt::Failed(rc, ErrorText(handle, rc));
    if (problems != std::vector<std::string>{"ok"}) return Attempt::Damaged("integrity check: " + Join(problems, 3));

    // The checks up to here only read: a file that fails them is kept exactly as it was found.
    long long version = 0;
    rc = QueryInt(handle, "PRAGMA user_version", version);
    if (rc != SQLITE_OK) return Attempt::Failed(rc, ErrorText(handle, rc));
    if (version == 0) {
        long long objects = 0;
        rc = QueryInt(handle, "SELECT count(*) FROM sqlite_master", objects);
        if (rc != SQLITE_OK) return Attempt::Failed(rc, ErrorText(handle, rc));
        if (objects > 0) return Attempt::Damaged("an SQLite file of something else (unversioned, with other tables)");
    } else if (version == kSchemaVersion) {
        std::vector<std::string> columns;
        rc = QueryTexts(handle, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid", columns);
        if (rc != SQLITE_OK) return Attempt::Failed(rc, ErrorText(handle, rc));
        if (columns != std::vector<std::string>{"key", "type", "value"}) {
            return Attempt::Damaged("the prefs table is missing or has other columns");
        }
        // The write in place needs the key to be the table's key; a hand-made table with the
        // right columns but no such key is not a store this game wrote. (Preparing only reads.)
        // Only a plain SQL error says that; busy or I/O errors say nothing about the file.
        if (Prepare(handle, kUpsertSql, rc); rc == SQLITE_ERROR) {
            return Attempt::Damaged("the prefs table has no unique key (" + ErrorText(handle, rc) + ")");
        }
        if (rc != SQLITE_OK) return Attempt::Failed(rc, ErrorText(handle, rc));
    } else {
        // Older versions would be migrated here step by step; there are none yet.
        return Attempt::Damaged("schema version " + std::to_string(version) + " is not one this game knows (" +
                                std::to_string(kSchemaVersion) + ")");
    }

    std::vector<std::string> mode;
    rc = QueryTexts(handle, "PRAGMA journal_mode=WAL", mode);
    if (rc != SQLITE_OK) return Attempt::Failed(rc, ErrorText(handle, rc));
    if (mode != std::vector<std::string>{"wal"}) {
        return Attempt::Unusable("cannot switch to WAL mode (got " + Join(mode, 1) + ")");
    }
    rc = sqlite3_exec(handle, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Attempt::Failed(rc, ErrorText(handle, rc));
    rc = sqlite3_wal_autocheckpoint(handle, kLogPagesBeforeCheckpoint);
    if (rc != SQLITE_OK) return Attempt::Failed(rc, ErrorText(handle, rc));

    if (version == 0) {
        // IF NOT EXISTS: another process may create the same fresh store at the same moment.
        rc = sqlite3_exec(handle,
                          "BEGIN IMMEDIATE;"
                          "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
                          "PRAGMA user_version = 1;"
                          "COMMIT;",
                          nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return Attempt::Failed(rc, ErrorText(handle, rc));
    }

    Attempt attempt;
    {
        SqliteStatement select = Prepare(handle, "SELECT key, type, value FROM prefs", rc);
        if (rc != SQLITE_OK) return Attempt::Failed(rc, ErrorText(handle, rc));
        int skipped = 0;
        while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
            sqlite3_stmt* row = select.get();
            const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
            std::string key(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
            const long long diskType = sqlite3_column_int64(row, 1);
            const int storage = sqlite3_column_type(row, 2);
            Value value;
            if (diskType == kDiskString && storage == SQLITE_TEXT) {
                value.type = Type::String;
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
                value.text.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 2)));
            } else if (diskType == kDiskInt && storage == SQLITE_INTEGER) {
                value.type = Type::Int;
                value.intValue = sqlite3_column_int64(row, 2);
            } else if (diskType == kDiskFloat && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
                value.type = Type::Float;
                value.floatValue = sqlite3_column_double(row, 2);
            } else {
                // One odd row (written by hand or by a tool) is not worth losing the rest for.
                ++skipped;
                continue;
            }
            attempt.values.insert_or_assign(std::move(key), std::move(value));
        }
        if (rc != SQLITE_DONE) return Attempt::Failed(rc, ErrorText(handle, rc));
        if (skipped > 0) {
            LogWarning(kTag, "skipped " + std::to_string(skipped) + " row(s) with an unknown type or value in " +
                                 file.string());
        }
    }

    Statements& statements = attempt.statements;
    const std::pair<SqliteStatement*, const char*> sql[] = {
        {&statements.begin, "BEGIN IMMEDIATE"},
        {&statements.commit, "COMMIT"},
        {&statements.rollback, "ROLLBACK"},
        {&statements.upsert, kUpsertSql},
        {&statements.remove, "DELETE FROM prefs WHERE key = ?1"},
        {&statements.removeAll, "DELETE FROM prefs"},
    };
    for (const auto& [target, text] : sql) {
        *target = Prepare(handle, text, rc, SQLITE_PREPARE_PERSISTENT);
        if (rc != SQLITE_OK) return Attempt::Failed(rc, ErrorText(handle, rc));
    }

    sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    sqlite3_busy_timeout(handle, kCommitBusyTimeoutMs);
    attempt.ok = true;
    attempt.db = std::move(db);
    return attempt;
}

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const fs::path& file) {
    std::error_code ec;
    std::string folderProblem;
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec) folderProblem = "; creating its folder failed: " + ec.message();
    }

    Attempt attempt = TryOpen(file);
    if (!attempt.ok) {
        const bool present = fs::exists(fs::symlink_status(file, ec));
        if (!attempt.damaged || !present) {
            LogError(kTag, "cannot open the store " + file.string() + ": " + attempt.error + folderProblem +
                               (present ? "; it is left as it is" : ""));
            return nullptr;
        }
        std::string why;
        // The companions go too, so the kept copy still opens as it was and a stale WAL is
        // never replayed into the fresh store.
        const auto kept = KeepAside(file, why, {"-wal", "-shm", "-journal"});
        if (!kept) {
            LogError(kTag, "store " + file.string() + " is damaged (" + attempt.error +
                               ") and could not be moved aside: " + why);
            return nullptr;
        }
        LogError(kTag, "store " + file.string() + " is damaged or not a store (" + attempt.error + "); kept it as " +
                           kept->string() + " and started a fresh store");
        attempt = TryOpen(file);
        if (!attempt.ok) {
            LogError(kTag, "cannot create a fresh store " + file.string() + ": " + attempt.error);
            return nullptr;
        }
    }
    return std::make_unique<KeyValueStore>(Token{}, file, std::move(attempt.db), std::move(attempt.statements),
                                           std::move(attempt.values));
}

KeyValueStore::KeyValueStore(Token, fs::path file, SqliteDb db, Statements statements, ValueMap values)
    : m_file(std::move(file)), m_db(std::move(db)), m_statements(std::move(statements)), m_values(std::move(values)) {
    if (const char* n = std::getenv("REELQUIZ_TEST_ABORT_AT_COMMIT")) m_abortAtCommit = std::atoll(n);
}

KeyValueStore::~KeyValueStore() {
    // Changes whose commit found the file busy were meant to be on disk: at exit there is
    // time to wait for it.
    if (m_commitFailed && HasPendingChanges() && m_db) CommitWaiting();
    if (HasPendingChanges()) {
        LogWarning(kTag, "closing " + m_file.string() + " with uncommitted changes; they are dropped");
    }
}

bool KeyValueStore::HasKey(std::string_view key) const { return m_values.find(key) != m_values.end(); }

const KeyValueStore::Value* KeyValueStore::Find(std::string_view key, Type type) const {
    const auto it = m_values.find(key);
    if (it == m_values.end() || it->second.type != type) return nullptr;
    return &it->second;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view fallback) const {
    const Value* value = Find(key, Type::String);
    return std::string(value ? std::string_view(value->text) : fallback);
}

int KeyValueStore::GetInt(std::string_view key, int fallback) const {
    const Value* value = Find(key, Type::Int);
    if (!value) return fallback;
    return static_cast<int>(std::clamp<long long>(value->intValue, INT_MIN, INT_MAX));
}

float KeyValueStore::GetFloat(std::string_view key, float fallback) const {
    const Value* value = Find(key, Type::Float);
    if (!value) return fallback;
    // A double from another tool may not fit a float; converting it unclamped is undefined.
    constexpr double kMax = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(value->floatValue, -kMax, kMax));
}

void KeyValueStore::Put(std::string_view key, Value value) {
    const auto it = m_values.find(key);
    if (it != m_values.end()) {
        // Screens set the same value every frame; only real changes cost a write.
        if (it->second == value) return;
        it->second = std::move(value);
    } else {
        m_values.emplace(std::string(key), std::move(value));
    }
    m_dirty.emplace(key);
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    Value entry;
    entry.type = Type::String;
    entry.text = std::string(value);
    Put(key, std::move(entry));
}

void KeyValueStore::SetInt(std::string_view key, int value) {
    Value entry;
    entry.type = Type::Int;
    entry.intValue = value;
    Put(key, std::move(entry));
}

void KeyValueStore::SetFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        LogWarning(kTag, "refusing a non-finite float for key \"" + std::string(key) + "\"; keeping the old value");
        return;
    }
    Value entry;
    entry.type = Type::Float;
    entry.floatValue = WidenForStorage(value);
    Put(key, std::move(entry));
}

void KeyValueStore::DeleteKey(std::string_view key) {
    const auto it = m_values.find(key);
    if (it == m_values.end()) return;
    m_values.erase(it);
    m_dirty.emplace(key);
}

void KeyValueStore::DeleteAll() {
    m_values.clear();
    m_dirty.clear();
    m_clearOnCommit = true;
}

bool KeyValueStore::HasPendingChanges() const { return m_clearOnCommit || !m_dirty.empty(); }

bool KeyValueStore::WritePending(std::string& error) {
    sqlite3* db = m_db.get();
    int rc = Run(m_statements.begin.get());
    if (rc != SQLITE_DONE) {
        error = ErrorText(db, rc);
        return false;
    }
    if (m_clearOnCommit) {
        rc = Run(m_statements.removeAll.get());
        if (rc != SQLITE_DONE) {
            error = ErrorText(db, rc);
            return false;
        }
    }
    for (const std::string& key : m_dirty) {
        const auto it = m_values.find(key);
        sqlite3_stmt* statement = nullptr;
        if (it == m_values.end()) {
            statement = m_statements.remove.get();
            sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        } else {
            const Value& value = it->second;
            statement = m_statements.upsert.get();
            sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_int(statement, 2, DiskType(value.type));
            switch (value.type) {
                case Type::String:
                    sqlite3_bind_text(statement, 3, value.text.data(), static_cast<int>(value.text.size()),
                                      SQLITE_STATIC);
                    break;
                case Type::Int: sqlite3_bind_int64(statement, 3, value.intValue); break;
                case Type::Float: sqlite3_bind_double(statement, 3, value.floatValue); break;
            }
        }
        rc = Run(statement);
        if (rc != SQLITE_DONE) {
            error = ErrorText(db, rc);
            return false;
        }
    }
    rc = Run(m_statements.commit.get());
    if (rc != SQLITE_DONE) {
        error = ErrorText(db, rc);
        return false;
    }
    return true;
}

KeyValueStore::Transaction::Transaction(KeyValueStore& store) : m_store(store) { ++m_store.m_transactionDepth; }

KeyValueStore::Transaction::~Transaction() {
    if (--m_store.m_transactionDepth > 0 || !m_store.m_commitWanted) return;
    m_store.m_commitWanted = false;
    m_store.Commit();
}

bool KeyValueStore::Commit() {
    if (m_transactionDepth > 0) {
        m_commitWanted = true;
        return true;
    }
    if (!HasPendingChanges()) return true;
    if (++m_commits == m_abortAtCommit) {
        LogError(kTag, "test hook: aborting at commit " + std::to_string(m_commits));
        std::_Exit(86);
    }
    std::string error;
    if (!WritePending(error)) {
        // A failed step may already have ended the transaction; roll back only if it is open.
        if (!sqlite3_get_autocommit(m_db.get())) Run(m_statements.rollback.get());
        LogError(kTag, "commit to " + m_file.string() + " failed: " + error + "; the changes stay pending");
        m_commitFailed = true;
        return false;
    }
    m_commitFailed = false;
    m_dirty.clear();
    m_clearOnCommit = false;
    return true;
}

bool KeyValueStore::CommitWaiting() {
    sqlite3_busy_timeout(m_db.get(), kBusyTimeoutMs);
    const bool ok = Commit();
    sqlite3_busy_timeout(m_db.get(), kCommitBusyTimeoutMs);
    return ok;
}

std::vector<KeyValueStore::Entry> KeyValueStore::Entries() const {
    std::vector<Entry> entries;
    entries.reserve(m_values.size());
    for (const auto& [key, value] : m_values) {
        entries.push_back({key, value.type, value.text, value.intValue, value.floatValue});
    }
    return entries;
}

nlohmann::json KeyValueStore::ToJson() const {
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [key, value] : m_values) {
        switch (value.type) {
            case Type::String: json[key] = value.text; break;
            case Type::Int: json[key] = value.intValue; break;
            case Type::Float: json[key] = value.floatValue; break;
        }
    }
    return json;
}

}  // namespace engine
