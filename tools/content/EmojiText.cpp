#include "tools/content/EmojiText.h"

#include <cstdio>

namespace reel {
namespace {

constexpr char32_t kZwj = 0x200D;
constexpr char32_t kEmojiSelector = 0xFE0F;
constexpr char32_t kTextSelector = 0xFE0E;
constexpr char32_t kKeycap = 0x20E3;
constexpr char32_t kInvalid = 0xFFFD;

// Decodes the code point at text[pos] and advances pos; malformed bytes give U+FFFD.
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
        return kInvalid;
    }
    if (pos + extra >= text.size()) {
        pos = text.size();  // a truncated sequence at the end
        return kInvalid;
    }
    for (int i = 1; i <= extra; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) {
            ++pos;
            return kInvalid;
        }
        cp = (cp << 6) | (byte(pos + i) & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    pos += extra + 1;
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kInvalid;
    return cp;
}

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

bool IsRegionalIndicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }
bool IsSkinTone(char32_t c) { return c >= 0x1F3FB && c <= 0x1F3FF; }
bool IsTag(char32_t c) { return c >= 0xE0020 && c <= 0xE007F; }
bool IsKeycapBase(char32_t c) { return (c >= '0' && c <= '9') || c == '#' || c == '*'; }

// The same blocks the text renderer draws as emoji without a selector.
bool IsEmojiPresentation(char32_t c) {
    return (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF) || (c >= 0x2B00 && c <= 0x2BFF) ||
           (c >= 0x2300 && c <= 0x23FF) || c == 0x3030 || c == 0x303D || c == 0x3297 || c == 0x3299;
}

// What may follow an emoji inside one cluster.
bool IsExtender(char32_t c) { return c == kEmojiSelector || c == kKeycap || IsSkinTone(c) || IsTag(c); }

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

EmojiSplit SplitEmoji(std::string_view text) {
    EmojiSplit out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t cp = DecodeUtf8(text, pos);
        if (IsSpace(cp)) continue;
        std::size_t peekPos = pos;
        const char32_t next = pos < text.size() ? DecodeUtf8(text, peekPos) : 0;
        const bool emoji = cp != kInvalid && (IsEmojiPresentation(cp) || IsRegionalIndicator(cp) ||
                                              next == kEmojiSelector || (IsKeycapBase(cp) && next == kKeycap));
        if (!emoji || next == kTextSelector) {
            out.strays.push_back(cp);
            continue;
        }
        std::string cluster;
        AppendUtf8(cluster, cp);
        out.glyphCodePoints.push_back(cp);
        bool flagPaired = false;
        while (pos < text.size()) {
            std::size_t p = pos;
            const char32_t c = DecodeUtf8(text, p);
            if (IsExtender(c)) {
                AppendUtf8(cluster, c);
                if (IsSkinTone(c) || c == kKeycap) out.glyphCodePoints.push_back(c);
                pos = p;
            } else if (c == kZwj && p < text.size()) {
                std::size_t q = p;
                const char32_t joined = DecodeUtf8(text, q);
                if (IsSpace(joined) || joined == kInvalid) break;
                AppendUtf8(cluster, c);
                AppendUtf8(cluster, joined);
                out.glyphCodePoints.push_back(joined);
                pos = q;
            } else if (IsRegionalIndicator(cp) && IsRegionalIndicator(c) && !flagPaired) {
                AppendUtf8(cluster, c);
                out.glyphCodePoints.push_back(c);
                flagPaired = true;
                pos = p;
            } else {
                break;
            }
        }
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
