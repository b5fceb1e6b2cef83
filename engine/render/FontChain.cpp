/*
 * Finds the font files for text, fallback and emoji, and opens them as a chain that can be asked
 * which characters it draws. The candidate functions only list paths in order of preference; the
 * fallback is looked up through fontconfig, and its answer is accepted only after a check. The
 * coverage object opens the first usable file from each source, then answers by trying its fonts
 * in turn. It holds one SDL_ttf start for its lifetime, and its fonts have to be closed before
 * that is given back.
 */
#include "engine/render/FontChain.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/render/EmojiSequence.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTag = "FontChain";
constexpr const char* kSystemRobotoDir = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF";
constexpr const char* kSystemEmojiFont = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
constexpr const char* kFallbackFamily = "Droid Sans Fallback";
// The emoji font answers glyph questions at its one bitmap size.
constexpr int kEmojiNativeSize = 109;

// fontconfig's objects, each released with its own function.
struct FcPatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FcCharSetDeleter {
    void operator()(FcCharSet* c) const { FcCharSetDestroy(c); }
};
struct FcConfigDeleter {
    void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
using PatternPtr = std::unique_ptr<FcPattern, FcPatternDeleter>;
using CharSetPtr = std::unique_ptr<FcCharSet, FcCharSetDeleter>;
using ConfigPtr = std::unique_ptr<FcConfig, FcConfigDeleter>;

// The file of fontconfig's best match for pattern, when accept() likes the match.
template <typename Accept>
std::optional<fs::path> Match(FcConfig* config, FcPattern* pattern, Accept accept) {
    // Both substitutions have to run before FcFontMatch: they apply the configuration's rules and
    // fill in the properties the pattern leaves open.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    const PatternPtr match(FcFontMatch(config, pattern, &result));
    // fontconfig returns its nearest font even when nothing really fits, so a match alone proves
    // little; accept() checks that the font is the one wanted.
    if (!match || result != FcResultMatch || !accept(match.get())) return std::nullopt;
    // The string belongs to match, so it is copied into a path before match is released.
    FcChar8* file = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file) return std::nullopt;
    const fs::path path(reinterpret_cast<const char*>(file));
    std::error_code ec;
    // fontconfig may still list a file that has since been removed. The error_code overload turns
    // a filesystem error into "not found" instead of an exception.
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    return path;
}

}  // namespace

// Paths are listed without checking that they exist. "Bold" gives four entries, the two Bold files
// before the two Regular ones; "Regular" gives two, as repeating them would add nothing.
std::vector<fs::path> TextFontCandidates(const fs::path& fontDir, std::string_view weightName) {
    const std::string wanted = "Roboto-" + std::string(weightName) + ".ttf";
    std::vector<fs::path> candidates{fontDir / wanted, fs::path(kSystemRobotoDir) / wanted};
    if (weightName != "Regular") {
        candidates.push_back(fontDir / "Roboto-Regular.ttf");
        candidates.push_back(fs::path(kSystemRobotoDir) / "Roboto-Regular.ttf");
    }
    return candidates;
}

std::vector<fs::path> EmojiFontCandidates(const fs::path& emojiFont) {
    std::vector<fs::path> candidates;
    if (!emojiFont.empty()) candidates.push_back(emojiFont);
    candidates.emplace_back(kSystemEmojiFont);
    return candidates;
}

std::optional<fs::path> FindFallbackFont() {
    // A private configuration: fontconfig's process-wide one is never torn down.
    const ConfigPtr config(FcInitLoadConfigAndFonts());
    if (!config) {
        LogWarning(kTag, "fontconfig did not start; no fallback font for symbols and CJK");
        return std::nullopt;
    }
    {
        PatternPtr pattern(FcPatternCreate());
        FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(kFallbackFamily));
        // Without this comparison, a system lacking the family would hand back whatever font
        // fontconfig puts in its place.
        const auto found = Match(config.get(), pattern.get(), [](FcPattern* match) {
            FcChar8* family = nullptr;
            return FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch && family &&
                   std::string_view(reinterpret_cast<const char*>(family)) == kFallbackFamily;
        });
        if (found) return found;
    }
    // Another broad font: one with a full-width mark and a common ideograph.
    const CharSetPtr wanted(FcCharSetCreate());
    FcCharSetAddChar(wanted.get(), 0xFF01);
    FcCharSetAddChar(wanted.get(), 0x4E00);
    PatternPtr pattern(FcPatternCreate());
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted.get());
    // The match must contain both characters; a font with just one of them is refused, and the
    // result is then nullopt.
    const auto found = Match(config.get(), pattern.get(), [&](FcPattern* match) {
        FcCharSet* has = nullptr;
        return FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch && has &&
               FcCharSetIsSubset(wanted.get(), has);
    });
    if (!found)
        LogWarning(kTag, std::string("no fallback font for symbols and CJK; install fonts-droid-fallback (") +
                             kFallbackFamily + ")");
    return found;
}

// Ranges for zero-width characters and direction marks, invisible operators, the byte order mark,
// variation selectors, the tag block and the soft hyphen. A joiner inside an emoji sequence
// therefore doesn't count as undrawable.
bool IsDefaultIgnorable(char32_t c) {
    return (c >= 0x200B && c <= 0x200F) || (c >= 0x2060 && c <= 0x2064) || c == 0xFEFF ||
           (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0000 && c <= 0xE0FFF) || c == 0x00AD;
}

bool NeedsNoGlyph(char32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c < 0x20 || (c >= 0x7F && c < 0xA0) || IsDefaultIgnorable(c);
}

FontCoverage::FontCoverage(const fs::path& fontDir, const fs::path& emojiFont) {
    // SDL_ttf counts its starts; the destructor gives this one back.
    m_ttfStarted = TTF_Init() == 0;
    if (!m_ttfStarted) {
        LogError(kTag, std::string("TTF_Init failed: ") + TTF_GetError());
        return;
    }
    // Adds at most one font per call. A file that exists but does not open is passed over for the
    // next candidate. The list must not be empty, because the warning names its first entry.
    auto openFirst = [&](const std::vector<fs::path>& candidates, int size) {
        for (const fs::path& candidate : candidates) {
            std::error_code ec;
            if (!fs::exists(candidate, ec)) continue;
            if (FontPtr font{TTF_OpenFont(candidate.c_str(), size)}) {
                m_fonts.push_back(std::move(font));
                return;
            }
        }
        LogWarning(kTag, "none of the fonts opens: " + candidates.front().string() + " ...");
    };
    // The order of these calls is the order in which Draws asks the fonts. A font that fails
    // leaves no gap, so an index in m_fonts does not tell which kind of font it is.
    openFirst(TextFontCandidates(fontDir, "Regular"), 16);
    if (const auto fallback = FindFallbackFont()) openFirst({*fallback}, 16);
    openFirst(EmojiFontCandidates(emojiFont), kEmojiNativeSize);
}

FontCoverage::~FontCoverage() {
    // Fonts must be closed while SDL_ttf is still running, so they go before TTF_Quit rather than
    // with the members afterwards.
    m_fonts.clear();
    if (m_ttfStarted) TTF_Quit();
}

// Characters that need no glyph pass even when no font opened; other characters then fail.
bool FontCoverage::Draws(char32_t cp) const {
    if (NeedsNoGlyph(cp)) return true;
    for (const FontPtr& font : m_fonts)
        if (TTF_GlyphIsProvided32(font.get(), cp)) return true;
    return false;
}

std::optional<char32_t> FontCoverage::FirstUndrawable(std::string_view text) const {
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Malformed bytes arrive as U+FFFD and are looked up like other characters, so they are
        // reported if no font has that glyph. Empty text gives nullopt.
        const char32_t cp = DecodeUtf8(text, pos);
        if (!Draws(cp)) return cp;
    }
    return std::nullopt;
}

}  // namespace engine
