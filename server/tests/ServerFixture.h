/*
 * Runs a real game server inside the test process and talks to it over loopback HTTP. SetUp opens
 * the storage named by the test parameter, wraps it so that writes can be made to fail, and starts
 * the server on its own thread; TearDown stops and joins it. A request goes through the HTTP
 * client to the server and through the wrapper into the storage, while checks read the storage
 * underneath directly. Derived fixtures adjust the settings in a hook that runs before the server
 * is built.
 */
#pragma once

#include "TestBackends.h"

#include "server/GameServer.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <thread>

namespace server::test {

using nlohmann::json;

// Fails the Nth write (Put or Remove) from now on, as a crash or a lost
// connection at that point would: the transaction never commits.
class FaultyStorage final : public Storage {
public:
    explicit FaultyStorage(Storage& inner) : inner_(inner) {}
    // Zero disarms it. The count belongs to the storage, so it runs on across transactions.
    void FailWrite(int n) { failAt_ = n; }

    std::unique_ptr<StorageTransaction> Begin(Access access) override {
        return std::make_unique<Transaction>(*this, inner_.Begin(access));
    }
    std::string Describe() const override { return "faulty " + inner_.Describe(); }

private:
    class Transaction final : public StorageTransaction {
    public:
        Transaction(FaultyStorage& owner, std::unique_ptr<StorageTransaction> inner)
            : owner_(owner), inner_(std::move(inner)) {}
        std::optional<std::string> Get(const std::string& c, const std::string& k) override { return inner_->Get(c, k); }
        void Put(const std::string& c, const std::string& k, const std::string& v) override {
            // Counting comes before the write, so the failing one never reaches the inner
            // transaction.
            owner_.Tick();
            inner_->Put(c, k, v);
        }
        void Remove(const std::string& c, const std::string& k) override {
            owner_.Tick();
            inner_->Remove(c, k);
        }
        bool AddReport(const QuestionReportRow& r) override {
            owner_.Tick();
            return inner_->AddReport(r);
        }
        std::vector<QuestionReportRow> ReportsOf(const std::string& uid) override { return inner_->ReportsOf(uid); }
        void Commit() override { inner_->Commit(); }

    private:
        FaultyStorage& owner_;
        std::unique_ptr<StorageTransaction> inner_;
    };

    void Tick() {
        // With FailWrite(2) the first write lowers the count to 1 and the second to 0, which
        // throws. After that the count stays 0 and writes pass again.
        if (failAt_ > 0 && --failAt_ == 0) throw StorageError("injected write failure");
    }

    Storage& inner_;
    // Atomic because the test sets it while the server's side counts it down on another thread.
    std::atomic<int> failAt_{0};
};

struct Reply {
    int status = 0;
    json body;
};

// A signed-in device: its cloud user id and bearer token.
struct Device {
    std::string uid;
    std::string token;
};

// A server on a free loopback port over the back end of the test parameter.
class ServerTest : public ::testing::TestWithParam<std::string> {
protected:
    // The order matters: settings must be final before the server takes them, and Bind must return
    // the chosen port before the client is built.
    void SetUp() override {
        storage_ = OpenTestStorage(GetParam(), dir);
        ASSERT_TRUE(storage_);
        faulty = std::make_unique<FaultyStorage>(*storage_);
        Customize(settings);
        server = std::make_unique<GameServer>(*faulty, settings);
        port = server->Bind("127.0.0.1", 0);
        ASSERT_GT(port, 0);
        thread_ = std::thread([this] { server->Serve(); });
        client = std::make_unique<httplib::Client>("127.0.0.1", port);
        client->set_read_timeout(10);
    }

    void TearDown() override {
        // The checks cover a SetUp that stopped early. Stop has to come before join, which waits
        // for Serve to return.
        if (server) server->Stop();
        if (thread_.joinable()) thread_.join();
    }

    virtual void Customize(ServerSettings&) {}

    Reply Call(const std::string& method, const std::string& path, const std::string& token = {},
               const std::string& body = {}) {
        httplib::Headers headers;
        if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
        const char* type = "application/json";
        httplib::Result result = [&] {
            if (method == "POST") return client->Post(path, headers, body, type);
            if (method == "PUT") return client->Put(path, headers, body, type);
            if (method == "PATCH") return client->Patch(path, headers, body, type);
            if (method == "DELETE") return client->Delete(path, headers, body, type);
            // Any other method name is sent as a GET.
            return client->Get(path, headers);
        }();
        Reply reply;
        if (!result) {
            ADD_FAILURE() << method << " " << path << ": no reply";
            return reply;
        }
        reply.status = result->status;
        // Parses without exceptions: text that is not JSON gives a discarded value, which is
        // neither an object nor contains a member.
        reply.body = json::parse(result->body, nullptr, false);
        return reply;
    }

    Device SignIn() {
        const Reply reply = Call("POST", "/auth/anonymous");
        EXPECT_EQ(reply.status, 200);
        return {reply.body.value("uid", ""), reply.body.value("token", "")};
    }

    // Registers a fresh social account and logs the device in to it; its id.
    std::string LogInSocial(const Device& device, std::string name = {}) {
        // A name passed in must already be registered with the password used here.
        if (name.empty()) {
            name = UniqueName("player");
            EXPECT_EQ(Call("POST", "/auth/social/register", {}, json{{"name", name}, {"password", "correct horse"}}.dump()).status, 201);
        }
        const Reply reply = Call("POST", "/auth/social/login", device.token, json{{"name", name}, {"password", "correct horse"}}.dump());
        EXPECT_EQ(reply.status, 200);
        return reply.body.value("socialId", "");
    }

    // A stored document read straight from the storage, or null.
    json Stored(const std::string& key) {
        // Goes around the failing wrapper, so an armed failure cannot affect a check.
        return RunTransaction(*storage_, [&](StorageTransaction& tx) {
            const std::optional<std::string> text = tx.Get("db", key);
            return text ? json::parse(*text) : json();
        });
    }

    // Declared before the storage, so it is destroyed after the storage that was opened in it.
    TempDir dir;
    ServerSettings settings;
    std::unique_ptr<FaultyStorage> faulty;
    std::unique_ptr<GameServer> server;
    std::unique_ptr<httplib::Client> client;
    int port = 0;

    Storage& storage() { return *storage_; }

private:
    std::unique_ptr<Storage> storage_;
    std::thread thread_;
};

}  // namespace server::test
