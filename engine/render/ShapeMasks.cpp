/*
 * Builds white RGBA masks by asking a coverage function about each pixel centre. The four makers
 * differ only in the function they hand to MakeMask, which owns the surface, the pixel loop and
 * the clamping to 0..1. Nothing is shared between calls, and a failed surface creation gives
 * nullptr.
 */
#include "engine/render/ShapeMasks.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine {
namespace {

// Signed distance from a pixel centre to a rounded rectangle centred in the surface.
float RoundedRectDistance(float px, float py, float halfW, float halfH, float radius) {
    // Negative inside, zero on the edge. With halfW 5 and radius 2, px 4.5 on the middle row gives
    // qx 1.5 and a distance of -0.5, half a pixel inside.
    const float qx = std::fabs(px) - halfW + radius;
    const float qy = std::fabs(py) - halfH + radius;
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

SurfacePtr MakeMask(int width, int height, const std::function<float(float, float)>& coverage) {
    width = std::max(1, width);
    height = std::max(1, height);
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!s) return nullptr;
    const float cx = width * 0.5f, cy = height * 0.5f;
    for (int y = 0; y < height; ++y) {
        auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < width; ++x) {
            // Coordinates run from the centre: in a width of 4 the first pixel is asked at x =
            // -1.5.
            const float a = std::clamp(coverage(x + 0.5f - cx, y + 0.5f - cy), 0.0f, 1.0f);
            row[x * 4 + 0] = 255;
            row[x * 4 + 1] = 255;
            row[x * 4 + 2] = 255;
            row[x * 4 + 3] = static_cast<Uint8>(std::lround(a * 255.0f));
        }
    }
    return s;
}

}  // namespace

SurfacePtr MakeRoundedRectMask(int width, int height, float radius) {
    const float hw = width * 0.5f, hh = height * 0.5f;
    const float r = std::clamp(radius, 0.0f, std::min(hw, hh));
    // The half-pixel shift turns distance into coverage: -0.5 gives 1, 0 gives 0.5 and +0.5 gives
    // 0.
    return MakeMask(width, height, [=](float x, float y) { return 0.5f - RoundedRectDistance(x, y, hw, hh, r); });
}

SurfacePtr MakeRoundedFrameMask(int width, int height, float radius, float stroke) {
    const float hw = width * 0.5f, hh = height * 0.5f;
    const float r = std::clamp(radius, 0.0f, std::min(hw, hh));
    return MakeMask(width, height, [=](float x, float y) {
        const float d = RoundedRectDistance(x, y, hw, hh, r);
        // The second term cuts the inside away: with stroke 2, d = -1.5 is fully covered and d =
        // -2.5 is empty.
        return std::min(0.5f - d, 0.5f + d + stroke);
    });
}

SurfacePtr MakeSoftShadowMask(int width, int height, float radius, float blur) {
    // The shape is inset by the blur so that the fade reaches zero at the surface edge: width 100
    // with blur 10 leaves a half width of 40.
    const float hw = width * 0.5f - blur, hh = height * 0.5f - blur;
    const float r = std::clamp(radius, 0.0f, std::max(0.0f, std::min(hw, hh)));
    const float b = std::max(1.0f, blur);
    return MakeMask(width, height, [=](float x, float y) {
        const float d = RoundedRectDistance(x, y, std::max(hw, 0.5f), std::max(hh, 0.5f), r);
        const float t = std::clamp(0.5f - d / (2.0f * b), 0.0f, 1.0f);
        return t * t * (3.0f - 2.0f * t);  // smoothstep falloff
    });
}

SurfacePtr MakeRingMask(int diameter, float thickness) {
    const float outer = diameter * 0.5f;
    const float inner = outer - thickness;
    return MakeMask(diameter, diameter, [=](float x, float y) {
        const float d = std::sqrt(x * x + y * y);
        // The smaller of the outer and inner edge coverage wins, which smooths both rims.
        return std::min(outer - d + 0.5f, d - inner + 0.5f);
    });
}

}  // namespace engine
