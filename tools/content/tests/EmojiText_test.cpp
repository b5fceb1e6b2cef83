/*
 * Checks how SplitEmoji cuts UTF-8 text into visible emoji and leftover code points. Each table
 * row gives an input with the two lists it must yield, and one parameterised test compares both
 * lists exactly, order included.
 */
#include "tools/content/EmojiText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace reel {
namespace {

struct SplitCase {
    const char* name;
    const char* text;
    std::vector<std::string> clusters;
    std::vector<char32_t> strays;
};

// GoogleTest finds this overload by argument-dependent lookup, so a failing row is reported by its
// name instead of as raw bytes.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class EmojiSplitTest : public ::testing::TestWithParam<SplitCase> {};

// Counting what the player sees as one emoji decides the layout and the 1..5 rule.
TEST_P(EmojiSplitTest, SplitsAsTheFontDrawsIt) {
    const EmojiSplit split = SplitEmoji(GetParam().text);
    EXPECT_EQ(split.clusters, GetParam().clusters);
    EXPECT_EQ(split.strays, GetParam().strays);
}

// A code point is judged by its neighbours: the digit 1 opens a keycap cluster when the selector
// and the enclosing key follow it, yet it is a stray after "A". Spaces land in neither list. The
// last row's lead byte 0xF0 announces four bytes but three are there, and the whole fragment
// counts as one U+FFFD.
const SplitCase kSplitCases[] = {
    {"PlainRow", "\xF0\x9F\xA6\x88\xF0\x9F\x8E\xA3", {"\xF0\x9F\xA6\x88", "\xF0\x9F\x8E\xA3"}, {}},
    {"SelectorStaysWithItsEmoji", "\xF0\x9F\x8F\x96\xEF\xB8\x8F\xF0\x9F\x8E\xA3",
     {"\xF0\x9F\x8F\x96\xEF\xB8\x8F", "\xF0\x9F\x8E\xA3"}, {}},
    {"ZwjFamilyIsOne", "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7\xF0\x9F\x9A\x97",
     {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", "\xF0\x9F\x9A\x97"}, {}},
    {"FlagPairsThenStartsAgain", "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5",
     {"\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", "\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5"}, {}},
    {"KeycapAndSkinTone", "1\xEF\xB8\x8F\xE2\x83\xA3\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD",
     {"1\xEF\xB8\x8F\xE2\x83\xA3", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"}, {}},
    {"SpacesAreDropped", " \xF0\x9F\xA6\x88  \xF0\x9F\x8E\xA3 ", {"\xF0\x9F\xA6\x88", "\xF0\x9F\x8E\xA3"}, {}},
    {"LettersAndDigitsAreStrays", "A1\xF0\x9F\xA6\x88", {"\xF0\x9F\xA6\x88"}, {U'A', U'1'}},
    {"TextPresentationIsAStray", "\xE2\x9D\xA4\xEF\xB8\x8E", {}, {0x2764, 0xFE0E}},
    {"BrokenUtf8IsAStray", "\xF0\x9F\xA6", {}, {0xFFFD}},
};

// Row names become test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Clusters, EmojiSplitTest, ::testing::ValuesIn(kSplitCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace reel
