/*
 * Renders real pictures and checks them by measuring pixels instead of comparing with stored
 * images. The fixture draws a bare card first; each layout test then renders emoji on the same
 * tint, and InkAgainst reduces the difference to a bounding box and a count per row. Centring,
 * size and number of rows are read from those figures.
 */
#include "tools/content/PictureRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace reel {
namespace {

constexpr const char* kFontDir = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF";
const engine::Color kCard = engine::Color::Rgb(0x1E6FA8);

// Assumes four bytes a pixel, with alpha at index 3. Rows are stepped by pitch, which counts bytes
// and may exceed w * 4. There is no bounds check.
const std::uint8_t* Px(const SDL_Surface* s, int x, int y) {
    return static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
}

// Where a picture differs clearly from the bare card: the emoji and their shadows.
struct Ink {
    // The box starts inside out, so the first differing pixel sets all four edges. With no ink the
    // maximum stays below the minimum and the spread is negative, which fails the size checks.
    int minX = PictureRenderer::kWidth, maxX = -1, minY = PictureRenderer::kHeight, maxY = -1;
    std::vector<int> perRow = std::vector<int>(PictureRenderer::kHeight, 0);
};

// Both surfaces are read at the same coordinates, so the bare card must be at least as large as
// the picture.
Ink InkAgainst(const SDL_Surface* picture, const SDL_Surface* bare) {
    Ink ink;
    for (int y = 0; y < picture->h; ++y)
        for (int x = 0; x < picture->w; ++x) {
            const std::uint8_t* a = Px(picture, x, y);
            const std::uint8_t* b = Px(bare, x, y);
            // Sums the colour differences and ignores alpha: 20 in each channel gives 60 and
            // counts as ink, while 59 is skipped as faint shadow or rounding.
            if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) < 60) continue;
            ink.minX = std::min(ink.minX, x);
            ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y);
            ink.maxY = std::max(ink.maxY, y);
            ++ink.perRow[static_cast<std::size_t>(y)];
        }
    return ink;
}

class PictureRendererTest : public ::testing::Test {
protected:
    // Runs before each test. A failed ASSERT here keeps the test body from running, so the tests
    // can use both members without a null check.
    void SetUp() override {
        m_renderer = PictureRenderer::Create(kFontDir);
        ASSERT_TRUE(m_renderer);
        m_bare = m_renderer->Render("", kCard);
        ASSERT_TRUE(m_bare);
    }
    // ASSERT macros need a void function, so a null picture is recorded with EXPECT and an empty
    // Ink is returned; its perRow still has full height, so indexing by row stays in range.
    Ink InkOf(const char* emoji) {
        engine::SurfacePtr picture = m_renderer->Render(emoji, kCard);
        EXPECT_TRUE(picture);
        return picture ? InkAgainst(picture.get(), m_bare.get()) : Ink{};
    }

    std::unique_ptr<PictureRenderer> m_renderer;
    engine::SurfacePtr m_bare;
};

TEST_F(PictureRendererTest, CardIsTintedOpaqueWithTransparentCorners) {
    const SDL_Surface* s = m_bare.get();
    ASSERT_EQ(s->w, PictureRenderer::kWidth);
    ASSERT_EQ(s->h, PictureRenderer::kHeight);
    // The corners must be clear while points at or near the edge midpoints are solid, which pins
    // down a card with cut corners that reaches its borders.
    for (auto [x, y] : {std::pair{0, 0}, {639, 0}, {0, 439}, {639, 439}}) EXPECT_EQ(Px(s, x, y)[3], 0) << x << "," << y;
    for (auto [x, y] : {std::pair{320, 220}, {320, 1}, {1, 220}, {638, 220}}) EXPECT_EQ(Px(s, x, y)[3], 255) << x << "," << y;
    // The middle of the card keeps the tint's character: blue above red and green.
    const std::uint8_t* mid = Px(s, 320, 220);
    // The tint's channels are 30, 111 and 168, so blue leads red by 138; the margin of 60 leaves
    // room for shading.
    EXPECT_GT(mid[2], mid[0] + 60);
    EXPECT_GT(mid[2], mid[1]);
}

TEST_F(PictureRendererTest, SameInputGivesTheSamePixels) {
    engine::SurfacePtr a = m_renderer->Render("\xF0\x9F\xA6\x88\xF0\x9F\x8E\xA3", kCard);
    engine::SurfacePtr b = m_renderer->Render("\xF0\x9F\xA6\x88\xF0\x9F\x8E\xA3", kCard);
    ASSERT_TRUE(a && b);
    // Compares w * 4 bytes a row, since any padding up to pitch has no defined content.
    for (int y = 0; y < a->h; ++y) ASSERT_EQ(std::memcmp(Px(a.get(), 0, y), Px(b.get(), 0, y), a->w * 4), 0) << "row " << y;
}

TEST_F(PictureRendererTest, OneRowUpToThreeEmojiCentred) {
    const Ink one = InkOf("\xF0\x9F\xA6\x81");  // a lion
    EXPECT_NEAR((one.minX + one.maxX) / 2.0, 320, 12);
    EXPECT_NEAR((one.minY + one.maxY) / 2.0, 220, 16);
    EXPECT_GT(one.maxY - one.minY, 200) << "a lone emoji is drawn large";

    const Ink three = InkOf("\xF0\x9F\xA6\x88\xF0\x9F\x8F\x96\xEF\xB8\x8F\xF0\x9F\x8E\xA3");
    EXPECT_NEAR((three.minX + three.maxX) / 2.0, 320, 12);
    EXPECT_GT(three.maxX - three.minX, 480) << "three emoji fill the width";
    EXPECT_LT(three.maxY - three.minY, 230) << "in a single row";
    // Row 220 is the middle of the card, so a single row of emoji has to cross it.
    EXPECT_GT(three.perRow[220], 100);
}

TEST_F(PictureRendererTest, FourOrFiveEmojiTakeTwoRows) {
    for (const char* emoji : {"\xF0\x9F\xA6\x88\xF0\x9F\x8E\xA3\xF0\x9F\x8C\x8A\xF0\x9F\x9A\xA2",
                              "\xF0\x9F\xA6\x88\xF0\x9F\x8E\xA3\xF0\x9F\x8C\x8A\xF0\x9F\x9A\xA2\xF0\x9F\x8E\xBB"}) {
        const Ink ink = InkOf(emoji);
        EXPECT_GT(ink.maxY - ink.minY, 260) << "two rows";
        // Between the rows the card shows through; each row itself is well filled.
        const int gapRow = *std::min_element(ink.perRow.begin() + 190, ink.perRow.begin() + 250);
        // The minimum is taken over rows 190 to 249, so one nearly empty row is enough and the
        // emoji may reach into the rest of that band.
        EXPECT_LT(gapRow, 60);
        EXPECT_GT(ink.perRow[140], 150);
        EXPECT_GT(ink.perRow[300], 150);
    }
}

}  // namespace
}  // namespace reel
