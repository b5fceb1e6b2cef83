#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// Moves a damaged save file out of the way under "<name>.damaged-YYYYmmdd-HHMMSS" (with
// "-N" when that name is taken), so a fresh one can start without losing what was there.
// The companions named by `suffixes` ("-wal", ...) move with it when present. The kept
// name, or nothing with the reason in `why`.
std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& file, std::string& why,
                                               std::initializer_list<const char*> suffixes = {});

}  // namespace engine
