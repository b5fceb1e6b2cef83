#pragma once

#include "server/Storage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

namespace server::test {

// A folder under the build tree, removed at the end of the test.
class TempDir {
public:
    TempDir() {
        std::random_device seed;
        path_ = std::filesystem::path(REEL_TEST_BINARY_DIR) / "tmp" /
                ("t" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The connection string of the run's throwaway cluster, written by
// tests/pg_cluster.sh; empty with the reason in why when there is none.
inline std::string TestPostgres(std::string& why) {
    const char* file = std::getenv("REEL_TEST_PG_FILE");
    if (!file) {
        why = "REEL_TEST_PG_FILE is not set: run these tests through ctest, which starts a PostgreSQL cluster";
        return {};
    }
    std::ifstream in(file);
    std::string conninfo;
    std::getline(in, conninfo);
    if (conninfo.empty()) why = std::string("no PostgreSQL test cluster (") + file + " missing): see ServerPostgresStart";
    return conninfo;
}

// The storage back end a parameterised test runs on: "sqlite" or "postgres".
inline std::unique_ptr<Storage> OpenTestStorage(const std::string& backend, const TempDir& dir) {
    if (backend == "sqlite") return OpenSqliteStorage((dir.path() / "data").string());
    std::string why;
    const std::string conninfo = TestPostgres(why);
    if (conninfo.empty()) {
        ADD_FAILURE() << why;
        return nullptr;
    }
    return OpenPostgresStorage(conninfo);
}

// A key no other test (or earlier run) against the shared cluster uses.
inline std::string UniqueName(const std::string& prefix) {
    static std::mt19937_64 random{std::random_device{}()};
    return prefix + std::to_string(random());
}

}  // namespace server::test
