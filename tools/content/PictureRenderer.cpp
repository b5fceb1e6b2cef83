#include "tools/content/PictureRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Canvas.h"
#include "engine/render/ShapeMasks.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Image.h"
#include "engine/ui/NodeTree.h"
#include "engine/ui/Panel.h"
#include "tools/content/EmojiFont.h"
#include "tools/content/EmojiText.h"

namespace reel {
namespace {

using engine::Color;
using engine::SurfacePtr;
using engine::Vec2;

constexpr const char* kTag = "PictureRenderer";

// Card geometry in pixels (the canvas is rendered at one pixel per unit).
constexpr float kCardRadius = 40;
constexpr float kHoleRowInset = 25;  // centre of the sprocket rows from the top and bottom edge
constexpr Vec2 kHoleSize{26, 15};
constexpr float kHolePitch = 44;
constexpr Vec2 kScreenSize{592, 334};  // the inner frame between the sprocket rows
constexpr float kScreenRadius = 24;
constexpr Vec2 kEmojiArea{548, 306};
// Emoji font glyphs are about 1.25 times as wide as the font size asks.
constexpr float kEmojiFontToPixels = 1.25f;

SurfacePtr NewSurface(int w, int h) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    if (s) {
        SDL_FillRect(s.get(), nullptr, 0);
        SDL_SetSurfaceBlendMode(s.get(), SDL_BLENDMODE_BLEND);
    }
    return s;
}

std::uint8_t* PixelAt(SDL_Surface* s, int x, int y) {
    return static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
}

// The text renderer's RGBA32 surface cut down to the pixels the emoji covers.
SurfacePtr CropToInk(SDL_Surface* src) {
    if (!src || src->w <= 0 || src->h <= 0) return nullptr;
    int minX = src->w, minY = src->h, maxX = -1, maxY = -1;
    for (int y = 0; y < src->h; ++y)
        for (int x = 0; x < src->w; ++x)
            if (PixelAt(src, x, y)[3] > 0) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    if (maxX < 0) return nullptr;
    SurfacePtr out = NewSurface(maxX - minX + 1, maxY - minY + 1);
    if (!out) return nullptr;
    for (int y = minY; y <= maxY; ++y) std::copy_n(PixelAt(src, minX, y), out->w * 4, PixelAt(out.get(), 0, y - minY));
    return out;
}

// One pass of a running-sum box blur over a plane of alpha values, along rows or columns.
void BoxBlur(std::vector<float>& plane, int w, int h, int radius, bool rows) {
    if (radius <= 0) return;
    const int len = rows ? w : h, lines = rows ? h : w;
    std::vector<float> line(static_cast<std::size_t>(len));
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> float& {
            return rows ? plane[static_cast<std::size_t>(l * w + i)] : plane[static_cast<std::size_t>(i * w + l)];
        };
        float sum = 0;
        for (int i = -radius; i <= radius; ++i) sum += (i >= 0 && i < len) ? at(i) : 0.0f;
        for (int i = 0; i < len; ++i) {
            line[static_cast<std::size_t>(i)] = sum / static_cast<float>(2 * radius + 1);
            const int out = i - radius, in = i + radius + 1;
            if (out >= 0) sum -= at(out);
            if (in < len) sum += at(in);
        }
        for (int i = 0; i < len; ++i) at(i) = line[static_cast<std::size_t>(i)];
    }
}

// A soft silhouette of the emoji: its coverage blurred (three box passes come close to a
// Gaussian), in white so the widget's colour sets the shadow's tint. `pad` pixels of
// room on every side let the blur fade out.
SurfacePtr MakeSoftShadow(SDL_Surface* glyph, int blur, int pad) {
    const int w = glyph->w + pad * 2, h = glyph->h + pad * 2;
    std::vector<float> alpha(static_cast<std::size_t>(w * h), 0.0f);
    for (int y = 0; y < glyph->h; ++y)
        for (int x = 0; x < glyph->w; ++x)
            alpha[static_cast<std::size_t>((y + pad) * w + x + pad)] = PixelAt(glyph, x, y)[3] / 255.0f;
    const int radius = std::max(1, blur / 3);
    for (int pass = 0; pass < 3; ++pass) {
        BoxBlur(alpha, w, h, radius, true);
        BoxBlur(alpha, w, h, radius, false);
    }
    SurfacePtr out = NewSurface(w, h);
    if (!out) return nullptr;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* px = PixelAt(out.get(), x, y);
            px[0] = px[1] = px[2] = 255;
            px[3] = static_cast<std::uint8_t>(
                std::lround(std::clamp(alpha[static_cast<std::size_t>(y * w + x)], 0.0f, 1.0f) * 255.0f));
        }
    return out;
}

// Rows of emoji: up to three in one row, four as 2 + 2, five as 3 + 2.
std::vector<int> RowSizes(int count) {
    if (count <= 3) return {count};
    return {count - 2, 2};
}

Color Mix(const Color& a, const Color& b, float t) { return engine::Lerp(a, b, t).WithAlpha(a.a); }

// The canvas region a width x height picture centred on the canvas occupies, in output pixels.
SDL_Rect CentredArea(const engine::Canvas& canvas, int width, int height) {
    const float ps = canvas.PixelScale();
    const int w = static_cast<int>(std::lround(width * ps));
    const int h = static_cast<int>(std::lround(height * ps));
    const int cw = static_cast<int>(std::lround(engine::Canvas::kWidth * ps));
    const int ch = static_cast<int>(std::lround(engine::Canvas::kHeight * ps));
    return {(cw - w) / 2, (ch - h) / 2, w, h};
}

SurfacePtr Crop(SDL_Surface* shot, const SDL_Rect& area) {
    if (!shot) return nullptr;
    SurfacePtr out = NewSurface(area.w, area.h);
    if (!out) return nullptr;
    for (int y = 0; y < area.h; ++y)
        std::copy_n(PixelAt(shot, area.x, area.y + y), area.w * 4, PixelAt(out.get(), 0, y));
    return out;
}

// The canvas reads back opaque. The card is drawn over black, and everything else lies
// on the card, so the card's own shape mask (the one its panel is drawn with) is the
// picture's alpha; dividing it out of the edge pixels gives back their colour.
SurfacePtr ApplyCardAlpha(SDL_Surface* onBlack, SDL_Surface* mask) {
    SurfacePtr out = NewSurface(onBlack->w, onBlack->h);
    if (!out || !mask || mask->w != out->w || mask->h != out->h) return nullptr;
    for (int y = 0; y < out->h; ++y)
        for (int x = 0; x < out->w; ++x) {
            const int a = PixelAt(mask, x, y)[3];
            if (a == 0) continue;
            const std::uint8_t* b = PixelAt(onBlack, x, y);
            std::uint8_t* o = PixelAt(out.get(), x, y);
            for (int c = 0; c < 3; ++c) o[c] = static_cast<std::uint8_t>(std::min(255, (b[c] * 255 + a / 2) / a));
            o[3] = static_cast<std::uint8_t>(a);
        }
    return out;
}

}  // namespace

PictureRenderer::PictureRenderer() = default;
PictureRenderer::~PictureRenderer() = default;

struct PictureRenderer::Sprite {
    std::string picture;
    std::string shadow;
    Vec2 size;        // drawn size of the emoji
    Vec2 shadowSize;  // drawn size of its shadow picture
};

std::unique_ptr<PictureRenderer> PictureRenderer::Create(const std::filesystem::path& fontDir) {
    auto renderer = std::make_unique<PictureRenderer>();
    engine::CanvasOptions options;
    options.headless = true;
    options.scale = 1.0f;
    renderer->m_canvas = engine::Canvas::Create(options);
    if (!renderer->m_canvas) {
        engine::LogError(kTag, "cannot make a headless canvas to draw pictures on");
        return nullptr;
    }
    renderer->m_textures = std::make_unique<engine::TextureCache>(*renderer->m_canvas, std::filesystem::path{});
    renderer->m_text = std::make_unique<engine::TextRenderer>(fontDir, FindEmojiFont(fontDir));
    renderer->m_cardMask = engine::MakeRoundedRectMask(kWidth, kHeight, kCardRadius);
    renderer->m_avatarMask = engine::MakeRoundedRectMask(kAvatarSize, kAvatarSize, kAvatarSize * 0.5f);
    if (!renderer->m_cardMask || !renderer->m_avatarMask) {
        engine::LogError(kTag, "cannot make the card masks");
        return nullptr;
    }
    return renderer;
}

bool PictureRenderer::MakeSprites(const std::vector<std::string>& clusters, float cell, std::vector<Sprite>& sprites) {
    const auto fail = [&]() {
        for (const Sprite& sprite : sprites) {
            m_textures->Remove(sprite.picture);
            m_textures->Remove(sprite.shadow);
        }
        sprites.clear();
        return false;
    };
    for (std::size_t i = 0; i < clusters.size(); ++i) {
        engine::TextStyle style;
        style.size = cell / kEmojiFontToPixels;
        SurfacePtr glyph = CropToInk(m_text->Render(clusters[i], style, 1.0f).get());
        if (!glyph) {
            engine::LogError(kTag, "the emoji font drew nothing for \"" + clusters[i] + "\"");
            return fail();
        }
        // Glyphs leave different margins; draw again at the size that fills the cell, so the
        // picture is made from the font's bitmap in one scaling step.
        const float fit = cell / static_cast<float>(std::max(glyph->w, glyph->h));
        if (std::fabs(fit - 1.0f) > 0.02f) {
            style.size *= fit;
            if (SurfacePtr again = CropToInk(m_text->Render(clusters[i], style, 1.0f).get())) glyph = std::move(again);
        }
        const int blur = std::max(4, static_cast<int>(std::lround(cell * 0.07f)));
        SurfacePtr shadow = MakeSoftShadow(glyph.get(), blur, blur * 2);
        if (!shadow) return fail();
        Sprite sprite{"reel-emoji-" + std::to_string(i),
                      "reel-emoji-shadow-" + std::to_string(i),
                      {static_cast<float>(glyph->w), static_cast<float>(glyph->h)},
                      {static_cast<float>(shadow->w), static_cast<float>(shadow->h)}};
        const bool put = m_textures->Put(sprite.picture, glyph.get()) && m_textures->Put(sprite.shadow, shadow.get());
        sprites.push_back(std::move(sprite));
        if (!put) return fail();
    }
    return true;
}

SurfacePtr PictureRenderer::Capture(const engine::Node& root, int width, int height, SDL_Surface* mask,
                                    const std::vector<Sprite>& sprites) {
    m_canvas->BeginFrame(Color::Black());
    engine::DrawContext ctx{*m_canvas, *m_textures, *m_text};
    engine::DrawTree(ctx, root);
    m_canvas->EndFrame();
    SurfacePtr drawn = Crop(m_canvas->ReadPixels().get(), CentredArea(*m_canvas, width, height));
    for (const Sprite& sprite : sprites) {
        m_textures->Remove(sprite.picture);
        m_textures->Remove(sprite.shadow);
    }
    if (!drawn) {
        engine::LogError(kTag, "cannot read the drawn picture back");
        return nullptr;
    }
    return ApplyCardAlpha(drawn.get(), mask);
}

void PictureRenderer::AddEmoji(engine::Node& root, const std::vector<int>& rows, const std::vector<Sprite>& sprites,
                               float step, float rowStep, float shadowDrop, const Color& card) {
    const int rowCount = static_cast<int>(rows.size());
    std::size_t next = 0;
    for (int r = 0; r < rowCount; ++r) {
        const float y = ((rowCount - 1) * 0.5f - r) * rowStep;
        const int inRow = rows[static_cast<std::size_t>(r)];
        for (int c = 0; c < inRow && next < sprites.size(); ++c, ++next) {
            const Sprite& sprite = sprites[next];
            const Vec2 centre{(c - (inRow - 1) * 0.5f) * step, y};
            auto* shadow = root.Add<engine::Image>("Shadow", sprite.shadow);
            shadow->SetSize(sprite.shadowSize);
            shadow->SetColor(Mix(card, Color::Black(), 0.75f).WithAlpha(0.55f));
            shadow->SetPosition(centre + Vec2{0, -shadowDrop});
            auto* image = root.Add<engine::Image>("Emoji", sprite.picture);
            image->SetSize(sprite.size);
            image->SetPosition(centre);
        }
    }
}

SurfacePtr PictureRenderer::Render(std::string_view emoji, const Color& card) {
    const std::vector<std::string> clusters = SplitEmoji(emoji).clusters;
    const int count = static_cast<int>(clusters.size());
    // No emoji draws the bare card.
    const std::vector<int> rows = count > 0 ? RowSizes(count) : std::vector<int>{};
    const int columns = count > 0 ? *std::max_element(rows.begin(), rows.end()) : 1;
    const int rowCount = std::max(1, static_cast<int>(rows.size()));

    // Each emoji as big as fits: a square cell, a tenth of a cell between neighbours and
    // a little less between rows (emoji art leaves more room above and below).
    constexpr float kGap = 0.1f;
    constexpr float kRowGap = 0.05f;
    const float byWidth = kEmojiArea.x / (columns + kGap * (columns - 1));
    const float byHeight = kEmojiArea.y / (rowCount + kRowGap * (rowCount - 1));
    // A lone pair or single emoji stops short of the frame so the card keeps some air.
    const float cell = std::min({byWidth, byHeight, kEmojiArea.y * 0.78f});

    std::vector<Sprite> sprites;
    if (!MakeSprites(clusters, cell, sprites)) return nullptr;

    engine::Node root("Picture");
    const Color top = Mix(card, Color::White(), 0.16f);
    const Color bottom = Mix(card, Color::Black(), 0.30f);
    auto* body = root.Add<engine::Panel>("Card", Vec2{kWidth, kHeight}, card, kCardRadius);
    body->SetGradient(top, bottom);
    body->SetBorder(Color::Rgb(0xFFFFFF, 0.14f), 2);

    // Sprocket holes along the top and bottom, kept clear of the rounded corners.
    const int holes = static_cast<int>((kWidth - 2 * kCardRadius) / kHolePitch);
    const float firstX = -(holes - 1) * kHolePitch * 0.5f;
    for (int side = 0; side < 2; ++side) {
        const float y = (side == 0 ? 1.0f : -1.0f) * (kHeight * 0.5f - kHoleRowInset);
        const Color rowTint = side == 0 ? top : bottom;
        for (int h = 0; h < holes; ++h) {
            auto* hole =
                root.Add<engine::Panel>("Hole", kHoleSize, Mix(rowTint, Color::Black(), 0.45f).WithAlpha(0.55f), 4);
            hole->SetPosition({firstX + h * kHolePitch, y});
            hole->SetBorder(Color::Rgb(0xFFFFFF, 0.10f), 1);
        }
    }

    // The inner frame: a faintly lit screen with a glow behind the emoji.
    auto* screen = root.Add<engine::Panel>("Screen", kScreenSize, Color::Clear(), kScreenRadius);
    screen->SetGradient(Color::Rgb(0xFFFFFF, 0.10f), Color::Rgb(0xFFFFFF, 0.03f));
    screen->SetBorder(Color::Rgb(0xFFFFFF, 0.24f), 2);
    auto* glow =
        root.Add<engine::Panel>("Glow", Vec2{kScreenSize.x * 0.55f, kScreenSize.y * 0.45f}, Color::Clear(), 80);
    glow->SetShadow(engine::Panel::Shadow{Color::Rgb(0xFFFFFF, 0.16f), 70, {0, 0}});

    AddEmoji(root, rows, sprites, cell * (1.0f + kGap), cell * (1.0f + kRowGap), cell * 0.045f, card);
    return Capture(root, kWidth, kHeight, m_cardMask.get(), sprites);
}

SurfacePtr PictureRenderer::RenderAvatar(std::string_view emoji, const Color& card) {
    const std::vector<std::string> clusters = SplitEmoji(emoji).clusters;
    const int count = std::max(1, static_cast<int>(clusters.size()));
    // One emoji fills most of the disc; a row of two or three keeps inside its widest part.
    constexpr float kSize = static_cast<float>(kAvatarSize);
    const float cell = count == 1 ? kSize * 0.60f : kSize * 0.78f / (count + 0.1f * (count - 1));

    std::vector<Sprite> sprites;
    if (!MakeSprites(clusters, cell, sprites)) return nullptr;

    engine::Node root("Avatar");
    auto* disc = root.Add<engine::Panel>("Disc", Vec2{kSize, kSize}, card, kSize * 0.5f);
    disc->SetGradient(Mix(card, Color::White(), 0.22f), Mix(card, Color::Black(), 0.28f));
    disc->SetBorder(Color::Rgb(0xFFFFFF, 0.55f), 6);
    // A soft light from above, as on the question cards' screen.
    auto* glow = root.Add<engine::Panel>("Glow", Vec2{kSize * 0.5f, kSize * 0.4f}, Color::Clear(), kSize * 0.2f);
    glow->SetPosition({0, kSize * 0.06f});
    glow->SetShadow(engine::Panel::Shadow{Color::Rgb(0xFFFFFF, 0.18f), kSize * 0.18f, {0, 0}});

    const std::vector<int> rows = clusters.empty() ? std::vector<int>{} : std::vector<int>{count};
    AddEmoji(root, rows, sprites, cell * 1.1f, cell, cell * 0.045f, card);
    return Capture(root, kAvatarSize, kAvatarSize, m_avatarMask.get(), sprites);
}

}  // namespace reel
