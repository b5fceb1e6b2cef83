// Analytics fan-out to the three services in their three forms, and the local cloud
// the fan-out depends on (sign-in, token, remote configuration), online and offline.
#include <gtest/gtest.h>

#include "engine/store/KeyValueStore.h"
#include "services/tests/ServicesTestSupport.h"

namespace reel::testing {
namespace {

class SdkAnalyticsTest : public EngineFixture {
protected:
    // Starts the hub and waits until the social network is up and the sign-in answered.
    void StartSignedIn(SdkManager& hub) {
        hub.InitSdk();
        ASSERT_TRUE(PumpUntil([&] { return !hub.Uid().empty() && hub.RemoteConfigInitialized(); }));
    }
    void ClearFiles() {
        for (const char* f : {kSocialEventsFile, kSecondAnalyticsFile, kCloudAnalyticsFile}) fs::remove(m_data / f);
    }
    // A line without its time stamp, which only has to be there.
    static json Untimed(json line) {
        EXPECT_TRUE(line.contains("time"));
        line.erase("time");
        return line;
    }
};

TEST_F(SdkAnalyticsTest, EachServiceReceivesEveryEventInItsOwnForm) {
    SdkManager hub;
    StartSignedIn(hub);
    const std::string uid = hub.Uid();
    // The sign-in's own report reached all three, with the login time as decimal digits.
    const auto second = JsonLines(kSecondAnalyticsFile);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0]["event"], "login");
    EXPECT_EQ(second[0]["params"]["uid"], uid);
    EXPECT_EQ(second[0]["params"]["loginTime"], std::to_string(hub.GetCurTimeStamp()));
    EXPECT_EQ(JsonLines(kCloudAnalyticsFile).size(), 1u);
    EXPECT_EQ(JsonLines(kSocialEventsFile).size(), 1u);
    ClearFiles();

    struct Case {
        std::string name;
        AnalyticsParams params;
        json given;  // the parameters as the social network gets them (besides "uid")
        json text;   // their text form for the other two
        std::string cloudName;
    };
    const std::vector<Case> cases = {
        {"login:click:play", {}, json::object(), json::object(), "login_click_play"},
        {"level:word:3_2_1:right", {}, json::object(), json::object(), "level_word_3_2_1_right"},
        {"asset:add", {{"2001", 25}}, {{"2001", 25}}, {{"2001", "25"}}, "asset_add"},
        {"asset:cost", {{"1002", 1}}, {{"1002", 1}}, {{"1002", "1"}}, "asset_cost"},
        {"upd:level:loadfail", {{"image", std::string("c0001")}}, {{"image", "c0001"}}, {{"image", "c0001"}},
         "upd_level_loadfail"},
        {"limit:click:level_1001_true", {{"uid", std::string("stale")}}, json::object(), json::object(),
         "limit_click_level_1001_true"},
    };
    for (const Case& c : cases) {
        if (c.params.size() == 1 && c.params.begin()->first != "uid") hub.LogEvent(c.name, c.params.begin()->first, c.params.begin()->second);
        else if (c.params.empty()) hub.LogEvent(c.name);
        else hub.LogEvent(c.name, c.params);
    }
    // Level and tutorial reports go to the social network only.
    hub.LogAchieveLevel(7, "2_3_1", true);
    hub.LogCompleteTutorial("3", false);

    const auto social = JsonLines(kSocialEventsFile);
    const auto text = JsonLines(kSecondAnalyticsFile);
    const auto cloud = JsonLines(kCloudAnalyticsFile);
    ASSERT_EQ(social.size(), cases.size() + 2);
    ASSERT_EQ(text.size(), cases.size());
    ASSERT_EQ(cloud.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        json given = c.given, asText = c.text;
        given["uid"] = uid;  // the signed-in id replaces one of the same name
        asText["uid"] = uid;
        EXPECT_EQ(Untimed(social[i]), (json{{"event", c.name}, {"params", given}}));
        EXPECT_EQ(Untimed(text[i]), (json{{"event", c.name}, {"params", asText}}));
        EXPECT_EQ(Untimed(cloud[i]), (json{{"event", c.cloudName}, {"params", asText}}));
    }
    EXPECT_EQ(Untimed(social[cases.size()]),
              (json{{"event", "fb_mobile_level_achieved"},
                    {"valueToSum", 7.0},
                    {"params", {{"fb_level", "2_3_1"}, {"fb_success", 1}}}}));
    EXPECT_EQ(Untimed(social[cases.size() + 1]),
              (json{{"event", "fb_mobile_level_achieved"},
                    {"valueToSum", 1.0},
                    {"params", {{"fb_content_id", "3"}, {"fb_success", 0}}}}));
}

TEST_F(SdkAnalyticsTest, SwitchedOffOrNotStartedServicesReceiveNothing) {
    struct Case {
        const char* label;
        bool init;
        json config;
        bool offline;
        std::size_t social, second, cloud;  // lines for one event
        bool uid;
    };
    json noCloudEvents = FullConfig();
    noCloudEvents["CloudEventEnabled"] = false;
    json noKey = FullConfig();
    noKey.erase("AnalyticsKey");
    const std::vector<Case> cases = {
        {"before the start-up", false, FullConfig(), false, 0, 0, 0, false},
        {"cloud analytics switched off", true, noCloudEvents, false, 1, 1, 0, true},
        {"no key for the second service", true, noKey, false, 1, 0, 1, true},
        {"offline: no sign-in, so no uid", true, FullConfig(), true, 1, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        m_data = m_root / ("data-" + std::to_string(&c - cases.data()));
        WriteConfig(c.config.dump());
        StartEngine(c.offline);
        SdkManager hub;
        if (c.init) {
            hub.InitSdk();
            ASSERT_TRUE(PumpUntil([&] { return hub.RemoteConfigInitialized() || !LogLines("SdkManager FetchComplete").empty(); }));
            Step(5);
        }
        ClearFiles();
        hub.LogEvent("login:click:play");
        EXPECT_EQ(JsonLines(kSocialEventsFile).size(), c.social);
        EXPECT_EQ(JsonLines(kSecondAnalyticsFile).size(), c.second);
        EXPECT_EQ(JsonLines(kCloudAnalyticsFile).size(), c.cloud);
        EXPECT_EQ(!hub.Uid().empty(), c.uid);
        for (const char* file : {kSocialEventsFile, kSecondAnalyticsFile, kCloudAnalyticsFile})
            for (const json& line : JsonLines(file)) EXPECT_EQ(line["params"].contains("uid"), c.uid) << file;
    }
}

TEST_F(SdkAnalyticsTest, TheLocalCloudKeepsItsAccountAndFailsAsOfflineWould) {
    json config = FullConfig();
    config["StorePagePrefix"] = "https://store.example/app/";
    config["DefaultMoreGames"] = "{\"spreaders\":[]}";
    config["CloudDataEnabled"] = true;
    WriteConfig(config.dump());
    std::string firstUid, firstToken;
    {
        SdkManager hub;
        hub.SetAppInfo({"com.reelquiz.game", "1.0.0.0"});
        StartSignedIn(hub);
        ASSERT_TRUE(PumpUntil([&] { return !hub.FcmToken().empty(); }));
        firstUid = hub.Uid();
        firstToken = hub.FcmToken();
        EXPECT_EQ(m_engine->Store().GetString("Key_fcm_token"), firstToken);
        EXPECT_FALSE(m_engine->Store().HasPendingChanges());
        // Remote values: the defaults, the configured fallback for an empty list, the switches kept.
        EXPECT_EQ(hub.GetRemoteConfigStringValue("APP_CFG_LINK_DOWNLOAD"), "https://store.example/app/com.reelquiz.game");
        EXPECT_EQ(hub.GetRemoteConfigStringValue("SpreadConf"), "{\"spreaders\":[]}");
        EXPECT_EQ(hub.GetRemoteConfigStringValue("APP_CFG_UPDATE"), "");
        EXPECT_TRUE(hub.GetRemoteConfigBooleanValue("APP_CFG_DATA_SAVE"));
        EXPECT_TRUE(hub.CloudDataEnabled());
    }
    // The next run signs in as the same anonymous user.
    StartEngine();
    {
        SdkManager hub;
        StartSignedIn(hub);
        EXPECT_EQ(hub.Uid(), firstUid);
        ASSERT_TRUE(PumpUntil([&] { return !hub.FcmToken().empty(); }));
        EXPECT_EQ(hub.FcmToken(), firstToken);
    }
    // Offline (on another installation): the cloud check passes, as it is local, but
    // sign-in, token and fetch fail.
    m_data = m_root / "offline";
    StartEngine(true);
    SdkManager hub;
    hub.InitSdk();
    ASSERT_TRUE(PumpUntil([&] { return !LogLines("SdkManager FetchComplete").empty(); }));
    Step(5);
    EXPECT_TRUE(hub.IsCloudInited());
    EXPECT_EQ(hub.Uid(), "");
    EXPECT_EQ(hub.FcmToken(), "");
    EXPECT_FALSE(hub.RemoteConfigInitialized());
    const auto signIn = LogLines("SdkManager SignInAnonymously");
    ASSERT_EQ(signIn.size(), 1u);
    EXPECT_EQ(signIn[0].rfind("E sign-in failed: network error", 0), 0u) << signIn[0];
    EXPECT_EQ(LogLines("SdkManager FetchComplete").front(), "I fetch met an error: network unavailable");
    // Reads still answer from the defaults of this run.
    EXPECT_EQ(hub.GetRemoteConfigStringValue("SpreadConf"), "{\"spreaders\":[]}");
}

}  // namespace
}  // namespace reel::testing
