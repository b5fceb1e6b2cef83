#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "engine/render/SdlHandles.h"

namespace engine {

// Decodes a PNG or JPEG held in memory into an RGBA32 surface (straight alpha).
// Nullptr, with a log line, on empty or damaged bytes.
SurfacePtr DecodeImage(std::span<const std::uint8_t> bytes);
// The same for a file; nullptr if it is missing or damaged.
SurfacePtr LoadImageFile(const std::filesystem::path& file);

// How hard PNG encoding squeezes: Small for files that ship or are kept (pictures, the
// content), Fast for screenshots, where the encoding time is most of the cost.
enum class PngEffort { Small, Fast };

// PNG-encodes a surface into `out` (replacing its contents). False, with a log line, on failure.
bool EncodePng(SDL_Surface* surface, std::vector<std::uint8_t>& out, PngEffort effort = PngEffort::Small);
bool SavePng(SDL_Surface* surface, const std::filesystem::path& file, PngEffort effort = PngEffort::Small);

}  // namespace engine
