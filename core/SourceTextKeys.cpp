/*
 * Finds the texts that source code asks for by scanning it with regular expressions, without
 * compiling it. ScanSourceTree collects the .cpp and .h files below a folder and passes the
 * content of each to ScanTextRequests. That makes two passes: one over the arguments of lookup
 * calls, one over string literals shaped like numbered keys. Results carry file and line, in
 * sorted file order.
 */
#include "core/SourceTextKeys.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

namespace reel {
namespace {

namespace fs = std::filesystem;

int LineOf(std::string_view text, std::size_t pos) {
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(pos), '\n'));
}

std::optional<std::string> ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace

std::vector<TextRequest> ScanTextRequests(std::string_view view, const std::string& file) {
    const std::string text(view);
    // The word boundary lets TextByKey( and GetTextByKey( match, but not a longer name such as
    // MyTextByKey(.
    static const std::regex call(R"(\b(?:Get)?TextBy(Key|Id)\()");
    // A backslash takes the next character with it, so an escaped quote does not end the literal.
    // The captured text keeps its escapes undecoded.
    static const std::regex literal(R"re("((?:[^"\\]|\\.)*)")re");
    static const std::regex number(R"(\b[0-9]+\b)");
    static const std::regex familyKey("^([a-z0-9]+)_[0-9]+$");
    std::vector<TextRequest> out;
    for (std::sregex_iterator m(text.begin(), text.end(), call), end; m != end; ++m) {
        // The argument text up to the matching parenthesis.
        const std::size_t from = static_cast<std::size_t>(m->position() + m->length());
        int depth = 1;
        std::size_t stop = from;
        for (; stop < text.size() && depth > 0; ++stop) {
            if (text[stop] == '(') ++depth;
            if (text[stop] == ')') --depth;
        }
        // The loop stops one past the closing parenthesis, which is cut off here. For
        // TextByKey("a") from is 10 and stop 14, leaving the three characters "a" with its quotes.
        // If the text ends first, nothing is cut.
        const std::string args = text.substr(from, stop - from - (depth == 0 ? 1 : 0));
        if ((*m)[1] == "Key") {
            // One call may name several keys: TextByKey(won ? "a" : "b") gives two requests.
            for (std::sregex_iterator l(args.begin(), args.end(), literal), lEnd; l != lEnd; ++l) {
                TextRequest r;
                r.kind = TextRequest::Kind::Key;
                r.key = (*l)[1].str();
                r.file = file;
                r.line = LineOf(text, from + static_cast<std::size_t>(l->position()));
                out.push_back(std::move(r));
            }
        } else if (args.find('"') == std::string::npos) {
            // Only plain numbers: an id held in a variable is the caller's to check.
            for (std::sregex_iterator n(args.begin(), args.end(), number), nEnd; n != nEnd; ++n) {
                TextRequest r;
                r.kind = TextRequest::Kind::Id;
                r.id = std::stoi(n->str());
                r.file = file;
                r.line = LineOf(text, from + static_cast<std::size_t>(n->position()));
                out.push_back(std::move(r));
            }
        }
    }
    // The second pass is limited to files that mention this header, since elsewhere a literal like
    // "item_3" need not be a text key.
    if (text.find("core/LanguageManager.h") == std::string::npos) return out;
    for (std::sregex_iterator l(text.begin(), text.end(), literal), end; l != end; ++l) {
        const std::string value = (*l)[1].str();
        std::smatch f;
        // "hint_12" gives family "hint"; "level_hint_3" fails, as the part before the number may
        // hold no underscore. A literal passed straight to a key lookup can be reported here a
        // second time, as a Family.
        if (!std::regex_match(value, f, familyKey)) continue;
        TextRequest r;
        r.kind = TextRequest::Kind::Family;
        r.key = value;
        r.family = f[1].str();
        r.file = file;
        r.line = LineOf(text, static_cast<std::size_t>(l->position()));
        out.push_back(std::move(r));
    }
    return out;
}

// Returns nullopt when the walk ends in an error or a file cannot be opened, so a partial scan is
// not mistaken for a full one.
std::optional<std::vector<TextRequest>> ScanSourceTree(const fs::path& sourceDir) {
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(sourceDir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (it->is_directory(ec)) {
            // Tests ask for keys of their own fixtures; the tools are no part of the game.
            const bool skip = name.starts_with("build") || name.starts_with(".") || name == "tests" ||
                              (it.depth() == 0 && name == "tools");
            // Stops the iterator from descending. "tools" is skipped just at the top level,
            // "tests" at any depth.
            if (skip) it.disable_recursion_pending();
            continue;
        }
        const auto ext = it->path().extension();
        if (ext == ".cpp" || ext == ".h") files.push_back(it->path());
    }
    if (ec) return std::nullopt;
    // Directory iteration has no defined order; sorting makes the output repeatable.
    std::sort(files.begin(), files.end());
    std::vector<TextRequest> out;
    for (const fs::path& file : files) {
        const auto text = ReadAll(file);
        if (!text) return std::nullopt;
        // Paths are relative with forward slashes, so reports read the same on different machines.
        auto found = ScanTextRequests(*text, file.lexically_relative(sourceDir).generic_string());
        out.insert(out.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    }
    return out;
}

}  // namespace reel
