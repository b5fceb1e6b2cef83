#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/render/SdlHandles.h"

namespace engine {

struct CanvasOptions {
    bool headless = false;
    // Window size, or the offscreen picture size when headless, as a multiple of the
    // 720 x 1280 canvas. 0 picks a window that fits the display (1 when headless).
    float scale = 0.0f;
    std::string title = "Reel Quiz";
};

// One vertex of drawn geometry, in canvas units (origin at the centre, y up).
struct CanvasVertex {
    Vec2 position;
    Color color;
    Vec2 uv;
};

// The portrait phone canvas, 720 x 1280 units with the origin at its centre and y
// pointing up. In a window it is scaled to fit and letterboxed; headless it renders
// into an offscreen surface with the software renderer, so screenshots still work.
class Canvas {
public:
    static constexpr float kWidth = 720.0f;
    static constexpr float kHeight = 1280.0f;

    // Nullptr (with a log line) when no renderer can be made.
    static std::unique_ptr<Canvas> Create(const CanvasOptions& options);
    Canvas() = default;  // use Create
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    bool Headless() const { return m_headless; }
    SDL_Renderer* Renderer() const { return m_renderer.get(); }
    SDL_Window* Window() const { return m_window.get(); }
    // Pixels per canvas unit, for rendering text and shapes at full sharpness.
    float PixelScale() const { return m_pixelScale; }

    // Recomputes the letterbox after the window changed size.
    void UpdateLayout();
    // Window point coordinates (as in mouse events) to canvas units.
    Vec2 WindowToCanvas(int x, int y) const;
    Vec2 CanvasToPixels(Vec2 p) const;

    void BeginFrame(const Color& clear);
    void EndFrame();

    // Draws triangles; texture may be null for plain colour.
    void DrawGeometry(SDL_Texture* texture, std::span<const CanvasVertex> vertices, std::span<const int> indices);
    // A quad from its four corners (lower-left, lower-right, upper-right, upper-left).
    void DrawQuad(SDL_Texture* texture, const Vec2 (&corners)[4], const Rect& uv, const Color (&colors)[4]);

    // Clipping to an axis-aligned canvas rectangle; nested clips intersect.
    void PushClip(const Rect& canvasRect);
    void PopClip();

    TexturePtr CreateTexture(SDL_Surface* surface) const;
    // The canvas area of the last rendered frame as an RGBA32 surface.
    SurfacePtr ReadPixels() const;

private:
    void ApplyClip() const;
    // One colour over an axis-aligned rectangle: drawn as a copy or a fill, which the
    // software renderer does many times faster than shading the two triangles. False
    // when the quad is anything else.
    bool DrawAsRect(SDL_Texture* texture, std::span<const CanvasVertex> vertices, std::span<const int> indices);

    bool m_headless = false;
    WindowPtr m_window;
    SurfacePtr m_target;  // headless only
    RendererPtr m_renderer;
    float m_pixelScale = 1.0f;
    float m_offsetX = 0.0f;  // letterbox offset in output pixels
    float m_offsetY = 0.0f;
    float m_pointToPixel = 1.0f;  // high-DPI ratio of output pixels to window points
    std::vector<Rect> m_clips;
    bool m_ownsVideo = false;
    std::vector<SDL_Vertex> m_scratch;
    bool m_reportedRefusal = false;
    // With a software renderer, textures are kept in the pixel layout of what it draws
    // into (with alpha), so blending them takes SDL's fast same-layout path; unknown
    // (leave surfaces as they are) otherwise.
    Uint32 m_textureFormat = SDL_PIXELFORMAT_UNKNOWN;
};

}  // namespace engine
