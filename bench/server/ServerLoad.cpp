// Requests per second and latency of the game server on loopback: a save (set
// one key of the caller's record) on each storage back end, beside a trivial
// endpoint that touches no storage, at several numbers of concurrent clients.
//
//   reelquiz_server_bench [--requests N] [--pg CONNINFO | --no-pg]
//
// Without --pg it starts a throwaway PostgreSQL cluster with the tests' script.
#include "server/Crypto.h"
#include "server/GameServer.h"
#include "server/Storage.h"

#include "engine/base/Log.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

struct Result {
    double perSecond = 0;
    double p50Ms = 0;
    double p99Ms = 0;
    int failures = 0;
};

// One simulated player: the identity from its anonymous sign-in and the connection that both
// measurements of a row reuse.
struct Client {
    std::string uid, token;
    std::unique_ptr<httplib::Client> http;
};

// Each client sends its share of `total` requests back to back on one keep-alive connection.
Result Measure(std::vector<Client>& clients, int total, bool save) {
    // The division rounds down: 4000 requests over 64 clients is 62 each, so 3968 are sent. The
    // minimum of 1 also keeps the list of latencies from being empty when the percentiles are
    // read.
    const int each = std::max(1, total / static_cast<int>(clients.size()));
    // Each thread writes only to the slot of its own client. Both lists get their full size before
    // the first thread starts, so the slots never move and no lock is needed.
    std::vector<std::vector<double>> latencies(clients.size());
    std::vector<int> failures(clients.size(), 0);
    std::vector<std::thread> threads;
    // The clock starts before the threads do, so the rate also includes starting and joining them.
    const auto start = Clock::now();
    for (std::size_t c = 0; c < clients.size(); ++c) {
        // The index is captured by value because the loop goes on changing it. The references stay
        // valid because the threads are joined before the function returns.
        threads.emplace_back([&, c] {
            Client& client = clients[c];
            const httplib::Headers headers = {{"Authorization", "Bearer " + client.token}};
            const std::string path = "/db/uc_users/" + client.uid + "/Diamond.json";
            latencies[c].reserve(static_cast<std::size_t>(each));
            for (int i = 0; i < each; ++i) {
                const auto t0 = Clock::now();
                // The body is the loop counter, a bare JSON number, so successive saves from a
                // client within one measurement carry different values.
                const httplib::Result r = save ? client.http->Put(path, headers, std::to_string(i), "application/json")
                                               : client.http->Get("/health");
                // Recorded before the outcome is checked, so failed requests count towards the
                // rate and the percentiles as well.
                latencies[c].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                // The result is empty when no response arrived, so it has to be tested before its
                // status is read.
                if (!r || r->status != 200) ++failures[c];
            }
        });
    }
    for (auto& thread : threads) thread.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> all;
    Result result;
    for (std::size_t c = 0; c < clients.size(); ++c) {
        all.insert(all.end(), latencies[c].begin(), latencies[c].end());
        result.failures += failures[c];
    }
    std::sort(all.begin(), all.end());
    result.perSecond = static_cast<double>(all.size()) / seconds;
    // Picks by position in the sorted list: with 3968 latencies the median is element 1984 and the
    // 99th percentile element 3928.
    result.p50Ms = all[all.size() / 2];
    result.p99Ms = all[std::min(all.size() - 1, all.size() * 99 / 100)];
    return result;
}

// Starts a server on the given storage, prints one table row for each number of clients and shuts
// the server down again. The storage is only borrowed and must outlive the call.
void Run(const std::string& name, server::Storage& storage, int total) {
    server::ServerSettings settings;
    // The largest row has 64 clients, which leaves 16 threads spare.
    settings.threads = 80;  // a keep-alive connection holds a thread
    // The rows sign in 1 + 16 + 64 = 81 clients in quick succession, so the sign-in limits are set
    // far out of reach.
    settings.authPerMinute = 1e6;
    settings.authBurst = 1e6;
    server::GameServer gameServer(storage, settings);
    // Port 0 lets the system choose a free port, and the clients below need the number it returns.
    const int port = gameServer.Bind("127.0.0.1", 0);
    std::thread serving([&] { gameServer.Serve(); });
    while (!gameServer.Running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    for (const int count : {1, 16, 64}) {
        // Fresh clients for each row; the previous row's connections close when its list goes out
        // of scope.
        std::vector<Client> clients(static_cast<std::size_t>(count));
        for (Client& client : clients) {
            client.http = std::make_unique<httplib::Client>("127.0.0.1", port);
            client.http->set_keep_alive(true);
            client.http->set_tcp_nodelay(true);  // else Nagle and delayed ACKs add 40 ms to each PUT
            const httplib::Result r = client.http->Post("/auth/anonymous", "", "application/json");
            const nlohmann::json body = nlohmann::json::parse(r ? r->body : "", nullptr, false);
            client.uid = body.value("uid", "");
            client.token = body.value("token", "");
        }
        // Both measurements run on the same clients one after the other, so the save figures can
        // be compared with the trivial ones beside them.
        const Result baseline = Measure(clients, total, false);
        const Result save = Measure(clients, total, true);
        std::printf("| %-10s | %3d | %9.0f | %7.2f | %7.2f | %9.0f | %7.2f | %7.2f | %d |\n", name.c_str(), count,
                    baseline.perSecond, baseline.p50Ms, baseline.p99Ms, save.perSecond, save.p50Ms, save.p99Ms,
                    baseline.failures + save.failures);
        std::fflush(stdout);
    }
    // Stopping the server lets the serving thread finish; it must be joined before the server and
    // the thread object are destroyed.
    gameServer.Stop();
    serving.join();
}

}  // namespace

int main(int argc, char** argv) {
    int total = 4000;
    std::string pg;
    bool usePg = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // At least 64 requests give each client of the largest row one. Text that is not a number
        // reads as 0 and so becomes 64 too.
        if (arg == "--requests" && i + 1 < argc) total = std::max(64, std::atoi(argv[++i]));
        else if (arg == "--pg" && i + 1 < argc) pg = argv[++i];
        else if (arg == "--no-pg") usePg = false;
        else {
            std::fprintf(stderr, "usage: reelquiz_server_bench [--requests N] [--pg CONNINFO | --no-pg]\n");
            return 2;
        }
    }
    if (!server::CryptoReady()) return 1;
    engine::Log::SetLevel(engine::LogLevel::Warning);  // no line per request

    // The process id keeps the folders of benchmarks running at the same time apart.
    const fs::path work = fs::temp_directory_path() / ("reelquiz-bench-" + std::to_string(::getpid()));
    fs::create_directories(work);
    const std::string script = REEL_PG_CLUSTER_SCRIPT;
    const fs::path state = work / "pg";
    bool startedCluster = false;
    if (usePg && pg.empty()) {
        // "durable": commits reach the disk, as with the embedded database.
        startedCluster =
            std::system(("bash '" + script + "' start '" + state.string() + "' durable >&2").c_str()) == 0;
        // The script leaves the connection string in this file. If the start failed, the
        // PostgreSQL rows are skipped and the SQLite ones still run.
        std::ifstream conninfo(state / "conninfo");
        std::getline(conninfo, pg);
        if (!startedCluster) usePg = false;
    }

    std::printf("%d requests per row, each client on one keep-alive connection; times in ms\n\n", total);
    std::printf("| storage    | clients | trivial req/s | p50 | p99 | save req/s | p50 | p99 | failures |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    {
        // The inner scope closes the database before the PostgreSQL rows start and before its
        // folder is deleted.
        std::unique_ptr<server::Storage> sqlite = server::OpenSqliteStorage((work / "data").string());
        Run("SQLite", *sqlite, total);
    }
    if (usePg) {
        // A storage error is only reported, so the cluster is still stopped and the work folder
        // still removed below.
        try {
            std::unique_ptr<server::Storage> postgres = server::OpenPostgresStorage(pg);
            Run("PostgreSQL", *postgres, total);
        } catch (const server::StorageError& error) {
            std::fprintf(stderr, "PostgreSQL: %s\n", error.what());
        }
    }
    // Stops only a cluster started here, never one named with --pg. This has to come before the
    // folder is deleted, since the cluster's state lies inside it.
    if (startedCluster) std::system(("bash '" + script + "' stop '" + state.string() + "' >&2").c_str());
    std::error_code ec;
    // With an error code the removal does not throw, so leftover files do not turn a finished run
    // into a failure.
    fs::remove_all(work, ec);
    return 0;
}
