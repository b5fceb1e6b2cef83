#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"

namespace engine {

struct CommandLine {
    std::filesystem::path dataDir;
    std::filesystem::path assetsDir;
    bool headless = false;
    std::filesystem::path script;
    bool automation = false;
    std::optional<TimePoint> now;
    std::optional<std::uint64_t> seed;
    bool offline = false;
    float scale = 0.0f;
    std::string contentUrl;
    std::string cloudUrl;  // the game server; empty: the local stand-ins
    // A "reelquiz://..." link the desktop opened the game with (its URL handler).
    std::string link;
    LogLevel logLevel = LogLevel::Info;
    std::string scene;
    bool mute = false;
    bool dev = false;
    std::string ads = "fill";  // the test adverts: fill, nofill or fail
    bool help = false;
    bool version = false;
    // "prefs ..." support command: its words after "prefs".
    bool prefs = false;
    std::vector<std::string> prefsArgs;
};

// Parses the arguments (without the program name). On a bad flag or value: false and
// a one-line message in `error`.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);
std::string CommandLineHelp();

}  // namespace engine
