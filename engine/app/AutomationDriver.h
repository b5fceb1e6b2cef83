#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class Engine;
class Node;

// Plays the game as a person would, one text command at a time, answering each with
// one JSON object: {"ok":true,...} or {"ok":false,"error":"..."}.
class AutomationDriver {
public:
    // `advance` runs the game for that many seconds of frames.
    AutomationDriver(Engine& engine, std::function<void(double seconds)> advance);

    nlohmann::json Execute(std::string_view line);
    bool QuitRequested() const { return m_quit; }
    // Asked before each command: true ends a run at once with exit code 0 (a stop signal).
    void SetStopCheck(std::function<bool()> stop) { m_stop = std::move(stop); }

    // The dump record of one node.
    nlohmann::json NodeRecord(const Node& node, int order) const;

    // Runs every command of a script; stops at the first failure, whose reply carries
    // the line number. Returns the process exit code (0, or 1 on a failure).
    int RunScript(std::istream& in, std::ostream& out);
    // Reads commands until "quit", the game quitting, or the end of input. Returns 0.
    int RunInteractive(std::istream& in, std::ostream& out);

private:
    nlohmann::json Dump();
    nlohmann::json Tap(std::string_view path);
    nlohmann::json Press(double x, double y);
    nlohmann::json Drag(std::string_view path, double dx, double dy);
    nlohmann::json Expect(std::string_view path, std::string_view prop, std::string_view value);
    nlohmann::json Screenshot(std::string_view file);
    int OrderOf(const Node& node);
    bool Stopped() const { return m_stop && m_stop(); }
    // The run ends on "quit" and when the game itself asks to quit (the quit dialog's yes).
    bool Finished() const;

    Engine& m_engine;
    std::function<void(double)> m_advance;
    std::function<bool()> m_stop;
    bool m_quit = false;
};

}  // namespace engine
