#pragma once

// Every fuzz target defines the libFuzzer entry point; the same file builds against
// libFuzzer (clang) or against the standalone driver (StandaloneDriver.cpp).
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace reel::fuzz {

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Parsers log every problem they meet; at millions of inputs a second that is noise.
void QuietLog();

}  // namespace reel::fuzz
