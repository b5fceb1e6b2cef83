#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "tools/sounds/Synth.h"

namespace sounds {

// 16-bit mono PCM WAV bytes of the buffer (rounded, clamped to the 16-bit range).
std::vector<std::uint8_t> EncodeWav(const Buffer& buffer);

// The samples of a 16-bit mono PCM WAV as written by EncodeWav; nothing for
// anything else (used to measure what was written).
std::optional<Buffer> DecodeWav(std::span<const std::uint8_t> bytes);

enum class WriteOutcome { Unchanged, Written, Failed };

// Writes the file only when its bytes differ from what is there (through a
// temporary file and a rename, so a reader never sees half a clip).
WriteOutcome WriteIfChanged(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& file);

}  // namespace sounds
