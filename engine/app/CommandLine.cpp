/*
 * Turns the program's arguments into a CommandLine in one pass from left to right. A long flag is
 * split at its first "=", then the name is matched against a chain of branches; two lambdas fetch
 * a value or refuse one, and share the loop index with that chain. Values are checked as they are
 * met, and a bad one ends the parse with false and one message. Fields set by earlier arguments
 * keep their new values then, as nothing is rolled back. The help text is a separate literal that
 * the parser does not consult.
 */
#include "engine/app/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

namespace engine {
namespace {

// stof throws when the text starts with no number or does not fit a float, but stops quietly at
// trailing text, so `used` is compared with the length: "0.5x" uses 3 of 4 characters and is
// refused. isfinite refuses "inf" and "nan", which stof accepts. `out` may be overwritten even
// when the result is false.
bool ParseFloat(const std::string& text, float& out) {
    try {
        std::size_t used = 0;
        out = std::stof(text, &used);
        return used == text.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

// from_chars takes no leading space, sign or base prefix for an unsigned number. "0x10" reads the
// 0 and stops at the x, so the `end` check refuses it; empty text and numbers above 64 bits come
// back as an error code.
bool ParseU64(const std::string& text, std::uint64_t& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && end == text.data() + text.size();
}

// The scheme the desktop entry registers; compared without case, as schemes are.
bool IsGameLink(const std::string& arg) {
    // Has to stay in lower case, because the loop below lowers only the argument's characters.
    static constexpr std::string_view kScheme = "reelquiz://";
    if (arg.size() < kScheme.size()) return false;
    // The length check above keeps arg[i] in range. The cast matters because tolower is undefined
    // for negative values, which a plain char can hold.
    for (std::size_t i = 0; i < kScheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(arg[i])) != kScheme[i]) return false;
    return true;
}

// Counted in bytes over the whole link, scheme included; a link of exactly 4096 bytes still
// passes.
constexpr std::size_t kMaxLinkLength = 4096;

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        // "--flag=value" is the same as "--flag value".
        std::string a = args[i];
        std::optional<std::string> inlineValue;
        if (a.rfind("--", 0) == 0) {
            if (const std::size_t eq = a.find('='); eq != std::string::npos) {
                inlineValue = a.substr(eq + 1);
                a.resize(eq);
            }
        }
        // Captures `i` by reference: taking the following argument advances the main loop, so that
        // argument is not parsed again as a flag. It is taken as it stands, which lets "--script
        // -" through.
        auto value = [&](std::string& v) {
            // An inline value counts even when empty: "--scale=" yields "", and it is left to the
            // branch to accept or refuse it.
            if (inlineValue) {
                v = *inlineValue;
                return true;
            }
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        // Without this check "--headless=no" would switch headless on.
        auto flag = [&](bool& target) {
            if (inlineValue) {
                error = a + " takes no value";
                return false;
            }
            target = true;
            return true;
        };
        std::string v;
        // Help and version just set a flag and parsing goes on, so a bad argument after them still
        // fails the whole line.
        if (a == "--help" || a == "-h") {
            if (!flag(out.help)) return false;
        } else if (a == "--version") {
            if (!flag(out.version)) return false;
        } else if (a == "--headless") {
            if (!flag(out.headless)) return false;
        } else if (a == "--automation") {
            if (!flag(out.automation)) return false;
        } else if (a == "--offline") {
            if (!flag(out.offline)) return false;
        } else if (a == "--mute") {
            if (!flag(out.mute)) return false;
        } else if (a == "--dev") {
            if (!flag(out.dev)) return false;
        } else if (a == "--data-dir") {
            if (!value(v)) return false;
            if (v.empty()) {
                error = "--data-dir wants a folder";
                return false;
            }
            out.dataDir = v;
        } else if (a == "--assets-dir") {
            if (!value(v)) return false;
            out.assetsDir = v;
        } else if (a == "--script") {
            if (!value(v)) return false;
            out.script = v;
        } else if (a == "--now") {
            if (!value(v)) return false;
            std::string why;
            out.now = ParseLocalIso(v, &why);
            if (!out.now) {
                error = "--now wants a local time like 2026-12-23T08:30:00 (years " + std::to_string(kMinClockYear) +
                        " to " + std::to_string(kMaxClockYear) + "), not '" + v + "': " + why;
                return false;
            }
        } else if (a == "--seed") {
            // Parsed into a local first, so out.seed gets a value only from a valid number and an
            // empty optional keeps meaning that no seed was given.
            if (!value(v)) return false;
            std::uint64_t seed = 0;
            if (!ParseU64(v, seed)) {
                error = "--seed wants a whole number, not '" + v + "'";
                return false;
            }
            out.seed = seed;
        } else if (a == "--scale") {
            if (!value(v)) return false;
            // Both ends are allowed: "0.1" parses to the same float as 0.1f. As the range starts
            // above zero, the default scale of 0 cannot be confused with a requested one.
            if (!ParseFloat(v, out.scale) || out.scale < 0.1f || out.scale > 4.0f) {
                error = "--scale wants a number from 0.1 to 4, not '" + v + "'";
                return false;
            }
        } else if (a == "--content-url") {
            if (!value(v)) return false;
            out.contentUrl = v;
        } else if (a == "--cloud-url") {
            if (!value(v)) return false;
            // rfind with position 0 tests the start of the text alone. The comparison is
            // case-sensitive, and an empty value is refused as well.
            if (v.rfind("http://", 0) != 0 && v.rfind("https://", 0) != 0) {
                error = "--cloud-url wants an http:// or https:// address, not '" + v + "'";
                return false;
            }
            out.cloudUrl = v;
        } else if (a == "--log-level") {
            if (!value(v)) return false;
            if (!ParseLogLevel(v, out.logLevel)) {
                error = "--log-level wants debug, info, warning, error or off, not '" + v + "'";
                return false;
            }
        } else if (a == "--scene") {
            if (!value(v)) return false;
            out.scene = v;
        } else if (a == "--ads") {
            if (!value(v)) return false;
            if (v != "fill" && v != "nofill" && v != "fail") {
                error = "--ads wants fill, nofill or fail, not '" + v + "'";
                return false;
            }
            out.ads = v;
        } else if (a == "prefs" && !out.prefs && i == 0) {
            // Recognised as the very first argument only; anywhere else the word falls through to
            // the unknown-argument error. The loop below uses up the remaining arguments, which
            // also ends the outer loop.
            out.prefs = true;
            // Everything after "prefs" belongs to it, except --data-dir.
            for (++i; i < args.size(); ++i) {
                // Both spellings are handled again here because these words never reach the split
                // above. {"prefs", "get", "Diamond", "--data-dir=/tmp/p"} leaves "get" and
                // "Diamond" in prefsArgs and "/tmp/p" in dataDir.
                if (args[i] == "--data-dir") {
                    if (i + 1 >= args.size() || args[i + 1].empty()) {
                        error = "--data-dir needs a value";
                        return false;
                    }
                    out.dataDir = args[++i];
                } else if (args[i].rfind("--data-dir=", 0) == 0) {
                    out.dataDir = args[i].substr(std::string_view("--data-dir=").size());
                    if (out.dataDir.empty()) {
                        error = "--data-dir needs a value";
                        return false;
                    }
                } else {
                    // Kept in order and unchecked, so even a word like "--mute" is passed on here
                    // instead of setting the option.
                    out.prefsArgs.push_back(args[i]);
                }
            }
        } else if (IsGameLink(args[i])) {
            // An accepted link has at least the 11 characters of the scheme, so an empty string
            // can stand for no link yet.
            if (!out.link.empty()) {
                error = "only one reelquiz:// link can open the game";
                return false;
            }
            // The lambda takes unsigned char so that bytes from 0x80 up, as in UTF-8 text, count
            // as large values and pass; a signed char would make them negative and below 0x20.
            if (args[i].size() > kMaxLinkLength ||
                std::any_of(args[i].begin(), args[i].end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; })) {
                error = "the reelquiz:// link is too long or holds control characters";
                return false;
            }
            out.link = args[i];
        } else {
            error = "unknown argument '" + args[i] + "' (see --help)";
            return false;
        }
    }
    // Checked after the loop so that the order of the two options makes no difference.
    if (!out.script.empty() && out.automation) {
        error = "--script and --automation cannot be used together";
        return false;
    }
    return true;
}

// Nothing ties this text to the branches above: a new option, range or default has to be entered
// in both places.
std::string CommandLineHelp() {
    return R"(Reel Quiz - a film picture quiz.

Usage:
  reelquiz [options] [reelquiz://LINK]   (--flag VALUE and --flag=VALUE alike)
  reelquiz prefs list | get KEY | set KEY VALUE [--data-dir DIR]

Options:
  --data-dir DIR       keep the store, log and downloads all in DIR (default: the
                       store in $XDG_DATA_HOME/reelquiz, the log in
                       $XDG_STATE_HOME/reelquiz, downloads in $XDG_CACHE_HOME/reelquiz)
  --assets-dir DIR     packaged assets (default: "assets" next to the executable)
  --headless           no window: frames are simulated at 60 fps as fast as possible
                       on an offscreen canvas (implies --automation without --script)
  --script FILE        run automation commands from FILE (- for standard input), then exit
  --automation         read automation commands from standard input
  --now ISO-8601       pin the local wall clock, e.g. 2026-12-23T08:30:00 (local
                       time, 1970 to 2199, no zone); it then moves with game time
  --seed N             seed the random numbers
  --offline            no network: every web request fails at once
  --scale X            window size as a multiple of 720x1280 (headless: picture size)
  --content-url URL    base URL of the content network
  --cloud-url URL      the game server (accounts, cloud saves); without it the
                       cloud stays on this machine
  --log-level L        debug, info (default), warning, error or off
  --scene NAME         start in this scene instead of the home screen
  --mute               no music or sound
  --dev                developer tools (the test button on the home screen)
  --ads MODE           test adverts: fill (a video is ready, default), nofill or fail
  --version            print the version and exit
  --help               this text

Automation commands (one per line, one JSON line of reply each):
  wait SECONDS | tap PATH | click X Y | drag PATH DX DY | key NAME | type TEXT
  clock ISO-8601 | pause | resume | dump | find PATH | expect PATH PROP VALUE
  screenshot FILE | prefs | quit
)";
}

}  // namespace engine
