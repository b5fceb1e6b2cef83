// The share address: configured pages (one, or one of a list at random), the per-type
// page under the prefix, the default page, and the empty host.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/base/Random.h"
#include "services/ShareLink.h"

namespace reel {
namespace {

constexpr const char* kHost = "https://share.example";

// Table test: each row gives the parts, a page type and the exact address expected. The rows step
// down the order of choice: a usable configured page, then prefix plus type plus ".html", then the
// default page. An empty host overrides them all with an empty string, even when a page is
// configured for the type.
TEST(ShareLink, BuildsTheAddressFromHostPagesAndFallbacks) {
    struct Case {
        const char* what;
        ShareLinkParts parts;
        const char* pageType;
        const char* expected;
    };
    const Case cases[] = {
        {"a configured page", {kHost, R"({"1": "pages/one.html"})", "default.html", "reel"}, "1",
         "https://share.example/pages/one.html"},
        {"no page for the type: the prefix's page", {kHost, R"({"1": "pages/one.html"})", "default.html", "reel"}, "2",
         "https://share.example/reel/2.html"},
        {"no configuration: the prefix's page", {kHost, "", "default.html", "reel"}, "101",
         "https://share.example/reel/101.html"},
        {"no prefix and no page: the default", {kHost, "", "default.html", ""}, "1", "https://share.example/default.html"},
        {"a whole default address is not glued under the host",
         {kHost, "", "https://share.example/reel/index.html", ""}, "1", "https://share.example/reel/index.html"},
        {"a page of the wrong kind counts as none", {kHost, R"({"1": 7})", "default.html", "reel"}, "1",
         "https://share.example/reel/1.html"},
        {"an empty list counts as none", {kHost, R"({"1": []})", "default.html", "reel"}, "1",
         "https://share.example/reel/1.html"},
        {"damaged configuration counts as none", {kHost, "{not json", "default.html", "reel"}, "1",
         "https://share.example/reel/1.html"},
        {"no web host: nothing to share", {"", R"({"1": "pages/one.html"})", "default.html", "reel"}, "1", ""},
    };
    for (const Case& c : cases) {
        // A new generator with the same seed for each row, so no row depends on draws made by an
        // earlier one.
        engine::Random random(1);
        EXPECT_EQ(BuildShareLink(c.parts, c.pageType, random), c.expected) << c.what;
    }
}

TEST(ShareLink, PicksEachPageOfAListAboutHalfTheTime) {
    const ShareLinkParts parts{kHost, R"({"1": ["a.html", "b.html"]})", "default.html", "reel"};
    // The fixed seed makes the 2000 draws repeatable from run to run. The generator lives outside
    // the loop because a new one per draw would repeat the same first pick.
    engine::Random random(7);
    int a = 0;
    std::set<std::string> seen;
    constexpr int kDraws = 2000;
    for (int i = 0; i < kDraws; ++i) {
        const std::string link = BuildShareLink(parts, "1", random);
        seen.insert(link);
        if (link == "https://share.example/a.html") ++a;
    }
    // The exact set checks both directions: each page turns up at least once, and no other address
    // is ever built.
    EXPECT_EQ(seen, (std::set<std::string>{"https://share.example/a.html", "https://share.example/b.html"}));
    // Half of 2000 is 1000 and the tolerance is 2000 / 10 = 200, so from 800 to 1200 picks of
    // a.html pass.
    EXPECT_NEAR(a, kDraws / 2, kDraws / 10);
}

}  // namespace
}  // namespace reel
