#include "engine/render/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/render/Canvas.h"
#include "engine/render/Image.h"
#include "engine/render/ShapeMasks.h"

namespace engine {
namespace {

// Gradients whose colours or sizes animate would otherwise pile up without end; past
// this many the cache starts over (a frame rebakes what it still draws).
constexpr std::size_t kMaxGradients = 192;

std::string ColorKey(const Color& c) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02x%02x%02x%02x", c.R8(), c.G8(), c.B8(), c.A8());
    return buffer;
}

}  // namespace

TextureCache::TextureCache(Canvas& canvas, std::filesystem::path imagesDir)
    : m_canvas(canvas), m_imagesDir(std::move(imagesDir)) {}

SDL_Texture* TextureCache::Picture(const std::string& name) {
    if (name.empty()) return nullptr;
    if (auto it = m_pictures.find(name); it != m_pictures.end()) return it->second.get();
    if (m_missing.count(name)) return nullptr;
    // Names come from content files; keep them inside the images folder.
    if (name.find("..") != std::string::npos || name.front() == '/' || name.find('\\') != std::string::npos) {
        LogWarning("TextureCache", "refused picture name '" + name + "'");
        m_missing[name] = true;
        return nullptr;
    }
    const std::filesystem::path file = m_imagesDir / (name + ".png");
    SurfacePtr surface;
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) surface = LoadImageFile(file);
    if (!surface) {
        LogDebug("TextureCache", "no picture '" + name + "'");
        m_missing[name] = true;
        return nullptr;
    }
    TexturePtr texture = m_canvas.CreateTexture(surface.get());
    SDL_Texture* raw = texture.get();
    m_pictures[name] = std::move(texture);
    return raw;
}

bool TextureCache::HasPicture(const std::string& name) { return Picture(name) != nullptr; }

bool TextureCache::Put(const std::string& name, SDL_Surface* surface) {
    TexturePtr texture = m_canvas.CreateTexture(surface);
    if (!texture) return false;
    m_missing.erase(name);
    m_pictures[name] = std::move(texture);
    return true;
}

void TextureCache::Remove(const std::string& name) {
    m_pictures.erase(name);
    m_missing.erase(name);
}

SDL_Texture* TextureCache::Mask(const std::string& key, SurfacePtr (*make)(int, int, float, float), int a, int b,
                                float c, float d) {
    if (auto it = m_masks.find(key); it != m_masks.end()) return it->second.get();
    SurfacePtr surface = make(a, b, c, d);
    TexturePtr texture = m_canvas.CreateTexture(surface.get());
    SDL_Texture* raw = texture.get();
    m_masks[key] = std::move(texture);
    return raw;
}

SDL_Texture* TextureCache::RoundedRect(int width, int height, int radius) {
    return Mask("rr:" + std::to_string(width) + "x" + std::to_string(height) + "r" + std::to_string(radius),
                [](int w, int h, float r, float) { return MakeRoundedRectMask(w, h, r); }, width, height,
                static_cast<float>(radius), 0);
}

SDL_Texture* TextureCache::RoundedFrame(int width, int height, int radius, int stroke) {
    return Mask("rf:" + std::to_string(width) + "x" + std::to_string(height) + "r" + std::to_string(radius) + "s" +
                    std::to_string(stroke),
                [](int w, int h, float r, float s) { return MakeRoundedFrameMask(w, h, r, s); }, width, height,
                static_cast<float>(radius), static_cast<float>(stroke));
}

SDL_Texture* TextureCache::SoftShadow(int width, int height, int radius, int blur) {
    return Mask("sh:" + std::to_string(width) + "x" + std::to_string(height) + "r" + std::to_string(radius) + "b" +
                    std::to_string(blur),
                [](int w, int h, float r, float b) { return MakeSoftShadowMask(w, h, r, b); }, width, height,
                static_cast<float>(radius), static_cast<float>(blur));
}

SDL_Texture* TextureCache::Ring(int diameter, int thickness) {
    return Mask("ring:" + std::to_string(diameter) + "t" + std::to_string(thickness),
                [](int dia, int, float t, float) { return MakeRingMask(dia, t); }, diameter, diameter,
                static_cast<float>(thickness), 0);
}

SDL_Texture* TextureCache::Gradient(const std::string& key, SurfacePtr surface, const Color& top,
                                    const Color& bottom) {
    if (auto it = m_gradients.find(key); it != m_gradients.end()) return it->second.get();
    if (!surface) return nullptr;
    // Row by row from the top colour to the bottom one, sampled at the pixel centres as the
    // per-corner shading did; the shape's coverage scales the alpha.
    const Uint8 top8[4] = {top.R8(), top.G8(), top.B8(), top.A8()};
    const Uint8 bottom8[4] = {bottom.R8(), bottom.G8(), bottom.B8(), bottom.A8()};
    for (int y = 0; y < surface->h; ++y) {
        const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(surface->h);
        Uint8 row[4];
        for (int k = 0; k < 4; ++k)
            row[k] = static_cast<Uint8>(std::lround(static_cast<float>(top8[k]) +
                                                    (static_cast<float>(bottom8[k]) - static_cast<float>(top8[k])) * v));
        auto* px = static_cast<Uint8*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < surface->w; ++x, px += 4) {
            px[0] = row[0];
            px[1] = row[1];
            px[2] = row[2];
            px[3] = static_cast<Uint8>((px[3] * row[3] + 127) / 255);
        }
    }
    if (m_gradients.size() >= kMaxGradients) m_gradients.clear();
    TexturePtr texture = m_canvas.CreateTexture(surface.get());
    SDL_Texture* raw = texture.get();
    m_gradients[key] = std::move(texture);
    return raw;
}

SDL_Texture* TextureCache::GradientRect(int width, int height, int radius, const Color& top, const Color& bottom) {
    const std::string key = "grr:" + std::to_string(width) + "x" + std::to_string(height) + "r" +
                            std::to_string(radius) + ":" + ColorKey(top) + ColorKey(bottom);
    if (auto it = m_gradients.find(key); it != m_gradients.end()) return it->second.get();
    SurfacePtr shape;
    if (radius > 0) {
        shape = MakeRoundedRectMask(width, height, static_cast<float>(radius));
    } else {
        shape.reset(SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                                   SDL_PIXELFORMAT_RGBA32));
        if (shape) SDL_FillRect(shape.get(), nullptr, 0xFFFFFFFFu);
    }
    return Gradient(key, std::move(shape), top, bottom);
}

SDL_Texture* TextureCache::GradientRing(int diameter, int thickness, const Color& top, const Color& bottom) {
    const std::string key = "grg:" + std::to_string(diameter) + "t" + std::to_string(thickness) + ":" +
                            ColorKey(top) + ColorKey(bottom);
    if (auto it = m_gradients.find(key); it != m_gradients.end()) return it->second.get();
    return Gradient(key, MakeRingMask(diameter, static_cast<float>(thickness)), top, bottom);
}

Vec2 TextureCache::Size(SDL_Texture* texture) {
    int w = 0, h = 0;
    if (texture) SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void TextureCache::ClearMasks() {
    m_masks.clear();
    m_gradients.clear();
}

}  // namespace engine
