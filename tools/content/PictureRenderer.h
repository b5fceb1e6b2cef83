#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/base/Math.h"
#include "engine/render/SdlHandles.h"

namespace engine {
class Canvas;
class TextureCache;
class TextRenderer;
}  // namespace engine

namespace reel {

// Draws a question picture: a rounded film-frame card in the question's tint with its
// emoji rebus large in the middle. Uses the game's own headless canvas and widgets, so
// the pictures match what the game draws, and the same input always gives the same pixels.
class PictureRenderer {
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 440;

    // fontDir holds the Roboto files and NotoColorEmoji.ttf; missing fonts fall back to the
    // system ones. Nullptr (logged) when no canvas can be made.
    static std::unique_ptr<PictureRenderer> Create(const std::filesystem::path& fontDir);
    PictureRenderer();  // use Create
    ~PictureRenderer();
    PictureRenderer(const PictureRenderer&) = delete;
    PictureRenderer& operator=(const PictureRenderer&) = delete;

    // A kWidth x kHeight RGBA32 surface (straight alpha), transparent outside the card.
    // Up to 3 emoji sit in one row, 4 or 5 in two; no emoji gives the bare card.
    // Nullptr (logged) on failure.
    engine::SurfacePtr Render(std::string_view emoji, const engine::Color& card);

private:
    std::unique_ptr<engine::Canvas> m_canvas;
    std::unique_ptr<engine::TextureCache> m_textures;
    std::unique_ptr<engine::TextRenderer> m_text;
    engine::SurfacePtr m_cardMask;  // the card's coverage: the picture's alpha
};

}  // namespace reel
