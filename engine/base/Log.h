#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

// Parses "debug", "info", "warning"/"warn", "error", "off"; false on anything else.
bool ParseLogLevel(std::string_view text, LogLevel& out);

// The engine log: one line per call, "YYYY-MM-DD HH:MM:SS.mmm L [Tag] message" in local
// time, to stderr and, once SetFile was called, appended to a file too. The file is kept
// under a size: past it, it becomes "<file>.1" (replacing the older one) and a new file
// starts. Never writes to stdout, which belongs to the automation driver.
class Log {
public:
    static void SetLevel(LogLevel level);
    static LogLevel Level();
    static constexpr std::uintmax_t kDefaultMaxFileBytes = 2u << 20;
    static void SetFile(const std::filesystem::path& file, std::uintmax_t maxBytes = kDefaultMaxFileBytes);
    static void SetStderr(bool enabled);
    static void Write(LogLevel level, std::string_view tag, std::string_view message);
};

inline void LogDebug(std::string_view tag, std::string_view message) { Log::Write(LogLevel::Debug, tag, message); }
inline void LogInfo(std::string_view tag, std::string_view message) { Log::Write(LogLevel::Info, tag, message); }
inline void LogWarning(std::string_view tag, std::string_view message) { Log::Write(LogLevel::Warning, tag, message); }
inline void LogError(std::string_view tag, std::string_view message) { Log::Write(LogLevel::Error, tag, message); }

}  // namespace engine
