#pragma once

#include "server/FileStore.h"
#include "server/RateLimiter.h"
#include "server/RemoteConfig.h"
#include "server/Storage.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace httplib {
class Server;
}

namespace server {

struct ServerSettings {
    std::optional<std::filesystem::path> configFile;
    std::optional<std::filesystem::path> filesDir;
    std::optional<std::filesystem::path> certFile;  // HTTPS when both are given
    std::optional<std::filesystem::path> keyFile;
    std::size_t maxRequestBytes = 1u << 20;    // any request body
    std::size_t maxDocumentBytes = 256u << 10;  // one stored record, and so one database reply
    std::size_t maxFileBytes = 64u << 20;      // one file of the file store
    double authPerMinute = 30;                 // sign-in attempts per address
    double authBurst = 10;
    // Question reports per cloud user; one address may send ten times as many
    // (several players behind one router).
    double reportsPerMinute = 6;
    double reportBurst = 6;  // a minute's worth at once
    std::size_t maxReportBytes = 4096;  // one report's body
    int threads = 32;
    std::chrono::milliseconds configCheckEvery{1000};  // how often the config file is looked at
};

// The HTTP front of the game's cloud: accounts, the database tree, remote
// configuration, the file store and push messages, on one storage.
class GameServer {
public:
    GameServer(Storage& storage, ServerSettings settings);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // False when the certificate or key could not be loaded.
    bool Valid() const;
    // Binds host:port (port 0 picks a free one); the bound port, or -1.
    int Bind(const std::string& host, int port);
    // Serves until Stop; requests already running are finished first.
    bool Serve();
    void Stop();
    bool Running() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Queues a push message for a cloud user (the operator's command line).
void QueuePushMessage(Storage& storage, const std::string& uid, const std::string& messageJson);

}  // namespace server
