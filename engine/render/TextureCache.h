#pragma once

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
    // The same shapes (radius 0: a plain rectangle) with a vertical gradient from `top` to
    // `bottom` baked in. Drawn with one colour, the software renderer copies them instead
    // of shading every pixel from per-corner colours.
    SDL_Texture* GradientRect(int width, int height, int radius, const Color& top, const Color& bottom);
    SDL_Texture* GradientRing(int diameter, int thickness, const Color& top, const Color& bottom);

    static Vec2 Size(SDL_Texture* texture);
    // Drops every generated mask (pictures stay), e.g. after the pixel scale changed.
    void ClearMasks();

private:
    SDL_Texture* Mask(const std::string& key, SurfacePtr (*make)(int, int, float, float), int a, int b, float c, float d);
    SDL_Texture* Gradient(const std::string& key, SurfacePtr mask, const Color& top, const Color& bottom);

    Canvas& m_canvas;
    std::filesystem::path m_imagesDir;
    std::unordered_map<std::string, TexturePtr> m_pictures;
    std::unordered_map<std::string, bool> m_missing;
    std::unordered_map<std::string, TexturePtr> m_masks;
    std::unordered_map<std::string, TexturePtr> m_gradients;
};

}  // namespace engine
