// reelquiz-server: the game's cloud on one port.
#include "server/Crypto.h"
#include "server/GameServer.h"
#include "server/Storage.h"

#include "engine/base/Log.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <pthread.h>
#include <string>
#include <thread>

namespace {

constexpr std::string_view kTag = "Server";

struct Options {
    std::string host;
    // Stays -1 until --listen is read, which is how ParseArgs notices that it is missing.
    int port = -1;
    std::string dataDir;
    // Empty selects the SQLite file in the data directory.
    std::string database;
    server::ServerSettings settings;
    std::string pushUid;
    std::string pushMessage;
};

void Usage() {
    std::fprintf(stderr,
                 "usage: reelquiz-server --listen HOST:PORT --data-dir DIR [--database postgresql://...]\n"
                 "                       [--config FILE] [--files DIR] [--cert FILE --key FILE]\n"
                 "                       [--threads N] [--auth-per-minute N] [--reports-per-minute N]\n"
                 "       reelquiz-server --data-dir DIR [--database ...] --push UID --message JSON\n");
}

// Accepts 0 to 65535. At most five digits get through the first check, so stoi sees 99999 at the
// highest and cannot overflow; 65536 is then refused by the range test.
bool ParsePort(const std::string& text, int& port) {
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    port = std::stoi(text);
    return port <= 65535;
}

// Splits at the last colon, so IPv6 addresses work in brackets: "[::1]:8080" gives host "::1" and
// port 8080. An empty host, as in ":8080", is refused.
bool ParseListen(const std::string& text, Options& options) {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    options.host = host;
    return ParsePort(text.substr(colon + 1), options.port);
}

// Reads the options in pairs of name and value, then checks which of them belong together. An
// empty result, also for --help, makes main print the usage and exit with 2.
std::optional<Options> ParseArgs(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            // Moving i here makes the loop skip the value on its next round.
            return std::string(argv[++i]);
        };
        std::optional<std::string> v;
        if (arg == "--help" || arg == "-h") return std::nullopt;
        if (!(v = value())) {
            std::fprintf(stderr, "%s needs a value\n", arg.c_str());
            return std::nullopt;
        }
        if (arg == "--listen") {
            if (!ParseListen(*v, options)) {
                std::fprintf(stderr, "--listen wants HOST:PORT\n");
                return std::nullopt;
            }
        } else if (arg == "--data-dir") options.dataDir = *v;
        else if (arg == "--database") options.database = *v;
        else if (arg == "--config") options.settings.configFile = *v;
        else if (arg == "--files") options.settings.filesDir = *v;
        else if (arg == "--cert") options.settings.certFile = *v;
        else if (arg == "--key") options.settings.keyFile = *v;
        else if (arg == "--threads") options.settings.threads = std::atoi(v->c_str());
        else if (arg == "--auth-per-minute") {
            options.settings.authPerMinute = std::atof(v->c_str());
            // A third of the minute's allowance may come at once: 30 per minute gives a burst of
            // 10. At 2 per minute the third would be 0.67 and is raised to 1, because a token
            // bucket that cannot hold a whole token would refuse each attempt.
            options.settings.authBurst = std::max(1.0, options.settings.authPerMinute / 3);
        } else if (arg == "--reports-per-minute") {
            options.settings.reportsPerMinute = std::atof(v->c_str());
            // Here the whole minute's allowance may come at once, again with 1 as the floor.
            options.settings.reportBurst = std::max(1.0, options.settings.reportsPerMinute);
        } else if (arg == "--push") options.pushUid = *v;
        else if (arg == "--message") options.pushMessage = *v;
        else {
            std::fprintf(stderr, "unknown option %s\n", arg.c_str());
            return std::nullopt;
        }
    }
    if (options.dataDir.empty()) {
        std::fprintf(stderr, "--data-dir is required\n");
        return std::nullopt;
    }
    // Queuing a message needs no port, so --listen is required just for serving.
    if (options.pushUid.empty() && options.port < 0) {
        std::fprintf(stderr, "--listen is required\n");
        return std::nullopt;
    }
    if (options.settings.certFile.has_value() != options.settings.keyFile.has_value()) {
        std::fprintf(stderr, "--cert and --key go together\n");
        return std::nullopt;
    }
    // Compared by emptiness, so an empty --message counts as not given.
    if (options.pushUid.empty() != options.pushMessage.empty()) {
        std::fprintf(stderr, "--push and --message go together\n");
        return std::nullopt;
    }
    return options;
}

}  // namespace

// Starts the server, or with --push stores one message and exits. The exit code is 2 for bad
// arguments, 1 for a failure and 0 for a normal end.
int main(int argc, char** argv) {
    const std::optional<Options> options = ParseArgs(argc, argv);
    if (!options) {
        Usage();
        return 2;
    }
    if (!server::CryptoReady()) {
        engine::LogError(kTag, "libsodium failed to start");
        return 1;
    }
    // Declared before gameServer, which refers to it, so it is destroyed afterwards.
    std::unique_ptr<server::Storage> storage;
    try {
        storage = options->database.empty() ? server::OpenSqliteStorage(options->dataDir)
                                            : server::OpenPostgresStorage(options->database);
    } catch (const server::StorageError& error) {
        engine::LogError(kTag, error.what());
        return 1;
    }
    engine::LogInfo(kTag, "storage: " + storage->Describe());

    // This branch ends before any signal setup or listening; it works straight on the storage.
    if (!options->pushUid.empty()) {
        try {
            server::QueuePushMessage(*storage, options->pushUid, options->pushMessage);
        } catch (const std::exception& error) {
            engine::LogError(kTag, std::string("cannot queue the message: ") + error.what());
            return 1;
        }
        engine::LogInfo(kTag, "message queued for " + options->pushUid);
        return 0;
    }

    // Every thread started from here on inherits the blocked signals, so only
    // the waiter below ever sees them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Writing to a connection the client has closed then returns an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);

    server::GameServer gameServer(*storage, options->settings);
    if (!gameServer.Valid()) {
        engine::LogError(kTag, "cannot load the certificate or key");
        return 1;
    }
    // Done before the waiter thread exists, so the early returns leave no joinable thread behind,
    // whose destruction would terminate the process.
    const int port = gameServer.Bind(options->host, options->port);
    if (port < 0) {
        engine::LogError(kTag, "cannot listen on " + options->host + ":" + std::to_string(options->port));
        return 1;
    }
    const bool https = options->settings.certFile.has_value();
    engine::LogInfo(kTag, std::string("listening on ") + (https ? "https://" : "http://") + options->host + ":" +
                              std::to_string(port));
    std::printf("listening on %s:%d\n", options->host.c_str(), port);
    // Flushed because stdout is buffered when it is a pipe, and a parent process reading it would
    // otherwise not see the line yet.
    std::fflush(stdout);

    std::thread waiter([&] {
        int received = 0;
        // sigwait takes a pending signal from the blocked set as an ordinary return, so Stop runs
        // in normal thread context and not in a signal handler.
        sigwait(&signals, &received);
        engine::LogInfo(kTag, "stopping: finishing the running requests");
        gameServer.Stop();
    });
    const bool served = gameServer.Serve();
    // Serve may also end on its own; wake the waiter so it can be joined.
    pthread_kill(waiter.native_handle(), SIGTERM);
    // The thread uses signals and gameServer by reference, so it must finish before main leaves
    // their scope.
    waiter.join();
    engine::LogInfo(kTag, "stopped");
    return served ? 0 : 1;
}
