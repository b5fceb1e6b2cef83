#include "engine/render/EmojiSequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

std::vector<char32_t> Decode(std::string_view text) {
    std::vector<char32_t> out;
    for (std::size_t pos = 0; pos < text.size();) out.push_back(DecodeUtf8(text, pos));
    return out;
}

TEST(Utf8Test, DecodesAndEncodesEveryLength) {
    const std::vector<char32_t> cps = {U'A', 0xE9, 0x20AC, 0x1F3AC, 0x10FFFF};
    std::string text;
    for (char32_t cp : cps) AppendUtf8(text, cp);
    EXPECT_EQ(text, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xAC\xF4\x8F\xBF\xBF");
    EXPECT_EQ(Decode(text), cps);
}

TEST(Utf8Test, MalformedBytesBecomeReplacements) {
    constexpr char32_t R = kReplacementCharacter;
    // A stray continuation byte and a bad lead each give one; the text after them survives.
    EXPECT_EQ(Decode("\x80" "a\xFF" "b"), (std::vector<char32_t>{R, U'a', R, U'b'}));
    // A lead whose continuation is missing gives one, then the next character reads normally.
    EXPECT_EQ(Decode("\xC3" "a"), (std::vector<char32_t>{R, U'a'}));
    // Cut short at the end of the text: one replacement for the whole tail.
    EXPECT_EQ(Decode("a\xF0\x9F\xA6"), (std::vector<char32_t>{U'a', R}));
    // Overlong forms and UTF-16 surrogates are not characters.
    EXPECT_EQ(Decode("\xC0\xAF"), (std::vector<char32_t>{R}));
    EXPECT_EQ(Decode("\xED\xA0\x80"), (std::vector<char32_t>{R}));
}

TEST(EmojiSequenceTest, WhatAsksForTheEmojiForm) {
    EXPECT_TRUE(AsksForEmoji(0x1F3AC, 0));          // clapper board
    EXPECT_TRUE(AsksForEmoji(0x2764, kEmojiSelector));  // heart with its selector
    EXPECT_TRUE(AsksForEmoji(0x00A9, kEmojiSelector));  // even a letter-like sign asks with it
    EXPECT_TRUE(AsksForEmoji(U'7', kCombiningKeycap));
    EXPECT_FALSE(AsksForEmoji(U'7', 0));
    EXPECT_FALSE(AsksForEmoji(U'A', 0));
    EXPECT_FALSE(AsksForEmoji(0x2764, kTextSelector));  // the text form asked for
}

struct ClusterCase {
    const char* name;
    const char* text;
    std::size_t start;
    std::size_t end;
};

void PrintTo(const ClusterCase& c, std::ostream* os) { *os << c.name; }

class EmojiClusterTest : public ::testing::TestWithParam<ClusterCase> {};

// Splitting a sequence would draw its parts side by side instead of the one emoji.
TEST_P(EmojiClusterTest, EndsWhereTheEmojiEnds) {
    EXPECT_EQ(EmojiClusterEnd(GetParam().text, GetParam().start), GetParam().end);
}

const ClusterCase kClusterCases[] = {
    {"Single", "\xF0\x9F\x8E\xAC\xF0\x9F\x8D\xBF", 0, 4},
    {"SecondOfTwo", "\xF0\x9F\x8E\xAC\xF0\x9F\x8D\xBF", 4, 8},
    {"SelectorStays", "\xE2\x9D\xA4\xEF\xB8\x8F!", 0, 6},
    {"SkinTone", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", 0, 8},
    {"Keycap", "1\xEF\xB8\x8F\xE2\x83\xA3" "2", 0, 7},
    // man + ZWJ + woman + ZWJ + girl
    {"ZwjFamily", "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", 0, 18},
    {"FlagPairsOnce", "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5", 0, 8},
    {"HalfAFlag", "\xF0\x9F\x87\xAB", 0, 4},
    // England: black flag and tag letters up to the cancel tag
    {"TagFlag", "\xF0\x9F\x8F\xB4\xF3\xA0\x81\xA7\xF3\xA0\x81\xA2\xF3\xA0\x81\xA5\xF3\xA0\x81\xAE\xF3\xA0\x81\xA7"
                "\xF3\xA0\x81\xBF",
     0, 28},
    {"JoinerBeforeSpaceIsLeftOut", "\xF0\x9F\x8D\xBF\xE2\x80\x8D \xF0\x9F\x8E\xAC", 0, 4},
    {"JoinerAtTheEndIsLeftOut", "\xF0\x9F\x8D\xBF\xE2\x80\x8D", 0, 4},
    {"JoinerBeforeBrokenByteIsLeftOut", "\xF0\x9F\x8D\xBF\xE2\x80\x8D\xFF", 0, 4},
    {"StartPastTheEnd", "\xF0\x9F\x8D\xBF", 4, 4},
};

INSTANTIATE_TEST_SUITE_P(Clusters, EmojiClusterTest, ::testing::ValuesIn(kClusterCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
