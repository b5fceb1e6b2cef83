/*
 * Stores text entries and question reports in PostgreSQL through libpq. Begin takes a connection
 * from the pool and hands it to a transaction object, which owns it until it ends. Statements go
 * through Run, which turns a failed result into StorageConflict or StorageError; RunTransaction
 * repeats the work on the former. Entry writes, and entry reads in a read-write transaction, first
 * take a named advisory lock, so changes to one entry queue up across server instances. Commit
 * must succeed before destruction, otherwise the destructor rolls back, and a connection that
 * still works returns to the pool.
 */
#include "server/ConnectionPool.h"
#include "server/Storage.h"

#include <libpq-fe.h>

#include <cstring>
#include <iterator>
#include <unordered_set>

namespace server {
namespace {

struct ConnCloser {
    void operator()(PGconn* conn) const { PQfinish(conn); }
};
struct ResultClearer {
    void operator()(PGresult* result) const { PQclear(result); }
};
using ConnPtr = std::unique_ptr<PGconn, ConnCloser>;
using ResultPtr = std::unique_ptr<PGresult, ResultClearer>;

struct Connection {
    ConnPtr conn;
};

// The SQLSTATE classes worth running the transaction again for: serialisation
// failure, deadlock, lock not available.
bool IsConflict(const char* state) {
    // A null state means there was no result or no SQLSTATE in it, as when the connection broke;
    // that counts as a plain error and is not retried.
    return state && (std::strcmp(state, "40001") == 0 || std::strcmp(state, "40P01") == 0 ||
                     std::strcmp(state, "55P03") == 0);
}

// Runs one statement with its parameters as $1, $2 and so on, and returns an owned result. The
// parameters are borrowed pointers, so the strings must live until the call returns. The null type
// list leaves the types to the server, and the final 0 asks for results as text, which is why
// number columns are parsed by the callers.
ResultPtr Run(PGconn* conn, const char* sql, std::initializer_list<const std::string*> params) {
    const char* values[8] = {};
    int lengths[8] = {};
    // The arrays hold 8 entries; the largest statement here, in AddReport, uses 7.
    if (params.size() > std::size(values)) throw StorageError("too many statement parameters");
    int n = 0;
    for (const std::string* param : params) {
        values[n] = param->data();
        lengths[n] = static_cast<int>(param->size());
        ++n;
    }
    ResultPtr result(PQexecParams(conn, sql, n, nullptr, values, lengths, nullptr, 0));
    // PQexecParams gives null when it cannot even build a result, for example out of memory, so
    // that case is handled as a fatal error.
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return result;
    // This pointer refers to memory inside the result, so the result has to stay alive until
    // IsConflict has looked at it.
    const char* state = result ? PQresultErrorField(result.get(), PG_DIAG_SQLSTATE) : nullptr;
    std::string message = PQerrorMessage(conn);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    if (IsConflict(state)) throw StorageConflict(message);
    throw StorageError(message);
}

std::unique_ptr<Connection> OpenConnection(const std::string& conninfo) {
    auto connection = std::make_unique<Connection>();
    // libpq returns an object even when connecting fails, and it must still be finished. Owning it
    // at once means the throw below closes it, after its error text has been copied.
    connection->conn.reset(PQconnectdb(conninfo.c_str()));
    if (!connection->conn || PQstatus(connection->conn.get()) != CONNECTION_OK) {
        std::string message = connection->conn ? PQerrorMessage(connection->conn.get()) : "out of memory";
        while (!message.empty() && message.back() == '\n') message.pop_back();
        throw StorageError("cannot connect to PostgreSQL: " + message);
    }
    return connection;
}

class PostgresTransaction final : public StorageTransaction {
public:
    // Takes over the connection and opens the transaction. If BEGIN throws, the destructor does
    // not run, but the member still closes the connection, so it does not go back to the pool.
    PostgresTransaction(Access access, ConnectionPool<Connection>& pool, std::unique_ptr<Connection> connection)
        : m_readOnly(access == Access::ReadOnly), m_pool(pool), m_connection(std::move(connection)) {
        // A read sees one snapshot; a write is ordered by the locks below.
        Run(m_connection->conn.get(), m_readOnly ? "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY" : "BEGIN", {});
    }

    // Ends the transaction if Commit did not, then returns the connection. A pooled connection
    // must have no open transaction, or the next BEGIN would join the old one and its locks would
    // stay held.
    ~PostgresTransaction() override {
        if (!m_connection) return;
        if (!m_done) {
            try {
                Run(m_connection->conn.get(), "ROLLBACK", {});
            } catch (const StorageError&) {
                return;  // the connection is broken: drop it
            }
        }
        // If the status is bad the pointer is kept, and the member's own destruction closes the
        // connection.
        if (PQstatus(m_connection->conn.get()) == CONNECTION_OK) m_pool.Release(std::move(m_connection));
    }

    std::optional<std::string> Get(const std::string& collection, const std::string& key) override {
        // Entries that do not exist yet cannot be row-locked, so the lock is an
        // advisory one on the name; it is held until the transaction ends.
        if (!m_readOnly) Lock(collection, key);
        // The lock has to come before this read. At PostgreSQL's default isolation level a
        // statement sees what was committed before it began, so reading after the wait finds the
        // previous holder's value rather than a stale one.
        ResultPtr result = Run(m_connection->conn.get(), "SELECT value FROM reelquiz_entries WHERE coll = $1 AND key = $2",
                               {&collection, &key});
        if (PQntuples(result.get()) == 0) return std::nullopt;
        return std::string(PQgetvalue(result.get(), 0, 0), static_cast<std::size_t>(PQgetlength(result.get(), 0, 0)));
    }

    // Inserts or overwrites. Lock also rejects the call in a read-only transaction, and costs no
    // round trip if Get already locked this entry.
    void Put(const std::string& collection, const std::string& key, const std::string& value) override {
        Lock(collection, key);
        Run(m_connection->conn.get(),
            "INSERT INTO reelquiz_entries (coll, key, value) VALUES ($1, $2, $3) "
            "ON CONFLICT (coll, key) DO UPDATE SET value = EXCLUDED.value",
            {&collection, &key, &value});
    }

    void Remove(const std::string& collection, const std::string& key) override {
        Lock(collection, key);
        Run(m_connection->conn.get(), "DELETE FROM reelquiz_entries WHERE coll = $1 AND key = $2", {&collection, &key});
    }

    // Takes no advisory lock: the primary key on (uid, report_id) decides between duplicates, even
    // when two instances insert at once. Since Lock is not called, the read-only check is made
    // here.
    bool AddReport(const QuestionReportRow& report) override {
        if (m_readOnly) throw StorageError("write in a read-only transaction");
        // Run takes pointers to strings, so the numbers need named text copies that outlive the
        // call; the statement casts them back to bigint.
        const std::string questionId = std::to_string(report.questionId);
        const std::string receivedAt = std::to_string(report.receivedAt);
        ResultPtr result = Run(m_connection->conn.get(),
                               "INSERT INTO reports (uid, report_id, question_id, reason, app_version, reported_at, "
                               "received_at) VALUES ($1, $2, $3::bigint, $4, $5, $6, $7::bigint) "
                               "ON CONFLICT (uid, report_id) DO NOTHING",
                               {&report.uid, &report.id, &questionId, &report.reason, &report.appVersion, &report.time,
                                &receivedAt});
        // The affected row count arrives as text: "1" for a new report, "0" when the conflict
        // clause skipped it.
        return std::strcmp(PQcmdTuples(result.get()), "0") != 0;
    }

    // Works in both access modes without a lock. Reports with the same received_at are ordered by
    // serial, the table's running number; an unknown uid gives an empty vector.
    std::vector<QuestionReportRow> ReportsOf(const std::string& uid) override {
        ResultPtr result = Run(m_connection->conn.get(),
                               "SELECT report_id, question_id, reason, app_version, reported_at, received_at FROM reports "
                               "WHERE uid = $1 ORDER BY received_at, serial",
                               {&uid});
        std::vector<QuestionReportRow> rows;
        for (int i = 0; i < PQntuples(result.get()); ++i) {
            auto text = [&](int column) {
                return std::string(PQgetvalue(result.get(), i, column),
                                   static_cast<std::size_t>(PQgetlength(result.get(), i, column)));
            };
            QuestionReportRow row;
            row.uid = uid;
            row.id = text(0);
            row.questionId = std::stoll(text(1));
            row.reason = text(2);
            row.appVersion = text(3);
            row.time = text(4);
            row.receivedAt = std::stoll(text(5));
            rows.push_back(std::move(row));
        }
        return rows;
    }

    void Commit() override {
        Run(m_connection->conn.get(), "COMMIT", {});
        // Set after COMMIT has succeeded, so a COMMIT that throws still leads to ROLLBACK in the
        // destructor.
        m_done = true;
    }

private:
    // Locks an entry by a hash of its joined name. Collection "a" with key "b/c" and collection
    // "a/b" with key "c" both give "a/b/c"; sharing a lock, like a hash collision, just makes
    // unrelated writers wait for each other.
    void Lock(const std::string& collection, const std::string& key) {
        if (m_readOnly) throw StorageError("write in a read-only transaction");
        const std::string name = collection + "/" + key;
        if (m_locked.count(name)) return;
        Run(m_connection->conn.get(), "SELECT pg_advisory_xact_lock(hashtextextended($1, 0))", {&name});
        // Recorded after the lock is granted, so a failed attempt is not mistaken for a held lock.
        m_locked.insert(name);
    }

    bool m_readOnly;
    ConnectionPool<Connection>& m_pool;
    std::unique_ptr<Connection> m_connection;
    std::unordered_set<std::string> m_locked;
    bool m_done = false;
};

// What may be logged of a connection string: never the password.
std::string Redacted(const std::string& conninfo) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &error);
    if (error) PQfreemem(error);
    if (!options) return "postgresql (unparsable connection string)";
    std::string out = "postgresql";
    for (PQconninfoOption* option = options; option->keyword; ++option) {
        if (!option->val) continue;
        const std::string keyword = option->keyword;
        if (keyword == "host" || keyword == "port" || keyword == "dbname" || keyword == "user") {
            out += " " + keyword + "=" + option->val;
        }
    }
    PQconninfoFree(options);
    return out;
}

class PostgresStorage final : public Storage {
public:
    // Opens one connection directly, so a bad address fails at construction, and uses it to create
    // the tables.
    explicit PostgresStorage(std::string conninfo)
        : m_conninfo(std::move(conninfo)), m_pool([this] { return OpenConnection(m_conninfo); }, 64) {
        std::unique_ptr<Connection> first = OpenConnection(m_conninfo);
        // Several instances may start at once against one database.
        const std::string lockName = "reelquiz schema";
        // This lock belongs to the session, not a transaction, so it spans the separate statements
        // below. If one throws, closing the connection releases it.
        Run(first->conn.get(), "SELECT pg_advisory_lock(hashtextextended($1, 0))", {&lockName});
        Run(first->conn.get(),
            "CREATE TABLE IF NOT EXISTS reelquiz_entries (coll TEXT NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL, "
            "PRIMARY KEY (coll, key))",
            {});
        // Question reports get a table of their own, so an operator can query them.
        Run(first->conn.get(),
            "CREATE TABLE IF NOT EXISTS reports (serial BIGSERIAL, uid TEXT NOT NULL, report_id TEXT NOT NULL, "
            "question_id BIGINT NOT NULL, reason TEXT NOT NULL, app_version TEXT NOT NULL, reported_at TEXT NOT NULL, "
            "received_at BIGINT NOT NULL, PRIMARY KEY (uid, report_id))",
            {});
        // Must happen before the connection is pooled; otherwise the idle session would keep the
        // lock and block the next instance at start-up.
        Run(first->conn.get(), "SELECT pg_advisory_unlock(hashtextextended($1, 0))", {&lockName});
        m_pool.Release(std::move(first));
    }

    std::unique_ptr<StorageTransaction> Begin(Access access) override {
        return std::make_unique<PostgresTransaction>(access, m_pool, m_pool.Acquire());
    }

    std::string Describe() const override { return Redacted(m_conninfo); }

private:
    // Declared before m_pool because the pool's factory reads it.
    std::string m_conninfo;
    ConnectionPool<Connection> m_pool;
};

}  // namespace

std::unique_ptr<Storage> OpenPostgresStorage(const std::string& conninfo) {
    return std::make_unique<PostgresStorage>(conninfo);
}

}  // namespace server
