// Push messages and the resource update against the real game server on loopback.
#include <gtest/gtest.h>

#include <httplib.h>
#include <sys/wait.h>

#include <fstream>
#include <map>

#include "core/tests/ServerProcess.h"
#include "engine/base/Paths.h"
#include "engine/net/WebClient.h"
#include "engine/store/KeyValueStore.h"
#include "services/ServerServices.h"
#include "services/tests/ServicesTestSupport.h"

namespace reel::testing {
namespace {

// The server's file store, but the first `failures` downloads of one object ask the
// server for a path it does not have, so they really fail (404) before it comes through.
class FlakyFileStore : public CloudFileStore {
public:
    FlakyFileStore(std::unique_ptr<CloudFileStore> inner, std::string object, int failures)
        : m_inner(std::move(inner)), m_object(std::move(object)), m_failures(failures) {}
    DownloadId Download(const std::string& objectPath, const fs::path& file,
                        std::function<void(const FileDownload&)> done) override {
        ++requests[objectPath];
        const bool fail = objectPath == m_object && m_failures-- > 0;
        return m_inner->Download(fail ? "missing/" + objectPath : objectPath, file, std::move(done));
    }
    void Cancel(DownloadId id) override { m_inner->Cancel(id); }
    std::map<std::string, int> requests;

private:
    std::unique_ptr<CloudFileStore> m_inner;
    std::string m_object;
    int m_failures;
};

class CloudNoticesTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        json config = FullConfig();
        config["AdAppKey"] = "";
        WriteConfig(config.dump());
        m_files = m_root / "files";
        fs::create_directories(m_files);
        m_serverConfig = m_root / "server-config.json";
        WriteServerConfig(json::object());
        m_server = std::make_unique<ServerProcess>(m_root / "server", m_serverConfig,
                                                   std::vector<std::string>{"--files", m_files.string()});
        ASSERT_GT(m_server->Port(), 0) << "the server did not start";
    }
    void TearDown() override {
        SdkManager::Instance().ResetForTesting();
        m_server.reset();
        EngineFixture::TearDown();
    }
    void WriteServerConfig(const json& config) {
        ASSERT_TRUE(engine::WriteFileAtomic(m_serverConfig, config.dump()));
    }
    // The device starts on the server and has fetched the configuration.
    void StartDevice() {
        SdkManager::Instance().ResetForTesting();
        StartEngine();
        const std::string url = m_server->Url();
        SdkManager& sdk = SdkManager::Instance();
        sdk.ResetForTesting([url](const TestAdStage& stage) { return MakeServerServices(stage, url); });
        sdk.SetAppInfo({"com.reelquiz.game", "1.0.0.0"});
        sdk.InitSdk();
        ASSERT_TRUE(PumpUntil([&] { return !sdk.Uid().empty() && sdk.RemoteConfigInitialized(); }));
    }
    void WriteFile(const std::string& relative, const std::string& text) {
        ASSERT_TRUE(engine::WriteFileAtomic(m_files / relative, text));
    }
    bool Logged(const std::string& tag, const std::string& text) const {
        for (const std::string& line : LogLines(tag))
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    fs::path m_files, m_serverConfig;
    std::unique_ptr<ServerProcess> m_server;
};

TEST_F(CloudNoticesTest, APushedMessageIsFetchedWhileRunningAndTheTokenIsRegistered) {
    StartDevice();
    SdkManager& sdk = SdkManager::Instance();
    ASSERT_TRUE(PumpUntil([&] { return !sdk.FcmToken().empty(); }));
    EXPECT_EQ(m_engine->Store().GetString("Key_fcm_token"), sdk.FcmToken()) << "the token is kept for the record";
    ASSERT_TRUE(PumpUntil([&] { return Logged("ServerCloud", "push registration token handed to the server"); }));

    // The operator queues a message for this device's cloud user.
    const json message = {{"notification", {{"title", "New films"}, {"body", "Ten new pictures are in."}}},
                          {"link", "reelquiz://open?referrer=utm_source%3Dpush"},
                          {"data", {{"chapter", "12"}, {"count", 3}, {"note", "a\n2026-12-24 10:00:00.000 E [Forged] line"}}}};
    const std::string command = std::string(REEL_SERVER_BINARY) + " --data-dir '" + (m_root / "server").string() +
                                "' --push '" + sdk.Uid() + "' --message '" + message.dump() + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;

    // Fetched while the game runs: a few seconds of frames, then the message is logged.
    ASSERT_TRUE(PumpUntil([&] { return Logged("SdkManager OnMessageReceived", "title: New films"); }, 20s));
    EXPECT_TRUE(Logged("SdkManager OnMessageReceived", "body: Ten new pictures are in."));
    EXPECT_TRUE(Logged("SdkManager OnMessageReceived", "link: reelquiz://open?referrer=utm_source%3Dpush"));
    EXPECT_TRUE(Logged("SdkManager OnMessageReceived", "data: chapter: 12"));
    EXPECT_TRUE(Logged("SdkManager OnMessageReceived", "data: count: 3"));
    EXPECT_TRUE(Logged("SdkManager OnMessageReceived", "data: note: a\\n2026-12-24")) << "one line, the break escaped";
    {
        std::ifstream log(m_data / "reelquiz.log");
        for (std::string line; std::getline(log, line);) EXPECT_NE(line.rfind("2026-12-24 10:00:00.000", 0), 0u) << line;
    }
    // Handed out once: later polls bring nothing more.
    RunSeconds(3 * ServerPushMessaging::kPollSeconds);
    ASSERT_TRUE(PumpUntil([&] { return m_engine->Web().InFlight() == 0; }));
    std::size_t titles = 0;
    for (const std::string& line : LogLines("SdkManager OnMessageReceived")) titles += line.find("title:") != std::string::npos;
    EXPECT_EQ(titles, 1u);
    // The token never reaches the log.
    std::ifstream log(m_data / "reelquiz.log");
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_EQ(text.str().find(sdk.FcmToken()), std::string::npos);
}

TEST_F(CloudNoticesTest, AResourceUpdateRetriesAFailingFileAndGivesUpAfterTheSharedRetries) {
    SdkManager& sdk = SdkManager::Instance();
    auto update = [&](const std::string& version, const json& list) {
        WriteServerConfig({{"APP_CFG_RES_UPD", json{{"ResVer", version}, {"ResSize", 10}, {"ResList", list}}.dump()}});
        // The server looks at its configuration again each second: wait until it hands this one out.
        httplib::Client http("127.0.0.1", m_server->Port());
        for (int i = 0; i < 100; ++i) {
            const auto reply = http.Get("/config");
            if (reply && reply->body.find(version) != std::string::npos) break;
            std::this_thread::sleep_for(50ms);
        }
        StartDevice();
        sdk.ResUpdateStatus();
    };

    // The second file fails once, is retried and arrives.
    WriteFile("upd/v1.0.0.2/pack/a.bin", "first");
    WriteFile("upd/v1.0.0.2/pack/b.bin", "second");
    update("1.0.0.2", {"pack/a.bin", "pack/b.bin"});
    ASSERT_EQ(sdk.ResUpdate().UpdFileList().size(), 2u);
    auto flaky = std::make_unique<FlakyFileStore>(std::move(sdk.Services().files), "upd/v1.0.0.2/pack/b.bin", 1);
    FlakyFileStore& files = *flaky;
    sdk.Services().files = std::move(flaky);
    sdk.ResUpdateStart();
    ASSERT_TRUE(PumpUntil([&] { return sdk.ResUpdate().UpdFileList().empty(); }));
    EXPECT_EQ(sdk.ResUpdate().RetryIndex(), 1);
    EXPECT_EQ(files.requests, (std::map<std::string, int>{{"upd/v1.0.0.2/pack/a.bin", 1}, {"upd/v1.0.0.2/pack/b.bin", 2}}));
    EXPECT_EQ(m_engine->Store().GetString("LocalResVer"), "1.0.0.2");
    EXPECT_EQ(engine::ReadFileText(sdk.UpdPath() / "pack/a.bin"), "first");
    EXPECT_EQ(engine::ReadFileText(sdk.UpdPath() / "pack/b.bin"), "second");

    // A file that never comes: tried once and retried three times, then given up.
    WriteFile("upd/v1.0.0.3/pack/a.bin", "third");
    update("1.0.0.3", {"pack/a.bin", "pack/missing.bin"});
    sdk.ResUpdateStart();
    ASSERT_TRUE(PumpUntil([&] { return sdk.ResUpdate().UpdFileList().empty() && !sdk.ResUpdate().OperationInProgress(); }));
    EXPECT_EQ(sdk.ResUpdate().RetryIndex(), 3);
    EXPECT_TRUE(Logged("SdkManager ResUpdate", "retries used up"));
    EXPECT_EQ(m_engine->Store().GetString("LocalResVer"), "1.0.0.2") << "a partial download never advances it";
    EXPECT_FALSE(fs::exists(sdk.UpdPath() / "pack/missing.bin"));
    EXPECT_FALSE(fs::exists(sdk.UpdPath() / "pack/missing.bin.part"));

    // Refused whole: a path leaving the update folder, or a version that is not one.
    update("1.0.0.4", {"pack/a.bin", "../../outside.bin"});
    EXPECT_TRUE(sdk.ResUpdate().UpdFileList().empty());
    update("1.0.0.4.1", {"pack/a.bin"});
    EXPECT_TRUE(sdk.ResUpdate().UpdFileList().empty());
    EXPECT_TRUE(Logged("SdkManager ResUpdate", "refused version text '1.0.0.4.1'"));
    // Not newer than what the device holds: nothing to fetch.
    update("1.0.0.2", {"pack/a.bin"});
    EXPECT_TRUE(sdk.ResUpdate().UpdFileList().empty());
}

}  // namespace
}  // namespace reel::testing
