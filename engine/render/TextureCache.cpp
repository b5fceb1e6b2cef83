/*
 * Turns picture files, caller-supplied surfaces and generated shapes into textures once, then
 * hands out raw pointers while the maps keep ownership. Pictures are looked up by name, and failed
 * names are remembered so the disk is not asked again. Plain masks are textures keyed by shape and
 * size. Gradient shapes take a second path: Painted gets a CPU mask from MaskSurface, colours it
 * row by row and uploads the result. Both of those maps stamp entries from one use counter, which
 * Trim reads to drop old ones, so ask for these pointers again instead of storing them.
 */
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Canvas.h"
#include "engine/render/Image.h"
#include "engine/render/ShapeMasks.h"

namespace engine {
namespace {

// Shapes whose colours or sizes animate would otherwise pile up without end; past these
// counts the least recently drawn half goes (a frame rebakes what it still draws).
constexpr std::size_t kMaxPainted = 256;
// Counted apart from the painted textures, since one mask serves every colour pair painted over
// the same shape.
constexpr std::size_t kMaxMaskSurfaces = 64;

// Eight hex digits after a colon, so colours that round to the same 8-bit channels share one
// painted texture.
void AppendColor(std::string& key, const Color& c) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, ":%02x%02x%02x%02x", c.R8(), c.G8(), c.B8(), c.A8());
    key += buffer;
}

// Every field that affects the pixels must be in this key, or two different shapes would share an
// entry. Width 40, height 20, a 6 and b 0 give "40x20:6:0" after the shape number. Five ints of up
// to 11 characters, four separators and the terminator need 60 bytes, so the buffer holds any
// values.
std::string ShapeKey(const TextureCache::ShapeSpec& spec) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d:%dx%d:%d:%d", static_cast<int>(spec.shape), spec.width, spec.height, spec.a,
                  spec.b);
    return buffer;
}

// The meaning of a and b depends on the shape: a is the corner radius, or the thickness for a
// ring; b is the stroke of a frame or the blur of a shadow. Sizes below 1 are raised to 1, and a
// ring takes its diameter from the width alone.
SurfacePtr MakeShape(const TextureCache::ShapeSpec& spec) {
    const int w = std::max(1, spec.width), h = std::max(1, spec.height);
    switch (spec.shape) {
        case TextureCache::Shape::Rect: {
            SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
            // All bits set is opaque white in any channel order, so no pixel mapping is needed.
            if (s) SDL_FillRect(s.get(), nullptr, 0xFFFFFFFFu);
            return s;
        }
        case TextureCache::Shape::RoundedRect: return MakeRoundedRectMask(w, h, static_cast<float>(spec.a));
        case TextureCache::Shape::RoundedFrame:
            return MakeRoundedFrameMask(w, h, static_cast<float>(spec.a), static_cast<float>(spec.b));
        case TextureCache::Shape::SoftShadow:
            return MakeSoftShadowMask(w, h, static_cast<float>(spec.a), static_cast<float>(spec.b));
        case TextureCache::Shape::Ring: return MakeRingMask(w, static_cast<float>(spec.a));
    }
    return nullptr;
}

}  // namespace

TextureCache::TextureCache(Canvas& canvas, std::filesystem::path imagesDir)
    : m_canvas(canvas), m_imagesDir(std::move(imagesDir)) {}

// Memory is checked before the name rules and the disk, so a picture stored by Put is found
// whatever its name. Otherwise "icons/coin" loads icons/coin.png under the images folder.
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
    // The error code overload keeps a failed file check from throwing; it then counts as a missing
    // picture.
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

// Not a cheap query the first time: it loads and uploads the picture, or records the name as
// missing.
bool TextureCache::HasPicture(const std::string& name) { return Picture(name) != nullptr; }

// The surface is only read here and stays with the caller. A failed upload leaves any earlier
// picture in place; a successful one replaces it, so pointers handed out before for that name must
// be dropped.
bool TextureCache::Put(const std::string& name, SDL_Surface* surface) {
    TexturePtr texture = m_canvas.CreateTexture(surface);
    if (!texture) return false;
    m_missing.erase(name);
    m_pictures[name] = std::move(texture);
    return true;
}

void TextureCache::Remove(const std::string& name) {
    m_pictures.erase(name);
    // Forgetting the miss as well lets the next Picture call look on disk again.
    m_missing.erase(name);
}

// The maker runs only on a miss, so the key must carry the shape and all its numbers. The prefixes
// "rr:", "rf:", "sh:" and "ring:" keep shapes of equal size apart in the one map. Entries here are
// not trimmed; they stay until ClearMasks.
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

// Needs a cap of at least 1, because an empty map has no middle stamp to read.
template <class Map>
void TextureCache::Trim(Map& map, std::size_t cap) {
    if (map.size() < cap) return;
    std::vector<std::uint64_t> uses;
    uses.reserve(map.size());
    for (const auto& [key, entry] : map) uses.push_back(entry.lastUse);
    std::nth_element(uses.begin(), uses.begin() + static_cast<std::ptrdiff_t>(uses.size() / 2), uses.end());
    const std::uint64_t cut = uses[uses.size() / 2];
    // The middle stamp goes too: with a cap of 4 and stamps 3, 7, 9 and 12, the cut is 9 and only
    // 12 stays.
    std::erase_if(map, [cut](const auto& item) { return item.second.lastUse <= cut; });
}

SDL_Surface* TextureCache::MaskSurface(const ShapeSpec& spec) {
    const std::string key = ShapeKey(spec);
    if (auto it = m_maskSurfaces.find(key); it != m_maskSurfaces.end()) {
        it->second.lastUse = ++m_uses;
        return it->second.surface.get();
    }
    SurfacePtr surface = MakeShape(spec);
    if (!surface) return nullptr;
    // Trimming comes before the insert so that the surface about to be returned cannot be among
    // those dropped.
    Trim(m_maskSurfaces, kMaxMaskSurfaces);
    SDL_Surface* raw = surface.get();
    m_maskSurfaces[key] = MaskEntry{std::move(surface), ++m_uses};
    return raw;
}

SDL_Texture* TextureCache::Painted(const ShapeSpec& spec, const Color& top, const Color& bottom) {
    std::string key = ShapeKey(spec);
    AppendColor(key, top);
    AppendColor(key, bottom);
    if (auto it = m_painted.find(key); it != m_painted.end()) {
        it->second.lastUse = ++m_uses;
        return it->second.texture.get();
    }
    // Borrowed from the mask map, so it must be used before another MaskSurface call could trim
    // it.
    SDL_Surface* mask = MaskSurface(spec);
    if (!mask) return nullptr;
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, mask->w, mask->h, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) return nullptr;
    // Row by row from the top colour to the bottom one, sampled at the pixel centres as
    // per-corner shading does; the shape's coverage scales the alpha.
    const int top8[4] = {top.R8(), top.G8(), top.B8(), top.A8()};
    // Kept as signed ints because the difference between bottom and top is negative when a channel
    // darkens downwards.
    const int bottom8[4] = {bottom.R8(), bottom.G8(), bottom.B8(), bottom.A8()};
    for (int y = 0; y < mask->h; ++y) {
        // With two rows v is 0.25 and 0.75, so a channel going from 0 to 255 becomes 64 and then
        // 191; the end colours themselves are not reached.
        const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(mask->h);
        int row[4];
        for (int k = 0; k < 4; ++k)
            row[k] = static_cast<int>(std::lround(static_cast<float>(top8[k]) + static_cast<float>(bottom8[k] - top8[k]) * v));
        // Rows are stepped by each surface's own pitch, which may include padding beyond width
        // times 4.
        const auto* in = static_cast<const Uint8*>(mask->pixels) + y * mask->pitch;
        auto* out = static_cast<Uint8*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < mask->w; ++x, in += 4, out += 4) {
            out[0] = static_cast<Uint8>(row[0]);
            out[1] = static_cast<Uint8>(row[1]);
            out[2] = static_cast<Uint8>(row[2]);
            // Adding 127 rounds to nearest: coverage 200 with alpha 200 gives 157, where plain
            // division would give 156. Full coverage keeps the row's alpha exactly.
            out[3] = static_cast<Uint8>((in[3] * row[3] + 127) / 255);
        }
    }
    Trim(m_painted, kMaxPainted);
    TexturePtr texture = m_canvas.CreateTexture(surface.get());
    SDL_Texture* raw = texture.get();
    m_painted[key] = PaintedEntry{std::move(texture), ++m_uses};
    return raw;
}

// A null texture gives a size of 0 by 0.
Vec2 TextureCache::Size(SDL_Texture* texture) {
    int w = 0, h = 0;
    if (texture) SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// Pictures and remembered misses stay. Pointers obtained earlier from the shape methods are
// invalid after this call.
void TextureCache::ClearMasks() {
    m_masks.clear();
    m_painted.clear();
    m_maskSurfaces.clear();
}

}  // namespace engine
