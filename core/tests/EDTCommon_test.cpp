/*
 * Pins down the scrambled file format that EDTCommon reads and writes: one seed byte, then the
 * data XORed with a 256-byte key table read from the seed onwards. One test goes out and back
 * through both calls, and later ones compare with bytes worked out by hand or by a plain loop, so
 * a change made the same way in both directions is still caught.
 */
#include "core/EDTCommon.h"

#include <gtest/gtest.h>

#include "engine/base/Random.h"

namespace reel {
namespace {

TEST(EDTCommonTest, ScrambleAndDescrambleRoundTripForEverySeedKind) {
    engine::Random random(3);
    std::vector<std::uint8_t> plain(700);
    // The step 7 is odd, so the low byte runs through all 256 values before it repeats.
    for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<std::uint8_t>(i * 7 + 1);
    // Fixed seeds at both ends, and an out-of-range seed that picks a random one; 700
    // bytes wrap the 256-byte table more than twice.
    for (int seed : {0, 1, 128, 255, -1, 256}) {
        SCOPED_TRACE(seed);
        const auto scrambled = EDTCommon::EncryptionFile(EDTCommon::KEY(), plain, seed, random);
        ASSERT_EQ(scrambled.size(), plain.size() + 1);
        // For -1 and 256 the seed byte is drawn at random, so its value can't be foretold here.
        if (seed >= 0 && seed <= 255) {
            EXPECT_EQ(scrambled[0], seed);
        }
        // The seed byte is left out of the comparison; with it the lengths would differ and the
        // check would pass on unscrambled data too.
        EXPECT_NE(std::vector<std::uint8_t>(scrambled.begin() + 1, scrambled.end()), plain);
        EXPECT_EQ(EDTCommon::DecryptionFile(EDTCommon::KEY(), scrambled), plain);
    }
}

TEST(EDTCommonTest, DescramblingOneByteOrNothingGivesNothing) {
    const std::vector<std::uint8_t> seedOnly{0x42};
    EXPECT_TRUE(EDTCommon::DecryptionFile(EDTCommon::KEY(), seedOnly).empty());
    EXPECT_TRUE(EDTCommon::DecryptionFile(EDTCommon::KEY(), std::span<const std::uint8_t>{}).empty());
}

TEST(EDTCommonTest, TheFormatIsSeedThenBytesXorKeyFromTheSeed) {
    EDTCommon::Key key{};
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i);
    const std::vector<std::uint8_t> scrambled{254, 0x00, 0x00, 0x00};
    // key[254], key[255], then the table wraps to key[0].
    EXPECT_EQ(EDTCommon::DecryptionFile(key, scrambled), (std::vector<std::uint8_t>{254, 255, 0}));
}

TEST(EDTCommonTest, MatchesTheByteFormulaAtEveryLengthAndSeedAcrossWordAndTableEdges) {
    EDTCommon::Key key{};
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i * 37 + 11);
    // Lengths that end inside a word, on a word, and around the 256-byte wrap of the table.
    for (std::size_t length : {1u, 7u, 8u, 9u, 15u, 16u, 17u, 249u, 255u, 256u, 257u, 263u, 1000u}) {
        for (int seed : {0, 5, 249, 255}) {
            SCOPED_TRACE(::testing::Message() << "length " << length << " seed " << seed);
            std::vector<std::uint8_t> scrambled(length + 1);
            scrambled[0] = static_cast<std::uint8_t>(seed);
            for (std::size_t i = 1; i < scrambled.size(); ++i) scrambled[i] = static_cast<std::uint8_t>(i * 13 + 5);
            std::vector<std::uint8_t> expected(length);
            // With seed 255, byte 0 takes key[255], byte 1 takes key[0] and byte 256 takes
            // key[255] again.
            for (std::size_t i = 0; i < length; ++i)
                expected[i] = key[(static_cast<std::size_t>(seed) + i) % 256] ^ scrambled[i + 1];
            EXPECT_EQ(EDTCommon::DecryptionFile(key, scrambled), expected);
            engine::Random random(1);
            const std::span<const std::uint8_t> plain(expected);
            EXPECT_EQ(EDTCommon::EncryptionFile(key, plain, seed, random), scrambled);
        }
    }
}

}  // namespace
}  // namespace reel
