/*
 * Formats log lines and sends them to stderr and an optional file, both reached through one shared
 * sink. Every public call of Log takes the sink's mutex, and Write holds it from the level check
 * to the last flush, so lines from different threads do not mix and a rotation cannot happen in
 * the middle of one.
 */
#include "engine/base/Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <mutex>

namespace engine {
namespace {

// The log sink is the one process-wide piece of mutable state in the engine:
// any thread may log, so it is guarded.
struct Sink {
    std::mutex mutex;
    LogLevel level = LogLevel::Info;
    bool toStderr = true;
    std::ofstream file;
    std::filesystem::path path;
    std::uintmax_t size = 0;     // of the open file
    std::uintmax_t maxBytes = 0;
};

// Moves a full file aside to "<file>.1" and starts an empty one. Called with the lock held.
void Rotate(Sink& sink) {
    sink.file.close();
    std::error_code ec;
    std::filesystem::path old = sink.path;
    old += ".1";
    std::filesystem::rename(sink.path, old, ec);
    sink.file.clear();
    // If the rename failed, the full file is still in place; appending keeps its lines, where
    // truncating would lose them.
    sink.file.open(sink.path, ec ? std::ios::app : std::ios::trunc);
    // file_size sets ec anew, so the check below concerns the size, not the rename.
    sink.size = ec ? std::filesystem::file_size(sink.path, ec) : 0;
    if (ec) sink.size = 0;
}

// A function-local static is built on first use and its construction is thread-safe, so logging
// also works during static initialisation.
Sink& TheSink() {
    static Sink sink;
    return sink;
}

char LevelLetter(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return 'D';
        case LogLevel::Info: return 'I';
        case LogLevel::Warning: return 'W';
        case LogLevel::Error: return 'E';
        case LogLevel::Off: break;
    }
    return '?';
}

std::string TimeStamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&t, &local);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ms));
    return buf;
}

}  // namespace

bool ParseLogLevel(std::string_view text, LogLevel& out) {
    if (text == "debug") out = LogLevel::Debug;
    else if (text == "info") out = LogLevel::Info;
    else if (text == "warning" || text == "warn") out = LogLevel::Warning;
    else if (text == "error") out = LogLevel::Error;
    else if (text == "off") out = LogLevel::Off;
    else return false;
    return true;
}

void Log::SetLevel(LogLevel level) {
    std::lock_guard lock(TheSink().mutex);
    TheSink().level = level;
}

LogLevel Log::Level() {
    std::lock_guard lock(TheSink().mutex);
    return TheSink().level;
}

void Log::SetFile(const std::filesystem::path& file, std::uintmax_t maxBytes) {
    Sink& sink = TheSink();
    std::lock_guard lock(sink.mutex);
    sink.file.close();
    sink.file.clear();
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    sink.path = file;
    sink.maxBytes = maxBytes;
    // Text left by an earlier run counts towards the limit; a file that does not exist yet gives
    // an error and counts as 0.
    sink.size = std::filesystem::file_size(file, ec);
    if (ec) sink.size = 0;
    sink.file.open(file, std::ios::app);
}

void Log::SetStderr(bool enabled) {
    std::lock_guard lock(TheSink().mutex);
    TheSink().toStderr = enabled;
}

void Log::Write(LogLevel level, std::string_view tag, std::string_view message) {
    Sink& sink = TheSink();
    std::lock_guard lock(sink.mutex);
    // The order of the enum decides: at Warning (2), Info (1) is dropped. Off needs its own test,
    // since a message of level Off would not compare as lower.
    if (level < sink.level || sink.level == LogLevel::Off) return;
    std::string line = TimeStamp();
    line += ' ';
    line += LevelLetter(level);
    line += " [";
    line += tag;
    line += "] ";
    line += message;
    line += '\n';
    if (sink.toStderr) std::cerr << line << std::flush;
    if (sink.file.is_open()) {
        // A limit of 0 turns rotation off, and an empty file takes even an oversized line. With a
        // limit of 100 and 90 bytes written, a 10-byte line still fits but a 20-byte one rotates
        // first.
        if (sink.maxBytes > 0 && sink.size > 0 && sink.size + line.size() > sink.maxBytes) Rotate(sink);
        sink.file << line << std::flush;
        sink.size += line.size();
    }
}

}  // namespace engine
