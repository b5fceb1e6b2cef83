/*
 * Runs the content command line: the first argument picks a command, Split sorts the rest into
 * options and plain arguments, and the command's handler does the work through the builder,
 * validator or renderer. Results go to the out stream and complaints to err, both passed in by the
 * caller. The exit status is 0 for success, 2 for a wrong command line, and 1 when the command was
 * understood but the content or the output failed.
 */
#include "tools/content/ContentTool.h"

#include <charconv>
#include <map>
#include <optional>

#include "core/EDTCommon.h"
#include "engine/base/Math.h"
#include "engine/base/Random.h"
#include "engine/render/Image.h"
#include "tools/content/AuthoringContent.h"
#include "tools/content/ContentBuilder.h"
#include "tools/content/ContentValidator.h"
#include "tools/content/DifficultyCurve.h"
#include "tools/content/EmojiText.h"
#include "tools/content/PictureRenderer.h"
#include "tools/content/Validator.h"

namespace reel {
namespace {

constexpr const char* kUsage =
    "usage: reelquiz-content build --content DIR --out DIR [--fonts DIR] [--sources DIR]\n"
    "       reelquiz-content validate --content DIR [--fonts DIR] [--sources DIR]\n"
    "       reelquiz-content curve --content DIR\n"
    "       reelquiz-content genkey [--seed N]\n"
    "       reelquiz-content render TEXT OUT.png [--card #RRGGBB] [--fonts DIR]\n";
constexpr const char* kSystemFontDir = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF";
constexpr const char* kDefaultCard = "#1E6FA8";

// "--name value" options and the plain arguments around them.
struct Arguments {
    // Keyed without the leading dashes; a repeated option keeps its last value.
    std::map<std::string, std::string> options;
    std::vector<std::string> plain;
};

// Reads from index `from` on, past the command name. `known` is the command's own list, so an
// option of another command is refused. The first mistake prints the usage and gives nothing back.
std::optional<Arguments> Split(const std::vector<std::string>& args, std::size_t from,
                               const std::vector<std::string>& known, std::ostream& err) {
    Arguments out;
    for (std::size_t i = from; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A bare "--" or a single-dash word such as "-x" counts as a plain argument.
        if (a.size() > 2 && a.starts_with("--")) {
            const std::string name = a.substr(2);
            if (std::find(known.begin(), known.end(), name) == known.end()) {
                err << "reelquiz-content: unknown option " << a << "\n" << kUsage;
                return std::nullopt;
            }
            if (i + 1 >= args.size()) {
                err << "reelquiz-content: " << a << " needs a value\n" << kUsage;
                return std::nullopt;
            }
            // The next argument is the value whatever it looks like, and the loop then skips it:
            // "--out --fonts" sets out to "--fonts".
            out.options[name] = args[++i];
        } else {
            out.plain.push_back(a);
        }
    }
    return out;
}

std::filesystem::path FontDir(const Arguments& a) {
    const auto it = a.options.find("fonts");
    return it != a.options.end() ? std::filesystem::path(it->second) : std::filesystem::path(kSystemFontDir);
}

// The game's sources, scanned for the texts they ask for, when given.
std::optional<std::filesystem::path> SourceDir(const Arguments& a) {
    const auto it = a.options.find("sources");
    if (it == a.options.end()) return std::nullopt;
    return std::filesystem::path(it->second);
}

void PrintProblems(const std::vector<Problem>& problems, std::ostream& err) {
    for (const Problem& p : problems) err << p.Text() << "\n";
}

int Build(const Arguments& a, std::ostream& out, std::ostream& err) {
    if (!a.options.contains("content") || !a.options.contains("out") || !a.plain.empty()) {
        err << kUsage;
        return 2;
    }
    // The braces fill BuildOptions by position, so the order here must follow the order of its
    // fields.
    const BuildReport report = BuildContent({a.options.at("content"), a.options.at("out"), FontDir(a), SourceDir(a)});
    PrintProblems(report.problems, err);
    for (const std::string& e : report.errors) err << "reelquiz-content: " << e << "\n";
    // Content problems stop the build before its first write. Errors, checked next, come up while
    // files are drawn and written, so some output may already be there.
    if (!report.problems.empty()) {
        err << "reelquiz-content: " << report.problems.size() << " content problem(s); nothing was written\n";
        return 1;
    }
    if (!report.errors.empty()) return 1;
    out << "reelquiz-content: " << report.pictures << " pictures and " << report.avatars << " avatars (" << report.drawn
        << " drawn), " << report.written << " files written, " << report.unchanged << " unchanged, " << report.removed
        << " removed; ResVer " << report.resVer << "\n";
    return 0;
}

int Validate(const Arguments& a, std::ostream& out, std::ostream& err) {
    if (!a.options.contains("content") || !a.plain.empty()) {
        err << kUsage;
        return 2;
    }
    const std::optional<std::filesystem::path> sources = SourceDir(a);
    const ContentValidation v = ValidateContentDir(a.options.at("content"), FontDir(a), sources);
    PrintProblems(v.problems, err);
    if (!v.Ok()) {
        err << "reelquiz-content: " << v.problems.size() << " content problem(s)\n";
        return 1;
    }
    std::size_t statements = 0;
    for (const auto& difficulty : v.infinite) statements += difficulty.size();
    out << "reelquiz-content: " << v.main.size() << " questions, " << v.challenge.size() << " challenge questions, "
        << statements << " statements, " << v.names.size() << " name lists, " << v.avatars.size() << " avatars, "
        << "no problems" << (sources ? "" : " (sources not scanned for text keys: --sources)") << "\n";
    return 0;
}

// The main ladder's difficulty per chapter and level, and any problem with the values.
int Curve(const Arguments& a, std::ostream& out, std::ostream& err) {
    if (!a.options.contains("content") || !a.plain.empty()) {
        err << kUsage;
        return 2;
    }
    const ContentFiles files = ReadContentFiles(a.options.at("content"), std::nullopt);
    // Starts from the problems found while reading, so one list carries those and the difficulty
    // findings to the final print.
    std::vector<Problem> problems = files.problems;
    const rules::RuleContent content = rules::ReadRuleContent(files, problems);
    if (content.chapters.empty()) {
        err << "reelquiz-content: no chapters in " << a.options.at("content") << "/main\n";
        return 1;
    }
    rules::CheckDifficulty(content, problems);
    // The curve is printed even when values break the rules, so the figures can be read beside the
    // problems; the status is 1 then.
    rules::PrintCurve(rules::DifficultyCurveOf(content), out);
    PrintProblems(problems, err);
    return problems.empty() ? 0 : 1;
}

int GenKey(const Arguments& a, std::ostream& out, std::ostream& err) {
    if (!a.plain.empty()) {
        err << kUsage;
        return 2;
    }
    engine::Random random;
    if (const auto it = a.options.find("seed"); it != a.options.end()) {
        std::uint64_t seed = 0;
        const auto [end, ec] = std::from_chars(it->second.data(), it->second.data() + it->second.size(), seed);
        // from_chars stops at the first character that is no digit, so "12x" reads 12 without an
        // error; comparing `end` with the end of the text refuses it. A number too large for 64
        // bits shows up in `ec`.
        if (ec != std::errc() || end != it->second.data() + it->second.size()) {
            err << "reelquiz-content: --seed takes a whole number\n";
            return 2;
        }
        random.Seed(seed);
    }
    out << EDTCommon::GenKey(random) << "\n";
    return 0;
}

int Render(const Arguments& a, std::ostream& out, std::ostream& err) {
    if (a.plain.size() != 2) {
        err << kUsage;
        return 2;
    }
    const std::string card = a.options.contains("card") ? a.options.at("card") : kDefaultCard;
    const auto color = engine::ParseHexColor(card);
    // Seven characters with a leading '#' are demanded besides a successful parse, which holds the
    // option to the form the message names, whatever else the parser takes.
    if (!color || card.size() != 7 || card[0] != '#') {
        err << "reelquiz-content: --card takes a colour #RRGGBB\n";
        return 2;
    }
    const EmojiSplit split = SplitEmoji(a.plain[0]);
    if (split.clusters.empty() || static_cast<int>(split.clusters.size()) > kMaxEmoji || !split.strays.empty()) {
        err << "reelquiz-content: a picture takes 1 to " << kMaxEmoji << " emoji and nothing else\n";
        return 1;
    }
    auto renderer = PictureRenderer::Create(FontDir(a));
    // A renderer that could not be made gives a null picture, so that, a failed drawing and a
    // failed save end in the same message.
    engine::SurfacePtr picture = renderer ? renderer->Render(a.plain[0], *color) : nullptr;
    if (!picture || !engine::SavePng(picture.get(), a.plain[1])) {
        err << "reelquiz-content: cannot draw " << a.plain[1] << "\n";
        return 1;
    }
    out << a.plain[1] << "\n";
    return 0;
}

}  // namespace

int RunContentTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // A call without arguments is a mistake, so the usage goes to err with status 2; help that was
    // asked for goes to out with status 0.
    if (args.empty() || args[0] == "--help" || args[0] == "help") {
        (args.empty() ? err : out) << kUsage;
        return args.empty() ? 2 : 0;
    }
    const std::string& command = args[0];
    std::optional<Arguments> a;
    // Each condition both matches the command and splits its options. When Split fails it has
    // already explained why, the condition is false, and control runs past the other commands to
    // the final return of 2.
    if (command == "build" && (a = Split(args, 1, {"content", "out", "fonts", "sources"}, err))) return Build(*a, out, err);
    if (command == "validate" && (a = Split(args, 1, {"content", "fonts", "sources"}, err))) return Validate(*a, out, err);
    if (command == "curve" && (a = Split(args, 1, {"content"}, err))) return Curve(*a, out, err);
    if (command == "genkey" && (a = Split(args, 1, {"seed"}, err))) return GenKey(*a, out, err);
    if (command == "render" && (a = Split(args, 1, {"card", "fonts"}, err))) return Render(*a, out, err);
    // A known command gets here only after Split failed, so it must not be called unknown as well.
    // A new command has to be added to this list, to the dispatch above and to kUsage.
    if (command != "build" && command != "validate" && command != "genkey" && command != "render" &&
        command != "curve")
        err << "reelquiz-content: unknown command " << command << "\n" << kUsage;
    return 2;
}

}  // namespace reel
