// Scrambled files: descrambling any bytes, and scrambling back to the same bytes.
#include <vector>

#include "core/EDTCommon.h"
#include "engine/base/Random.h"
#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const auto& key = reel::EDTCommon::KEY();
    const std::vector<std::uint8_t> plain = reel::EDTCommon::DecryptionFile(key, bytes);
    // The first byte isn't part of the plain data: five bytes in give four out, and none give
    // none.
    if (plain.size() != (size == 0 ? 0 : size - 1)) __builtin_trap();
    if (size == 0) return 0;
    engine::Random random(1);
    // Handing the first byte back in must reproduce the input exactly. The fixed seed keeps runs
    // repeatable.
    const std::vector<std::uint8_t> again = reel::EDTCommon::EncryptionFile(key, plain, data[0], random);
    if (again != std::vector<std::uint8_t>(bytes.begin(), bytes.end())) __builtin_trap();
    return 0;
}
