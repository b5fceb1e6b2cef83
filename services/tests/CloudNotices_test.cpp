// The app-update check and its version rules, and the referrer a deep link carries.
#include <gtest/gtest.h>

#include "engine/store/KeyValueStore.h"
#include "services/AppUpdate.h"
#include "services/DeepLink.h"
#include "services/VersionNumber.h"
#include "services/tests/ServicesTestSupport.h"

namespace reel::testing {
namespace {

// Runs each pair in both directions, so a comparison that favours one side would show up.
TEST(VersionCompareTest, FourIntegerPartsOrderedWithoutWrapAroundAndMalformedTextNotRanked) {
    struct Case {
        const char* a;
        const char* b;
        std::optional<int> order;  // sign of a against b; nullopt: not ranked
    };
    const Case cases[] = {
        {"1.2.3.4", "1.2.3.4", 0},
        {"1.2.3.4", "1.2.3.10", -1},        // numbers, not text
        {"0.1.0.0", "0.0.99.99", 1},
        {"2.15.0.0", "2.14.99999.0", 1},    // a later part too wide for its digits of the long form
        {"3.0.0.0", "2.99.0.0", 1},         // past 2^31 in the long form
        {"10.0.0.0", "9.9.9.9", 1},
        {"4294967.0.0.0", "4294966.9.9.9", 1},
        {"999999999.0.0.1", "999999999.0.0.0", 1},
        {"01.2.3.4", "1.2.3.4", 0},         // leading zeros are the same number
        {"1.2.3", "1.2.3.0", std::nullopt},
        {"1.2.3.4.5", "1.2.3.4", std::nullopt},
        {"1.2.3.a", "1.2.3.4", std::nullopt},
        {"", "1.2.3.4", std::nullopt},
        {"1..3.4", "1.2.3.4", std::nullopt},
        {"1.2.3.", "1.2.3.4", std::nullopt},
        {"-1.2.3.4", "1.2.3.4", std::nullopt},
        {"+1.2.3.4", "1.2.3.4", std::nullopt},
        {" 1.2.3.4", "1.2.3.4", std::nullopt},
        {"1.2.3.4 ", "1.2.3.4", std::nullopt},
        {"1.2.3.1234567890", "1.2.3.4", std::nullopt},  // ten digits would not fit
        {"1.2.3.4", "v1.2.3.4", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto order = CompareVersions(c.a, c.b, "test");
        // Asserts rather than expects, because the lines below read the value; a mismatch ends the
        // test at this pair.
        ASSERT_EQ(order.has_value(), c.order.has_value()) << c.a << " vs " << c.b;
        if (!order) continue;
        // Reduced to its sign, since the contract promises below, equal or above zero and not
        // exactly 1.
        EXPECT_EQ(*order < 0 ? -1 : *order > 0 ? 1 : 0, *c.order) << c.a << " vs " << c.b;
        // Swapping the sides must flip the sign, and 0 stays 0.
        const auto back = CompareVersions(c.b, c.a, "test");
        ASSERT_TRUE(back);
        EXPECT_EQ(*back < 0 ? -1 : *back > 0 ? 1 : 0, -*c.order) << c.b << " vs " << c.a;
    }
    // 1,000,000,000 + 20,000,000 + 300,000 + 4.
    EXPECT_EQ(VersionNumber("1.2.3.4", false), 1'020'300'004);
    // 10,000,000 + 20,000 + 3; the fourth part is left out of the short form.
    EXPECT_EQ(VersionNumber("1.2.3.4", true), 10'020'003);
    EXPECT_EQ(VersionNumber("3.0.0.0", false), 3'000'000'000LL) << "no 32-bit wrap-around";
    EXPECT_EQ(VersionNumber("1.2.3", false), std::nullopt);
}

// Runs the update check for an installed version 1.2.3.4. The notice counter lives in the engine's
// store, so calls within one test build on each other.
class AppUpdateTest : public EngineFixture {
protected:
    // A JSON string is passed on as raw text, which lets a case feed in damaged configuration;
    // other values are serialised first. The status comes back as a number: 0 for no notice, 1 for
    // an optional one, 2 for a forced one.
    int Check(const json& cfg, const std::string& today = "20261223") {
        return static_cast<int>(AppUpdateStatusOf(cfg.is_string() ? cfg.get<std::string>() : cfg.dump(), "1.2.3.4",
                                                  today, m_engine->Store()));
    }
};

TEST_F(AppUpdateTest, ForcedAtOrBelowTheForcedVersionOtherwiseOptionalWithinTheDaysLimit) {
    struct Case {
        const char* name;
        json cfg;
        int status;
    };
    // The -1 switches the day limit off, so cases that share one store do not use up each other's
    // notices.
    const json optional = {{"NeedUpdate", true}, {"IsForced", false}, {"DayLimited", -1}};
    auto forced = [](const char* ver) {
        return json{{"NeedUpdate", true}, {"IsForced", true}, {"ForcedVer", ver}, {"DayLimited", -1}};
    };
    const Case cases[] = {
        {"no update wanted", {{"NeedUpdate", false}, {"IsForced", true}, {"ForcedVer", "9.9.9.9"}}, 0},
        {"nothing configured", "", 0},
        {"not JSON", "{NeedUpdate: yes", 0},
        {"not an object", "[true]", 0},
        {"optional", optional, 1},
        {"forced at the installed version", forced("1.2.3.4"), 2},
        {"forced above it", forced("1.3.0.0"), 2},
        {"forced above it by a wide part", forced("1.2.3.100000"), 2},
        {"forced below it: the optional rules decide", forced("1.2.2.4"), 1},
        {"a malformed forced version never forces", forced("1.2.3"), 1},
        {"a forced version that is not text", {{"NeedUpdate", true}, {"IsForced", true}, {"ForcedVer", 2}}, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(Check(c.cfg), c.status) << c.name;
}

// The order of the checks matters: a check that answers 1 also records a notice, and the later
// lines rely on that count.
TEST_F(AppUpdateTest, TheDaysLimitCountsNoticesPerCalendarDay) {
    const json two = {{"NeedUpdate", true}, {"DayLimited", 2}};
    EXPECT_EQ(Check(two), 1);
    EXPECT_EQ(Check(two), 1);
    EXPECT_EQ(Check(two), 0) << "a third notice the same day";
    EXPECT_EQ(m_engine->Store().GetString(kAppUpdateTipKey), "20261223");
    EXPECT_EQ(Check(two, "20261224"), 1) << "the next day starts again";
    // The count restarted with the new date: it is 1 for today's notice, not 3.
    EXPECT_EQ(m_engine->Store().GetInt(kAppUpdateTipNumKey), 1);

    // Moves on to a new date so that the notices counted above do not use up this limit.
    const json once = {{"NeedUpdate", true}, {"DayLimited", 0}};  // 0 counts as 1
    EXPECT_EQ(Check(once, "20261225"), 1);
    EXPECT_EQ(Check(once, "20261225"), 0);

    const json always = {{"NeedUpdate", true}, {"DayLimited", -1}};
    // Same date as the check before, whose limit was already reached, so a notice here shows that
    // -1 skips the limit.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Check(always, "20261225"), 1);
    // Still the 1 left by the single notice of the previous configuration; counting these three
    // would have made it 4.
    EXPECT_EQ(m_engine->Store().GetInt(kAppUpdateTipNumKey), 1) << "the counter is not touched";
}

// Covers where the parameter may stand in a link, where its value ends, and how the decoded text
// splits into pairs.
TEST(ReferrerTest, TheReferrerParameterIsFoundByItsWholeNameAndDecodedIntoPairs) {
    struct Case {
        const char* url;
        // The decoded value as one text; nullopt when the link carries no referrer.
        std::optional<std::string> paramStr;
        AnalyticsParams fields;
    };
    // An encoded %26 belongs to the value and separates its pairs, while a plain & or # ends the
    // value. So "a%3D1%26a%3D2" decodes to "a=1&a=2", where the later a wins and leaves "2". An
    // empty value counts as no referrer.
    const Case cases[] = {
        {"reelquiz://open?x=1&referrer=utm_source%3Dnews%26utm_campaign%3Dwinter+sale",
         "utm_source=news&utm_campaign=winter sale",
         {{"utm_source", "news"}, {"utm_campaign", "winter sale"}}},
        {"reelquiz://open?referrer=a%3D1#top", "a=1", {{"a", "1"}}},
        {"reelquiz://open?referrer=a%3D1&utm=2", "a=1", {{"a", "1"}}},  // the next parameter is not its value
        {"reelquiz://open?referrer=a%3D1%26a%3D2", "a=1&a=2", {{"a", "2"}}},
        {"reelquiz://open?referrer=flag", "flag", {{"flag", ""}}},
        {"reelquiz://open?referrer=%3Dx%26b%3D", "=x&b=", {{"b", ""}}},  // a piece without a name is dropped
        {"reelquiz://open?notreferrer=a%3D1", std::nullopt, {}},        // another parameter's name
        {"reelquiz://open?from=referrer=a", std::nullopt, {}},          // inside another's value
        {"reelquiz://open?referrer2=a", std::nullopt, {}},
        {"reelquiz://open?referrer=", std::nullopt, {}},
        {"reelquiz://open?referrer", std::nullopt, {}},
        {"reelquiz://open", std::nullopt, {}},
        {"reelquiz://open#referrer=a", std::nullopt, {}},
    };
    for (const Case& c : cases) {
        const auto referrer = ParseReferrer(c.url);
        ASSERT_EQ(referrer.has_value(), c.paramStr.has_value()) << c.url;
        // Nothing to compare when no referrer was expected and none came back.
        if (!referrer) continue;
        EXPECT_EQ(referrer->paramStr, *c.paramStr) << c.url;
        EXPECT_EQ(referrer->fields, c.fields) << c.url;
    }
}

}  // namespace
}  // namespace reel::testing
