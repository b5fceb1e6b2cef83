/*
 * Finds and opens the colour emoji font through SDL_ttf and tells whether it has a glyph for a
 * code point. Each successful TTF_Init in Open is matched by one TTF_Quit in the destructor.
 */
#include "tools/content/EmojiFont.h"

#include <string>

#include "engine/base/Log.h"

namespace reel {
namespace {
constexpr const char* kTag = "EmojiFont";
constexpr const char* kFileName = "NotoColorEmoji.ttf";
constexpr const char* kSystemEmojiFont = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
// The only size the colour emoji font opens at.
constexpr int kNativeSize = 109;
}  // namespace

// The system path is returned without a check; if nothing is there, opening it fails later.
std::filesystem::path FindEmojiFont(const std::filesystem::path& fontDir) {
    std::error_code ec;
    if (!fontDir.empty() && std::filesystem::exists(fontDir / kFileName, ec)) return fontDir / kFileName;
    return kSystemEmojiFont;
}

std::unique_ptr<EmojiFont> EmojiFont::Open(const std::filesystem::path& fontDir) {
    auto font = std::make_unique<EmojiFont>();
    // SDL_ttf counts its users, so this does not disturb the text renderer's own start.
    if (TTF_Init() != 0) {
        engine::LogError(kTag, std::string("TTF_Init failed: ") + TTF_GetError());
        return nullptr;
    }
    // Set before the font is opened, so the failure return below also releases the library through
    // the destructor.
    font->m_ttfStarted = true;
    const std::filesystem::path file = FindEmojiFont(fontDir);
    font->m_font.reset(TTF_OpenFont(file.c_str(), kNativeSize));
    if (!font->m_font) {
        engine::LogError(kTag, "cannot open " + file.string() + ": " + TTF_GetError());
        return nullptr;
    }
    return font;
}

EmojiFont::~EmojiFont() {
    // The font must be closed while the library is still running; the member's own destructor
    // would run only after TTF_Quit.
    m_font.reset();
    if (m_ttfStarted) TTF_Quit();
}

bool EmojiFont::Has(char32_t cp) const {
    return m_font && TTF_GlyphIsProvided32(m_font.get(), static_cast<Uint32>(cp)) != 0;
}

}  // namespace reel
