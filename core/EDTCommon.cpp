/*
 * Scrambles and restores content by XOR with a 256-byte table, and writes and reads that table as
 * text. Since XOR undoes itself, both directions share XorWithKey; they differ only in whether the
 * leading seed byte is added or stripped. Each direction comes in three layers: bytes to bytes,
 * file to bytes, and file to file, where each layer calls the one before it. The same table must
 * be used both ways, because nothing in the scrambled form tells whether the key was right.
 */
#include "core/EDTCommon.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <utime.h>

#include "engine/base/Log.h"
#include "engine/base/Paths.h"
#include "engine/base/Random.h"

#ifndef REEL_CONTENT_KEY
#error "REEL_CONTENT_KEY must be set by the build (content/KEY.txt)"
#endif

namespace reel {

const EDTCommon::Key& EDTCommon::KEY() {
    // A function-local static, so the text is parsed and a malformed key is logged once, on the
    // first call; later calls return the same object.
    static const Key key = [] {
        const auto parsed = ParseKey(REEL_CONTENT_KEY);
        if (!parsed) {
            engine::LogError("EDTCommon", "the build's content key is malformed; content will not descramble");
            return Key{};
        }
        return *parsed;
    }();
    return key;
}

namespace {

// out[i] = in[i] ^ key[(seed + i) % 256], eight bytes at a time. The key repeats every 256
// bytes, so one copy of it rotated to start at the seed serves every 256-byte block;
// memcpy keeps the unaligned word loads and stores well-defined.
void XorWithKey(const EDTCommon::Key& key, std::size_t seed, const std::uint8_t* in, std::uint8_t* out,
                std::size_t size) {
    // With seed 250, rotated[0] is key[250] and rotated[6] wraps round to key[0].
    std::uint8_t rotated[256];
    for (std::size_t i = 0; i < sizeof rotated; ++i) rotated[i] = key[(seed + i) % 256];
    std::uint64_t words[32];
    // The data goes through memcpy in the same way, so byte order cancels out and the result
    // matches the bytewise loop on any machine.
    std::memcpy(words, rotated, sizeof words);
    std::size_t i = 0;
    // Whole turns of the table: 32 words each, a loop the compiler can widen further.
    for (; i + 256 <= size; i += 256) {
        for (std::size_t w = 0; w < 32; ++w) {
            std::uint64_t word;
            std::memcpy(&word, in + i + w * 8, 8);
            word ^= words[w];
            std::memcpy(out + i + w * 8, &word, 8);
        }
    }
    // i is a multiple of 256 here, so the table starts again at its first entry. For 600 bytes the
    // block loop covers 512 and this one the last 88.
    for (; i < size; ++i) out[i] = in[i] ^ rotated[i % 256];
}

}  // namespace

std::vector<std::uint8_t> EDTCommon::DecryptionFile(const Key& key, std::span<const std::uint8_t> content) {
    // Without this check size() - 1 would wrap round and there would be no seed to read. A lone
    // seed byte also gives an empty result.
    if (content.empty()) return {};
    std::vector<std::uint8_t> out(content.size() - 1);
    XorWithKey(key, content[0], content.data() + 1, out.data(), out.size());
    return out;
}

// An empty file is not a failure: it gives an empty vector, while nullopt means that the read
// failed.
std::optional<std::vector<std::uint8_t>> EDTCommon::DecryptionFile(const Key& key, const std::filesystem::path& file) {
    const auto bytes = engine::ReadFileBytes(file);
    if (!bytes) return std::nullopt;
    return DecryptionFile(key, *bytes);
}

bool EDTCommon::DecryptionFile(const Key& key, const std::filesystem::path& dstFile, const std::filesystem::path& srcFile) {
    // The source is read and restored in full before the destination is written, so a failed read
    // leaves the destination untouched.
    const auto plain = DecryptionFile(key, srcFile);
    if (!plain) return false;
    return engine::WriteFileAtomic(dstFile, *plain);
}

std::vector<std::uint8_t> EDTCommon::EncryptionFile(const Key& key, std::span<const std::uint8_t> content, int inSeed,
                                                    engine::Random& random) {
    // The seed must fit the single byte stored in front of the data, which is why anything outside
    // 0..255 is replaced by a random draw.
    const int seed = (inSeed >= 0 && inSeed <= 255) ? inSeed : random.Range(0, 255);
    std::vector<std::uint8_t> out(content.size() + 1);
    out[0] = static_cast<std::uint8_t>(seed);
    XorWithKey(key, static_cast<std::size_t>(seed), content.data(), out.data() + 1, content.size());
    return out;
}

std::optional<std::vector<std::uint8_t>> EDTCommon::EncryptionFile(const Key& key, const std::filesystem::path& file,
                                                                   int inSeed, engine::Random& random) {
    const auto bytes = engine::ReadFileBytes(file);
    if (!bytes) return std::nullopt;
    return EncryptionFile(key, *bytes, inSeed, random);
}

bool EDTCommon::EncryptionFile(const Key& key, const std::filesystem::path& dstFile, const std::filesystem::path& srcFile,
                               engine::Random& random) {
    // -1 lies outside the seed range and so forces the random draw.
    const auto scrambled = EncryptionFile(key, srcFile, -1, random);
    if (!scrambled || !engine::WriteFileAtomic(dstFile, *scrambled)) return false;
    // A fixed date keeps rebuilt content byte- and date-identical.
    std::tm tm{};
    // tm counts years from 1900 and months from 0, so 117 and 11 mean December 2017. mktime reads
    // the fields as local time, and tm_isdst -1 lets it work out daylight saving itself.
    tm.tm_year = 2017 - 1900;
    tm.tm_mon = 11;
    tm.tm_mday = 1;
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    utimbuf times{t, t};
    // A failure here returns false although the scrambled file has already been written.
    return ::utime(dstFile.c_str(), &times) == 0;
}

std::string EDTCommon::GenKey(engine::Random& random) {
    std::string text;
    // Each entry, such as "0x1f,", takes five characters, so the text grows without reallocating.
    text.reserve(256 * 5);
    char buf[8];
    for (int i = 0; i < 256; ++i) {
        std::snprintf(buf, sizeof buf, "0x%02x,", random.Range(0, 255));
        text += buf;
    }
    return text;
}

std::optional<EDTCommon::Key> EDTCommon::ParseKey(std::string_view text) {
    Key key{};
    std::size_t count = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        // Separators are skipped in any number, so the trailing comma from GenKey and line breaks
        // in a key file are accepted.
        while (i < text.size() && (text[i] == ',' || text[i] == ' ' || text[i] == '\n' || text[i] == '\r' || text[i] == '\t'))
            ++i;
        if (i >= text.size()) break;
        // The length test comes first so that the reads up to text[i + 3] stay inside the text; a
        // cut-off "0x1" is refused.
        if (i + 4 > text.size() || text[i] != '0' || (text[i + 1] != 'x' && text[i + 1] != 'X')) return std::nullopt;
        auto hex = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        const int hi = hex(text[i + 2]), lo = hex(text[i + 3]);
        // The count test stops a 257th value before it could be stored past the end of key. For
        // "0x1f", hi is 1 and lo is 15, which gives 31.
        if (hi < 0 || lo < 0 || count >= 256) return std::nullopt;
        key[count++] = static_cast<std::uint8_t>(hi * 16 + lo);
        i += 4;
    }
    if (count != 256) return std::nullopt;
    return key;
}

}  // namespace reel
