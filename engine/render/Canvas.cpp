/*
 * Draws 2D geometry through SDL on a canvas of fixed size, with its origin in the centre and y
 * pointing up, fitted into a resizable window or an offscreen surface. UpdateLayout works out one
 * scale and offset that drawing, clipping, mouse positions and screenshots share, so it has to run
 * again when the window's size changes. A frame is BeginFrame, then draws between pushed and
 * popped clips, then EndFrame. Draws try a cheap rectangle path first and fall back to triangles.
 */
#include "engine/render/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace engine {

namespace {

// The 32-bit layout with alpha that has the same colour channels as `format`: what a
// software renderer blends fastest into a target of that format.
Uint32 AlphaFormatLike(Uint32 format) {
    switch (format) {
        case SDL_PIXELFORMAT_RGB888:
        case SDL_PIXELFORMAT_ARGB8888: return SDL_PIXELFORMAT_ARGB8888;
        case SDL_PIXELFORMAT_BGR888:
        case SDL_PIXELFORMAT_ABGR8888: return SDL_PIXELFORMAT_ABGR8888;
        case SDL_PIXELFORMAT_RGBX8888:
        case SDL_PIXELFORMAT_RGBA8888: return SDL_PIXELFORMAT_RGBA8888;
        case SDL_PIXELFORMAT_BGRX8888:
        case SDL_PIXELFORMAT_BGRA8888: return SDL_PIXELFORMAT_BGRA8888;
        // Other layouts give UNKNOWN, which makes CreateTexture leave surfaces in the format they
        // came in.
        default: return SDL_PIXELFORMAT_UNKNOWN;
    }
}

}  // namespace

// Returns null after logging when a step fails. The half-built canvas is then destroyed on the way
// out, so the destructor has to cope with a missing window or renderer.
std::unique_ptr<Canvas> Canvas::Create(const CanvasOptions& options) {
    auto canvas = std::make_unique<Canvas>();
    canvas->m_headless = options.headless;
    // SDL reads this hint when a texture is created, so it has to be set before the first one.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");

    if (options.headless) {
        // Without a display to measure, a scale of zero or below means 1.
        const float scale = options.scale > 0 ? options.scale : 1.0f;
        const int w = static_cast<int>(std::lround(kWidth * scale));
        const int h = static_cast<int>(std::lround(kHeight * scale));
        canvas->m_target.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
        if (!canvas->m_target) {
            LogError("Canvas", std::string("cannot create offscreen surface: ") + SDL_GetError());
            return nullptr;
        }
        canvas->m_renderer.reset(SDL_CreateSoftwareRenderer(canvas->m_target.get()));
        if (!canvas->m_renderer) {
            LogError("Canvas", std::string("cannot create software renderer: ") + SDL_GetError());
            return nullptr;
        }
        // UpdateLayout returns at once for a headless canvas, so the scale has to be stored here.
        canvas->m_pixelScale = scale;
        canvas->m_textureFormat = SDL_PIXELFORMAT_RGBA32;
        SDL_SetRenderDrawBlendMode(canvas->m_renderer.get(), SDL_BLENDMODE_BLEND);
        return canvas;
    }

    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        LogError("Canvas", std::string("cannot start video: ") + SDL_GetError());
        return nullptr;
    }
    // Set only after the start succeeded, so that the destructor stops the video subsystem exactly
    // when this canvas started it, also when a later step here fails.
    canvas->m_ownsVideo = true;
    float scale = options.scale;
    if (scale <= 0) {
        // These values stand if the display cannot be asked. A usable height of 1000 aims at a
        // window 900 high; the clamp then keeps the scale between 0.3 and 2.
        SDL_Rect usable{0, 0, 1280, 800};
        SDL_GetDisplayUsableBounds(0, &usable);
        scale = std::clamp(usable.h * 0.9f / kHeight, 0.3f, 2.0f);
    }
    const int w = static_cast<int>(std::lround(kWidth * scale));
    const int h = static_cast<int>(std::lround(kHeight * scale));
    canvas->m_window.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                            SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!canvas->m_window) {
        LogError("Canvas", std::string("cannot create window: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetWindowMinimumSize(canvas->m_window.get(), 180, 320);
    // The software renderer draws into the window's surface, which SDL would otherwise
    // present through an OpenGL texture: on a machine that falls back to software that GL
    // is a software one too, and costs more than the plain X11 copy.
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    // Has to come before the renderer is created, because SDL decides how to present the window's
    // surface when it first makes that surface.
    if (driver && SDL_strcasecmp(driver, "software") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    canvas->m_renderer.reset(SDL_CreateRenderer(canvas->m_window.get(), -1,
                                                SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
    if (!canvas->m_renderer) {
        LogWarning("Canvas", "no accelerated renderer, using software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        canvas->m_renderer.reset(SDL_CreateRenderer(canvas->m_window.get(), -1, SDL_RENDERER_SOFTWARE));
    }
    if (!canvas->m_renderer) {
        LogError("Canvas", std::string("cannot create renderer: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(canvas->m_renderer.get(), SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(canvas->m_renderer.get(), &info) == 0) {
        LogInfo("Canvas", std::string("renderer ") + (info.name ? info.name : "?"));
        if (info.flags & SDL_RENDERER_SOFTWARE)
            canvas->m_textureFormat = AlphaFormatLike(SDL_GetWindowPixelFormat(canvas->m_window.get()));
    }
    canvas->UpdateLayout();
    return canvas;
}

// The renderer draws into the window or the offscreen surface, so it goes first, and the window
// goes before the video subsystem it belongs to. The surface is a member and is released after
// this body.
Canvas::~Canvas() {
    m_renderer.reset();
    m_window.reset();
    if (m_ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Canvas::UpdateLayout() {
    if (m_headless) return;
    int outW = 0, outH = 0, winW = 1, winH = 1;
    SDL_GetRendererOutputSize(m_renderer.get(), &outW, &outH);
    SDL_GetWindowSize(m_window.get(), &winW, &winH);
    // On a high-density display the output has more pixels than the window has points: 1440 pixels
    // for 720 points gives 2. Mouse positions arrive in points and need this factor.
    m_pointToPixel = winW > 0 ? static_cast<float>(outW) / static_cast<float>(winW) : 1.0f;
    // The smaller of the two fits shows the whole canvas, and the leftover space is split evenly
    // into bars. The floor of 0.05 keeps WindowToCanvas from dividing by zero when the output has
    // no size.
    m_pixelScale = std::max(0.05f, std::min(outW / kWidth, outH / kHeight));
    m_offsetX = (outW - kWidth * m_pixelScale) * 0.5f;
    m_offsetY = (outH - kHeight * m_pixelScale) * 0.5f;
}

// The canvas origin lands in the middle of the drawn area, and y is flipped: the top edge at
// kHeight / 2 maps to m_offsetY.
Vec2 Canvas::CanvasToPixels(Vec2 p) const {
    return {m_offsetX + (p.x + kWidth * 0.5f) * m_pixelScale, m_offsetY + (kHeight * 0.5f - p.y) * m_pixelScale};
}

// The inverse of CanvasToPixels, after turning window points into pixels. A position over the bars
// gives a result beyond half of kWidth or kHeight, as nothing is clamped.
Vec2 Canvas::WindowToCanvas(int x, int y) const {
    const float px = x * m_pointToPixel, py = y * m_pointToPixel;
    return {(px - m_offsetX) / m_pixelScale - kWidth * 0.5f, kHeight * 0.5f - (py - m_offsetY) / m_pixelScale};
}

void Canvas::BeginFrame(const Color& clear) {
    SDL_Renderer* r = m_renderer.get();
    // Drops clips left over from a frame whose pushes and pops did not match; they would cut the
    // background fill below.
    m_clips.clear();
    SDL_RenderSetClipRect(r, nullptr);
    // Letterbox bars are a darker shade of the background.
    SDL_SetRenderDrawColor(r, static_cast<Uint8>(clear.R8() / 3), static_cast<Uint8>(clear.G8() / 3),
                           static_cast<Uint8>(clear.B8() / 3), 255);
    // Paints the whole output in the bar colour, a third of each channel, so 90 becomes 30. The
    // canvas area is then filled over it.
    SDL_RenderClear(r);
    SDL_SetRenderDrawColor(r, clear.R8(), clear.G8(), clear.B8(), 255);
    const SDL_FRect area{m_offsetX, m_offsetY, kWidth * m_pixelScale, kHeight * m_pixelScale};
    SDL_RenderFillRectF(r, &area);
}

void Canvas::EndFrame() {
    if (!m_headless) SDL_RenderPresent(m_renderer.get());
}

// Returns true when nothing is left to do, which includes a quad that shows no pixels. False sends
// DrawGeometry on to the triangles, also when SDL refuses the simple call.
bool Canvas::DrawAsRect(SDL_Texture* texture, std::span<const CanvasVertex> vertices, std::span<const int> indices) {
    // The quads DrawQuad and the widgets make: lower-left, lower-right, upper-right, upper-left.
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    if (vertices.size() != 4 || indices.size() != 6 || !std::equal(indices.begin(), indices.end(), kQuad)) return false;
    const CanvasVertex& ll = vertices[0];
    const CanvasVertex& lr = vertices[1];
    const CanvasVertex& ur = vertices[2];
    const CanvasVertex& ul = vertices[3];
    // Compared as the 8-bit values that SDL receives. One fill or copy takes a single colour, so a
    // gradient has to go to the triangles.
    const Uint8 r = ll.color.R8(), g = ll.color.G8(), b = ll.color.B8(), a = ll.color.A8();
    for (const CanvasVertex* v : {&lr, &ur, &ul})
        if (v->color.R8() != r || v->color.G8() != g || v->color.B8() != b || v->color.A8() != a) return false;
    // Exactly axis-aligned and not mirrored (in pixels y points down).
    const Vec2 p0 = CanvasToPixels(ll.position), p1 = CanvasToPixels(lr.position);
    const Vec2 p2 = CanvasToPixels(ur.position), p3 = CanvasToPixels(ul.position);
    // The comparison has no tolerance: the slightest rotation fails it. The last two tests reject
    // a quad that is mirrored or has no width or height.
    if (p0.y != p1.y || p2.y != p3.y || p0.x != p3.x || p1.x != p2.x || p1.x <= p0.x || p3.y >= p0.y) return false;
    if (a == 0) return true;
    // Whole pixels: the pixels whose centres the quad covers, as the triangles would fill.
    const float left = std::round(p0.x), right = std::round(p1.x), top = std::round(p3.y), bottom = std::round(p0.y);
    // A quad from 10.6 to 10.9 rounds to 11 on both sides. It covers no pixel centre, so drawing
    // nothing is the finished result.
    if (right <= left || bottom <= top) return true;
    SDL_FRect dst{left, top, right - left, bottom - top};
    SDL_Renderer* renderer = m_renderer.get();
    if (!texture) {
        SDL_SetRenderDrawColor(renderer, r, g, b, a);
        return SDL_RenderFillRectF(renderer, &dst) == 0;
    }
    // The texture area must be upright as well, with u growing to the right and v downwards,
    // because the source rectangle below cannot express a flip or a rotation.
    if (ll.uv.x != ul.uv.x || lr.uv.x != ur.uv.x || ll.uv.y != lr.uv.y || ur.uv.y != ul.uv.y || lr.uv.x < ll.uv.x ||
        ll.uv.y < ul.uv.y)
        return false;
    int tw = 0, th = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th) != 0) return false;
    // Turns the texture coordinates into whole texels: 0.25 to 0.75 of a texture 64 wide gives 16
    // to 48, a source 32 wide.
    const int x0 = static_cast<int>(std::lround(ll.uv.x * static_cast<float>(tw)));
    const int x1 = static_cast<int>(std::lround(lr.uv.x * static_cast<float>(tw)));
    const int y0 = static_cast<int>(std::lround(ul.uv.y * static_cast<float>(th)));
    const int y1 = static_cast<int>(std::lround(ll.uv.y * static_cast<float>(th)));
    if (x1 <= x0 || y1 <= y0) return true;  // less than a texel of it shows
    const SDL_Rect src{x0, y0, x1 - x0, y1 - y0};
    // A texture baked for this size may differ from it by a rounding; a copy at the
    // texture's own size is a plain blit rather than a stretch.
    if (std::fabs(dst.w - static_cast<float>(src.w)) <= 1.0f) dst.w = static_cast<float>(src.w);
    // A target 101 high for a source of 100 is drawn 100 high. The top left corner stays, so the
    // far edge moves by one pixel at most.
    if (std::fabs(dst.h - static_cast<float>(src.h)) <= 1.0f) dst.h = static_cast<float>(src.h);
    SDL_SetTextureColorMod(texture, r, g, b);
    SDL_SetTextureAlphaMod(texture, a);
    const bool ok = SDL_RenderCopyF(renderer, texture, &src, &dst) == 0;
    // Textures carry no colour of their own between draws.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    return ok;
}

void Canvas::DrawGeometry(SDL_Texture* texture, std::span<const CanvasVertex> vertices, std::span<const int> indices) {
    if (DrawAsRect(texture, vertices, indices)) return;
    // The buffer is a member, so its memory is reused from draw to draw; the loop overwrites each
    // element.
    m_scratch.resize(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const CanvasVertex& v = vertices[i];
        const Vec2 p = CanvasToPixels(v.position);
        m_scratch[i].position = {p.x, p.y};
        m_scratch[i].color = {v.color.R8(), v.color.G8(), v.color.B8(), v.color.A8()};
        m_scratch[i].tex_coord = {v.uv.x, v.uv.y};
    }
    // Without indices SDL takes the vertices in order, three to a triangle.
    if (SDL_RenderGeometry(m_renderer.get(), texture, m_scratch.data(), static_cast<int>(m_scratch.size()),
                           indices.empty() ? nullptr : indices.data(), static_cast<int>(indices.size())) != 0) {
        // A refused draw is a bug in the caller; say so once instead of every frame.
        if (!m_reportedRefusal) LogWarning("Canvas", std::string("geometry refused: ") + SDL_GetError());
        m_reportedRefusal = true;
    }
}

// Corners and colours both run lower-left, lower-right, upper-right, upper-left. An upright quad
// with four equal colours can take the rectangle path.
void Canvas::DrawQuad(SDL_Texture* texture, const Vec2 (&corners)[4], const Rect& uv, const Color (&colors)[4]) {
    // uv is in texture space with v going down: lower-left corner maps to (x, y + h).
    const CanvasVertex v[4] = {
        {corners[0], colors[0], {uv.x, uv.y + uv.h}},
        {corners[1], colors[1], {uv.x + uv.w, uv.y + uv.h}},
        {corners[2], colors[2], {uv.x + uv.w, uv.y}},
        {corners[3], colors[3], {uv.x, uv.y}},
    };
    // Must stay the same as kQuad in DrawAsRect, or no quad made here would match the rectangle
    // path.
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    DrawGeometry(texture, v, kIndices);
}

// Each clip is cut down to the one below it, so a nested clip cannot widen the area. With 0 to 100
// in force, pushing 80 to 150 leaves 80 to 100; areas that do not meet give a size of 0 and not a
// negative one.
void Canvas::PushClip(const Rect& canvasRect) {
    Rect r = canvasRect;
    if (!m_clips.empty()) {
        const Rect& o = m_clips.back();
        const float x0 = std::max(o.x, r.x), y0 = std::max(o.y, r.y);
        const float x1 = std::min(o.x + o.w, r.x + r.w), y1 = std::min(o.y + o.h, r.y + r.h);
        r = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    m_clips.push_back(r);
    ApplyClip();
}

// Popping an empty stack is allowed and leaves clipping off.
void Canvas::PopClip() {
    if (!m_clips.empty()) m_clips.pop_back();
    ApplyClip();
}

void Canvas::ApplyClip() const {
    if (m_clips.empty()) {
        SDL_RenderSetClipRect(m_renderer.get(), nullptr);
        return;
    }
    const Rect& c = m_clips.back();
    // A canvas rectangle starts at its lower-left corner while SDL wants the upper-left one, so
    // the top edge c.y + c.h is converted.
    const Vec2 topLeft = CanvasToPixels({c.x, c.y + c.h});
    const SDL_Rect px{static_cast<int>(std::floor(topLeft.x)), static_cast<int>(std::floor(topLeft.y)),
                      static_cast<int>(std::ceil(c.w * m_pixelScale)), static_cast<int>(std::ceil(c.h * m_pixelScale))};
    SDL_RenderSetClipRect(m_renderer.get(), &px);
}

// A null surface gives a null texture. The caller keeps its surface: a conversion makes a
// temporary copy, which has to live until the texture is created, and if it fails the original is
// used.
TexturePtr Canvas::CreateTexture(SDL_Surface* surface) const {
    if (!surface) return nullptr;
    SurfacePtr converted;
    if (m_textureFormat != SDL_PIXELFORMAT_UNKNOWN && surface->format->format != m_textureFormat) {
        converted.reset(SDL_ConvertSurfaceFormat(surface, m_textureFormat, 0));
        if (converted) surface = converted.get();
    }
    TexturePtr texture(SDL_CreateTextureFromSurface(m_renderer.get(), surface));
    if (!texture) {
        LogWarning("Canvas", std::string("cannot create texture: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    return texture;
}

// Covers the canvas area without the bars. The result has the size of that area in pixels, so it
// changes with the window; null means that the surface or the reading failed.
SurfacePtr Canvas::ReadPixels() const {
    const SDL_Rect area{static_cast<int>(std::lround(m_offsetX)), static_cast<int>(std::lround(m_offsetY)),
                        static_cast<int>(std::lround(kWidth * m_pixelScale)),
                        static_cast<int>(std::lround(kHeight * m_pixelScale))};
    SurfacePtr shot(SDL_CreateRGBSurfaceWithFormat(0, area.w, area.h, 32, SDL_PIXELFORMAT_RGBA32));
    if (!shot) return nullptr;
    if (m_headless) {
        SDL_BlitSurface(m_target.get(), &area, shot.get(), nullptr);
    } else if (SDL_RenderReadPixels(m_renderer.get(), &area, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) != 0) {
        LogWarning("Canvas", std::string("cannot read pixels: ") + SDL_GetError());
        return nullptr;
    }
    // The screenshot is opaque whatever the blending left in the alpha channel.
    SDL_SetSurfaceBlendMode(shot.get(), SDL_BLENDMODE_NONE);
    // RGBA32 stores its bytes as red, green, blue, alpha on any machine, so offset 3 is alpha.
    // Rows are pitch bytes apart, which may be more than four times the width.
    auto* px = static_cast<Uint8*>(shot->pixels);
    for (int y = 0; y < shot->h; ++y)
        for (int x = 0; x < shot->w; ++x) px[y * shot->pitch + x * 4 + 3] = 255;
    return shot;
}

}  // namespace engine
