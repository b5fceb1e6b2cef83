// The game server's request bodies: each input is one request to a server on a
// loopback port with a throwaway SQLite store. Its first byte picks the endpoint, the
// bytes up to the first newline extend a database path, the rest is the body.
#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "fuzz/FuzzTarget.h"
#include "server/GameServer.h"
#include "server/Storage.h"

namespace {

// Runs one server on its own thread and signs in one anonymous user, whose token and uid the
// requests use. Any failure during setup aborts, so fuzzing never goes on without a working
// server.
struct Harness {
    Harness() {
        std::string pattern = (std::filesystem::temp_directory_path() / "reel-fuzz-server-XXXXXX").string();
        data = ::mkdtemp(pattern.data());
        storage = server::OpenSqliteStorage(data.string());
        if (!storage) std::abort();
        server::ServerSettings settings;
        settings.threads = 2;
        settings.authPerMinute = 1e9;  // the fuzzer signs up far faster than any player
        settings.authBurst = 1e9;
        settings.reportsPerMinute = 1e9;
        settings.reportBurst = 1e9;
        game = std::make_unique<server::GameServer>(*storage, settings);
        // Port 0 lets the system choose a free one. Binding comes before the thread starts, so the
        // client knows the port.
        port = game->Bind("127.0.0.1", 0);
        if (port <= 0) std::abort();
        thread = std::thread([this] { game->Serve(); });
        client = std::make_unique<httplib::Client>("127.0.0.1", port);
        // Serve() starts on another thread, so this tries up to 200 times, 10 ms apart, until the
        // server answers.
        for (int i = 0; i < 200 && !client->Get("/health"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const auto signIn = client->Post("/auth/anonymous", "", "application/json");
        if (!signIn || signIn->status != 200) std::abort();
        const auto reply = nlohmann::json::parse(signIn->body, nullptr, false);
        token = reply.value("token", "");
        uid = reply.value("uid", "");
    }
    ~Harness() {
        client.reset();
        // Stop comes before join, which waits for Serve() to return. The server goes before the
        // storage it was given, and the files go last.
        game->Stop();
        if (thread.joinable()) thread.join();
        game.reset();
        storage.reset();
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
    std::filesystem::path data;
    std::unique_ptr<server::Storage> storage;
    std::unique_ptr<server::GameServer> game;
    int port = 0;
    std::thread thread;
    std::unique_ptr<httplib::Client> client;
    std::string token, uid;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    reel::fuzz::QuietLog();
    // Shared by all inputs, so what one request stores is still there for the next.
    static Harness harness;
    // Without a first byte there is no endpoint to pick, and size - 1 would wrap around.
    if (size == 0) return 0;
    const std::string_view input = reel::fuzz::AsText(data + 1, size - 1);
    const std::size_t newline = input.find('\n');
    // After the first byte, "a/b", a newline and "{}" give the path a/b and the body {}. Without a
    // newline the same bytes serve as both, with the path cut at 200.
    const std::string path(input.substr(0, std::min(newline, std::size_t{200})));
    const std::string body(newline == std::string_view::npos ? input : input.substr(newline + 1));
    const httplib::Headers headers = {{"Authorization", "Bearer " + harness.token}};
    const std::string own = "/db/uc_users/" + harness.uid;
    httplib::Client& c = *harness.client;
    // A first byte of 23 picks case 3, a delete. Cases 0 to 3 put the path below the signed-in
    // user's own record, while case 8 reads from the database root.
    switch (data[0] % 10) {
        case 0: c.Put(own + "/" + path + ".json", headers, body, "application/json"); break;
        case 1: c.Patch(own + "/" + path + ".json", headers, body, "application/json"); break;
        case 2: c.Get(own + "/" + path + ".json", headers); break;
        case 3: c.Delete(own + "/" + path + ".json", headers); break;
        case 4: c.Post("/account/resolve", headers, body, "application/json"); break;
        case 5: c.Post("/auth/social/register", headers, body, "application/json"); break;
        case 6: c.Post("/auth/social/login", headers, body, "application/json"); break;
        case 7: c.Put("/push/token", headers, body, "application/json"); break;
        case 8: c.Get("/db/" + path + ".json", headers); break;
        case 9: c.Post("/reports", headers, body, "application/json"); break;
    }
    return 0;
}
