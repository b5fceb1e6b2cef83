/*
 * Runs pictures through the PNG and JPEG paths and compares what comes back with what went in.
 * Surfaces are painted in memory, encoded to bytes or saved to a file, decoded again and checked
 * through PixelAt, exactly for PNG and within a tolerance for JPEG. Whatever the source format,
 * the decoded surface is expected in RGBA32, which is also the layout PixelAt reads. Failure shows
 * as a null surface when reading and as false when writing.
 */
#include "engine/render/Image.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <fstream>

namespace engine {
namespace {

// Reads four bytes per pixel in R, G, B, A order, so it suits RGBA32 surfaces only. Rows are
// stepped by pitch, since a row may be padded beyond width times 4. The coordinates are not
// checked.
std::array<std::uint8_t, 4> PixelAt(const SDL_Surface* s, int x, int y) {
    const auto* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

// A small picture with distinct colours and alpha levels in every pixel.
SurfacePtr MakePattern(int w, int h) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = static_cast<std::uint8_t>(x * 37);
            p[1] = static_cast<std::uint8_t>(y * 53);
            p[2] = static_cast<std::uint8_t>((x + y) * 19);
            // Alpha falls from 255 towards the lower right corner. At 13x7 the last pixel has 255
            // - (84 + 66) = 105, so partly transparent pixels are covered too.
            p[3] = static_cast<std::uint8_t>(255 - (x * 7 + y * 11) % 256);
        }
    return s;
}

void ExpectSamePixels(const SDL_Surface* a, const SDL_Surface* b) {
    // Sizes are compared first because the loop reads b with a's bounds. An ASSERT here leaves
    // only this helper, at the first differing pixel; the calling test goes on.
    ASSERT_EQ(a->w, b->w);
    ASSERT_EQ(a->h, b->h);
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x) ASSERT_EQ(PixelAt(a, x, y), PixelAt(b, x, y)) << x << "," << y;
}

TEST(ImageTest, PngRoundTripKeepsPixels) {
    SurfacePtr original = MakePattern(13, 7);
    std::vector<std::uint8_t> png{1, 2, 3};  // replaced, not appended to
    ASSERT_TRUE(EncodePng(original.get(), png));
    // Guards the indexing below; a PNG signature alone is 8 bytes long.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
    EXPECT_EQ(png[2], 'N');
    EXPECT_EQ(png[3], 'G');

    SurfacePtr decoded = DecodeImage(png);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32));
    ExpectSamePixels(original.get(), decoded.get());
}

TEST(ImageTest, OtherSurfaceFormatsComeBackAsRgba) {
    // The source has three bytes per pixel and no alpha, so the decoder has to supply 255 for it.
    SurfacePtr rgb(SDL_CreateRGBSurfaceWithFormat(0, 4, 3, 24, SDL_PIXELFORMAT_RGB24));
    SDL_FillRect(rgb.get(), nullptr, SDL_MapRGB(rgb->format, 10, 200, 30));
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(EncodePng(rgb.get(), png));
    SurfacePtr decoded = DecodeImage(png);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32));
    EXPECT_EQ(PixelAt(decoded.get(), 3, 2), (std::array<std::uint8_t, 4>{10, 200, 30, 255}));
}

TEST(ImageTest, DecodesJpeg) {
    SurfacePtr original(SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32));
    SDL_FillRect(original.get(), nullptr, SDL_MapRGBA(original->format, 200, 40, 90, 255));
    // The memory stream writes into this fixed buffer and cannot grow it, so it is made far larger
    // than a 16x16 picture needs.
    std::vector<std::uint8_t> jpeg(64 * 1024);
    SDL_RWops* rw = SDL_RWFromMem(jpeg.data(), static_cast<int>(jpeg.size()));
    ASSERT_EQ(IMG_SaveJPG_RW(original.get(), rw, 0, 95), 0) << IMG_GetError();
    // The stream position is the number of bytes written. It has to be read before the stream is
    // closed, and the save call leaves the stream open because its third argument is 0.
    jpeg.resize(static_cast<std::size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);

    SurfacePtr decoded = DecodeImage(jpeg);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->w, 16);
    const auto p = PixelAt(decoded.get(), 8, 8);
    // JPEG is lossy, so even a flat colour may shift by a few levels.
    EXPECT_NEAR(p[0], 200, 6);
    EXPECT_NEAR(p[1], 40, 6);
    EXPECT_NEAR(p[2], 90, 6);
    EXPECT_EQ(p[3], 255);
}

TEST(ImageTest, BadBytesGiveNothing) {
    SurfacePtr original = MakePattern(8, 8);
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(EncodePng(original.get(), png));
    const std::vector<std::uint8_t> cases[] = {
        {},
        {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09},
        std::vector<std::uint8_t>(png.begin(), png.begin() + 8),                            // signature only
        std::vector<std::uint8_t>(png.begin(), png.begin() + png.size() / 2),               // cut short
        std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F'},  // a JPEG header only
    };
    for (const auto& bytes : cases) EXPECT_EQ(DecodeImage(bytes), nullptr) << bytes.size() << " bytes";
}

TEST(ImageTest, FilesRoundTripAndMissingFilesGiveNothing) {
    const std::filesystem::path dir = std::filesystem::path(REEL_TEST_BINARY_DIR) / "image_test";
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "pattern.png";
    SurfacePtr original = MakePattern(9, 4);
    ASSERT_TRUE(SavePng(original.get(), file));
    SurfacePtr loaded = LoadImageFile(file);
    ASSERT_NE(loaded, nullptr);
    ExpectSamePixels(original.get(), loaded.get());

    EXPECT_EQ(LoadImageFile(dir / "missing.png"), nullptr);
    // The temporary stream is destroyed at the end of this statement, so the bytes are on disk
    // before the load.
    std::ofstream(dir / "broken.png") << "not a picture";
    EXPECT_EQ(LoadImageFile(dir / "broken.png"), nullptr);
    EXPECT_FALSE(SavePng(original.get(), dir / "no-such-folder" / "x.png"));
}

TEST(ImageTest, NullSurfacesAreRefused) {
    std::vector<std::uint8_t> out{1};
    EXPECT_FALSE(EncodePng(nullptr, out));
    // A refused surface still empties the output, so old bytes can't be taken for a result.
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(SavePng(nullptr, "/tmp/never-written.png"));
}

}  // namespace
}  // namespace engine
