// Question reports reach the game server on loopback through the outbox: sent once,
// kept through an outage and sent on the next start, never stored twice.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "core/tests/ServerProcess.h"
#include "engine/net/WebClient.h"
#include "services/ReportOutbox.h"
#include "services/ServerServices.h"
#include "services/tests/ServicesTestSupport.h"

namespace reel::testing {
namespace {

// ServerRows fills this by position, so the fields must stay in the order of the columns in its
// SELECT.
struct ServerRow {
    std::string uid;
    std::string id;
    int questionId = 0;
    std::string reason;
    std::string appVersion;
    std::string time;
};

class ReportDeliveryTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        json config = FullConfig();
        config["AdAppKey"] = "";
        WriteConfig(config.dump());
        StartServer();
    }
    // The hub is a singleton that outlives the fixture. It is reset first, while the server and
    // the engine it was started with still exist.
    void TearDown() override {
        SdkManager::Instance().ResetForTesting();
        m_server.reset();
        EngineFixture::TearDown();
    }
    void StartServer() {
        // Each start uses the same folder, which is also where ServerRows looks for the database,
        // so a server started after an outage continues with the same data.
        m_server = std::make_unique<ServerProcess>(m_root / "server");
        ASSERT_GT(m_server->Port(), 0) << "the server did not start";
        m_url = m_server->Url();
    }
    // The device (one data folder) starts on the server and waits for its sign-in (or
    // for its failure when the server is gone) and for every answer.
    void StartDevice() {
        // The old hub state goes before StartEngine replaces the engine. The second reset then
        // installs the factory, which has to be in place before InitSdk. The lambda holds its own
        // copy of the url, so a later StartServer does not change the address of a running device.
        SdkManager::Instance().ResetForTesting();
        StartEngine();
        SdkManager& sdk = SdkManager::Instance();
        const std::string url = m_url;
        sdk.ResetForTesting([url](const TestAdStage& stage) { return MakeServerServices(stage, url); });
        sdk.SetAppInfo({"com.reelquiz.game", "0.1.0.0"});
        sdk.InitSdk();
        Settle();
    }
    // One idle moment is not enough, because an answer can lead to a new request: a finished
    // sign-in, for example, is followed by the sending of waiting reports. The steps after each
    // wait let such a request start, and the next round waits for it. Longer chains of requests
    // would need more rounds.
    void Settle() {
        for (int round = 0; round < 3; ++round) {
            ASSERT_TRUE(PumpUntil([&] { return m_engine->Web().InFlight() == 0; }));
            Step(3);
        }
    }
    void Report(int questionId, const std::string& reason) {
        // This must return true with the server gone as well, since the outage test reports
        // through here: true means the report was accepted, not that it was delivered. The version
        // and time are fixed so that the stored row can be compared exactly.
        ASSERT_TRUE(SdkManager::Instance().SendQuestionReport(questionId, reason, "0.1.0.0", "2026-12-23T08:30:00"));
        Settle();
    }
    // The error_code forms turn a missing folder into an empty list instead of an exception. Every
    // entry counts, whatever its name.
    std::vector<fs::path> Waiting() const {
        std::vector<fs::path> files;
        std::error_code ec;
        for (fs::directory_iterator it(m_data / kReportOutboxFolder, ec), end; !ec && it != end; it.increment(ec))
            files.push_back(it->path());
        return files;
    }
    // The server's reports table, read as an operator would.
    std::vector<ServerRow> ServerRows() const {
        std::vector<ServerRow> rows;
        sqlite3* db = nullptr;
        const fs::path file = m_root / "server" / "server.sqlite";
        // Read-only mode does not create a missing database, so a wrong path shows up as a failure
        // and not as an empty table. SQLite can hand out a handle even when opening fails, hence
        // the close on that path.
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot open " << file;
            sqlite3_close(db);
            return rows;
        }
        sqlite3_stmt* stmt = nullptr;
        // Reports received at the same time fall back to rowid, their order of insertion, so the
        // "oldest first" check does not depend on the clock's resolution.
        if (sqlite3_prepare_v2(db, "SELECT uid, report_id, question_id, reason, app_version, reported_at FROM reports "
                                   "ORDER BY received_at, rowid", -1, &stmt, nullptr) == SQLITE_OK) {
            // SQLite's text pointer is valid only until the next step, so each value is copied
            // into a string.
            auto text = [&](int c) { return std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c))); };
            while (sqlite3_step(stmt) == SQLITE_ROW)
                rows.push_back({text(0), text(1), sqlite3_column_int(stmt, 2), text(3), text(4), text(5)});
        } else {
            ADD_FAILURE() << sqlite3_errmsg(db);
        }
        // The statement is finalized before the close, which would otherwise be refused as busy.
        // After a failed prepare stmt is null, and finalizing null does nothing.
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return rows;
    }
    // The count runs over the starts of a device within a test: it must still be 1 after a second
    // start that had nothing to send.
    std::size_t SentLines() const {
        std::size_t n = 0;
        for (const std::string& line : LogLines("ReportDelivery"))
            if (line.find("sent to the game server") != std::string::npos) ++n;
        return n;
    }

    std::unique_ptr<ServerProcess> m_server;
    std::string m_url;
};

TEST_F(ReportDeliveryTest, AReportIsSentOnceAndNeverStoredTwice) {
    StartDevice();
    ASSERT_FALSE(SdkManager::Instance().Uid().empty());
    Report(1204, "bad_picture");
    std::vector<ServerRow> rows = ServerRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].uid, SdkManager::Instance().Uid()) << "the uid of the token";
    EXPECT_EQ(rows[0].questionId, 1204);
    EXPECT_EQ(rows[0].reason, "bad_picture");
    EXPECT_EQ(rows[0].appVersion, "0.1.0.0");
    EXPECT_EQ(rows[0].time, "2026-12-23T08:30:00");
    EXPECT_TRUE(Waiting().empty()) << "a sent report leaves the outbox";
    EXPECT_EQ(SentLines(), 1u);

    // The next start has nothing to send.
    StartDevice();
    EXPECT_EQ(ServerRows().size(), 1u);
    EXPECT_EQ(SentLines(), 1u);

    // The game ended between the server's answer and the removal: the report is sent
    // again on the next start and the server keeps it once.
    const json again = {{"id", rows[0].id}, {"questionId", 1204}, {"reason", "bad_picture"},
                        {"appVersion", "0.1.0.0"}, {"time", "2026-12-23T08:30:00"}};
    ASSERT_TRUE(ReportOutbox(m_data / kReportOutboxFolder).Add(again));
    StartDevice();
    EXPECT_TRUE(Waiting().empty());
    EXPECT_EQ(ServerRows().size(), 1u);
}

TEST_F(ReportDeliveryTest, ReportsMadeDuringAnOutageWaitAndGoOnTheNextStart) {
    StartDevice();
    ASSERT_FALSE(SdkManager::Instance().Uid().empty());
    m_server.reset();  // the server goes away while the game runs
    Report(7, "typo");
    Report(8, "wrong_answer");
    EXPECT_EQ(Waiting().size(), 2u) << "kept for later";

    // A start with no server at all: nothing to sign in to, the reports still wait.
    StartDevice();
    EXPECT_TRUE(SdkManager::Instance().Uid().empty());
    EXPECT_EQ(Waiting().size(), 2u);

    // StartServer comes first because it sets m_url, which StartDevice copies.
    StartServer();
    StartDevice();
    const std::vector<ServerRow> rows = ServerRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].questionId, 7) << "oldest first";
    EXPECT_EQ(rows[1].questionId, 8);
    EXPECT_TRUE(Waiting().empty());
}

TEST(ReportOutboxTest, KeepsReportsWholeInOrderAndSetsDamagedOnesAside) {
    // The process id keeps parallel runs apart, and the removal clears what an earlier run with
    // the same id may have left.
    const fs::path folder = fs::temp_directory_path() / ("reel-outbox-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    const ReportOutbox outbox(folder);
    // The later id is added first, so the order of Pending, question 1 before 2, can only come
    // from the ids and not from the order of adding.
    const std::string later = NewReportId(1766500000001);
    const std::string earlier = NewReportId(1766500000000);
    EXPECT_LT(earlier, later);
    EXPECT_NE(NewReportId(1), NewReportId(1)) << "ids do not repeat within a millisecond";
    EXPECT_TRUE(outbox.Add({{"id", later}, {"questionId", 2}}));
    EXPECT_TRUE(outbox.Add({{"id", earlier}, {"questionId", 1}}));
    EXPECT_FALSE(outbox.Add({{"id", "../escape"}, {"questionId", 3}})) << "an id never becomes a path";
    EXPECT_FALSE(outbox.Add({{"questionId", 4}}));
    // Written past Add, with a name that sorts before both good reports: a damaged file at the
    // front must not hide those behind it.
    std::ofstream(folder / "0000000000000-broken.json") << "{\"id\":";
    const std::vector<json> pending = outbox.Pending();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0]["questionId"], 1);
    EXPECT_EQ(pending[1]["questionId"], 2);
    EXPECT_TRUE(fs::exists(folder / "0000000000000-broken.json.damaged"));
    outbox.Remove(earlier);
    // Removing an unknown id must leave the other report in place.
    outbox.Remove("never-there");
    ASSERT_EQ(outbox.Pending().size(), 1u);
    // Joined to the folder unchecked, "../escape" would have landed here, one level up.
    EXPECT_FALSE(fs::exists(folder.parent_path() / "escape.json"));
    fs::remove_all(folder);
}

}  // namespace
}  // namespace reel::testing
