#include "engine/render/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/render/Canvas.h"
#include "engine/render/Image.h"
#include "engine/render/ShapeMasks.h"

namespace engine {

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

Vec2 TextureCache::Size(SDL_Texture* texture) {
    int w = 0, h = 0;
    if (texture) SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void TextureCache::ClearMasks() { m_masks.clear(); }

}  // namespace engine
