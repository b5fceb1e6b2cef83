/*
 * Turns titles, tips and colours into forms the authoring checks can compare. FoldText decodes
 * UTF-8, folds accents and leaves lower-case ASCII words with one space between; Words and
 * ContainsWords build on that form, while IsSignificantWord and SameWord expect words already in
 * it. The rest stands alone: luminance and contrast arithmetic, JSON kept in file order, and
 * character counting.
 */
#include "tools/content/RuleText.h"

#include <algorithm>
#include <cmath>
#include <regex>
#include <set>

namespace reel::rules {
namespace {

// Latin letters with accents the catalogue's titles use, folded to their plain letter.
char32_t FoldAccent(char32_t c) {
    // The tables run in parallel: index i of `from` folds to index i of `to`, so an added letter
    // needs the same place in both. Capitals fold straight to lower case.
    static const std::u32string from = U"àáâãäåçèéêëìíîïñòóôõöøùúûüýÿÀÁÂÃÄÅÇÈÉÊËÌÍÎÏÑÒÓÔÕÖØÙÚÛÜÝ";
    static const std::string to = "aaaaaaceeeeiiiinoooooouuuuyyaaaaaaceeeeiiiinoooooouuuuy";
    const auto at = from.find(c);
    return at == std::u32string::npos ? c : static_cast<char32_t>(to[at]);
}

// The lead byte gives the length, and the mask keeps its payload bits: "é" is C3 A9, so len is 2,
// C3 & 1F is 3, and 3 << 6 | 29 gives E9. A byte that starts no sequence passes through as its own
// value, and the inner loop stops at the end of a text cut off mid-character.
std::u32string Decode(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
        char32_t cp = len == 1 ? b : b & (0x7F >> len);
        for (int k = 1; k < len && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

}  // namespace

std::string FoldText(std::string_view text) {
    std::string out;
    // A separator is only remembered here and written before the next letter or digit, so runs
    // collapse to one space and the result never starts or ends with one.
    bool space = false;
    for (char32_t c : Decode(text)) {
        c = FoldAccent(c);
        if (c == U'&') {
            // Brings its own leading space and leaves one pending, so "Q&A" becomes "q and a".
            out += out.empty() ? "and" : " and";
            space = true;
            continue;
        }
        if (c == U'\'' || c == U'\u2019') continue;  // "Schindler's" reads as one word
        const bool alnum = (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
        if (!alnum) {
            space = true;
            continue;
        }
        if (space && !out.empty()) out += ' ';
        space = false;
        out += static_cast<char>(c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c);
    }
    return out;
}

std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> out;
    const std::string folded = FoldText(text);
    std::size_t start = 0;
    while (start < folded.size()) {
        // For the last word find returns npos; the min turns that into the text's end.
        const std::size_t end = std::min(folded.find(' ', start), folded.size());
        out.push_back(folded.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

bool ContainsWords(std::string_view haystack, std::string_view needle) {
    const auto h = Words(haystack), n = Words(needle);
    // An empty needle, or one folded to nothing such as "!!!", matches nowhere instead of
    // everywhere.
    if (n.empty() || n.size() > h.size()) return false;
    for (std::size_t i = 0; i + n.size() <= h.size(); ++i)
        if (std::equal(n.begin(), n.end(), h.begin() + static_cast<std::ptrdiff_t>(i))) return true;
    return false;
}

bool IsSignificantWord(const std::string& w) {
    static const std::set<std::string> common = {
        "the", "and", "for", "from", "with", "into", "onto", "over", "under", "its", "his", "her", "hers", "him",
        "our", "your", "you", "they", "them", "their", "who", "what", "when", "where", "why", "how", "this", "that",
        "these", "those", "are", "was", "were", "has", "had", "have", "not", "nor", "but", "all", "any", "one",
        "two", "man", "men", "out", "off", "got", "get", "can", "will", "upon", "part", "ever", "very", "too",
        "than", "then", "there", "here", "just", "about", "after", "before", "some", "more", "most", "own"};
    if (w.size() < 3) return false;
    // A bare number such as "2001" carries no meaning on its own.
    if (std::all_of(w.begin(), w.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    return !common.contains(w);
}

bool SameWord(const std::string& a, const std::string& b) {
    if (a == b) return true;
    const auto plural = [](const std::string& longer, const std::string& shorter) {
        // Only a tail of exactly "s" or "es" counts: "boxes" matches "box", but "thieves" does not
        // match "thief".
        return longer.size() > shorter.size() && longer.starts_with(shorter) &&
               (longer.substr(shorter.size()) == "s" || longer.substr(shorter.size()) == "es");
    };
    return plural(a, b) || plural(b, a);
}

double Luminance(double r, double g, double b) {
    const auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

double Luminance(const engine::Color& c) { return Luminance(c.r, c.g, c.b); }

double ContrastRatio(double l1, double l2) {
    // Black against white gives 1.05 / 0.05 = 21, equal luminances give 1, and the order of the
    // arguments does not matter.
    return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}

bool IsCapitalHexColor(const std::string& text) {
    static const std::regex pattern("#[0-9A-F]{6}");
    return std::regex_match(text, pattern);
}

std::optional<OrderedJson> ParseOrdered(const SourceFile& source) {
    // The false turns parse exceptions off; bad JSON comes back as a discarded value instead.
    OrderedJson j = OrderedJson::parse(source.text, nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

std::optional<std::string> MemberOrderProblem(const OrderedJson& object, const std::vector<std::string>& order) {
    if (!object.is_object()) return std::nullopt;
    std::vector<std::string> present;
    for (const auto& [key, value] : object.items()) present.push_back(key);
    std::vector<std::string> wanted;
    for (const std::string& k : order)
        if (object.contains(k)) wanted.push_back(k);
    // `wanted` holds only members that are present, so a missing one just drops out, while an
    // unknown one makes the sizes differ.
    if (present.size() != wanted.size() || present == wanted) return std::nullopt;  // unknown members: reported elsewhere
    std::string list;
    for (const std::string& k : wanted) list += (list.empty() ? "" : ", ") + k;
    return "members must come in the order " + list;
}

std::size_t CharCount(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace reel::rules
