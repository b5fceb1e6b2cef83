#pragma once

#include <sqlite3.h>

#include <memory>

namespace engine {

// Owning handles for SQLite objects: every connection and statement in the engine lives in one.
// close_v2 (not close) so a connection dropped before its statements never fails or leaks.
struct SqliteDeleter {
    void operator()(sqlite3* p) const { sqlite3_close_v2(p); }
    void operator()(sqlite3_stmt* p) const { sqlite3_finalize(p); }
};

using SqliteDb = std::unique_ptr<sqlite3, SqliteDeleter>;
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteDeleter>;

}  // namespace engine
