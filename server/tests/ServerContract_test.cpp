// The server's HTTP contract on both storage back ends.
#include "ServerFixture.h"

#include "engine/base/Log.h"

#include <fstream>
#include <iterator>

namespace server::test {
namespace {

using ServerContract = ServerTest;

// Two sign-ins without credentials must give two separate users, each with a token of 64 lowercase
// hex digits.
TEST_P(ServerContract, AnonymousSignInGivesAUserAndATokenStoredOnlyAsAHash) {
    const Device a = SignIn();
    const Device b = SignIn();
    EXPECT_EQ(a.token.size(), 64u);
    EXPECT_EQ(a.token.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_FALSE(a.uid.empty());
    EXPECT_NE(a.uid, b.uid);
    EXPECT_NE(a.token, b.token);
    // Looks for a session under the token exactly as the client holds it. A hit would mean that
    // reading the storage is enough to take over a session.
    RunTransaction(storage(), [&](StorageTransaction& tx) { EXPECT_FALSE(tx.Get("sessions", a.token)); });

    const Reply me = Call("GET", "/auth/me", a.token);
    EXPECT_EQ(me.status, 200);
    EXPECT_EQ(me.body["uid"], a.uid);
    EXPECT_EQ(Call("GET", "/health").body["status"], "ok");
}

// The steps build on one another: a whole record, one child replaced, a merge, then removal of a
// child and of the record. Changing the order changes the values expected below.
TEST_P(ServerContract, RecordIsSetMergedReadAndDeletedAtAnyDepth) {
    const Device d = SignIn();
    const std::string record = "/db/uc_users/" + d.uid;
    const json player = json::parse(R"({"regTime":100,"lastLoginTime":100,"token":"","afid":""})");
    EXPECT_EQ(Call("PUT", record + ".json", d.token, player.dump()).status, 200);
    // A PUT below the record replaces that child alone: lastLoginTime goes from 100 to 200 while
    // regTime stays 100.
    EXPECT_EQ(Call("PUT", record + "/lastLoginTime.json", d.token, "200").status, 200);
    // PATCH adds or replaces the named children and keeps the rest, where a PUT of the same body
    // would drop regTime.
    EXPECT_EQ(Call("PATCH", record + ".json", d.token, R"({"Diamond":7,"CurrentNickName":"Reel"})").status, 200);

    const Reply whole = Call("GET", record + ".json", d.token);
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.body["regTime"], 100);
    EXPECT_EQ(whole.body["lastLoginTime"], 200);
    EXPECT_EQ(whole.body["Diamond"], 7);
    EXPECT_EQ(whole.body["CurrentNickName"], "Reel");
    EXPECT_EQ(Call("GET", record + "/Diamond.json", d.token).body, 7);
    // A path that leads nowhere reads as null with no error, even when its parent is missing too.
    EXPECT_TRUE(Call("GET", record + "/Missing/Deeper.json", d.token).body.is_null());

    EXPECT_EQ(Call("DELETE", record + "/Diamond.json", d.token).status, 200);
    EXPECT_TRUE(Call("GET", record + "/Diamond.json", d.token).body.is_null());
    // Writing null is a delete, so the stored document must disappear as well. Stored looks past
    // the HTTP layer to check this.
    EXPECT_EQ(Call("PUT", record + ".json", d.token, "null").status, 200);
    EXPECT_TRUE(Stored("uc_users/" + d.uid).is_null()) << "an emptied record is gone, not kept as {}";
}

TEST_P(ServerContract, AccessRulesRefuseEverythingButTheCallersOwnEntries) {
    const Device me = SignIn();
    const Device other = SignIn();
    // The other user needs a real record, so that the 403s below are refusals of existing data and
    // the check after the loop has a value to compare.
    EXPECT_EQ(Call("PUT", "/db/uc_users/" + other.uid + ".json", other.token, R"({"Diamond":1})").status, 200);
    // Two devices log in to different social accounts while the other one stays logged out. That
    // gives the table a foreign mapping and a caller without any social id.
    const std::string mine = LogInSocial(me);
    const Device stranger = SignIn();
    const std::string theirs = LogInSocial(stranger);

    struct Case {
        const char* what;
        std::string method, path, token;
        int status;
    };
    // Refusals come as 403 for a known token and 401 for a missing or unknown one. The two 200
    // cases at the end show that the same token does reach its own entries; no mapping has been
    // written in this test, so access depends on the login and not on the entry being there.
    const std::vector<Case> cases = {
        {"another uid's record", "GET", "/db/uc_users/" + other.uid + ".json", me.token, 403},
        {"write another uid", "PUT", "/db/uc_users/" + other.uid + "/Diamond.json", me.token, 403},
        {"merge into another uid", "PATCH", "/db/uc_users/" + other.uid + ".json", me.token, 403},
        {"delete another uid", "DELETE", "/db/uc_users/" + other.uid + ".json", me.token, 403},
        {"the list of all users", "GET", "/db/uc_users.json", me.token, 403},
        {"the root", "GET", "/db/uc_ids.json", me.token, 403},
        {"all mappings of an app", "GET", "/db/uc_ids/fbId/com_reel_quiz.json", me.token, 403},
        {"another social account", "GET", "/db/uc_ids/fbId/com_reel_quiz/" + theirs + ".json", me.token, 403},
        {"a mapping while logged out", "GET", "/db/uc_ids/fbId/com_reel_quiz/" + mine + ".json", other.token, 403},
        {"a path outside the tree", "GET", "/db/secrets/" + me.uid + ".json", me.token, 403},
        {"no token", "GET", "/db/uc_users/" + me.uid + ".json", "", 401},
        {"a made-up token", "GET", "/db/uc_users/" + me.uid + ".json", std::string(64, 'a'), 401},
        {"own record", "GET", "/db/uc_users/" + me.uid + ".json", me.token, 200},
        {"own mapping", "GET", "/db/uc_ids/fbId/com_reel_quiz/" + mine + ".json", me.token, 200},
    };
    for (const Case& c : cases) {
        // The writing methods need a valid body, or a 400 for bad JSON could hide the access check
        // that the case is about.
        const Reply reply = Call(c.method, c.path, c.token, c.method == "GET" || c.method == "DELETE" ? "" : R"({"x":1})");
        EXPECT_EQ(reply.status, c.status) << c.what;
        if (c.status >= 400) {
            EXPECT_TRUE(reply.body.contains("error")) << c.what;
        }
    }
    // The refused cases tried to replace Diamond, merge into the record and delete it, so the
    // value 1 rules out all three.
    EXPECT_EQ(Stored("uc_users/" + other.uid)["Diamond"], 1) << "nothing of the refused writes landed";

    // Logging out takes the social entries away again.
    EXPECT_EQ(Call("POST", "/auth/social/logout", me.token).status, 200);
    // The token is unchanged and still signed in, but the same path that gave 200 in the table is
    // now refused. Access to a mapping follows the session's current social login.
    EXPECT_EQ(Call("GET", "/db/uc_ids/fbId/com_reel_quiz/" + mine + ".json", me.token).status, 403);
}

TEST_P(ServerContract, MalformedInputGetsAJsonErrorAndChangesNothing) {
    const Device d = SignIn();
    const std::string record = "/db/uc_users/" + d.uid;
    // Gives the record a known content, so the last check can tell whether a refused write changed
    // it.
    EXPECT_EQ(Call("PUT", record + ".json", d.token, R"({"Diamond":5})").status, 200);
    struct Case {
        const char* what;
        std::string method, path, body;
        int status;
    };
    // Each case is sent with a valid token, so the refusal comes from the input and not from a
    // missing sign-in. The deep path adds the 15 segments a to o below uc_users and the uid, 17 in
    // all. An unsupported method on a known path counts as unknown and gives 404, not 405.
    const std::vector<Case> cases = {
        {"broken JSON", "PUT", record + ".json", "{\"Diamond\":", 400},
        {"merge with a list", "PATCH", record + ".json", "[1,2]", 400},
        {"merge with a bad child name", "PATCH", record + ".json", R"({"a/b":1})", 400},
        {"traversal", "GET", "/db/uc_users/" + d.uid + "/../x.json", "", 400},
        {"dot in a segment", "GET", "/db/uc_users/" + d.uid + "/a.b.json", "", 400},
        {"empty segment", "GET", "/db/uc_users//" + d.uid + ".json", "", 400},
        {"escaped characters", "GET", "/db/uc_users/" + d.uid + "/%24x.json", "", 400},
        {"too deep", "GET", record + "/a/b/c/d/e/f/g/h/i/j/k/l/m/n/o.json", "", 400},
        {"unknown path", "GET", "/nothing/here", "", 404},
        {"unknown method on a known path", "DELETE", "/health", "", 404},
        {"register without a password", "POST", "/auth/social/register", R"({"name":"abc"})", 400},
        {"register with a number as name", "POST", "/auth/social/register", R"({"name":12345,"password":"abcdefgh"})", 400},
        {"register with an odd name", "POST", "/auth/social/register", R"({"name":"../x","password":"abcdefgh"})", 400},
        {"short password", "POST", "/auth/social/register", R"({"name":"shorty","password":"abc"})", 400},
        {"resolve with a bad mode", "POST", "/account/resolve", R"({"appId":"app","mode":"1"})", 400},
        {"push token not text", "PUT", "/push/token", R"({"token":5})", 400},
    };
    for (const Case& c : cases) {
        const Reply reply = Call(c.method, c.path, d.token, c.body);
        // The range checks repeat what the exact status implies, but on a failure they show
        // whether the server broke with a 5xx or just chose another refusal.
        EXPECT_GE(reply.status, 400) << c.what;
        EXPECT_LT(reply.status, 500) << c.what;
        EXPECT_EQ(reply.status, c.status) << c.what;
        EXPECT_TRUE(reply.body.is_object() && reply.body.contains("error")) << c.what;
    }
    EXPECT_EQ(Stored("uc_users/" + d.uid), json::parse(R"({"Diamond":5})"));
}

TEST_P(ServerContract, OversizedRequestsAndRecordsAreRefused) {
    const Device d = SignIn();
    const std::string record = "/db/uc_users/" + d.uid;
    EXPECT_EQ(Call("PUT", record + ".json", d.token, R"({"Diamond":5})").status, 200);
    // The text is 10 characters over the request limit and the two quotes make it 12 bytes over,
    // so the request is refused for its size while its JSON is valid.
    const std::string huge = "\"" + std::string(settings.maxRequestBytes + 10, 'x') + "\"";
    EXPECT_EQ(Call("PUT", record + "/big.json", d.token, huge).status, 413);
    // Each piece is small, the record they would make is not.
    const std::string piece = "\"" + std::string(settings.maxDocumentBytes / 3, 'y') + "\"";
    EXPECT_EQ(Call("PUT", record + "/a.json", d.token, piece).status, 200);
    EXPECT_EQ(Call("PUT", record + "/b.json", d.token, piece).status, 200);
    EXPECT_EQ(Call("PUT", record + "/c.json", d.token, piece).status, 413);
    // The refused write must leave the earlier document whole: a and b stay, and neither c nor the
    // oversized child leaves a trace.
    const json stored = Stored("uc_users/" + d.uid);
    EXPECT_EQ(stored["Diamond"], 5);
    EXPECT_TRUE(stored.contains("b"));
    EXPECT_FALSE(stored.contains("c"));
    EXPECT_FALSE(stored.contains("big"));
}

// Follows one account from registration to login, then checks what the server has kept of the
// password in its storage and its log.
TEST_P(ServerContract, SocialAccountsRegisterOnceAndCheckThePassword) {
    const std::filesystem::path logFile = dir.path() / "server.log";
    // Must come before the first request, because the log checks at the end look for lines written
    // by the requests of this test.
    engine::Log::SetFile(logFile);
    const Device d = SignIn();
    const std::string name = UniqueName("reel");
    const std::string account = json{{"name", name}, {"password", "correct horse"}}.dump();
    // Registration needs no token and returns the social id. The same body sent again meets a
    // taken name and gives 409.
    const Reply created = Call("POST", "/auth/social/register", {}, account);
    EXPECT_EQ(created.status, 201);
    EXPECT_EQ(Call("POST", "/auth/social/register", {}, account).status, 409);
    const auto login = [&](const std::string& who, const std::string& password) {
        return Call("POST", "/auth/social/login", d.token, json{{"name", who}, {"password", password}}.dump());
    };
    EXPECT_EQ(login(name, "wrong horse").status, 401);
    EXPECT_EQ(login(name + "x", "correct horse").status, 401);
    // Equal bodies matter as much as equal statuses: any difference would tell a caller which
    // names are registered.
    EXPECT_EQ(login(name, "wrong horse").body, login(name + "x", "correct horse").body)
        << "a wrong password and an unknown name answer alike";
    const Reply ok = login(name, "correct horse");
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body["socialId"], created.body["socialId"]);
    // The login is tied to the session, so a later request with the same token finds the social id
    // without sending it again.
    EXPECT_EQ(Call("GET", "/auth/me", d.token).body["socialId"], created.body["socialId"]);
    RunTransaction(storage(), [&](StorageTransaction& tx) {
        // A missing row becomes an empty text. The search for the plain password would pass on
        // that, but the search for the hash prefix fails, so the two checks are needed together.
        const std::string stored = tx.Get("accounts", name).value_or("");
        EXPECT_EQ(stored.find("correct horse"), std::string::npos);
        EXPECT_NE(stored.find("$argon2id$"), std::string::npos);
    });

    // Points the log elsewhere before the file is read, so nothing more is added to it.
    engine::Log::SetFile(dir.path() / "unused.log");
    std::ifstream in(logFile);
    // The extra parentheses around the first iterator are needed: without them the line declares a
    // function instead of a string.
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("POST /auth/social/login 401"), std::string::npos) << "one line per request";
    EXPECT_EQ(log.find(d.token), std::string::npos);
    // The word is part of both the right and the wrong password used above, so one search covers
    // the two.
    EXPECT_EQ(log.find("horse"), std::string::npos);
}

// Two devices, one social account: the second device takes the account over,
// bringing the first one's progress along or not.
class AccountResolve : public ServerTest {
protected:
    // Forms part of the mapping path and is also sent as appId. The two have to agree, or resolve
    // would look for a mapping under another app.
    const std::string app = "com_reel_quiz";

    struct Setup {
        Device a, b;
        std::string socialId;
    };

    // Leaves both devices logged in to one account whose mapping still names the first. The two
    // records differ in their values, for example Diamond 900 against 30, so a test can tell which
    // side a result came from.
    Setup TwoDevices() {
        Setup s;
        s.a = SignIn();
        EXPECT_EQ(Call("PUT", "/db/uc_users/" + s.a.uid + ".json", s.a.token,
                       R"({"regTime":1,"lastLoginTime":5,"token":"push-a","afid":"","Diamond":900,"EnglishCurrentLevel":12})")
                      .status,
                  200);
        const std::string name = UniqueName("shared");
        EXPECT_EQ(Call("POST", "/auth/social/register", {}, json{{"name", name}, {"password", "correct horse"}}.dump()).status, 201);
        // The login has to come before the mapping is written, since the access rules refuse a
        // mapping to a session without that social id.
        s.socialId = LogInSocial(s.a, name);
        EXPECT_EQ(Call("PUT", Ids(s.socialId), s.a.token, json{{"afid", ""}, {"uid", s.a.uid}}.dump()).status, 200);

        s.b = SignIn();
        EXPECT_EQ(Call("PUT", "/db/uc_users/" + s.b.uid + ".json", s.b.token,
                       R"({"regTime":50,"lastLoginTime":50,"token":"push-b","afid":"","Diamond":30})")
                      .status,
                  200);
        // The second login gives the same social id but does not move the mapping. That gap is the
        // conflict the resolve tests settle.
        EXPECT_EQ(LogInSocial(s.b, name), s.socialId);
        return s;
    }

    std::string Ids(const std::string& socialId) { return "/db/uc_ids/fbId/" + app + "/" + socialId + ".json"; }
};

TEST_P(AccountResolve, YesBringsTheOlderProgressOverAndRemovesTheOldRecord) {
    Setup s = TwoDevices();
    EXPECT_EQ(Call("GET", Ids(s.socialId), s.b.token).body["uid"], s.a.uid) << "the account check sees a conflict";

    // The second device makes the call, so its uid is the one that survives. Mode 1 asks for the
    // other record's progress and mode 0 does not.
    const Reply reply = Call("POST", "/account/resolve", s.b.token, json{{"appId", app}, {"mode", 1}}.dump());
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body["oldUid"], s.a.uid);
    EXPECT_EQ(reply.body["merged"], true);
    const json record = Stored("uc_users/" + s.b.uid);
    // The reply carries the record as it was stored, so the client can take it over without
    // another read.
    EXPECT_EQ(reply.body["record"], record);
    EXPECT_EQ(record["Diamond"], 900);
    EXPECT_EQ(record["EnglishCurrentLevel"], 12);
    // Diamond, the level and the registration time come from the first device, where 1 is older
    // than 50. The push token does not follow them, as it belongs to the device in use.
    EXPECT_EQ(record["regTime"], 1);
    EXPECT_EQ(record["token"], "push-b") << "the device's own push token stays";
    EXPECT_TRUE(Stored("uc_users/" + s.a.uid).is_null());
    EXPECT_EQ(Stored("uc_ids/fbId/" + app + "/" + s.socialId)["uid"], s.b.uid);
    // The first device's token still works after the merge; its own record just reads as null.
    EXPECT_EQ(Call("GET", "/db/uc_users/" + s.a.uid + ".json", s.a.token).body, nullptr);
}

TEST_P(AccountResolve, NoKeepsThisDevicesProgressAndRemovesTheOldRecord) {
    Setup s = TwoDevices();
    // The same call with mode 0. The mapping moves and the old record goes exactly as with mode 1,
    // but the 30 diamonds are not replaced by 900.
    const Reply reply = Call("POST", "/account/resolve", s.b.token, json{{"appId", app}, {"mode", 0}}.dump());
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body["merged"], false);
    EXPECT_EQ(Stored("uc_users/" + s.b.uid)["Diamond"], 30);
    EXPECT_TRUE(Stored("uc_users/" + s.a.uid).is_null());
    EXPECT_EQ(Stored("uc_ids/fbId/" + app + "/" + s.socialId)["uid"], s.b.uid);
}

// A failure at any write of the merge leaves everything as it was.
TEST_P(AccountResolve, MergeIsOneTransaction) {
    Setup s = TwoDevices();
    // Taken before the loop and not refreshed in it, so damage from one failed round would also
    // show up in the rounds after it.
    const json before[] = {Stored("uc_users/" + s.a.uid), Stored("uc_users/" + s.b.uid),
                           Stored("uc_ids/fbId/" + app + "/" + s.socialId)};
    // Fails the first, second and third write in turn. If the merge made fewer than three writes,
    // the armed failure would not fire and the reply would be 200, so the 503 also proves that
    // each of these writes happens.
    for (int write = 1; write <= 3; ++write) {
        faulty->FailWrite(write);
        const Reply reply = Call("POST", "/account/resolve", s.b.token, json{{"appId", app}, {"mode", 1}}.dump());
        // Disarms the counter even when it did not fire, so that a leftover count cannot hit a
        // later request.
        faulty->FailWrite(0);
        EXPECT_EQ(reply.status, 503) << "write " << write;
        EXPECT_EQ(Stored("uc_users/" + s.a.uid), before[0]) << "write " << write;
        EXPECT_EQ(Stored("uc_users/" + s.b.uid), before[1]) << "write " << write;
        EXPECT_EQ(Stored("uc_ids/fbId/" + app + "/" + s.socialId), before[2]) << "write " << write;
    }
    // With no failure armed the same call goes through, which shows that the failed attempts left
    // nothing in the way of a retry.
    EXPECT_EQ(Call("POST", "/account/resolve", s.b.token, json{{"appId", app}, {"mode", 1}}.dump()).status, 200);
}

// Else a player could point their own account at another player's record and
// have the settle copy it and delete it.
TEST_P(AccountResolve, AMappingCanNameOnlyTheCallersOwnUid) {
    const Device victim = SignIn();
    EXPECT_EQ(Call("PUT", "/db/uc_users/" + victim.uid + ".json", victim.token, R"({"Diamond":5000})").status, 200);
    const Device thief = SignIn();
    const std::string socialId = LogInSocial(thief);
    // The uid is tried by three routes: in a whole entry here, as a single child and in a merge
    // below. A rule that watched just one of them would leave the others open.
    EXPECT_EQ(Call("PUT", Ids(socialId), thief.token, json{{"afid", ""}, {"uid", victim.uid}}.dump()).status, 403);
    // The same write with the caller's own uid is accepted, so the refusal above was about the uid
    // and not the entry.
    EXPECT_EQ(Call("PUT", Ids(socialId), thief.token, json{{"afid", ""}, {"uid", thief.uid}}.dump()).status, 200);
    EXPECT_EQ(Call("PUT", "/db/uc_ids/fbId/" + app + "/" + socialId + "/uid.json", thief.token,
                   json(victim.uid).dump()).status,
              403);
    EXPECT_EQ(Call("PATCH", Ids(socialId), thief.token, json{{"uid", victim.uid}}.dump()).status, 403);
    EXPECT_EQ(Call("PATCH", Ids(socialId), thief.token, R"({"afid":"x"})").status, 200) << "other children stay free";
    // The mapping now names the caller itself, so there is no other record to copy or remove, and
    // the call still succeeds.
    EXPECT_EQ(Call("POST", "/account/resolve", thief.token, json{{"appId", app}, {"mode", 1}}.dump()).status, 200);
    EXPECT_EQ(Stored("uc_users/" + victim.uid)["Diamond"], 5000);
    // This device never wrote a record, and settling must not create an empty one for it.
    EXPECT_TRUE(Stored("uc_users/" + thief.uid).is_null());
}

// Tells the two refusals apart: 403 while the session has no social login, 404 once it has one but
// no mapping exists for the app.
TEST_P(AccountResolve, NeedsTheLoginAndAMappedAccount) {
    const Device d = SignIn();
    EXPECT_EQ(Call("POST", "/account/resolve", d.token, json{{"appId", app}, {"mode", 1}}.dump()).status, 403);
    LogInSocial(d);
    EXPECT_EQ(Call("POST", "/account/resolve", d.token, json{{"appId", app}, {"mode", 1}}.dump()).status, 404);
}

TEST_P(ServerContract, PushMessagesAreHandedOutOnce) {
    const Device d = SignIn();
    EXPECT_EQ(Call("PUT", "/push/token", d.token, R"({"token":"device-token-1"})").status, 200);
    // An empty queue is an empty list and not null, so a client can loop over the reply without a
    // special case.
    EXPECT_EQ(Call("GET", "/push/messages", d.token).body["messages"], json::array());
    // Messages are queued straight in the storage and fetched over HTTP, so this also shows that
    // the two sides agree on where they are kept.
    QueuePushMessage(storage(), d.uid, R"({"title":"Hi","body":"New films"})");
    QueuePushMessage(storage(), d.uid, R"({"data":{"k":"v"}})");
    const json messages = Call("GET", "/push/messages", d.token).body["messages"];
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0]["title"], "Hi");
    // The fetch before this one emptied the queue, so a second fetch returns nothing although
    // nobody confirmed the messages.
    EXPECT_EQ(Call("GET", "/push/messages", d.token).body["messages"], json::array());
    // A message has to be a JSON object. A list is refused when it is queued, before a device
    // could receive it.
    EXPECT_THROW(QueuePushMessage(storage(), d.uid, "[1]"), std::invalid_argument);
    RunTransaction(storage(), [&](StorageTransaction& tx) {
        EXPECT_EQ(json::parse(tx.Get("push_tokens", d.uid).value_or("{}"))["token"], "device-token-1");
    });
}

// Question reports: one row each in the reports table, for the token's uid.
class ReportRoute : public ServerTest {
protected:
    // SetUp calls this before it builds the server, so these limits hold from the first request.
    void Customize(ServerSettings& s) override {
        // At 0.01 a minute one report comes back after 100 minutes, so the burst of 3 is all that
        // a uid gets in a test.
        s.reportsPerMinute = 0.01;  // no refill within a test
        s.reportBurst = 3;
        s.authPerMinute = 6000;  // the cases below sign in many devices
        s.authBurst = 100;
    }
    // A report that the server accepts as it stands. Tests vary one member of it at a time, so a
    // refusal can be traced to that member.
    static json Report(const std::string& id, const std::string& reason = "typo") {
        return json{{"id", id}, {"questionId", 1204}, {"reason", reason}, {"appVersion", "0.1.0.0"},
                    {"time", "2026-12-24T21:05:00"}};
    }
    std::vector<QuestionReportRow> Rows(const std::string& uid) {
        return RunTransaction(storage(), [&](StorageTransaction& tx) { return tx.ReportsOf(uid); });
    }
};

TEST_P(ReportRoute, AReportIsStoredOnceUnderTheTokensUid) {
    const std::filesystem::path logFile = dir.path() / "server.log";
    engine::Log::SetFile(logFile);
    const Device d = SignIn();
    json body = Report("r-0001-abcdef");
    body["uid"] = "someone-else";  // never taken from the body
    const Reply first = Call("POST", "/reports", d.token, body.dump());
    EXPECT_EQ(first.status, 201);
    EXPECT_EQ(first.body["id"], "r-0001-abcdef");
    // The same id from the same uid is answered with 200 instead of 201 and adds no row, so a
    // client may resend until it gets an answer.
    const Reply again = Call("POST", "/reports", d.token, body.dump());
    EXPECT_EQ(again.status, 200) << "a resend after a lost reply is taken as done";
    const std::vector<QuestionReportRow> rows = Rows(d.uid);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, "r-0001-abcdef");
    EXPECT_EQ(rows[0].questionId, 1204);
    EXPECT_EQ(rows[0].reason, "typo");
    EXPECT_EQ(rows[0].appVersion, "0.1.0.0");
    EXPECT_EQ(rows[0].time, "2026-12-24T21:05:00");
    // The body has no such member, so this time is set on the receiving side, unlike the time
    // above, which is kept as the device sent it.
    EXPECT_GT(rows[0].receivedAt, 1'700'000'000);
    EXPECT_TRUE(Rows("someone-else").empty());

    // Another device may use the same id: ids are the device's own.
    const Device other = SignIn();
    // The id was already used by the first device, yet this is a new report with 201: the uid and
    // the id together identify a row.
    EXPECT_EQ(Call("POST", "/reports", other.token, Report("r-0001-abcdef", "other").dump()).status, 201);
    EXPECT_EQ(Rows(other.uid).size(), 1u);

    engine::Log::SetFile(dir.path() / "unused.log");
    std::ifstream in(logFile);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("of question 1204 (typo"), std::string::npos);
    EXPECT_EQ(log.find(d.token), std::string::npos);
}

TEST_P(ReportRoute, BadReportsAreRefusedWithAOneLineReasonAndStoreNothing) {
    // An empty token sends no header, an asterisk stands for a device signed in just for the case,
    // and other text is sent as it is.
    struct Case {
        const char* what;
        std::string token;
        std::string body;
        int status;
    };
    const Device d = SignIn();
    // Changes or removes one member of a valid report. For example, a questionId of 4294967296,
    // which is 2 to the power 32, differs from the accepted body in that number alone.
    auto with = [](const char* member, json value) {
        json body = Report("r-bad-000001");
        if (value.is_discarded()) body.erase(member);
        else body[member] = std::move(value);
        return body.dump();
    };
    // Marks a member to be left out. A null could not do this job, because it is a value that a
    // body can really contain.
    const json gone = json(json::value_t::discarded);
    // Each case from a device of its own, so the per-uid limit stays out of the way.
    const std::vector<Case> cases = {
        {"no token", "", Report("r-bad-000001").dump(), 401},
        {"a made-up token", std::string(64, 'b'), Report("r-bad-000001").dump(), 401},
        {"broken JSON", "*", "{\"id\":", 400},
        {"not an object", "*", "[1]", 400},
        {"unknown reason", "*", with("reason", "boring"), 400},
        {"reason in words", "*", with("reason", "wrong answer"), 400},
        {"reason not text", "*", with("reason", 3), 400},
        {"question id as text", "*", with("questionId", "1204"), 400},
        {"question id a fraction", "*", with("questionId", 12.5), 400},
        {"negative question id", "*", with("questionId", -1), 400},
        {"question id too large", "*", with("questionId", 4294967296LL), 400},
        {"no question id", "*", with("questionId", gone), 400},
        {"version too long", "*", with("appVersion", std::string(33, '1')), 400},
        {"version with a line break", "*", with("appVersion", "0.1\n0.0"), 400},
        {"no time", "*", with("time", gone), 400},
        {"id with a slash", "*", with("id", "r/../../x0"), 400},
        {"id too short", "*", with("id", "r1"), 400},
        {"oversized body", "*", with("time", std::string(8000, 'x')), 413},
    };
    for (const Case& c : cases) {
        // Cases without an asterisk fall back to the first device, so the row check at the end has
        // a uid to look up even when no valid token was sent.
        const Device caller = c.token == "*" ? SignIn() : d;
        const std::string token = c.token == "*" ? caller.token : c.token;
        const Reply reply = Call("POST", "/reports", token, c.body);
        EXPECT_EQ(reply.status, c.status) << c.what;
        // Stops the test here, since the next line would throw on a reply that has no error text.
        ASSERT_TRUE(reply.body.is_object() && reply.body.contains("error")) << c.what;
        const std::string reason = reply.body["error"].get<std::string>();
        EXPECT_FALSE(reason.empty()) << c.what;
        EXPECT_EQ(reason.find('\n'), std::string::npos) << c.what;
        EXPECT_TRUE(Rows(caller.uid).empty()) << c.what;
    }
}

TEST_P(ReportRoute, ReportsAreLimitedPerUid) {
    const Device d = SignIn();
    // Reports 0, 1 and 2 use up the burst of 3, so the fourth is refused with 429 although its
    // content is valid.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Call("POST", "/reports", d.token, Report("r-limit-" + std::to_string(i) + "-xx").dump()).status, 201);
    }
    const Reply refused = Call("POST", "/reports", d.token, Report("r-limit-3-xx").dump());
    EXPECT_EQ(refused.status, 429);
    EXPECT_TRUE(refused.body.contains("error"));
    // The refused report must not be stored, so the count stays at 3.
    EXPECT_EQ(Rows(d.uid).size(), 3u);
    const Device other = SignIn();
    EXPECT_EQ(Call("POST", "/reports", other.token, Report("r-limit-0-xx").dump()).status, 201) << "others go on";
}

// Each suite needs a line of its own. The text becomes the test parameter, which SetUp uses to
// open the matching storage, so every test of the three suites runs on both back ends.
INSTANTIATE_TEST_SUITE_P(Backends, ServerContract, ::testing::Values("sqlite", "postgres"));
INSTANTIATE_TEST_SUITE_P(Backends, AccountResolve, ::testing::Values("sqlite", "postgres"));
INSTANTIATE_TEST_SUITE_P(Backends, ReportRoute, ::testing::Values("sqlite", "postgres"));

}  // namespace
}  // namespace server::test
