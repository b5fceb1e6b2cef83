#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The folder that holds the running executable (resolved from /proc/self/exe).
std::filesystem::path ExecutableDir();

// Where saves and downloads live: $XDG_DATA_HOME/reelquiz, else
// $HOME/.local/share/reelquiz, else ./reelquiz-data. A relative XDG_DATA_HOME is
// ignored, as the XDG rules ask.
std::filesystem::path DefaultDataDir();

// $XDG_STATE_HOME/reelquiz, else $HOME/.local/state/reelquiz, else ./reelquiz-state.
std::filesystem::path DefaultStateDir();
// $XDG_CACHE_HOME/reelquiz, else $HOME/.cache/reelquiz, else ./reelquiz-cache.
std::filesystem::path DefaultCacheDir();

// The override when given; else the first existing of <exe dir>/assets and
// <exe dir>/../share/reelquiz/assets; else <exe dir>/assets (and a log line).
std::filesystem::path FindAssetsDir(const std::filesystem::path& override);

// The packaged content network folder: the first existing of <exe dir>/content (the
// build tree) and <exe dir>/../share/reelquiz/content (an installed game); else the
// first, with a log line.
std::filesystem::path FindContentDir();

// Joins a relative path that came from outside input (a manifest, a resource
// list, a saved name) under root. Refuses, with the log line
// "[logTag] refused path '...' : reason", anything that could leave root: empty,
// absolute, a ".." component, a backslash, a control character (NUL included),
// a colon (drive letters, URL schemes), and an existing symlink along the way
// that resolves outside root or does not resolve at all. "." components and
// repeated slashes are dropped.
std::optional<std::filesystem::path> ConfinedPath(const std::filesystem::path& root,
                                                  std::string_view relative, std::string_view logTag);

// Replaces file with bytes so that a crash leaves either the old or the new
// content: temp file in the same folder, fsync, rename, fsync the folder.
// Creates missing parent folders. Keeps the old file's permission bits.
bool WriteFileAtomic(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);
bool WriteFileAtomic(const std::filesystem::path& file, std::string_view text);

// Appends text to file; when that would take the file past maxBytes, the file first
// becomes "<file>.1" (replacing an older one) and text starts a new file. So a log-like
// file never takes more than about twice maxBytes. False when it cannot be written.
bool AppendCapped(const std::filesystem::path& file, std::string_view text, std::uintmax_t maxBytes);

// The whole content of a regular file; nullopt when it is missing or unreadable.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& file);
std::optional<std::string> ReadFileText(const std::filesystem::path& file);

}  // namespace engine
