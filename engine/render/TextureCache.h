#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>

#include "engine/base/Math.h"
#include "engine/render/SdlHandles.h"

namespace engine {

class Canvas;

// Textures by name for one canvas: pictures from the packaged images folder
// ("images/<name>.png"), pictures handed in at run time (downloads), and the
// generated shape masks the widgets draw with.
class TextureCache {
public:
    TextureCache(Canvas& canvas, std::filesystem::path imagesDir);

    // A named picture: one handed in with Put, else "<imagesDir>/<name>.png" loaded once.
    // Null (logged once per name) when there is none.
    SDL_Texture* Picture(const std::string& name);
    bool HasPicture(const std::string& name);
    // Hands in a picture under a name, replacing an older one. False if the surface is null.
    bool Put(const std::string& name, SDL_Surface* surface);
    void Remove(const std::string& name);

    SDL_Texture* RoundedRect(int width, int height, int radius);
    SDL_Texture* RoundedFrame(int width, int height, int radius, int stroke);
    SDL_Texture* SoftShadow(int width, int height, int radius, int blur);
    SDL_Texture* Ring(int diameter, int thickness);
    // A shape at a pixel size painted with a vertical gradient from `top` to `bottom`
    // (the same colour twice for a flat one): colour and coverage baked into one texture,
    // so it draws as a plain copy with no per-vertex shading or colour modulation.
    enum class Shape { Rect, RoundedRect, RoundedFrame, SoftShadow, Ring };
    struct ShapeSpec {
        Shape shape = Shape::Rect;
        int width = 1;
        int height = 1;
        int a = 0;  // corner radius; the ring's thickness
        int b = 0;  // the frame's stroke; the shadow's blur
    };
    SDL_Texture* Painted(const ShapeSpec& spec, const Color& top, const Color& bottom);

    static Vec2 Size(SDL_Texture* texture);
    // Drops every generated mask and painted shape (pictures stay), e.g. after the pixel
    // scale changed.
    void ClearMasks();

private:
    SDL_Texture* Mask(const std::string& key, SurfacePtr (*make)(int, int, float, float), int a, int b, float c, float d);

    Canvas& m_canvas;
    std::filesystem::path m_imagesDir;
    std::unordered_map<std::string, TexturePtr> m_pictures;
    std::unordered_map<std::string, bool> m_missing;
    std::unordered_map<std::string, TexturePtr> m_masks;
    struct PaintedEntry {
        TexturePtr texture;
        std::uint64_t lastUse = 0;
    };
    struct MaskEntry {
        SurfacePtr surface;
        std::uint64_t lastUse = 0;
    };
    // Once a map holds `cap` entries, drops the less recently used half of it.
    template <class Map>
    void Trim(Map& map, std::size_t cap);
    SDL_Surface* MaskSurface(const ShapeSpec& spec);

    std::unordered_map<std::string, PaintedEntry> m_painted;
    std::unordered_map<std::string, MaskEntry> m_maskSurfaces;
    std::uint64_t m_uses = 0;
};

}  // namespace engine
