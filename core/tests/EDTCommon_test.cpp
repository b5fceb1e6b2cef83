#include "core/EDTCommon.h"

#include <gtest/gtest.h>

#include "engine/base/Random.h"

namespace reel {
namespace {

TEST(EDTCommonTest, ScrambleAndDescrambleRoundTripForEverySeedKind) {
    engine::Random random(3);
    std::vector<std::uint8_t> plain(700);
    for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<std::uint8_t>(i * 7 + 1);
    // Fixed seeds at both ends, and an out-of-range seed that picks a random one; 700
    // bytes wrap the 256-byte table more than twice.
    for (int seed : {0, 1, 128, 255, -1, 256}) {
        SCOPED_TRACE(seed);
        const auto scrambled = EDTCommon::EncryptionFile(EDTCommon::KEY(), plain, seed, random);
        ASSERT_EQ(scrambled.size(), plain.size() + 1);
        if (seed >= 0 && seed <= 255) {
            EXPECT_EQ(scrambled[0], seed);
        }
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

}  // namespace
}  // namespace reel
