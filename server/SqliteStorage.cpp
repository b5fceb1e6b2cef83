/*
 * Stores text entries and question reports in one SQLite file. Begin pairs a pooled connection,
 * with its statements already prepared, with a transaction object that owns it until destruction.
 * Writers first wait their turn in a FifoLock shared by the storage, then take SQLite's own write
 * lock; readers skip that queue. The transaction methods bind, step and reset the shared
 * statements, and failures become StorageConflict, which RunTransaction retries, or StorageError.
 * Without a successful Commit the destructor rolls back.
 */
#include "server/ConnectionPool.h"
#include "server/Storage.h"

#include <sqlite3.h>

#include <filesystem>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace server {
namespace {

// How long SQLite keeps trying for a lock held by another connection before it reports
// SQLITE_BUSY.
constexpr int kBusyTimeoutMs = 5000;

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Turns an SQLite code into an exception. Call it before the statement is reset or the handle used
// again, because the message is the handle's latest error. Busy and locked mean another connection
// was in the way, so they become the retryable kind.
[[noreturn]] void Fail(sqlite3* db, int code, const std::string& what) {
    const std::string message = what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) throw StorageConflict(message);
    throw StorageError(message);
}

struct Connection {
    // Declared before the statements: members are destroyed in reverse order, so the statements
    // are finalized before the handle closes.
    DbPtr db;
    StmtPtr get, put, remove, addReport, reportsOf;

    void Exec(const char* sql) {
        char* error = nullptr;
        const int code = sqlite3_exec(db.get(), sql, nullptr, nullptr, &error);
        if (code != SQLITE_OK) {
            // The text is copied first, because the error buffer belongs to SQLite and is freed
            // before the throw.
            const std::string message = std::string(sql) + ": " + (error ? error : sqlite3_errstr(code));
            sqlite3_free(error);
            if (code == SQLITE_BUSY || code == SQLITE_LOCKED) throw StorageConflict(message);
            throw StorageError(message);
        }
    }

    StmtPtr Prepare(const char* sql) {
        sqlite3_stmt* raw = nullptr;
        const int code = sqlite3_prepare_v2(db.get(), sql, -1, &raw, nullptr);
        StmtPtr stmt(raw);
        if (code != SQLITE_OK) Fail(db.get(), code, "prepare");
        return stmt;
    }
};

// Opens the file, sets it up and prepares the statements for reuse. The tables are created before
// the statements that name them, since preparing against a missing table fails. NOMUTEX turns off
// SQLite's locking per connection, so one connection must not be used by two threads at once; a
// transaction's sole ownership provides that.
std::unique_ptr<Connection> OpenConnection(const std::filesystem::path& file) {
    sqlite3* raw = nullptr;
    const int code = sqlite3_open_v2(file.c_str(), &raw,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    auto connection = std::make_unique<Connection>();
    // SQLite usually supplies a handle even when opening fails. Owning it here lets Fail read its
    // message and still gets it closed.
    connection->db.reset(raw);
    if (code != SQLITE_OK) Fail(raw, code, "open " + file.string());
    // Set before the first statements, so that these too wait for another process that holds the
    // file.
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    // A commit is on disk before the reply goes out: full sync even in WAL mode.
    connection->Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
    connection->Exec(
        "CREATE TABLE IF NOT EXISTS entries (coll TEXT NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL, "
        "PRIMARY KEY (coll, key)) WITHOUT ROWID");
    connection->get = connection->Prepare("SELECT value FROM entries WHERE coll = ?1 AND key = ?2");
    connection->put = connection->Prepare(
        "INSERT INTO entries (coll, key, value) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (coll, key) DO UPDATE SET value = excluded.value");
    connection->remove = connection->Prepare("DELETE FROM entries WHERE coll = ?1 AND key = ?2");
    // Question reports get a table of their own, so an operator can query them.
    connection->Exec(
        "CREATE TABLE IF NOT EXISTS reports (uid TEXT NOT NULL, report_id TEXT NOT NULL, "
        "question_id INTEGER NOT NULL, reason TEXT NOT NULL, app_version TEXT NOT NULL, "
        "reported_at TEXT NOT NULL, received_at INTEGER NOT NULL, PRIMARY KEY (uid, report_id))");
    connection->addReport = connection->Prepare(
        "INSERT INTO reports (uid, report_id, question_id, reason, app_version, reported_at, received_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) ON CONFLICT (uid, report_id) DO NOTHING");
    // Reports with equal received_at come out in rowid order, which this table has because it is
    // not declared WITHOUT ROWID.
    connection->reportsOf = connection->Prepare(
        "SELECT report_id, question_id, reason, app_version, reported_at, received_at FROM reports "
        "WHERE uid = ?1 ORDER BY received_at, rowid");
    return connection;
}

// Binds by a 1-based index. SQLITE_TRANSIENT makes SQLite copy the text, so the string need not
// outlive the call.
void BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
    sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Resets a shared statement however the step ends.
struct StmtUse {
    sqlite3_stmt* stmt;
    ~StmtUse() {
        // A SELECT left on a row, as in Get, would stay active and keep its read snapshot open
        // past the end of the transaction. Resetting does not drop the bound values, so they are
        // cleared separately.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

// A lock handed out in the order it was asked for, so no writer waits behind
// a stream of later ones.
class FifoLock {
public:
    // Takes a ticket and waits until it is served. With tickets 0, 1 and 2 handed out, 0 enters at
    // once; its unlock moves m_serving to 1, which lets in 1 and leaves 2 waiting. The method
    // names let std::unique_lock manage it.
    void lock() {
        std::unique_lock guard(m_mutex);
        const std::uint64_t ticket = m_next++;
        m_turn.wait(guard, [&] { return m_serving == ticket; });
    }
    void unlock() {
        {
            std::lock_guard guard(m_mutex);
            ++m_serving;
        }
        // Wakes all waiters, because notify_one might pick a thread whose ticket is not up, and
        // the right one would sleep on.
        m_turn.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_turn;
    std::uint64_t m_next = 0;
    std::uint64_t m_serving = 0;
};

class SqliteTransaction final : public StorageTransaction {
public:
    SqliteTransaction(FifoLock& writer, Access access, ConnectionPool<Connection>& pool,
                      std::unique_ptr<Connection> connection)
        : m_writer(writer, std::defer_lock), m_readOnly(access == Access::ReadOnly), m_pool(pool),
          m_connection(std::move(connection)) {
        // The snapshot is fixed by the first read, not by BEGIN itself.
        if (m_readOnly) {
            // WAL readers see the last commit and never block a writer.
            m_connection->Exec("BEGIN DEFERRED");
            return;
        }
        // Queue first, then BEGIN. If BEGIN IMMEDIATE throws, the members are still destroyed,
        // which gives up the turn and closes the connection.
        m_writer.lock();
        // IMMEDIATE takes the write lock up front, so every transaction sees and
        // keeps a consistent state and two writers never deadlock on an upgrade.
        m_connection->Exec("BEGIN IMMEDIATE");
    }

    // Rolls back if needed and returns the connection. m_writer is the first member and so is
    // destroyed last: the next writer gets its turn after this transaction has ended and its
    // connection has been pooled or closed.
    ~SqliteTransaction() override {
        if (!m_connection) return;
        if (!m_done) {
            try {
                m_connection->Exec("ROLLBACK");
            } catch (const StorageError&) {
                return;  // the handle is in an unknown state: drop it
            }
        }
        m_pool.Release(std::move(m_connection));
    }

    std::optional<std::string> Get(const std::string& collection, const std::string& key) override {
        sqlite3_stmt* stmt = m_connection->get.get();
        StmtUse use{stmt};
        BindText(stmt, 1, collection);
        BindText(stmt, 2, key);
        const int code = sqlite3_step(stmt);
        // Done without a row means the key does not exist, which differs from a stored empty
        // string.
        if (code == SQLITE_DONE) return std::nullopt;
        if (code != SQLITE_ROW) Fail(m_connection->db.get(), code, "read");
        // Read the text before its length, so that the byte count refers to this UTF-8 form. The
        // pointer is valid until the reset, and the returned string is built before that.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
    }

    void Put(const std::string& collection, const std::string& key, const std::string& value) override {
        // SQLite would accept a write after BEGIN DEFERRED and try to upgrade the lock, bypassing
        // the writer queue, so the mode is enforced here.
        if (m_readOnly) throw StorageError("write in a read-only transaction");
        sqlite3_stmt* stmt = m_connection->put.get();
        StmtUse use{stmt};
        BindText(stmt, 1, collection);
        BindText(stmt, 2, key);
        BindText(stmt, 3, value);
        if (const int code = sqlite3_step(stmt); code != SQLITE_DONE) Fail(m_connection->db.get(), code, "write");
    }

    void Remove(const std::string& collection, const std::string& key) override {
        if (m_readOnly) throw StorageError("write in a read-only transaction");
        sqlite3_stmt* stmt = m_connection->remove.get();
        StmtUse use{stmt};
        BindText(stmt, 1, collection);
        BindText(stmt, 2, key);
        if (const int code = sqlite3_step(stmt); code != SQLITE_DONE) Fail(m_connection->db.get(), code, "delete");
    }

    bool AddReport(const QuestionReportRow& report) override {
        if (m_readOnly) throw StorageError("write in a read-only transaction");
        sqlite3_stmt* stmt = m_connection->addReport.get();
        StmtUse use{stmt};
        BindText(stmt, 1, report.uid);
        BindText(stmt, 2, report.id);
        sqlite3_bind_int64(stmt, 3, report.questionId);
        BindText(stmt, 4, report.reason);
        BindText(stmt, 5, report.appVersion);
        BindText(stmt, 6, report.time);
        sqlite3_bind_int64(stmt, 7, report.receivedAt);
        if (const int code = sqlite3_step(stmt); code != SQLITE_DONE) Fail(m_connection->db.get(), code, "report");
        // One changed row means the report was new; zero means the conflict clause skipped a
        // repeat.
        return sqlite3_changes(m_connection->db.get()) > 0;
    }

    std::vector<QuestionReportRow> ReportsOf(const std::string& uid) override {
        sqlite3_stmt* stmt = m_connection->reportsOf.get();
        StmtUse use{stmt};
        BindText(stmt, 1, uid);
        std::vector<QuestionReportRow> rows;
        auto text = [&](int column) {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
            return std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
        };
        for (;;) {
            const int code = sqlite3_step(stmt);
            if (code == SQLITE_DONE) break;
            if (code != SQLITE_ROW) Fail(m_connection->db.get(), code, "read reports");
            QuestionReportRow row;
            row.uid = uid;
            row.id = text(0);
            row.questionId = sqlite3_column_int64(stmt, 1);
            row.reason = text(2);
            row.appVersion = text(3);
            row.time = text(4);
            row.receivedAt = sqlite3_column_int64(stmt, 5);
            rows.push_back(std::move(row));
        }
        return rows;
    }

    // Marks the transaction done after COMMIT succeeds. The writer's turn is kept until the object
    // is destroyed, so drop it soon afterwards.
    void Commit() override {
        m_connection->Exec("COMMIT");
        m_done = true;
    }

private:
    // Threads of this process queue here rather than in SQLite's busy handler,
    // whose growing sleeps gave waits of a second under load; other processes
    // on the same file still meet the busy timeout.
    std::unique_lock<FifoLock> m_writer;
    bool m_readOnly;
    ConnectionPool<Connection>& m_pool;
    std::unique_ptr<Connection> m_connection;
    bool m_done = false;
};

class SqliteStorage final : public Storage {
public:
    explicit SqliteStorage(std::filesystem::path file)
        : m_file(std::move(file)), m_pool([this] { return OpenConnection(m_file); }, 16) {
        m_pool.Release(OpenConnection(m_file));  // fails at start, not at the first request
    }

    std::unique_ptr<StorageTransaction> Begin(Access access) override {
        // The connection is acquired before the constructor runs, so a writer waiting in the queue
        // already holds one. The transaction keeps references to m_writer and m_pool, so it must
        // not outlive this storage.
        return std::make_unique<SqliteTransaction>(m_writer, access, m_pool, m_pool.Acquire());
    }

    std::string Describe() const override { return "sqlite " + m_file.string(); }

private:
    // Declared before m_pool because the pool's factory reads it.
    std::filesystem::path m_file;
    ConnectionPool<Connection> m_pool;
    FifoLock m_writer;  // one transaction at a time, as BEGIN IMMEDIATE would anyway
};

}  // namespace

std::unique_ptr<Storage> OpenSqliteStorage(const std::string& dataDir) {
    std::error_code ec;
    // A directory that already exists is not an error here.
    std::filesystem::create_directories(dataDir, ec);
    if (ec) throw StorageError("cannot create " + dataDir + ": " + ec.message());
    return std::make_unique<SqliteStorage>(std::filesystem::path(dataDir) / "server.sqlite");
}

}  // namespace server
