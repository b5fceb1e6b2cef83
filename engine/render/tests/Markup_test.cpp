/*
 * Pins down how markup text becomes styled runs and how it becomes plain text. Each table row
 * pairs a markup string with the exact runs ParseMarkup must return, and a second table checks
 * what StripMarkup leaves. Together the rows fix the rules: tags nest, neighbours of equal style
 * merge, an unmatched closing tag vanishes, and an opening tag that can't be read stays in the
 * text as typed.
 */
#include "engine/render/Markup.h"

#include <gtest/gtest.h>

namespace engine {

// Readable failure output for runs.
void PrintTo(const TextRun& run, std::ostream* os) {
    *os << "{\"" << run.text << "\"";
    // Unset fields are left out, so a run with only a size prints as {"s" size 20.5}.
    if (run.color)
        *os << " color(" << run.color->r << "," << run.color->g << "," << run.color->b << "," << run.color->a << ")";
    if (run.size) *os << " size " << *run.size;
    *os << "}";
}

namespace {

constexpr Color kRed = Color::Rgb(0xFF0000);
constexpr Color kBlue = Color::Rgb(0x0000FF);

// Expected runs are written as text, colour, size; an empty pair of braces means the markup did
// not set that value. The views point at string literals, which outlive the tests.
struct MarkupCase {
    const char* name;
    std::string_view markup;
    std::vector<TextRun> runs;
};

class ParseMarkupTest : public testing::TestWithParam<MarkupCase> {};

TEST_P(ParseMarkupTest, GivesRuns) { EXPECT_EQ(ParseMarkup(GetParam().markup), GetParam().runs); }

// In the Nested row each closing tag brings back the style around it: after the inner blue closes,
// "s" is red at size 20 again, and after the size closes, "r" is red with no size. In
// ColourWithAlpha the last two hex digits are the alpha, 0x80 = 128 of 255. A rejected opening tag
// starts no style, so the closing tag after MalformedHexLiteral's "x" is unmatched and disappears.
// The row names become test names and have to be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseMarkupTest,
    testing::Values(
        MarkupCase{"Empty", "", {}}, MarkupCase{"Plain", "Reel Quiz", {{"Reel Quiz", {}, {}}}},
        MarkupCase{"Colour", "a<color=#FF0000>b</color>c", {{"a", {}, {}}, {"b", kRed, {}}, {"c", {}, {}}}},
        MarkupCase{"ColourWithAlpha", "<color=#0000FF80>x</color>", {{"x", kBlue.WithAlpha(128 / 255.0f), {}}}},
        MarkupCase{"LowerCaseHex", "<color=#ff0000>x</color>", {{"x", kRed, {}}}},
        MarkupCase{"Size", "<size=48>Big</size> small", {{"Big", {}, 48.0f}, {" small", {}, {}}}},
        MarkupCase{"FractionalSize", "<size=20.5>s</size>", {{"s", {}, 20.5f}}},
        MarkupCase{"Nested",
                   "<color=#FF0000>r<size=20>s<color=#0000FF>b</color>s</size>r</color>",
                   {{"r", kRed, {}}, {"s", kRed, 20.0f}, {"b", kBlue, 20.0f}, {"s", kRed, 20.0f}, {"r", kRed, {}}}},
        MarkupCase{"AdjacentSameStyleMerge", "<color=#FF0000>a</color><color=#FF0000>b</color>", {{"ab", kRed, {}}}},
        MarkupCase{"EmptyTagMerges", "a<size=10></size>b", {{"ab", {}, {}}}},
        MarkupCase{"OnlyTags", "<color=#FF0000></color>", {}},
        MarkupCase{"UnknownTagLiteral", "<b>bold</b>", {{"<b>bold</b>", {}, {}}}},
        MarkupCase{"MalformedHexLiteral", "<color=#GG0000>x</color>", {{"<color=#GG0000>x", {}, {}}}},
        MarkupCase{"ShortHexLiteral", "<color=#F00>x", {{"<color=#F00>x", {}, {}}}},
        MarkupCase{"HexWithoutHashLiteral", "<color=FF0000>x", {{"<color=FF0000>x", {}, {}}}},
        MarkupCase{
            "BadSizesLiteral", "<size=abc><size=-4><size=0><size=>", {{"<size=abc><size=-4><size=0><size=>", {}, {}}}},
        MarkupCase{"UnmatchedCloseIgnored", "a</color>b</size>c", {{"abc", {}, {}}}},
        MarkupCase{"UnclosedRunsToEnd",
                   "x<color=#0000FF>blue <size=30>to the end",
                   {{"x", {}, {}}, {"blue ", kBlue, {}}, {"to the end", kBlue, 30.0f}}},
        MarkupCase{"UnfinishedTagLiteral", "a <color=#FF0000", {{"a <color=#FF0000", {}, {}}}},
        MarkupCase{"LoneAngles", "1 < 2 > 0 <<color=#FF0000>r", {{"1 < 2 > 0 <", {}, {}}, {"r", kRed, {}}}},
        MarkupCase{
            "LineBreaksStay", "one\n<color=#FF0000>two\nthree</color>", {{"one\n", {}, {}}, {"two\nthree", kRed, {}}}},
        MarkupCase{"Utf8Untouched", "Caf\xC3\xA9 \xF0\x9F\x8D\xBF", {{"Caf\xC3\xA9 \xF0\x9F\x8D\xBF", {}, {}}}}),
    [](const testing::TestParamInfo<MarkupCase>& info) { return std::string(info.param.name); });

TEST(StripMarkupTest, KeepsOnlyTheText) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"<color=#FFD54A>Reel</color> Quiz", "Reel Quiz"},
        {"<size=60><color=#FF0000AA>big</color></size>\nnext", "big\nnext"},
        {"<i>kept</i></color>", "<i>kept</i>"},
    };
    // The last row shows both rules at once: the unknown tags stay as text, while the known but
    // unmatched closing tag goes.
    for (const auto& [markup, plain] : cases) EXPECT_EQ(StripMarkup(markup), plain) << markup;
}

}  // namespace
}  // namespace engine
