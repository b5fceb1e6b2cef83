#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// UTF-8 and emoji sequences as the text renderer draws them; the content tool splits
// picture rebuses with the same rules, so what it counts is what the game shows.

// Decodes the code point at text[pos] and advances pos. Malformed bytes give U+FFFD
// one byte at a time; a sequence cut short by the end of the text gives one U+FFFD.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos);
void AppendUtf8(std::string& out, char32_t cp);

inline constexpr char32_t kZeroWidthJoiner = 0x200D;
inline constexpr char32_t kTextSelector = 0xFE0E;
inline constexpr char32_t kEmojiSelector = 0xFE0F;
inline constexpr char32_t kCombiningKeycap = 0x20E3;
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

bool IsRegionalIndicator(char32_t cp);
bool IsSkinTone(char32_t cp);
bool IsEmojiTag(char32_t cp);
// Code points drawn as emoji even without a U+FE0F after them.
bool IsEmojiPresentation(char32_t cp);

// Whether cp, followed by next (0 at the end of the text), asks for its emoji form: an
// emoji-presentation character, anything followed by U+FE0F, or a keycap base (0-9, #, *)
// followed by U+20E3. A U+FE0E after it asks for the text form and wins.
bool AsksForEmoji(char32_t cp, char32_t next);

// The end of the emoji cluster whose first code point starts at text[start]: that code
// point with its selectors, skin tones, keycap and flag tags, the parts joined to it by
// U+200D, and a flag's second letter. The emoji font's ligatures need the whole
// sequence in one piece. A joiner followed by a space, a control or a malformed byte
// ends the cluster before the joiner.
std::size_t EmojiClusterEnd(std::string_view text, std::size_t start);

}  // namespace engine
