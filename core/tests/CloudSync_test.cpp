// Cloud sync against the real game server on loopback: two data folders stand for two
// devices of one player; and the type rules that guard the store from cloud values.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "core/CloudRecord.h"
#include "core/tests/ServerProcess.h"
#include "engine/net/WebClient.h"
#include "engine/store/KeyValueStore.h"
#include "services/ServerServices.h"
#include "services/tests/ServicesTestSupport.h"

namespace reel::testing {
namespace {

// One server process serves a whole test while StartDevice swaps the device in front of it, so
// what one device saved is there for the next. SdkManager is a single shared instance, which means
// that only one device runs at a time.
class CloudSyncTest : public EngineFixture {
protected:
    // The server's remote configuration; none: it hands out no values.
    virtual json ServerConfig() const { return nullptr; }
    // The configuration is written here, before a test calls StartDevice. ServerConfig is virtual
    // and called from SetUp, not from a constructor, so a derived fixture's version is the one
    // used.
    void SetUp() override {
        EngineFixture::SetUp();
        json config = FullConfig();
        config["AdAppKey"] = "";  // no adverts in these runs
        config["CloudDataEnabled"] = true;
        WriteConfig(config.dump());
        fs::path serverConfig;
        if (!ServerConfig().is_null()) {
            serverConfig = m_root / "server-config.json";
            // The unnamed stream closes at the end of this statement, so the file is complete
            // before the server starts. Without a configuration the path stays empty.
            std::ofstream(serverConfig) << ServerConfig().dump();
        }
        m_server = std::make_unique<ServerProcess>(m_root / "server", serverConfig);
        ASSERT_GT(m_server->Port(), 0) << "the server did not start";
    }
    // Taken down in the reverse order of use: the SDK manager drops its services first, then the
    // server they talk to goes, then the engine.
    void TearDown() override {
        SdkManager::Instance().ResetForTesting();
        m_server.reset();
        EngineFixture::TearDown();
    }

    // A device starts: its own data folder, the services on the server, signed in.
    void StartDevice(const std::string& name, const char* nowIso = nullptr) {
        // The name decides what the device remembers: a new one is a fresh device, a repeated one
        // is a restart with the session and store it kept.
        m_data = m_root / name;
        SdkManager::Instance().ResetForTesting();
        StartEngine();
        // Pinned before InitSdk, so that the stamps made during sign-in already use this time. The
        // text must be a valid date, as the parsed result is used unchecked.
        if (nowIso) m_engine->Clock().Pin(*engine::ParseLocalIso(nowIso));
        const std::string url = m_server->Url();
        SdkManager& sdk = SdkManager::Instance();
        // The second reset installs the factory that builds the services, so it has to come before
        // InitSdk. The address is captured by value because the factory is kept beyond this
        // statement.
        sdk.ResetForTesting([url](const TestAdStage& stage) { return MakeServerServices(stage, url); });
        sdk.SetAppInfo({"com.reelquiz.game", "0.1.0.0"});
        sdk.InitSdk();
        ASSERT_TRUE(PumpUntil([&] { return !sdk.Uid().empty() && sdk.RemoteConfigInitialized(); })) << name;
        Settle();
    }
    // Until every request has its answer.
    void Settle() {
        ASSERT_TRUE(PumpUntil([&] { return m_engine->Web().InFlight() == 0; }));
        // An answer can lead to a new request some frames later. A single look at the count could
        // fall in the gap between them, so a few frames run and the count must reach zero again.
        Step(3);
        ASSERT_TRUE(PumpUntil([&] { return m_engine->Web().InFlight() == 0; }));
    }
    // Gives the result of the login: in these tests 1 for an account just created, 0 for one this
    // device already owns and 2 for one that belongs to another record. It is -1 if no result
    // came.
    int LogIn(const std::string& name, bool create) {
        std::optional<int> result;
        std::string failure;
        SdkManager::Instance().FBLogin(name, "correct horse", create, [&](int r) { result = r; },
                                       [&](const std::string& why) { failure = why; });
        // Either callback ends the wait, so a refused login is reported at once with its reason.
        EXPECT_TRUE(PumpUntil([&] { return result || !failure.empty(); }));
        EXPECT_EQ(failure, "");
        return result.value_or(-1);
    }
    // A failed read and an empty record look the same to the caller: both give an empty map, on
    // which at() throws.
    SdkManager::PlayerRecord ReadRecord() {
        std::optional<SdkManager::PlayerRecord> record;
        bool failed = false;
        SdkManager::Instance().GetPlayerData([&](const SdkManager::PlayerRecord& r) { record = r; },
                                             [&](const std::string&) { failed = true; });
        EXPECT_TRUE(PumpUntil([&] { return record || failed; }));
        return record.value_or(SdkManager::PlayerRecord{});
    }
    engine::KeyValueStore& Store() { return m_engine->Store(); }

    std::unique_ptr<ServerProcess> m_server;
};

TEST_F(CloudSyncTest, TheRecordIsCreatedOnceThenStampedAndTheSessionIsKeptOwnerOnly) {
    StartDevice("A");
    SdkManager& sdk = SdkManager::Instance();
    const std::string uid = sdk.Uid();
    const fs::path session = m_data / kCloudSessionFile;
    struct stat st {};
    ASSERT_EQ(::stat(session.c_str(), &st), 0);
    // The mask removes the file type bits that stat reports along with the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the token file is the owner's only";

    EXPECT_EQ(LogIn("stamper", true), 1);
    Settle();
    const SdkManager::PlayerRecord first = ReadRecord();
    ASSERT_TRUE(first.count("regTime"));
    // Equal stamps show that the record was created by this login and not stamped again since.
    EXPECT_EQ(first.at("regTime"), first.at("lastLoginTime"));
    EXPECT_EQ(first.at("afid"), "");

    // A restart keeps the user and its login, and only stamps the record.
    StartDevice("A", "2026-12-23T09:30:00");
    EXPECT_EQ(sdk.Uid(), uid);
    EXPECT_TRUE(sdk.FBIsLoggedIn());
    const SdkManager::PlayerRecord second = ReadRecord();
    EXPECT_EQ(second.at("regTime"), first.at("regTime"));
    // Asks for a step of at least 3600, so a lastLoginTime left untouched by the restart fails.
    EXPECT_GE(second.at("lastLoginTime").get<std::int64_t>(), first.at("lastLoginTime").get<std::int64_t>() + 3600);
    EXPECT_EQ(LogIn("stamper", false), 0) << "this device already owns the account";
}

TEST_F(CloudSyncTest, ASecondDeviceChoosingYesEndsWithTheFirstDevicesProgress) {
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        // The server lives through both passes, so each needs its own account and device names.
        // Otherwise the second would find the account of the first.
        const std::string account = yes ? "player-yes" : "player-no";
        StartDevice(std::string("A-") + account);
        SdkManager& sdk = SdkManager::Instance();
        sdk.SavePlayerData("Diamond", 999);  // before the login: stays on this device
        EXPECT_EQ(LogIn(account, true), 1);
        // Quick changes of one key land in the order made.
        for (int diamonds = 1000; diamonds <= 1234; diamonds += 6) sdk.SavePlayerData("Diamond", diamonds);
        sdk.SavePlayerData("CurrentNickName", std::string("Reel Fan"));
        Settle();
        // Steps of 6 from 1000 make 40 saves, the last exactly 1000 + 39 * 6 = 1234. A lost or
        // overtaken last save would leave another number, such as 1228.
        EXPECT_EQ(ReadRecord().at("Diamond"), 1234);

        StartDevice(std::string("B-") + account);
        // A local value unlike A's 1234, so the checks below can tell whose progress B ended up
        // with.
        Store().SetInt("Diamond", 500);
        EXPECT_EQ(LogIn(account, false), 2) << "the account belongs to A's record";
        bool settled = false;
        sdk.FBLoadGameData(yes ? 1 : 0, [&] { settled = true; });
        ASSERT_TRUE(PumpUntil([&] { return settled; }));
        // The return value counts refused values, so zero means that the store accepted the whole
        // record.
        EXPECT_EQ(ApplyCloudRecord(Store(), ReadRecord()), 0);
        if (yes) {
            EXPECT_EQ(Store().GetInt("Diamond"), 1234);
            EXPECT_EQ(Store().GetString("CurrentNickName"), "Reel Fan");
        } else {
            // Applying the cloud record after a no must leave B's own 500 and bring no nickname
            // from A.
            EXPECT_EQ(Store().GetInt("Diamond"), 500);
            EXPECT_FALSE(Store().HasKey("CurrentNickName"));
        }
        // Either way the account is B's now: A, started again, finds it taken.
        StartDevice(std::string("A-") + account);
        EXPECT_EQ(LogIn(account, false), 2);
    }
}

TEST_F(CloudSyncTest, WithoutTheLoginNothingReachesTheCloudAndAWrongPasswordFails) {
    StartDevice("A");
    SdkManager& sdk = SdkManager::Instance();
    EXPECT_FALSE(sdk.FBIsLoggedIn());
    // Nothing is pumped between the call and the check, so the callback has to run inside
    // GetPlayerData itself.
    bool got = false;
    sdk.GetPlayerData([&](const SdkManager::PlayerRecord& r) { got = r.empty(); });
    EXPECT_TRUE(got) << "not logged in: an empty record at once";

    // The account is created first so that the later login can fail because of its password and
    // not because the name is unknown.
    ASSERT_EQ(LogIn("owner", true), 1);
    sdk.FBLogout();
    Settle();
    std::string failure;
    sdk.FBLogin("owner", "wrong password", false, [](int) { ADD_FAILURE() << "logged in"; },
                [&](const std::string& why) { failure = why; });
    ASSERT_TRUE(PumpUntil([&] { return !failure.empty(); }));
    EXPECT_FALSE(sdk.FBIsLoggedIn());
    // Neither the password nor the token reaches the log.
    std::ifstream log(m_data / "reelquiz.log");
    std::stringstream text;
    text << log.rdbuf();
    // This is the password LogIn sends, so the log is searched for the accepted password as well
    // as the refused one.
    EXPECT_EQ(text.str().find("correct horse"), std::string::npos);
    EXPECT_EQ(text.str().find("wrong password"), std::string::npos);
}

class CloudSavingOffTest : public CloudSyncTest {
protected:
    // Saving is off here while the packaged configuration from SetUp has it on, so the test can
    // see which of the two wins.
    json ServerConfig() const override {
        return {{"APP_CFG_DB_OPEN", true}, {"APP_CFG_DATA_SAVE", false}, {"APP_CFG_EVENT_OPEN", true}};
    }
};

TEST_F(CloudSavingOffTest, TheServersSwitchTurnsCloudSavingOffForTheRun) {
    StartDevice("A");
    SdkManager& sdk = SdkManager::Instance();
    // StartDevice has already waited for the remote configuration, so the fetched switch is in
    // force by now.
    EXPECT_FALSE(sdk.CloudDataEnabled()) << "the fetched switch overrides the packaged one";
    EXPECT_EQ(LogIn("switched-off", true), 1) << "the account check still runs";
    sdk.SavePlayerData("Diamond", 4321);
    Settle();
    // Read the record with the device's own token: neither stamped nor saved.
    const json session = json::parse(std::ifstream(m_data / kCloudSessionFile), nullptr, false);
    // Parsing was told not to throw, so a missing or broken session file ends up here as a value
    // that is no object.
    ASSERT_TRUE(session.is_object());
    engine::WebRequestOptions auth;
    auth.bearerToken = session["token"].get<std::string>();
    std::optional<engine::WebResponse> read;
    // Asks the server directly instead of through SdkManager, whose own answer could be empty just
    // because saving is off.
    m_engine->Web().Get(m_server->Url() + "/db/uc_users/" + sdk.Uid() + ".json",
                        [&](const engine::WebResponse& r) { read = r; }, auth);
    ASSERT_TRUE(PumpUntil([&] { return read.has_value(); }));
    ASSERT_TRUE(read->ok) << read->error;
    // The request succeeded and its body is JSON null, so there is no record at all: neither the
    // login stamp nor the 4321 arrived.
    EXPECT_EQ(json::parse(read->Text()), nullptr);
}

TEST(CloudRecordTest, ValuesFollowTheTypesOfTheirKeys) {
    // A string that can be changed, because mkdtemp writes the name it picked over the six X
    // characters.
    std::string pattern = (fs::temp_directory_path() / "reel-record-XXXXXX").string();
    const fs::path dir = ::mkdtemp(pattern.data());
    auto opened = engine::KeyValueStore::Open(dir / "store.sqlite");
    ASSERT_TRUE(opened);
    engine::KeyValueStore& store = *opened;
    // One number and one text are there beforehand, to see an accepted value replace the local one
    // and a refused value leave it alone.
    store.SetInt("Diamond", 7);
    store.SetString("CE_ResetCycle", "20261221");
    struct Case {
        const char* key;
        json value;
        bool refused;
    };
    // 4294967296 is 2 to the power of 32: cut to 32 bits it would become 0 and wipe the player's
    // count without a sign, so it has to be refused.
    const std::vector<Case> cases = {
        {"Diamond", 1234, false},
        {"PropHint", "42", false},             // digits as text: a number key takes them
        {"PropTime", "lots", true},            // not a number
        {"PropDeleteAnswer", 4294967296LL, true},  // past 32 bits
        {"CE_ResetCycle", 20261228, true},     // a text key refuses a number
        {"CE_RandomPlayers", "1,2,3", false},
        {"CurrentNickName", "00042", false},   // stays text, leading zeros and all
        {"lastLoginTime", 1798000000000LL, false},
        {"token", "", false},
        {"nested", json::object(), true},
    };
    SdkManager::PlayerRecord record;
    int expectRefused = 0;
    for (const Case& c : cases) {
        record[c.key] = c.value;
        // A true counts as 1, which makes 4 for this table: PropTime, PropDeleteAnswer,
        // CE_ResetCycle and nested.
        expectRefused += c.refused;
    }
    // All cases go in as one record, so this also shows that a refused value does not stop the
    // others from being stored.
    EXPECT_EQ(ApplyCloudRecord(store, record), expectRefused);
    EXPECT_EQ(store.GetInt("Diamond"), 1234);
    EXPECT_EQ(store.GetInt("PropHint"), 42);
    // Looks for the key itself, so a zero stored in place of the refused text would be noticed.
    EXPECT_FALSE(store.HasKey("PropTime"));
    EXPECT_FALSE(store.HasKey("PropDeleteAnswer"));
    EXPECT_EQ(store.GetString("CE_ResetCycle"), "20261221") << "a refused value keeps the local one";
    EXPECT_EQ(store.GetString("CurrentNickName"), "00042");
    // The number came in as JSON but is kept as text, which holds all 13 digits.
    EXPECT_EQ(store.GetString("lastLoginTime"), "1798000000000");
    EXPECT_FALSE(store.HasKey("nested"));
    // Closes the store before its folder is deleted; the reference taken from it must not be used
    // after this.
    opened.reset();
    // With an error code remove_all reports a failed clean-up here instead of throwing, so it
    // cannot fail the test.
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace reel::testing
