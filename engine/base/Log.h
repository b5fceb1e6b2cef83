#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

// Parses "debug", "info", "warning"/"warn", "error", "off"; false on anything else.
bool ParseLogLevel(std::string_view text, LogLevel& out);

// The engine log: one line per call, "HH:MM:SS.mmm L [Tag] message", to stderr
// and, once SetFile was called, appended to a file too. Never writes to stdout,
// which belongs to the automation driver.
class Log {
public:
    static void SetLevel(LogLevel level);
    static LogLevel Level();
    static void SetFile(const std::filesystem::path& file);
    static void SetStderr(bool enabled);
    static void Write(LogLevel level, std::string_view tag, std::string_view message);
};

inline void LogDebug(std::string_view tag, std::string_view message) { Log::Write(LogLevel::Debug, tag, message); }
inline void LogInfo(std::string_view tag, std::string_view message) { Log::Write(LogLevel::Info, tag, message); }
inline void LogWarning(std::string_view tag, std::string_view message) { Log::Write(LogLevel::Warning, tag, message); }
inline void LogError(std::string_view tag, std::string_view message) { Log::Write(LogLevel::Error, tag, message); }

}  // namespace engine
