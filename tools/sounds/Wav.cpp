/*
 * Turns a mono sample buffer into the bytes of a 16-bit WAV file and back, and puts bytes on disk
 * only when they differ from what is there. Encoder and decoder share one fixed layout: a 44-byte
 * header with its fields at set offsets, then two bytes per sample, low byte first. A change to
 * the header in one must therefore be matched in the other. Writing first reads the old file for
 * comparison, then goes through a temporary file beside the target.
 */
#include "tools/sounds/Wav.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

namespace sounds {
namespace {

// Appends the lowest bytes of the value, least significant first: 22050 is 0x5622, so four bytes
// come out as 22 56 00 00.
void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xff));
}

void PutTag(std::vector<std::uint8_t>& out, std::string_view tag) { out.insert(out.end(), tag.begin(), tag.end()); }

std::uint32_t GetLe(std::span<const std::uint8_t> bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value |= static_cast<std::uint32_t>(bytes[at + static_cast<std::size_t>(i)]) << (8 * i);
    return value;
}

// The size test comes first, so input too short to hold the tag gives false and is never read past
// its end.
bool HasTag(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view tag) {
    return bytes.size() >= at + tag.size() && std::equal(tag.begin(), tag.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

std::vector<std::uint8_t> EncodeWav(const Buffer& buffer) {
    const auto dataBytes = static_cast<std::uint32_t>(buffer.samples.size() * 2);
    const auto rate = static_cast<std::uint32_t>(buffer.rate);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // Counts everything after these first 8 bytes: five samples make 10 data bytes, so 46 goes
    // here and the whole file is 54 bytes long.
    PutLe(out, 36 + dataBytes, 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);  // PCM
    PutLe(out, 1, 2);  // mono
    PutLe(out, rate, 4);
    PutLe(out, rate * 2, 4);
    PutLe(out, 2, 2);
    PutLe(out, 16, 2);
    PutTag(out, "data");
    PutLe(out, dataBytes, 4);
    for (float s : buffer.samples) {
        // Clamping follows the rounding, while the value is still wide enough: 1.5 becomes 49152
        // and then 32767, where a direct cast to 16 bits would wrap to a negative sample.
        const long v = std::clamp(std::lround(static_cast<double>(s) * 32767.0), -32768L, 32767L);
        PutLe(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)), 2);
    }
    return out;
}

std::optional<Buffer> DecodeWav(std::span<const std::uint8_t> bytes) {
    // The tags are looked for only at the encoder's own offsets, so a valid WAV with another chunk
    // ahead of "data" is turned down too.
    if (bytes.size() < 44 || !HasTag(bytes, 0, "RIFF") || !HasTag(bytes, 8, "WAVE") || !HasTag(bytes, 12, "fmt ") ||
        !HasTag(bytes, 36, "data"))
        return std::nullopt;
    if (GetLe(bytes, 20, 2) != 1 || GetLe(bytes, 22, 2) != 1 || GetLe(bytes, 34, 2) != 16) return std::nullopt;
    const std::uint32_t dataBytes = GetLe(bytes, 40, 4);
    // Bytes after the declared data are accepted and ignored; a declared length that runs past the
    // end is not.
    if (dataBytes % 2 != 0 || bytes.size() < 44 + static_cast<std::size_t>(dataBytes)) return std::nullopt;
    Buffer buffer;
    buffer.rate = static_cast<int>(GetLe(bytes, 24, 4));
    buffer.samples.resize(dataBytes / 2);
    for (std::size_t i = 0; i < buffer.samples.size(); ++i)
        buffer.samples[i] = static_cast<float>(static_cast<std::int16_t>(GetLe(bytes, 44 + 2 * i, 2)) / 32767.0);
    return buffer;
}

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

WriteOutcome WriteIfChanged(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        const std::vector<std::uint8_t> old = ReadFileBytes(file);
        if (old.size() == bytes.size() && std::equal(old.begin(), old.end(), bytes.begin())) return WriteOutcome::Unchanged;
    }
    // An error here is not tested directly: without the folder, opening the temporary file fails
    // below.
    std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path temp = file;
    temp += ".part";
    {
        // The stream lives in its own block so that it is flushed and closed before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return WriteOutcome::Failed;
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            out.close();
            std::filesystem::remove(temp, ec);
            return WriteOutcome::Failed;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return WriteOutcome::Failed;
    }
    return WriteOutcome::Written;
}

}  // namespace sounds
