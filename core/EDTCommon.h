#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {
class Random;
}

namespace reel {

// The scrambled form of downloaded pictures and catalogue bundles: one seed byte s,
// then every data byte i XOR key[(s + i) mod 256]. It keeps casual eyes off the
// content; it is not encryption.
class EDTCommon {
public:
    using Key = std::array<std::uint8_t, 256>;

    // The build's table, from the build setting REEL_CONTENT_KEY (see content/KEY.txt).
    static const Key& KEY();

    static std::vector<std::uint8_t> DecryptionFile(const Key& key, std::span<const std::uint8_t> content);
    // Nothing when the file does not exist or cannot be read.
    static std::optional<std::vector<std::uint8_t>> DecryptionFile(const Key& key, const std::filesystem::path& file);
    static bool DecryptionFile(const Key& key, const std::filesystem::path& dstFile, const std::filesystem::path& srcFile);

    // inSeed outside 0..255 picks a random seed from 0 to 254.
    static std::vector<std::uint8_t> EncryptionFile(const Key& key, std::span<const std::uint8_t> content, int inSeed,
                                                    engine::Random& random);
    static std::optional<std::vector<std::uint8_t>> EncryptionFile(const Key& key, const std::filesystem::path& file,
                                                                   int inSeed, engine::Random& random);
    // Scrambles with a random seed and dates the file 2017-12-01 00:00:00.
    static bool EncryptionFile(const Key& key, const std::filesystem::path& dstFile, const std::filesystem::path& srcFile,
                               engine::Random& random);

    // A new table of 256 random values 0..254 as text: "0x1f,0x03,..." (each "0x" + two
    // lower-case hex digits + ",").
    static std::string GenKey(engine::Random& random);
    // Parses the text form GenKey writes; nothing unless it holds exactly 256 values.
    static std::optional<Key> ParseKey(std::string_view text);
};

}  // namespace reel
