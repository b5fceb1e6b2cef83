// The game's own web client against the server: what the cloud flows will send.
#include "ServerFixture.h"

#include "engine/net/MainThreadQueue.h"
#include "engine/net/WebClient.h"

#include <optional>

namespace server::test {
namespace {

// Runs the engine's web client against the live server that the base fixture starts. Callbacks are
// delivered by pumping the queue here, so a test has to go through Await to see an answer.
class GameClient : public ServerTest {
protected:
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    // Starts a request and pumps the main-thread queue until its answer arrives.
    template <class Start>
    engine::WebResponse Await(Start start) {
        std::optional<engine::WebResponse> result;
        start([&](const engine::WebResponse& r) { result = r; });
        // At least 1 ms passes per round, so a lost answer fails the test after roughly five
        // seconds instead of hanging it.
        for (int i = 0; i < 5000 && !result; ++i) {
            queue.RunPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(result) << "no answer";
        // After a timeout the caller gets a default response, since reading an empty optional with
        // value() would throw.
        return result.value_or(engine::WebResponse{});
    }

    engine::MainThreadQueue queue;
    // Takes the queue by reference, so the queue must stay declared above it: it is built first
    // and destroyed last.
    engine::WebClient web{queue};
};

TEST_P(GameClient, SignsInAndKeepsItsRecordThroughTheWebClient) {
    using Done = engine::WebClient::Callback;
    const engine::WebResponse signIn = Await([&](Done d) { web.Post(Url("/auth/anonymous"), "", d); });
    ASSERT_TRUE(signIn.ok) << signIn.error;
    const json ids = json::parse(signIn.Text());
    engine::WebRequestOptions auth;
    auth.bearerToken = ids["token"];
    const std::string record = Url("/db/uc_users/" + ids["uid"].get<std::string>());

    // Await finishes one request before the next begins, so the read below sees all three writes:
    // Diamond added, afid gone.
    EXPECT_TRUE(Await([&](Done d) { web.Put(record + ".json", R"({"regTime":1,"token":"","afid":""})", d, auth); }).ok);
    EXPECT_TRUE(Await([&](Done d) { web.Patch(record + ".json", R"({"Diamond":42})", d, auth); }).ok);
    EXPECT_TRUE(Await([&](Done d) { web.Delete(record + "/afid.json", d, auth); }).ok);
    const engine::WebResponse read = Await([&](Done d) { web.Get(record + ".json", d, auth); });
    EXPECT_EQ(json::parse(read.Text()), json::parse(R"({"regTime":1,"token":"","Diamond":42})"));

    const engine::WebResponse refused = Await([&](Done d) { web.Get(Url("/db/uc_users/someone-else.json"), d, auth); });
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.status, 403);
    EXPECT_TRUE(json::parse(refused.Text()).contains("error")) << "the reason comes along";
}

INSTANTIATE_TEST_SUITE_P(Sqlite, GameClient, ::testing::Values("sqlite"));

}  // namespace
}  // namespace server::test
