#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"
#include "engine/render/SdlHandles.h"

namespace engine {
class Canvas;
class Node;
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

    // A player avatar: a kAvatarSize disc in the tint with a light rim and its emoji (one
    // to three, in a row) large in the middle; transparent outside the disc.
    static constexpr int kAvatarSize = 256;
    engine::SurfacePtr RenderAvatar(std::string_view emoji, const engine::Color& card);

private:
    struct Sprite;
    // Each emoji cropped to its ink, drawn at `cell` pixels with its soft shadow, handed to
    // the texture cache; false (logged, nothing left in the cache) when one cannot be drawn.
    bool MakeSprites(const std::vector<std::string>& clusters, float cell, std::vector<Sprite>& sprites);
    // Each emoji over its soft shadow, rows[i] of them in row i, centred on the origin.
    static void AddEmoji(engine::Node& root, const std::vector<int>& rows, const std::vector<Sprite>& sprites,
                         float step, float rowStep, float shadowDrop, const engine::Color& card);
    // Draws `root` centred on the canvas and returns the width x height middle, with the
    // mask as its alpha. The sprites' pictures are released either way.
    engine::SurfacePtr Capture(const engine::Node& root, int width, int height, SDL_Surface* mask,
                               const std::vector<Sprite>& sprites);

    std::unique_ptr<engine::Canvas> m_canvas;
    std::unique_ptr<engine::TextureCache> m_textures;
    std::unique_ptr<engine::TextRenderer> m_text;
    engine::SurfacePtr m_cardMask;    // the card's coverage: the picture's alpha
    engine::SurfacePtr m_avatarMask;  // the disc's
};

}  // namespace reel
