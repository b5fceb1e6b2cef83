/*
 * Converts between UTF-8 bytes and code points and finds where an emoji sequence ends. The
 * predicates sort code points by fixed ranges, and the two functions that look at context build on
 * them: one decides between text and emoji form, the other walks forward from a start offset,
 * decoding as it goes. Nothing here keeps state; a caller's position moves through the reference
 * it passes in.
 */
#include "engine/render/EmojiSequence.h"

namespace engine {

// pos must be below text.size(), since the lead byte is read without a check. The lead byte gives
// the number of continuation bytes, and each of those adds six bits: E2 82 AC starts as 2, becomes
// 0x82, then 0x20AC.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    int extra = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        ++pos;
        return kReplacementCharacter;
    }
    if (pos + extra >= text.size()) {
        pos = text.size();  // a sequence cut short at the end: one replacement, not one per byte
        return kReplacementCharacter;
    }
    for (int i = 1; i <= extra; ++i) {
        // Only the lead is skipped here, so the byte that broke the sequence is decoded in its own
        // right: C3 41 gives U+FFFD and then 'A'.
        if ((byte(pos + i) & 0xC0) != 0x80) {
            ++pos;
            return kReplacementCharacter;
        }
        cp = (cp << 6) | (byte(pos + i) & 0x3F);
    }
    // Smallest code point allowed for each count of continuation bytes, which rejects overlong
    // forms: C0 80 decodes to 0, below 0x80. The position has already passed the whole sequence by
    // then, so a rejected one yields a single replacement.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    pos += extra + 1;
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacementCharacter;
    return cp;
}

// The value is not validated, so surrogates are encoded as they come. U+00E9 takes the two-byte
// branch and becomes C3 A9.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool IsRegionalIndicator(char32_t cp) { return cp >= 0x1F1E6 && cp <= 0x1F1FF; }
bool IsSkinTone(char32_t cp) { return cp >= 0x1F3FB && cp <= 0x1F3FF; }
bool IsEmojiTag(char32_t cp) { return cp >= 0xE0020 && cp <= 0xE007F; }

bool IsEmojiPresentation(char32_t cp) {
    return (cp >= 0x1F000 && cp <= 0x1FAFF) || (cp >= 0x2600 && cp <= 0x27BF) || (cp >= 0x2B00 && cp <= 0x2BFF) ||
           (cp >= 0x2300 && cp <= 0x23FF) || cp == 0x3030 || cp == 0x303D || cp == 0x3297 || cp == 0x3299;
}

namespace {

// Kept apart from IsEmojiPresentation so that plain digits stay text until a selector or keycap
// follows.
bool IsKeycapBase(char32_t cp) { return (cp >= '0' && cp <= '9') || cp == '#' || cp == '*'; }

// What may follow an emoji inside its cluster.
bool IsExtender(char32_t cp) {
    return cp == kEmojiSelector || cp == kCombiningKeycap || IsSkinTone(cp) || IsEmojiTag(cp);
}

}  // namespace

bool AsksForEmoji(char32_t cp, char32_t next) {
    // Tested first so the text selector beats the presentation ranges.
    if (next == kTextSelector) return false;
    return IsEmojiPresentation(cp) || next == kEmojiSelector || (IsKeycapBase(cp) && next == kCombiningKeycap);
}

std::size_t EmojiClusterEnd(std::string_view text, std::size_t start) {
    if (start >= text.size()) return text.size();
    std::size_t pos = start;
    const char32_t first = DecodeUtf8(text, pos);
    bool flagPaired = false;
    while (pos < text.size()) {
        // Decoding runs on a trial offset; pos moves only once the code point is accepted, so
        // breaking out leaves it at the end of the cluster.
        std::size_t p = pos;
        const char32_t c = DecodeUtf8(text, p);
        if (IsExtender(c)) {
            pos = p;
        } else if (c == kZeroWidthJoiner && p < text.size()) {
            std::size_t q = p;
            const char32_t joined = DecodeUtf8(text, q);
            if (joined <= ' ' || joined == 0x7F || joined == kReplacementCharacter) break;
            pos = q;
        } else if (IsRegionalIndicator(first) && IsRegionalIndicator(c) && !flagPaired) {
            // One pairing per cluster: four regional indicators in a row split into two flags of 8
            // bytes each.
            flagPaired = true;
            pos = p;
        } else {
            break;
        }
    }
    return pos;
}

}  // namespace engine
