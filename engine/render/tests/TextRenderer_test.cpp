/*
 * Renders text to surfaces with real fonts and judges the result by its pixels: how much ink has a
 * given colour, how many bands of rows hold ink, and where the ink begins and ends. No reference
 * pictures are stored, so limits are loose where glyph shapes and rounding matter and exact where
 * the layout fixes a size. The fixture's tests share one renderer and hand it a fresh style each
 * time. The last two tests deal with the fonts themselves: running without the named ones, and
 * which characters the chain of fonts can draw.
 */
#include "engine/render/TextRenderer.h"
#include "engine/render/FontChain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace engine {
namespace {

// These are installed system fonts, so the tests depend on the machine having them at these paths.
constexpr const char* kFontDir = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF";
constexpr const char* kEmojiFont = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
constexpr const char* kPopcorn = "\xF0\x9F\x8D\xBF";
constexpr const char* kClapper = "\xF0\x9F\x8E\xAC";
// Man, ZWJ, woman, ZWJ, girl: one family glyph in the emoji font.
constexpr const char* kFamily = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";

struct Rgba {
    int r, g, b, a;
};

// Expects four bytes per pixel in R, G, B, A order, with rows stepped by pitch. Rows count
// downwards from the top, unlike canvas coordinates.
Rgba PixelAt(const SDL_Surface* s, int x, int y) {
    const auto* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

template <typename F>
int CountPixels(const SDL_Surface* s, F&& predicate) {
    int n = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) n += predicate(PixelAt(s, x, y)) ? 1 : 0;
    return n;
}

// Alpha is ignored, so callers that care about it test it themselves.
bool Near(const Rgba& p, const Color& c, int tolerance) {
    return std::abs(p.r - c.R8()) <= tolerance && std::abs(p.g - c.G8()) <= tolerance &&
           std::abs(p.b - c.B8()) <= tolerance;
}

// Horizontal bands of rows with ink, i.e. the laid-out lines.
int CountInkBands(const SDL_Surface* s) {
    // A band ends at the first row without ink, so a blank line adds nothing, and two lines whose
    // ink touched would count as one. Alpha of 64 or less is treated as antialiasing, not ink.
    int bands = 0;
    bool inBand = false;
    for (int y = 0; y < s->h; ++y) {
        bool ink = false;
        for (int x = 0; x < s->w && !ink; ++x) ink = PixelAt(s, x, y).a > 64;
        if (ink && !inBand) ++bands;
        inBand = ink;
    }
    return bands;
}

// Starts inside out, so the first ink pixel sets all four sides. If none is found, right stays
// below left, which is how a caller can tell the box is empty.
struct InkBox {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

// Searches rows y0 up to but not including y1. The sides it returns are inclusive and count from
// the top left of the whole surface, not from y0.
InkBox InkIn(const SDL_Surface* s, int y0, int y1) {
    InkBox box;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < s->w; ++x)
            if (PixelAt(s, x, y).a > 64) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

class TextRendererTest : public testing::Test {
protected:
    // Runs once before the first test of the suite, and the matching teardown frees the renderer
    // after the last one.
    static void SetUpTestSuite() { s_text = std::make_unique<TextRenderer>(kFontDir, kEmojiFont); }
    static void TearDownTestSuite() { s_text.reset(); }

    static TextStyle Style(float size = 32, Color color = Color::White()) {
        TextStyle style;
        style.size = size;
        style.color = color;
        return style;
    }

    // One renderer for the suite: opening the emoji font is the slow part.
    static std::unique_ptr<TextRenderer> s_text;
};

// A static member that is not inline needs this one definition outside the class.
std::unique_ptr<TextRenderer> TextRendererTest::s_text;

TEST_F(TextRendererTest, TextRendersInItsColourWithStraightAlpha) {
    const Color orange = Color::Rgb(0xFF8000);
    SurfacePtr s = s_text->Render("Hello", Style(32, orange), 1.0f);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32));
    EXPECT_GT(s->w, 40);
    EXPECT_GT(s->h, 25);
    // Fully opaque pixels are the insides of the strokes; the check after this one covers the
    // edges as well.
    EXPECT_GT(CountPixels(s.get(), [&](Rgba p) { return p.a == 255 && Near(p, orange, 2); }), 50);
    // Straight alpha: antialiased edges keep the full colour, no dark fringe.
    EXPECT_EQ(CountPixels(s.get(), [&](Rgba p) { return p.a > 0 && !Near(p, orange, 2); }), 0);
    // Opposite corners must be clear, which shows that the background is transparent and not
    // filled.
    EXPECT_EQ(PixelAt(s.get(), 0, 0).a, 0);
    EXPECT_EQ(PixelAt(s.get(), s->w - 1, s->h - 1).a, 0);
}

TEST_F(TextRendererTest, EmptyTextGivesNothing) {
    // Tags without any text between them leave no runs, so they have to behave like an empty
    // string.
    for (const char* text : {"", "<color=#FF0000></color>", "<size=40></size>"}) {
        EXPECT_EQ(s_text->Render(text, Style(), 1.0f), nullptr) << text;
        EXPECT_EQ(s_text->Measure(text, Style()), (Vec2{0, 0})) << text;
    }
}

TEST_F(TextRendererTest, MeasureMatchesTheRenderedSize) {
    TextStyle style = Style(28);
    // Wrapping, an outline and a shadow are all on, because each can change the size and Measure
    // has to allow for all of them.
    style.maxWidth = 260;
    style.outline = Color::Black();
    style.outlineWidth = 3;
    style.shadow = Color::Black();
    for (float scale : {1.0f, 2.0f, 1.5f}) {
        const std::string text = "Which film won the <color=#FFD54A>most</color> awards " + std::string(kPopcorn) + "?";
        SurfacePtr s = s_text->Render(text, style, scale);
        ASSERT_NE(s, nullptr);
        const Vec2 m = s_text->Measure(text, style, scale);
        // Measure answers in canvas units and the surface is in pixels: 390 pixels at scale 1.5
        // are 260 units.
        EXPECT_FLOAT_EQ(m.x, s->w / scale);
        EXPECT_FLOAT_EQ(m.y, s->h / scale);
    }
}

TEST_F(TextRendererTest, WrapsWithinMaxWidth) {
    const std::string paragraph = "The projector hummed while the whole audience waited for the final reel to start";
    TextStyle style = Style(30);
    SurfacePtr oneLine = s_text->Render(paragraph, style, 1.0f);
    ASSERT_NE(oneLine, nullptr);
    // Without a maxWidth the paragraph stays on one line, which gives the height the wrapped
    // version is compared with.
    EXPECT_EQ(CountInkBands(oneLine.get()), 1);

    style.maxWidth = 300;
    SurfacePtr wrapped = s_text->Render(paragraph, style, 1.0f);
    ASSERT_NE(wrapped, nullptr);
    EXPECT_LE(wrapped->w, 300);
    EXPECT_GE(CountInkBands(wrapped.get()), 3);
    // Three or more lines should be about three single heights or taller; the 6 pixels are slack.
    EXPECT_GT(wrapped->h, 3 * oneLine->h - 6);

    // Outline and shadow room stays inside the width too, at any scale.
    style.outline = Color::Black();
    style.outlineWidth = 4;
    style.shadow = Color::Black();
    style.shadowOffset = {6, -6};
    SurfacePtr framed = s_text->Render(paragraph, style, 2.0f);
    ASSERT_NE(framed, nullptr);
    // The limit is in canvas units, so 300 at scale 2 allows 600 pixels.
    EXPECT_LE(framed->w, 600);
}

TEST_F(TextRendererTest, BreaksAWordLongerThanTheLine) {
    TextStyle style = Style(30);
    style.maxWidth = 120;
    SurfacePtr s = s_text->Render("Supercalifragilisticexpialidocious", style, 1.0f);
    ASSERT_NE(s, nullptr);
    EXPECT_LE(s->w, 120);
    EXPECT_GE(CountInkBands(s.get()), 3);
    // Even a line narrower than one letter terminates and draws every letter on its own line.
    style.maxWidth = 1;
    // The surface may be wider than 1 here, since a letter can't be split; only the line count is
    // checked.
    SurfacePtr narrow = s_text->Render("abc", style, 1.0f);
    ASSERT_NE(narrow, nullptr);
    EXPECT_EQ(CountInkBands(narrow.get()), 3);
}

TEST_F(TextRendererTest, LineBreaksStartNewLines) {
    SurfacePtr one = s_text->Render("Reel", Style(), 1.0f);
    SurfacePtr three = s_text->Render("Reel\nQuiz\nNight", Style(), 1.0f);
    SurfacePtr blank = s_text->Render("Reel\n\nNight", Style(), 1.0f);
    ASSERT_TRUE(one && three && blank);
    EXPECT_EQ(CountInkBands(three.get()), 3);
    EXPECT_EQ(CountInkBands(blank.get()), 2);
    // Line heights may round differently when stacked, so three lines need only come within 3
    // pixels of three single ones.
    EXPECT_NEAR(three->h, 3 * one->h, 3);
    EXPECT_EQ(blank->h, three->h);  // the empty line keeps its height
}

TEST_F(TextRendererTest, AlignsLinesAgainstEachOther) {
    const char* text = "A much wider first line\nab";
    TextStyle style = Style();
    for (TextAlign align : {TextAlign::Left, TextAlign::Center, TextAlign::Right}) {
        style.align = align;
        SurfacePtr s = s_text->Render(text, style, 1.0f);
        ASSERT_NE(s, nullptr);
        // With two lines of equal size, the lower half of the surface holds the short second line.
        const InkBox second = InkIn(s.get(), s->h / 2, s->h);
        const int leftGap = second.left;
        // The surface is as wide as the wider first line, so these gaps show where the short line
        // was placed. The - 1 is there because right is the last ink column: ink ending in the
        // last column gives a gap of 0.
        const int rightGap = s->w - 1 - second.right;
        switch (align) {
            case TextAlign::Left: EXPECT_LT(leftGap, 5); break;
            case TextAlign::Right: EXPECT_LT(rightGap, 5); break;
            case TextAlign::Center: EXPECT_NEAR(leftGap, rightGap, 4); break;
        }
    }
}

TEST_F(TextRendererTest, PixelScaleTwoGivesTwiceTheSize) {
    const char* text = "Reel Quiz";
    SurfacePtr one = s_text->Render(text, Style(), 1.0f);
    SurfacePtr two = s_text->Render(text, Style(), 2.0f);
    ASSERT_TRUE(one && two);
    // The ratio is not exactly 2 because glyph sizes and surface edges are rounded to whole
    // pixels.
    EXPECT_NEAR(static_cast<double>(two->w) / one->w, 2.0, 0.1);
    EXPECT_NEAR(static_cast<double>(two->h) / one->h, 2.0, 0.1);
}

TEST_F(TextRendererTest, MarkupColoursAndSizesRuns) {
    SurfacePtr s = s_text->Render("<color=#FF0000>RR</color><color=#0000FF>BB</color>", Style(), 1.0f);
    ASSERT_NE(s, nullptr);
    EXPECT_GT(CountPixels(s.get(), [](Rgba p) { return p.a == 255 && Near(p, Color::Rgb(0xFF0000), 2); }), 20);
    EXPECT_GT(CountPixels(s.get(), [](Rgba p) { return p.a == 255 && Near(p, Color::Rgb(0x0000FF), 2); }), 20);

    SurfacePtr small = s_text->Render("A", Style(32), 1.0f);
    SurfacePtr big = s_text->Render("<size=64>A</size>", Style(32), 1.0f);
    ASSERT_TRUE(small && big);
    // The size tag replaces the style's size, so 64 against 32 doubles the height.
    EXPECT_NEAR(static_cast<double>(big->h) / small->h, 2.0, 0.1);
}

TEST_F(TextRendererTest, EmojiRenderInColour) {
    SurfacePtr s = s_text->Render(std::string("Snack ") + kPopcorn, Style(40), 1.0f);
    ASSERT_NE(s, nullptr);
    // Measures the spread between a pixel's strongest and weakest channel. The white letters have
    // a spread of 0, so only the emoji can add to this count.
    const int colourful = CountPixels(s.get(), [](Rgba p) {
        return p.a > 200 && std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) > 80;
    });
    EXPECT_GT(colourful, 100);
}

TEST_F(TextRendererTest, EmojiSequencesStayOneGlyph) {
    const Vec2 single = s_text->Measure(kPopcorn, Style(40), 1.0f);
    // Rules out a tiny or zero width, with which the comparisons below would prove nothing.
    ASSERT_GT(single.x, 20);
    // A ZWJ family, a flag, a heart with its emoji selector and a skin tone: one glyph each.
    for (const char* seq : {kFamily, "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", "\xE2\x9D\xA4\xEF\xB8\x8F",
                            "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"}) {
        // A sequence drawn as separate parts would be several glyphs wide; the family would come
        // out about three times too wide.
        EXPECT_NEAR(s_text->Measure(seq, Style(40), 1.0f).x, single.x, 3) << seq;
    }
    // The opposite case: two emoji without a joiner must stay two glyphs.
    EXPECT_NEAR(s_text->Measure(std::string(kClapper) + kPopcorn, Style(40), 1.0f).x, 2 * single.x, 3);
}

TEST_F(TextRendererTest, EmojiSitOnTheTextLine) {
    // The emoji font's box matches the text's: the picture spans from about the
    // descender up past the capitals, in the same line box.
    const TextStyle style = Style(60);
    SurfacePtr capital = s_text->Render("H", style, 1.0f);
    SurfacePtr descender = s_text->Render("g", style, 1.0f);
    SurfacePtr mixed = s_text->Render(std::string("H") + kClapper, style, 1.0f);
    ASSERT_TRUE(capital && descender && mixed);
    // An emoji must not make its line taller than one of plain text.
    EXPECT_EQ(mixed->h, capital->h);
    // H stands on the baseline and has no descender, so its lowest ink row marks the baseline and
    // its highest the top of the capitals. The g below gives the depth of the descender.
    const int baseline = InkIn(capital.get(), 0, capital->h).bottom;
    const int capTop = InkIn(capital.get(), 0, capital->h).top;
    const int descent = InkIn(descender.get(), 0, descender->h).bottom;
    InkBox emoji;
    for (int y = 0; y < mixed->h; ++y)
        for (int x = capital->w; x < mixed->w; ++x)
            if (PixelAt(mixed.get(), x, y).a > 64) {
                emoji.top = std::min(emoji.top, y);
                emoji.bottom = std::max(emoji.bottom, y);
            }
    // This also fails if no emoji was drawn, because bottom would still be -1.
    EXPECT_GE(emoji.bottom, baseline);
    EXPECT_LE(emoji.bottom, descent + 3);
    EXPECT_LE(emoji.top, capTop);
}

TEST_F(TextRendererTest, OutlineAndShadowFrameTheText) {
    TextStyle style = Style(40, Color::Rgb(0xFFD54A));
    SurfacePtr plain = s_text->Render("Quiz", style, 1.0f);
    style.outline = Color::Rgb(0x202020);
    style.outlineWidth = 3;
    SurfacePtr outlined = s_text->Render("Quiz", style, 1.0f);
    // The outline is removed again so that the shadow's effect on the size can be seen by itself.
    style.outline.reset();
    style.shadow = Color::Rgb(0x0000FF);
    style.shadowOffset = {0, -5};
    SurfacePtr shadowed = s_text->Render("Quiz", style, 1.0f);
    ASSERT_TRUE(plain && outlined && shadowed);

    // An outline of 3 adds its width on both sides: 2 * 3 = 6 pixels in each direction.
    EXPECT_EQ(outlined->w, plain->w + 6);
    EXPECT_EQ(outlined->h, plain->h + 6);
    auto count = [](const SDL_Surface* s, Color c) {
        return CountPixels(s, [&](Rgba p) { return p.a == 255 && Near(p, c, 3); });
    };
    EXPECT_GT(count(outlined.get(), Color::Rgb(0x202020)), 100);
    EXPECT_GT(count(outlined.get(), Color::Rgb(0xFFD54A)), 100);
    // The fill is drawn over its outline: as much fill as without the outline.
    EXPECT_NEAR(count(outlined.get(), Color::Rgb(0xFFD54A)), count(plain.get(), Color::Rgb(0xFFD54A)), 40);

    // An offset of 5 adds twice that, 10 rows, to the height.
    EXPECT_EQ(shadowed->h, plain->h + 10);
    EXPECT_GT(count(shadowed.get(), Color::Rgb(0x0000FF)), 50);
    // Canvas y points up, so a negative offset puts the shadow below: lowest ink is shadow.
    const InkBox ink = InkIn(shadowed.get(), 0, shadowed->h);
    // In the lowest ink row, blue stronger than red means shadow: the shadow is pure blue, while
    // the fill has red 255 and blue 74.
    int lowestShadow = 0;
    for (int x = 0; x < shadowed->w; ++x) {
        const Rgba p = PixelAt(shadowed.get(), x, ink.bottom);
        if (p.a > 64 && p.b > p.r) ++lowestShadow;
    }
    EXPECT_GT(lowestShadow, 0);
}

TEST_F(TextRendererTest, EmojiGetAnOutlineToo) {
    TextStyle style = Style(40);
    style.outline = Color::Rgb(0x00FF00);
    style.outlineWidth = 3;
    SurfacePtr s = s_text->Render(kPopcorn, style, 1.0f);
    ASSERT_NE(s, nullptr);
    // Green on the edge shows that the outline follows a colour glyph as it does a letter.
    EXPECT_GT(CountPixels(s.get(), [](Rgba p) { return p.a == 255 && Near(p, Color::Rgb(0x00FF00), 3); }), 60);
}

TEST_F(TextRendererTest, OddInputDoesNotBreakIt) {
    const char* inputs[] = {
        "\xFF\xFE bad bytes \xC3",                    // invalid UTF-8
        "tab\there\r\nand\x01 control",               // control characters
        "\xE2\x80\x8D\xEF\xB8\x8F stray joiners",     // ZWJ and selector on their own
        "\xF0\x9F\x8D\xBF\xE2\x80\x8D",               // ZWJ at the end
        "\xF0\x9F\x87\xAB",                           // half a flag
        "e\xCC\x81\xCC\x81\xCC\x81 stacked accents",  // combining marks
        "\xE4\xB8\xAD\xE6\x96\x87 no glyphs",         // text neither font has
        "   ",                                        // spaces only
        "\n\n",                                       // line breaks only
    };
    TextStyle style = Style();
    style.maxWidth = 100;
    for (const char* input : inputs) {
        SurfacePtr s = s_text->Render(input, style, 1.0f);
        // Spaces or line breaks alone still give a surface, unlike empty text, which gives null.
        ASSERT_NE(s, nullptr) << input;
        EXPECT_GT(s->w, 0);
        EXPECT_LE(s->w, 100) << input;
    }
    // Silly styles are clamped, not trusted.
    TextStyle silly = Style(-5);
    silly.lineSpacing = -2;
    silly.outline = Color::Black();
    silly.outlineWidth = 1e9f;
    // Negative size and spacing, a huge outline and a pixel scale of 0 come together here. The
    // text has two lines so that the spacing matters.
    EXPECT_NE(s_text->Render("x\ny", silly, 0.0f), nullptr);
    // Taken literally this would ask for glyphs of 100000 * 4 = 400000 pixels.
    EXPECT_NE(s_text->Render("<size=100000>huge</size>", Style(), 4.0f), nullptr);
}

TEST(TextRendererFallbackTest, MissingFontFolderFallsBackToSystemFonts) {
    // This test builds its own renderer because the shared one has working paths.
    TextRenderer text("/nonexistent/fonts", "/nonexistent/emoji.ttf");
    SurfacePtr s = text.Render(std::string("Still here ") + kPopcorn, TextStyle{}, 1.0f);
    ASSERT_NE(s, nullptr);
    EXPECT_GT(CountPixels(s.get(), [](Rgba p) { return p.a == 255; }), 100);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// What Roboto lacks comes from the fallback font: a glyph of its own shape, not a box.
TEST_F(TextRendererTest, CharactersRobotoLacksDrawFromTheFallbackFont) {
    struct Case {
        const char* name;
        const char* text;
        bool wide;  // a flat stroke (wider than tall) rather than a tall mark
    };
    const Case cases[] = {
        {"full-width exclamation mark", "\xEF\xBC\x81", false},  // U+FF01
        {"ideograph one", "\xE4\xB8\x80", true},                  // U+4E00, one horizontal stroke
    };
    for (const Case& c : cases) {
        SurfacePtr s = s_text->Render(c.text, Style(64), 1.0f);
        ASSERT_NE(s, nullptr) << c.name;
        const InkBox ink = InkIn(s.get(), 0, s->h);
        ASSERT_GE(ink.right, ink.left) << c.name << ": nothing drawn";
        // Both sides of the box are inclusive, hence the + 1. A missing-glyph box fails either
        // ratio: at 30x45, neither is 30 more than 135 nor 45 more than 90.
        const int w = ink.right - ink.left + 1, h = ink.bottom - ink.top + 1;
        // The missing-glyph box is a hollow rectangle about as tall as the capitals.
        if (c.wide) EXPECT_GT(w, 3 * h) << c.name << " " << w << "x" << h;
        else EXPECT_GT(h, 3 * w) << c.name << " " << w << "x" << h;
    }
}

TEST(FontCoverageTest, TheChainDrawsWhatTheFontsHaveAndNamesTheFirstGap) {
    const FontCoverage fonts(kFontDir, kEmojiFont);
    // Stops the test if a font is absent, as the gaps expected below hold only for the full chain.
    ASSERT_EQ(fonts.FontCount(), 3u) << "Roboto, the fallback font (fonts-droid-fallback) and the emoji font";
    struct Case {
        const char* text;
        // No value means that the whole text can be drawn. The last case has two characters
        // without a glyph, U+E000 and U+FFFFD, and only the first is reported.
        std::optional<char32_t> firstGap;
    };
    const Case cases[] = {
        {"Plain text, accents: \xC3\xA9\xC3\xBC", std::nullopt},
        {"All Level Cleared\xEF\xBC\x81", std::nullopt},                  // U+FF01 from the fallback font
        {"\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x8D\xBF", std::nullopt},      // CJK and an emoji
        {"joined \xE2\x80\x8D selectors \xEF\xB8\x8F\n\t", std::nullopt},  // need no glyph
        {"gap \xEE\x80\x80 here \xF3\xBF\xBF\xBD", U'\uE000'},             // private use has none
    };
    for (const Case& c : cases) EXPECT_EQ(fonts.FirstUndrawable(c.text), c.firstGap) << c.text;
}

}  // namespace
}  // namespace engine
