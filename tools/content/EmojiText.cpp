#include "tools/content/EmojiText.h"

#include <cstdio>

#include "engine/render/EmojiSequence.h"

namespace reel {
namespace {

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Joiners, selectors and tags shape the emoji around them; they have no glyph of their own.
bool NeedsOwnGlyph(char32_t c) {
    return c != engine::kZeroWidthJoiner && c != engine::kEmojiSelector && c != engine::kTextSelector &&
           !engine::IsEmojiTag(c);
}

}  // namespace

EmojiSplit SplitEmoji(std::string_view text) {
    EmojiSplit out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const char32_t cp = engine::DecodeUtf8(text, pos);
        if (IsSpace(cp)) continue;
        std::size_t peekPos = pos;
        const char32_t next = pos < text.size() ? engine::DecodeUtf8(text, peekPos) : 0;
        // The text renderer also draws a character as emoji when the text font lacks it;
        // a rebus must not lean on that, so only what asks for the emoji form counts.
        if (cp == engine::kReplacementCharacter || !engine::AsksForEmoji(cp, next)) {
            out.strays.push_back(cp);
            continue;
        }
        pos = engine::EmojiClusterEnd(text, start);
        std::string cluster(text.substr(start, pos - start));
        for (std::size_t p = 0; p < cluster.size();)
            if (const char32_t c = engine::DecodeUtf8(cluster, p); NeedsOwnGlyph(c)) out.glyphCodePoints.push_back(c);
        out.clusters.push_back(std::move(cluster));
    }
    return out;
}

std::string CodePointName(char32_t cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    return buf;
}

}  // namespace reel
