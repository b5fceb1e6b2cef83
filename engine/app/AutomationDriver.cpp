/*
 * Turns one line of text into an action on the running game and a JSON reply. Execute splits off
 * the command word and hands the rest to a helper, which finds nodes through the scene manager,
 * feeds the pointer or keyboard input, and calls the advance callback so that the game runs frames
 * and reacts. RunScript and RunInteractive read lines and write replies around it, and both stop
 * once Finished reports a quit or a stop signal. Game time moves only through the callback, so
 * commands that do not call it, such as clock or dump, leave the game on the same frame.
 */
#include "engine/app/AutomationDriver.h"

#include <SDL.h>

#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>

#include "engine/base/Clock.h"
#include "engine/host/Host.h"
#include "engine/render/Canvas.h"
#include "engine/render/Image.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/NodeTree.h"
#include "engine/ui/PointerInput.h"

namespace engine {
namespace {

using nlohmann::json;

// The step passed to the callback for a single input event. The headless runner rounds it to
// exactly one frame; the windowed one runs at least one.
constexpr double kFrame = 1.0 / 60.0;
// One wait runs at most a day of frames; longer stretches are a clock change.
constexpr double kMaxWaitSeconds = 86400.0;

json Fail(std::string error) { return json{{"ok", false}, {"error", std::move(error)}}; }
json Ok() { return json{{"ok", true}}; }

// The cast matters because isspace is undefined for negative values, which bytes of UTF-8 text
// become where char is signed.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Splits off the first word; the rest keeps its inner spaces.
std::string_view NextWord(std::string_view& rest) {
    // For "drag a/b 10 -5" this returns "drag" and leaves "a/b 10 -5" in rest. With no space left,
    // find_first_of gives npos, the whole text is the word and rest becomes empty.
    rest = Trim(rest);
    const std::size_t space = rest.find_first_of(" \t");
    const std::string_view word = rest.substr(0, space);
    rest = space == std::string_view::npos ? std::string_view{} : Trim(rest.substr(space));
    return word;
}

// A plain decimal number ("2", "-0.5", "1e3"); hexadecimal, "inf", "nan" and trailing
// text are refused.
bool ParseNumber(std::string_view text, double& out) {
    if (text.empty()) return false;
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [end, ec] = std::from_chars(first, last, out, std::chars_format::general);
    // The check against last refuses trailing text: "2s" stops at the "s" and "0x10" stops after
    // the "0". from_chars does accept "inf" and "nan", so isfinite has to turn those away.
    return ec == std::errc{} && end == last && std::isfinite(out);
}

double Round1(double v) { return std::round(v * 10.0) / 10.0; }

}  // namespace

AutomationDriver::AutomationDriver(Engine& engine, std::function<void(double)> advance)
    : m_engine(engine), m_advance(std::move(advance)) {}

// Counts nodes across all roots in the same walk as Dump, so that find and dump give a node the
// same order number. Returns -1 when the node is not in any root.
int AutomationDriver::OrderOf(const Node& node) {
    int index = 0, found = -1;
    for (Node* root : m_engine.Scenes().Roots())
        VisitTree(*root, [&](const Node& n) {
            if (&n == &node) found = index;
            ++index;
        });
    return found;
}

// The keys here are also the property names that the expect command accepts. The rectangle is x,
// y, width and height, rounded to one decimal, which Expect allows for when comparing.
json AutomationDriver::NodeRecord(const Node& node, int order) const {
    const Rect r = node.WorldBounds();
    return json{{"path", node.Path()},
                {"type", node.TypeName()},
                {"visible", node.EffectivelyVisible()},
                {"interactable", node.Interactable()},
                {"text", node.PlainText()},
                {"image", node.PictureName()},
                {"rect", json::array({Round1(r.x), Round1(r.y), Round1(r.w), Round1(r.h)})},
                {"order", order}};
}

json AutomationDriver::Dump() {
    json nodes = json::array();
    int index = 0;
    for (Node* root : m_engine.Scenes().Roots())
        VisitTree(*root, [&](const Node& n) {
            // Destroyed nodes are left out of the list but still counted, which keeps the numbers
            // equal to those from OrderOf.
            if (!n.Destroyed()) nodes.push_back(NodeRecord(n, index));
            ++index;
        });
    return json{{"ok", true}, {"scene", m_engine.Scenes().Current()}, {"nodes", std::move(nodes)}};
}

// Refuses a tap that a person could not make: the node has to be visible, interactable and on top
// at its own centre. Only then does it press there.
json AutomationDriver::Tap(std::string_view path) {
    Node* node = m_engine.Scenes().Find(path);
    if (!node) return Fail("no node at " + std::string(path));
    if (!node->EffectivelyVisible()) return Fail(std::string(path) + " is not visible");
    if (!node->Interactable()) return Fail(std::string(path) + " is not interactable");
    const Vec2 c = node->WorldCenter();
    const std::vector<Node*> roots = m_engine.Scenes().Roots();
    Node* top = HitTest(roots, c);
    bool mine = false;
    // The hit may land on a child, such as a label inside a button, so the walk goes up the
    // parents until it meets the wanted node. When nothing was hit the loop does not run and the
    // tap fails.
    for (Node* n = top; n; n = n->Parent())
        if (n == node) mine = true;
    if (!mine) return Fail(std::string(path) + " is covered by " + (top ? top->Path() : std::string("nothing")));
    return Press(c.x, c.y);
}

json AutomationDriver::Press(double x, double y) {
    const Vec2 p{static_cast<float>(x), static_cast<float>(y)};
    // Press and release land in separate frames, as a finger's would.
    m_engine.Input().Down(p);
    m_advance(kFrame);
    m_engine.Input().Up(p);
    m_advance(kFrame);
    return Ok();
}

// Moves in eight equal steps with a frame after each: a dx of 80 goes through 10, 20 and so on to
// 80. Unlike Tap, it does not ask whether the node is interactable or covered.
json AutomationDriver::Drag(std::string_view path, double dx, double dy) {
    Node* node = m_engine.Scenes().Find(path);
    if (!node) return Fail("no node at " + std::string(path));
    if (!node->EffectivelyVisible()) return Fail(std::string(path) + " is not visible");
    // Taken once before the press, so the path stays fixed even if the node moves along with the
    // drag.
    const Vec2 start = node->WorldCenter();
    constexpr int kSteps = 8;
    m_engine.Input().Down(start);
    m_advance(kFrame);
    for (int i = 1; i <= kSteps; ++i) {
        const float t = static_cast<float>(i) / kSteps;
        m_engine.Input().Move({start.x + static_cast<float>(dx) * t, start.y + static_cast<float>(dy) * t});
        m_advance(kFrame);
    }
    m_engine.Input().Up({start.x + static_cast<float>(dx), start.y + static_cast<float>(dy)});
    m_advance(kFrame);
    return Ok();
}

// Compares one field of the node's record with the wanted value. Text fields are compared as they
// stand, without quotes; the others are read as JSON, so visible wants true or false and rect
// wants an array.
json AutomationDriver::Expect(std::string_view path, std::string_view prop, std::string_view value) {
    Node* node = m_engine.Scenes().Find(path);
    if (!node) return Fail("no node at " + std::string(path));
    const json record = NodeRecord(*node, OrderOf(*node));
    if (!record.contains(std::string(prop))) return Fail("no property '" + std::string(prop) + "'");
    const json& actual = record[std::string(prop)];
    bool equal;
    if (actual.is_string()) {
        equal = actual.get<std::string>() == value;
    } else {
        // With exceptions off, malformed JSON comes back as a discarded value, which counts as not
        // equal.
        const json wanted = json::parse(value, nullptr, false);
        equal = !wanted.is_discarded() && wanted == actual;
        if (!equal && actual.is_array() && wanted.is_array() && wanted.size() == actual.size()) {
            equal = true;
            // The record holds one decimal, so a value may be off by the rounding: 10.25 matches a
            // recorded 10.3, while 10.2 does not. The limit is a little over 0.05 to absorb
            // floating-point error.
            for (std::size_t i = 0; i < wanted.size(); ++i)
                equal = equal && wanted[i].is_number() && std::fabs(wanted[i].get<double>() - actual[i].get<double>()) < 0.051;
        }
    }
    if (!equal)
        return Fail(std::string(path) + " " + std::string(prop) + " is " + actual.dump() + ", expected " +
                    std::string(value));
    return Ok();
}

json AutomationDriver::Screenshot(std::string_view file) {
    if (file.empty()) return Fail("screenshot needs a file name");
    // Headless frames step the game without drawing it, so the picture has to be rendered before
    // the pixels are read.
    m_engine.Render();
    SurfacePtr shot = m_engine.GetCanvas().ReadPixels();
    if (!shot) return Fail("cannot read the canvas");
    const std::filesystem::path path{std::string(file)};
    std::error_code ec;
    // The error code keeps this call from throwing and is not read afterwards; the reply depends
    // on whether SavePng succeeds.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    if (!SavePng(shot.get(), path, PngEffort::Fast)) return Fail("cannot write " + path.string());
    return json{{"ok", true}, {"file", path.string()}, {"width", shot->w}, {"height", shot->h}};
}

// Commands with several arguments take the path as one word, so drag and expect cannot name a path
// with spaces. tap and find use the whole rest of the line and can.
json AutomationDriver::Execute(std::string_view line) {
    std::string_view rest = line;
    const std::string_view cmd = NextWord(rest);
    if (cmd == "wait") {
        double seconds = 0;
        if (!ParseNumber(rest, seconds) || seconds < 0) return Fail("wait wants seconds, e.g. wait 1.5");
        if (seconds > kMaxWaitSeconds)
            return Fail("wait takes at most " + std::to_string(static_cast<int>(kMaxWaitSeconds)) +
                        " seconds (a day); move the clock with 'clock' instead");
        // In a headless run 1.5 seconds become 90 frames.
        m_advance(seconds);
        return Ok();
    }
    if (cmd == "tap") {
        if (rest.empty()) return Fail("tap wants a node path");
        return Tap(rest);
    }
    if (cmd == "click") {
        double x = 0, y = 0;
        const std::string_view xs = NextWord(rest);
        // The last number is parsed from everything that remains, so "click 10 20 30" is refused
        // rather than cut short.
        if (!ParseNumber(xs, x) || !ParseNumber(rest, y)) return Fail("click wants X Y in canvas units");
        return Press(x, y);
    }
    if (cmd == "drag") {
        const std::string_view path = NextWord(rest);
        const std::string_view dxs = NextWord(rest);
        double dx = 0, dy = 0;
        if (path.empty() || !ParseNumber(dxs, dx) || !ParseNumber(rest, dy)) return Fail("drag wants PATH DX DY");
        return Drag(path, dx, dy);
    }
    if (cmd == "key") {
        // "Shift+Tab": the key with Shift held.
        std::string_view name = rest;
        // Needs at least one character after the prefix; a bare "Shift+" is looked up as a key
        // name itself.
        const bool shift = name.size() > 6 && name.substr(0, 6) == "Shift+";
        if (shift) name.remove_prefix(6);
        const SDL_Keycode key = SDL_GetKeyFromName(std::string(name).c_str());
        if (name.empty() || key == SDLK_UNKNOWN) return Fail("unknown key '" + std::string(rest) + "'");
        m_engine.Input().Key(key, shift);
        m_advance(kFrame);
        return Ok();
    }
    if (cmd == "type") {
        if (!m_engine.Input().Focused()) return Fail("no text field has the focus");
        m_engine.Input().Text(rest);
        m_advance(kFrame);
        return Ok();
    }
    if (cmd == "clock") {
        std::string why;
        const auto t = ParseLocalIso(rest, &why);
        if (!t)
            return Fail("clock wants a local time like 2026-12-23T08:30:00 (years " + std::to_string(kMinClockYear) +
                        " to " + std::to_string(kMaxClockYear) + "): " + why);
        m_engine.Clock().Pin(*t);
        return Ok();
    }
    if (cmd == "pause") {
        m_engine.Pause();
        return Ok();
    }
    if (cmd == "resume") {
        m_engine.Resume();
        return Ok();
    }
    if (cmd == "dump") return Dump();
    if (cmd == "find") {
        Node* node = m_engine.Scenes().Find(rest);
        if (!node) return Fail("no node at " + std::string(rest));
        return json{{"ok", true}, {"node", NodeRecord(*node, OrderOf(*node))}};
    }
    if (cmd == "expect") {
        const std::string_view path = NextWord(rest);
        const std::string_view prop = NextWord(rest);
        if (path.empty() || prop.empty()) return Fail("expect wants PATH PROP VALUE");
        return Expect(path, prop, rest);
    }
    if (cmd == "expect-url") {
        // The cast gives null for any other kind of host, and the command then fails with a
        // reason.
        const auto* host = dynamic_cast<const RecordingHost*>(&m_engine.GetHost());
        if (!host) return Fail("addresses are recorded only in headless runs");
        if (host->Opened().empty()) return Fail("no address was opened");
        if (host->Opened().back() != rest) return Fail("the last address opened was " + host->Opened().back());
        return Ok();
    }
    if (cmd == "screenshot") return Screenshot(rest);
    if (cmd == "prefs") return json{{"ok", true}, {"prefs", m_engine.Store().ToJson()}};
    if (cmd == "quit") {
        // Only sets the flag. The reply is still written, and the loop ends at its next check of
        // Finished.
        m_quit = true;
        return Ok();
    }
    return Fail("unknown command '" + std::string(cmd) + "'");
}

bool AutomationDriver::Finished() const { return m_quit || m_engine.QuitRequested() || Stopped(); }

int AutomationDriver::RunScript(std::istream& in, std::ostream& out) {
    std::string line;
    int number = 0;
    // Finished comes first, so after a quit no further line is read, which could block on a
    // terminal or pipe.
    while (!Finished() && std::getline(in, line)) {
        // Blank and comment lines count too, so the reported number matches the script file.
        ++number;
        const std::string_view trimmed = Trim(line);
        if (trimmed.empty() || trimmed.front() == '#') continue;
        json reply = Execute(trimmed);
        const bool ok = reply.value("ok", false);
        if (!ok) reply["line"] = number;
        // An indent of -1 keeps the reply on one line. The replace handler matters because dump
        // would otherwise throw on text that is not valid UTF-8. The flush lets a program at the
        // other end of a pipe read the answer before sending more.
        out << reply.dump(-1, ' ', false, json::error_handler_t::replace) << '\n' << std::flush;
        // A run ended from outside ends well, whatever the interrupted command met.
        if (Stopped()) return 0;
        if (!ok) return 1;
    }
    return 0;
}

// Unlike a script, a failed command does not end the session: the reply tells of it and the next
// line is read.
int AutomationDriver::RunInteractive(std::istream& in, std::ostream& out) {
    std::string line;
    while (!Finished() && std::getline(in, line)) {
        const std::string_view trimmed = Trim(line);
        if (trimmed.empty() || trimmed.front() == '#') continue;
        out << Execute(trimmed).dump(-1, ' ', false, json::error_handler_t::replace) << '\n' << std::flush;
    }
    return 0;
}

}  // namespace engine
