// The local stand-in of the cloud account keeps its ids in the data folder; a damaged
// account file is kept, not overwritten.
#include <gtest/gtest.h>

#include <atomic>

#include "services/LocalServices.h"
#include "services/tests/ServicesTestSupport.h"

namespace reel::testing {
namespace {

// Every SignIn builds a new LocalCloudAuth with its own worker, so an id that comes back a second
// time has to come from the data folder and not from the earlier object.
class LocalCloudAccountTest : public EngineFixture {
protected:
    std::string SignIn() {
        LocalCloudAuth auth(std::make_shared<ServiceWorker>());
        std::atomic<bool> done{false};
        std::string uid;
        // The callback writes to locals by reference, so SignIn must pump until it has run. It
        // stores uid before done, so whoever sees done as true also sees the finished uid.
        auth.SignInAnonymously([&](const SignInResult& result) {
            uid = result.user.uid;
            done = true;
        });
        EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
        return uid;
    }
    std::vector<fs::path> KeptFiles() const {
        std::vector<fs::path> kept;
        for (const auto& entry : fs::directory_iterator(m_data))
            if (entry.path().filename().string().rfind("cloud-account.json.damaged-", 0) == 0)
                kept.push_back(entry.path());
        return kept;
    }
};

TEST_F(LocalCloudAccountTest, TheAccountIdLastsAcrossSignIns) {
    const std::string first = SignIn();
    EXPECT_EQ(first.size(), 28u);
    EXPECT_EQ(SignIn(), first);
    EXPECT_TRUE(KeptFiles().empty());
}

TEST_F(LocalCloudAccountTest, ADamagedAccountFileIsKeptAsideNotOverwritten) {
    // The first text is JSON cut off in the middle, the second is valid JSON of the wrong kind.
    for (const char* damaged : {"{\"uid\": \"abc", "[\"not an object\"]"}) {
        SCOPED_TRACE(damaged);
        // The round before left its own kept file; without this the count of one below would fail
        // in the second round.
        for (const fs::path& old : KeptFiles()) fs::remove(old);
        ASSERT_TRUE(engine::WriteFileAtomic(m_data / kCloudAccountFile, damaged));
        const std::string uid = SignIn();
        EXPECT_EQ(uid.size(), 28u);
        const auto kept = KeptFiles();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(engine::ReadFileText(kept[0]).value_or(""), damaged);
        // The new account is whole and lasts.
        const auto fresh = json::parse(engine::ReadFileText(m_data / kCloudAccountFile).value_or(""), nullptr, false);
        EXPECT_EQ(fresh.value("uid", ""), uid);
        EXPECT_EQ(SignIn(), uid);
        // The last line must name the kept file, so the clean sign-in just above may not log a
        // later line without it.
        const auto lines = LogLines("LocalCloud");
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find(kept[0].string()), std::string::npos) << lines.back();
    }
}

}  // namespace
}  // namespace reel::testing
