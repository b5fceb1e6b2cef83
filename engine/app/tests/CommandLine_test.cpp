/*
 * Checks the parser from outside, on argument lists alone, with no engine needed. Good input goes
 * through Parsed, which reports a refusal and returns the filled record for field checks. Bad
 * input runs from a table that pairs the arguments with the full message expected, so a change of
 * wording in the parser has to be made here as well.
 */
#include "engine/app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// The check is not fatal, so after a refusal the caller still gets the partly filled record and
// its own checks run too; the parser's message is printed with the failure.
CommandLine Parsed(const std::vector<std::string>& args) {
    CommandLine cli;
    std::string error;
    EXPECT_TRUE(ParseCommandLine(args, cli, error)) << error;
    return cli;
}

TEST(CommandLineTest, EqualsAndSpaceFormsMeanTheSame) {
    // Both lists hold the same options and values, one per spelling, so a single set of checks
    // covers the two.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--data-dir", "/tmp/d", "--now", "2026-12-23T08:30:00", "--seed", "7", "--scale", "0.5", "--ads", "nofill",
              "--log-level", "debug", "--scene", "Main", "--content-url", "http://x/a=b"},
             {"--data-dir=/tmp/d", "--now=2026-12-23T08:30:00", "--seed=7", "--scale=0.5", "--ads=nofill",
              "--log-level=debug", "--scene=Main", "--content-url=http://x/a=b"}}) {
        const CommandLine cli = Parsed(args);
        EXPECT_EQ(cli.dataDir, "/tmp/d");
        // Fatal because the next line dereferences the optional.
        ASSERT_TRUE(cli.now);
        EXPECT_EQ(FormatLocalIso(*cli.now), "2026-12-23T08:30:00");
        // Comparing the optional itself also fails when no seed was stored.
        EXPECT_EQ(cli.seed, 7u);
        EXPECT_FLOAT_EQ(cli.scale, 0.5f);
        EXPECT_EQ(cli.ads, "nofill");
        EXPECT_EQ(cli.logLevel, LogLevel::Debug);
        EXPECT_EQ(cli.scene, "Main");
        EXPECT_EQ(cli.contentUrl, "http://x/a=b") << "only the first '=' splits";
    }
    EXPECT_EQ(Parsed({"--cloud-url=http://127.0.0.1:8080"}).cloudUrl, "http://127.0.0.1:8080");
    // The "=" inside the link must survive, as splitting is for arguments that start with "--".
    EXPECT_EQ(Parsed({"--headless", "ReelQuiz://open?referrer=a%3D1"}).link, "ReelQuiz://open?referrer=a%3D1")
        << "the link the desktop's URL handler passes, its scheme in any case";
    EXPECT_TRUE(Parsed({"--version"}).version);
    // Goes through the separate loop for "prefs", which reads --data-dir itself.
    EXPECT_EQ(Parsed({"prefs", "get", "Diamond", "--data-dir=/tmp/p"}).dataDir, "/tmp/p");
}

TEST(CommandLineTest, BadArgumentsGiveOneClearMessage) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // An inline value that is empty is still a value, so "--scale=" gets the range message while a
    // bare "--now" lacks one. --data-dir has two wordings, one for the normal options and one
    // after "prefs". The long link has 11 + 5000 = 5011 bytes, above the limit of 4096, and the
    // newline in the one before it is a control character.
    const Case cases[] = {
        {{"--now", "2300-01-01T00:00:00"},
         "--now wants a local time like 2026-12-23T08:30:00 (years 1970 to 2199), not '2300-01-01T00:00:00': year "
         "2300 is outside 1970 to 2199"},
        {{"--now=2026-12-23T08:30:00Z"},
         "--now wants a local time like 2026-12-23T08:30:00 (years 1970 to 2199), not '2026-12-23T08:30:00Z': a zone "
         "suffix ('Z') is not taken; give the local time"},
        {{"--now", "2026-12-23T08:30:00 and more"},
         "--now wants a local time like 2026-12-23T08:30:00 (years 1970 to 2199), not '2026-12-23T08:30:00 and more': "
         "unexpected ' and more' after the time"},
        {{"--now"}, "--now needs a value"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--seed=0x10"}, "--seed wants a whole number, not '0x10'"},
        {{"--scale="}, "--scale wants a number from 0.1 to 4, not ''"},
        {{"--data-dir="}, "--data-dir wants a folder"},
        {{"--frobnicate=1"}, "unknown argument '--frobnicate=1' (see --help)"},
        {{"--cloud-url", "ftp://x"}, "--cloud-url wants an http:// or https:// address, not 'ftp://x'"},
        {{"prefs", "list", "--data-dir="}, "--data-dir needs a value"},
        {{"reelquiz://a", "reelquiz://b"}, "only one reelquiz:// link can open the game"},
        {{"reelquiz://open?x=1\n--data-dir=/"}, "the reelquiz:// link is too long or holds control characters"},
        {{"reelquiz://" + std::string(5000, 'a')}, "the reelquiz:// link is too long or holds control characters"},
        {{"https://elsewhere.example/"}, "unknown argument 'https://elsewhere.example/' (see --help)"},
    };
    for (const Case& c : cases) {
        // A new record for each case, since a refused parse leaves earlier fields set and a stored
        // link would affect the next case.
        CommandLine cli;
        std::string error;
        EXPECT_FALSE(ParseCommandLine(c.args, cli, error)) << c.args.front();
        // Compares the whole text, so quoting and the echoed argument are covered too.
        EXPECT_EQ(error, c.message);
    }
}

}  // namespace
}  // namespace engine
