// Remote config, the file store and the sign-in rate limit: no storage rules
// involved, so these run on the embedded database only.
#include "ServerFixture.h"

#include "server/FileStore.h"
#include "server/RateLimiter.h"

#include <fstream>

namespace server::test {
namespace {

// The temporary stream closes at the end of the statement, so the whole text is in the file before
// the next request is made.
void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

class ServerServices : public ServerTest {
protected:
    void Customize(ServerSettings& s) override {
        s.configFile = dir.path() / "remote.json";
        s.filesDir = dir.path() / "files";
        // With no wait between checks, a test can rewrite the file and expect the very next
        // request to show it.
        s.configCheckEvery = std::chrono::milliseconds(0);
        // Three sign-ins pass at once; at one more a minute, the refill is too slow to let a
        // fourth through during the test.
        s.authPerMinute = 1;
        s.authBurst = 3;
        WriteFile(*s.configFile, R"({"APP_CFG_DATA_SAVE":true,"APP_CFG_LINK_DOWNLOAD":"https://example.invalid/app"})");
        WriteFile(*s.filesDir / "upd/v1.0.0.2/pics/p1.bin", "picture one");
        // Three files that must not be served: one outside the folder, one with a hidden name
        // inside it, and a link inside that leads out.
        WriteFile(dir.path() / "secret.txt", "not for players");
        WriteFile(*s.filesDir / ".hidden", "hidden");
        std::filesystem::create_symlink(dir.path() / "secret.txt", *s.filesDir / "upd/link.txt");
    }

    // Joins status and body, as in "200 picture one", so one comparison checks both.
    std::string Body(const std::string& path) {
        const httplib::Result result = client->Get(path);
        return result ? std::to_string(result->status) + " " + result->body : "no reply";
    }
};

TEST_P(ServerServices, RemoteConfigFollowsTheOperatorsFileAndKeepsTheLastGoodValues) {
    EXPECT_EQ(Call("GET", "/config").body["APP_CFG_DATA_SAVE"], true);

    // Modification times may be coarse: a different size shows the change too.
    WriteFile(*settings.configFile,
              R"({"APP_CFG_DATA_SAVE":false,"APP_CFG_DB_OPEN":"yes","APP_CFG_UPDATE":{"NeedUpdate":true,"IsForced":false}})");
    const json changed = Call("GET", "/config").body;
    EXPECT_EQ(changed["APP_CFG_DATA_SAVE"], false);
    EXPECT_FALSE(changed.contains("APP_CFG_DB_OPEN")) << "a switch that is not true or false is left out";
    EXPECT_EQ(changed["APP_CFG_UPDATE"], R"({"NeedUpdate":true,"IsForced":false})") << "objects are handed out as text";

    // Cut off in the middle of a value, so it does not parse. This and the removed file below must
    // both leave the values of the last good read in place.
    WriteFile(*settings.configFile, R"({"APP_CFG_DATA_SAVE": tru)");
    EXPECT_EQ(Call("GET", "/config").body, changed);
    std::filesystem::remove(*settings.configFile);
    EXPECT_EQ(Call("GET", "/config").body, changed);
}

TEST_P(ServerServices, FileStoreServesOnlyFilesInsideItsFolder) {
    EXPECT_EQ(Body("/files/upd/v1.0.0.2/pics/p1.bin"), "200 picture one");
    // Besides a missing file these try climbing out, plainly and with the dots percent-encoded,
    // the hidden file, the link, a folder and a doubled slash. All get the same 404, which does
    // not tell whether anything is there.
    for (const char* path : {"/files/upd/v1.0.0.2/pics/missing.bin", "/files/upd/../../secret.txt",
                             "/files/upd/%2e%2e/%2e%2e/secret.txt", "/files/.hidden", "/files/upd/link.txt",
                             "/files/upd", "/files//upd/v1.0.0.2/pics/p1.bin"}) {
        EXPECT_EQ(client->Get(path)->status, 404) << path;
    }
}

TEST_P(ServerServices, SignInAttemptsAreLimitedPerAddress) {
    // Uses up the burst of 3, so the next call is the first one refused.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Call("POST", "/auth/anonymous").status, 200);
    const Reply refused = Call("POST", "/auth/anonymous");
    EXPECT_EQ(refused.status, 429);
    EXPECT_TRUE(refused.body.contains("error"));
    // Social login draws on the same allowance as anonymous sign-in, so it is refused without
    // having been tried before.
    EXPECT_EQ(Call("POST", "/auth/social/login", std::string(64, 'a'), "{}").status, 429);
    EXPECT_EQ(Call("GET", "/health").status, 200) << "other requests go on";
}

INSTANTIATE_TEST_SUITE_P(Sqlite, ServerServices, ::testing::Values("sqlite"));

TEST(RateLimiter, RefillsOverTimeAndCountsAddressesApart) {
    RateLimiter limiter(60, 2);  // one a second, two at once
    // The test passes its own times, so it needs no sleeping and does not depend on the machine's
    // speed.
    const auto t0 = RateLimiter::Clock::time_point{} + std::chrono::hours(1);
    EXPECT_TRUE(limiter.Allow("a", t0));
    EXPECT_TRUE(limiter.Allow("a", t0));
    EXPECT_FALSE(limiter.Allow("a", t0));
    EXPECT_TRUE(limiter.Allow("b", t0));
    // After 500 ms only half a token is back, and a request needs a whole one.
    EXPECT_FALSE(limiter.Allow("a", t0 + std::chrono::milliseconds(500)));
    // 1.6 seconds after the bucket was emptied at least one token is back.
    EXPECT_TRUE(limiter.Allow("a", t0 + std::chrono::milliseconds(1600)));
    // Over 98 seconds of refill would be worth more than 98 tokens, but the cap of 2 lets just two
    // requests through.
    EXPECT_TRUE(limiter.Allow("a", t0 + std::chrono::seconds(100)));
    EXPECT_TRUE(limiter.Allow("a", t0 + std::chrono::seconds(100)));
    EXPECT_FALSE(limiter.Allow("a", t0 + std::chrono::seconds(100))) << "the bucket never holds more than its burst";
}

}  // namespace
}  // namespace server::test
