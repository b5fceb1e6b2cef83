// Several server instances on one PostgreSQL database, as behind a load balancer.
#include "TestBackends.h"

#include "server/Crypto.h"
#include "server/GameServer.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <thread>

namespace server::test {
namespace {

using nlohmann::json;

// One server with its own storage connection and port, so two of them share nothing but the
// database. The server holds a reference to the storage, so storage is declared first and
// destroyed last. The serving thread captures this, so an Instance must stay where it was built.
struct Instance {
    std::unique_ptr<Storage> storage;
    std::unique_ptr<GameServer> server;
    std::thread serving;
    int port = 0;

    explicit Instance(const std::string& conninfo) {
        storage = OpenPostgresStorage(conninfo);
        server = std::make_unique<GameServer>(*storage, ServerSettings{});
        // Binding before the thread starts means port is set once the constructor returns.
        port = server->Bind("127.0.0.1", 0);
        serving = std::thread([this] { server->Serve(); });
    }
    ~Instance() {
        // Stop has to come before join, which waits until Serve returns.
        server->Stop();
        serving.join();
    }
};

TEST(ServerInstances, ShareSessionsAndLoseNoConcurrentUpdates) {
    std::string why;
    const std::string conninfo = TestPostgres(why);
    // Without a test cluster this fails with the reason instead of skipping.
    ASSERT_FALSE(conninfo.empty()) << why;
    ASSERT_TRUE(CryptoReady());
    Instance one(conninfo);
    Instance two(conninfo);
    ASSERT_GT(one.port, 0);
    ASSERT_GT(two.port, 0);

    httplib::Client first("127.0.0.1", one.port);
    const httplib::Result signIn = first.Post("/auth/anonymous", "", "application/json");
    ASSERT_TRUE(signIn);
    const json device = json::parse(signIn->body);
    // The token comes from the first instance but is sent to both.
    const httplib::Headers auth = {{"Authorization", "Bearer " + device["token"].get<std::string>()}};
    const std::string record = "/db/uc_users/" + device["uid"].get<std::string>();

    // Each thread merges its own keys through alternating instances.
    constexpr int kThreads = 6;
    constexpr int kKeys = 8;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Even threads (0, 2, 4) talk to the first instance, odd ones (1, 3, 5) to the second,
            // each through its own client.
            httplib::Client client("127.0.0.1", t % 2 ? two.port : one.port);
            for (int k = 0; k < kKeys; ++k) {
                // Thread 3 at k = 5 sends {"k3_5":5}. No two patches share a key, so a missing key
                // can only be a lost update, not an overwritten one.
                const json patch{{"k" + std::to_string(t) + "_" + std::to_string(k), k}};
                const httplib::Result r = client.Patch(record + ".json", auth, patch.dump(), "application/json");
                EXPECT_TRUE(r && r->status == 200) << (r ? r->body : "no reply");
            }
        });
    }
    for (auto& thread : threads) thread.join();

    httplib::Client second("127.0.0.1", two.port);
    const httplib::Result read = second.Get(record + ".json", auth);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->status, 200) << "a token from one instance is good on the other";
    // 6 threads times 8 keys make 48 entries. A merge that wrote back a stale copy of the record
    // would drop keys and lower the count.
    EXPECT_EQ(json::parse(read->body).size(), static_cast<std::size_t>(kThreads * kKeys));
}

}  // namespace
}  // namespace server::test
