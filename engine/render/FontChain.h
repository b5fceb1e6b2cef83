#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/render/SdlHandles.h"

namespace engine {

// The fonts text is drawn with, in the order a character looks for one: the Roboto
// weight asked for, then a broad fallback font for symbols and CJK (found through
// fontconfig), then the colour emoji font. The text renderer draws with this chain and
// the content tool checks texts against it, so what passes the check draws in the game.

// Roboto-<Weight>.ttf in fontDir, then the system copy; a missing weight falls back to
// Regular (fontDir, then the system copy). weightName: "Regular", "Medium", "Bold", "Black".
std::vector<std::filesystem::path> TextFontCandidates(const std::filesystem::path& fontDir,
                                                      std::string_view weightName);
// emojiFont, then the system NotoColorEmoji.ttf.
std::vector<std::filesystem::path> EmojiFontCandidates(const std::filesystem::path& emojiFont);

// The installed fallback font, asked of fontconfig: Droid Sans Fallback (fonts-droid-fallback;
// about 4 MB for CJK and most symbols), else any font that has both U+FF01 and U+4E00.
// Nullopt (and a log line) when there is none.
std::optional<std::filesystem::path> FindFallbackFont();

// Characters that draw nothing and need no glyph: spaces, controls, default-ignorables
// (joiners, selectors, tags, soft hyphen).
bool IsDefaultIgnorable(char32_t c);
bool NeedsNoGlyph(char32_t c);

// The chain opened only to ask which characters it can draw.
class FontCoverage {
public:
    // fontDir holds the Roboto files, emojiFont is NotoColorEmoji.ttf (each with the
    // system fallbacks above). Fonts that do not open are left out of the chain.
    FontCoverage(const std::filesystem::path& fontDir, const std::filesystem::path& emojiFont);
    ~FontCoverage();
    FontCoverage(const FontCoverage&) = delete;
    FontCoverage& operator=(const FontCoverage&) = delete;

    // Whether some font of the chain has a glyph for cp (or cp needs none).
    bool Draws(char32_t cp) const;
    // The first character of UTF-8 text that no font of the chain has.
    std::optional<char32_t> FirstUndrawable(std::string_view text) const;
    // How many fonts opened (Roboto, fallback, emoji: at most 3).
    std::size_t FontCount() const { return m_fonts.size(); }

private:
    bool m_ttfStarted = false;
    std::vector<FontPtr> m_fonts;
};

}  // namespace engine
