#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <type_traits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace server {

// A player's note that a question is wrong, as the reports table keeps it. The
// device picks id, so a report sent again after a lost reply is stored once.
struct QuestionReportRow {
    std::string uid;
    std::string id;
    std::int64_t questionId = 0;
    std::string reason;
    std::string appVersion;
    std::string time;            // the device's local time of the report, as it sent it
    std::int64_t receivedAt = 0; // Unix time the server took it
};

// Thrown when the database is out of reach or refuses a statement.
class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Thrown when a transaction lost a race with another one (deadlock, lock
// timeout, serialisation failure); running the whole transaction again is safe.
class StorageConflict : public StorageError {
public:
    using StorageError::StorageError;
};

// One unit of work. Every entry read through Get stays locked against other
// writers until the end, so read-modify-write inside one transaction is safe
// across threads and across server instances that share one database.
// Destroying it without Commit rolls everything back.
class StorageTransaction {
public:
    virtual ~StorageTransaction() = default;
    virtual std::optional<std::string> Get(const std::string& collection, const std::string& key) = 0;
    virtual void Put(const std::string& collection, const std::string& key, const std::string& value) = 0;
    virtual void Remove(const std::string& collection, const std::string& key) = 0;
    // A row of the reports table; false (and nothing changes) when this uid already
    // sent a report with this id.
    virtual bool AddReport(const QuestionReportRow& report) = 0;
    // The reports of one uid, oldest first.
    virtual std::vector<QuestionReportRow> ReportsOf(const std::string& uid) = 0;
    virtual void Commit() = 0;
};

enum class Access { ReadWrite, ReadOnly };

// Text values under (collection, key): the whole persistent state of the server.
class Storage {
public:
    virtual ~Storage() = default;
    // A read-only transaction sees one committed state, takes no locks and
    // waits for no writer; Put and Remove in it throw StorageError.
    virtual std::unique_ptr<StorageTransaction> Begin(Access access = Access::ReadWrite) = 0;
    virtual std::string Describe() const = 0;  // for the start-up log; never holds a password
};

// Runs work(transaction) and commits; from the start again (a few times) when
// it lost a race. Whatever work throws rolls the transaction back.
template <class Work>
auto RunTransaction(Storage& storage, Work&& work, Access access = Access::ReadWrite) {
    constexpr int kAttempts = 5;
    for (int attempt = 1;; ++attempt) {
        try {
            std::unique_ptr<StorageTransaction> tx = storage.Begin(access);
            if constexpr (std::is_void_v<decltype(work(*tx))>) {
                work(*tx);
                tx->Commit();
                return;
            } else {
                auto result = work(*tx);
                tx->Commit();
                return result;
            }
        } catch (const StorageConflict&) {
            if (attempt == kAttempts) throw;
            std::this_thread::sleep_for(std::chrono::milliseconds(2 * attempt));
        }
    }
}

// Embedded database file DIR/server.sqlite (WAL, synchronous commits).
std::unique_ptr<Storage> OpenSqliteStorage(const std::string& dataDir);
// A PostgreSQL connection string ("postgresql://…" or "key=value …").
std::unique_ptr<Storage> OpenPostgresStorage(const std::string& conninfo);

}  // namespace server
