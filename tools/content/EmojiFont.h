#pragma once

#include <filesystem>
#include <memory>

#include "engine/render/SdlHandles.h"

namespace reel {

// The emoji font opened only to ask which code points it has, so a rebus the game could
// not draw is caught when the content is built rather than on a player's screen.
class EmojiFont {
public:
    // fontDir/NotoColorEmoji.ttf, else the system copy. Nullptr (logged) when neither opens.
    static std::unique_ptr<EmojiFont> Open(const std::filesystem::path& fontDir);
    EmojiFont() = default;  // use Open
    ~EmojiFont();
    EmojiFont(const EmojiFont&) = delete;
    EmojiFont& operator=(const EmojiFont&) = delete;

    bool Has(char32_t cp) const;

private:
    bool m_ttfStarted = false;
    engine::FontPtr m_font;
};

// Where the emoji font is: fontDir/NotoColorEmoji.ttf when it exists, else the system copy.
std::filesystem::path FindEmojiFont(const std::filesystem::path& fontDir);

}  // namespace reel
