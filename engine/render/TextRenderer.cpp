/*
 * Lays out marked-up text and paints it into a new RGBA surface. Lay parses the markup, fixes
 * pixel sizes and padding, has Segment cut the runs into units, BreakLines group them into lines
 * and BuildFragments measure the pieces; Draw then renders the pieces and stacks shadow, outline
 * and fill. Measure stops after Lay, so it reports the size that Render would lay out. Both share
 * the font and emoji caches in Impl, which hand out raw pointers, so the caches are trimmed only
 * at the start of a layout, before any pointer is taken.
 */
#include "engine/render/TextRenderer.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/EmojiSequence.h"
#include "engine/render/FontChain.h"
#include "engine/render/Markup.h"

namespace engine {

namespace {

constexpr std::string_view kTag = "TextRenderer";
// The colour emoji font only has bitmaps at this size; SDL_ttf draws it in colour only there.
constexpr int kEmojiNativeSize = 109;
// Upper end of the clamp on a run's pixel size in Lay, after the style's scale and the pixel scale
// are applied.
constexpr int kMaxFontPixels = 1024;
constexpr int kMaxSurfaceSide = 16384;
// At four bytes a pixel this caps a text surface at 64 MiB. The side limit alone would still allow
// 16384 x 16384.
constexpr long kMaxSurfacePixels = 16L * 1024 * 1024;
// Also bounds the work in Dilate, whose disc of offsets grows with the square of the radius.
constexpr int kMaxOutlinePixels = 128;
// Applies in both directions, since shadow offsets may be negative.
constexpr float kMaxShadowPixels = 512.0f;
// Best-fit labels try many sizes; the caches are dropped wholesale past these counts.
constexpr std::size_t kMaxCachedFonts = 64;
// Counts clusters, including those that failed to draw.
constexpr std::size_t kMaxCachedEmoji = 256;

// The result becomes part of a font file name, so the spelling matters. The return after the
// switch covers a value outside the enum.
const char* WeightName(FontWeight weight) {
    switch (weight) {
        case FontWeight::Regular: return "Regular";
        case FontWeight::Medium: return "Medium";
        case FontWeight::Bold: return "Bold";
        case FontWeight::Black: return "Black";
    }
    return "Regular";
}

// ---- code point classes -------------------------------------------------------------

bool IsCombiningMark(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
}

// ---- pixels -------------------------------------------------------------------------

SurfacePtr NewRgbaSurface(int width, int height) {
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        LogError(kTag, std::string("cannot create surface: ") + SDL_GetError());
        return nullptr;
    }
    // Starts fully transparent. BlendPixel takes alpha 0 to mean an untouched pixel, and Resample
    // and Dilate leave their empty pixels unwritten.
    SDL_FillRect(surface.get(), nullptr, 0);
    SDL_SetSurfaceBlendMode(surface.get(), SDL_BLENDMODE_BLEND);
    return surface;
}

// Read access to a 32-bit surface with alpha, whatever its channel order.
struct PixelReader {
    explicit PixelReader(const SDL_Surface* s) : surface(s), format(s->format) {}
    // Has no bounds check, so callers clip first. The row offset is taken in bytes because the
    // pitch can be larger than four times the width.
    std::uint32_t At(int x, int y) const {
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
        return reinterpret_cast<const std::uint32_t*>(row)[x];
    }
    // Mask and shift come from the surface's own format, which lets ARGB and RGBA sources go
    // through the same loops.
    std::uint8_t R(std::uint32_t p) const { return static_cast<std::uint8_t>((p & format->Rmask) >> format->Rshift); }
    std::uint8_t G(std::uint32_t p) const { return static_cast<std::uint8_t>((p & format->Gmask) >> format->Gshift); }
    std::uint8_t B(std::uint32_t p) const { return static_cast<std::uint8_t>((p & format->Bmask) >> format->Bshift); }
    std::uint8_t A(std::uint32_t p) const { return static_cast<std::uint8_t>((p & format->Amask) >> format->Ashift); }
    // Borrowed pointers: the surface must outlive the reader.
    const SDL_Surface* surface;
    const SDL_PixelFormat* format;
};

// Every source here is a 32-bit surface with alpha (SDL_ttf's ARGB or our RGBA32).
bool IsReadable(const SDL_Surface* s) {
    // Null counts as unreadable, so the functions that start with this check also accept a missing
    // surface. Surfaces that need locking are refused because PixelReader touches the pixels
    // directly.
    return s && s->format->BytesPerPixel == 4 && s->format->Amask != 0 && !SDL_MUSTLOCK(s);
}

// The added half rounds to nearest, so 0.5 becomes 128; the clamp comes first because a filtered
// value can drift slightly outside 0..1.
std::uint8_t To8(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// x * y / 255, rounded, for 8-bit channels.
int Mul8(int x, int y) {
    // The shifts stand in for a division by 255 and keep the ends exact: 255 * 255 gives 255, and
    // anything times 0 gives 0.
    const int t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

// Straight-alpha "over" of an 8-bit colour with coverage `sa` onto an RGBA32 pixel.
void BlendPixel(std::uint8_t* px, int r, int g, int b, int sa) {
    // Past this line sa is positive, which also keeps outA below from being zero.
    if (sa <= 0) return;
    const int da = px[3];
    // Most pixels land on empty background or are fully covered: no mixing needed.
    if (da == 0 || sa >= 255) {
        px[0] = static_cast<std::uint8_t>(r);
        px[1] = static_cast<std::uint8_t>(g);
        px[2] = static_cast<std::uint8_t>(b);
        px[3] = static_cast<std::uint8_t>(sa >= 255 ? 255 : sa);
        return;
    }
    // Half-covered red over opaque blue: sa 128 and da 255 give keep 32385 and outA 65025, so red
    // becomes 128, blue 127 and alpha stays 255. The largest products are about 255 cubed and fit
    // an int.
    const int keep = da * (255 - sa);  // destination weight, scaled by 255
    const int outA = sa * 255 + keep;  // scaled by 255
    const int half = outA / 2;
    px[0] = static_cast<std::uint8_t>((r * sa * 255 + px[0] * keep + half) / outA);
    px[1] = static_cast<std::uint8_t>((g * sa * 255 + px[1] * keep + half) / outA);
    px[2] = static_cast<std::uint8_t>((b * sa * 255 + px[2] * keep + half) / outA);
    px[3] = static_cast<std::uint8_t>((outA + 127) / 255);
}

enum class Paint {
    Modulate,    // source colour times tint (white glyphs become the tint; emoji keep their colours)
    Silhouette,  // tint colour, source alpha only (outlines and shadows)
};

// Draws a source with its top left corner at (dx, dy), clipped to the destination. The destination
// must be RGBA32, because BlendPixel writes its channels by byte position, while the source may
// have any readable layout.
void Composite(SDL_Surface* dst, const SDL_Surface* src, int dx, int dy, const Color& tint, Paint paint) {
    if (!IsReadable(src)) return;
    const PixelReader in(src);
    const int tr = tint.R8(), tg = tint.G8(), tb = tint.B8(), ta = tint.A8();
    // Clipping is done in source coordinates: with dx = -3 the loop starts at source column 3,
    // which lands on destination column 0.
    const int x0 = std::max(0, -dx), y0 = std::max(0, -dy);
    const int x1 = std::min(src->w, dst->w - dx), y1 = std::min(src->h, dst->h - dy);
    for (int y = y0; y < y1; ++y) {
        auto* row = static_cast<std::uint8_t*>(dst->pixels) + (y + dy) * dst->pitch;
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t p = in.At(x, y);
            // The tint's alpha scales the source's, so one tint both colours and fades a piece.
            const int sa = Mul8(in.A(p), ta);
            if (sa == 0) continue;
            std::uint8_t* out = row + (x + dx) * 4;
            if (paint == Paint::Silhouette) {
                BlendPixel(out, tr, tg, tb, sa);
            } else {
                BlendPixel(out, Mul8(in.R(p), tr), Mul8(in.G(p), tg), Mul8(in.B(p), tb), sa);
            }
        }
    }
}

// Unions a source's alpha into a coverage mask (max, so overlapping shapes do not darken).
void AccumulateCoverage(std::vector<std::uint8_t>& coverage, int width, int height, const SDL_Surface* src, int dx,
                        int dy) {
    // An unreadable or null source adds nothing and leaves the mask as it was.
    if (!IsReadable(src)) return;
    const PixelReader in(src);
    const int x0 = std::max(0, -dx), y0 = std::max(0, -dy);
    const int x1 = std::min(src->w, width - dx), y1 = std::min(src->h, height - dy);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // The mask is packed with no row padding, so its index uses the width and not a
            // surface pitch.
            std::uint8_t& c = coverage[static_cast<std::size_t>(y + dy) * width + (x + dx)];
            c = std::max(c, in.A(in.At(x, y)));
        }
    }
}

// Paints the finished mask in one colour. The mask must hold exactly dst->w * dst->h bytes, row by
// row, as Draw allocates it.
void CompositeCoverage(SDL_Surface* dst, const std::vector<std::uint8_t>& coverage, const Color& color) {
    const int r = color.R8(), g = color.G8(), b = color.B8(), a = color.A8();
    for (int y = 0; y < dst->h; ++y) {
        auto* row = static_cast<std::uint8_t*>(dst->pixels) + y * dst->pitch;
        const std::uint8_t* cov = &coverage[static_cast<std::size_t>(y) * dst->w];
        for (int x = 0; x < dst->w; ++x)
            if (cov[x]) BlendPixel(row + x * 4, r, g, b, Mul8(cov[x], a));
    }
}

// One axis of a separable resampling: for each output pixel, the source pixels and weights.
struct Taps {
    // May be negative, or the taps may run past the end; Resample clamps each index to the source.
    int first = 0;
    std::vector<float> weights;
};

// A tent filter as wide as the scale step: bilinear when enlarging, an area average when
// shrinking, so a 109 px emoji stays smooth at 30 px.
std::vector<Taps> MakeTaps(int srcLen, int dstLen) {
    // Shrinking 4 pixels to 2 gives scale and support 2. Output pixel 0 has its centre at 0.5, so
    // its taps start at -1 with weights 0.25, 0.75, 0.75, 0.25, which normalise to 0.125, 0.375,
    // 0.375, 0.125.
    std::vector<Taps> taps(static_cast<std::size_t>(dstLen));
    const float scale = static_cast<float>(srcLen) / static_cast<float>(dstLen);
    const float support = std::max(1.0f, scale);
    for (int i = 0; i < dstLen; ++i) {
        // Maps the centre of the output pixel to source coordinates in which whole numbers are
        // pixel centres. Without the two halves the picture would shift when scaled.
        const float center = (i + 0.5f) * scale - 0.5f;
        // The bounds leave out the pixels exactly at the ends of the tent, where the weight is
        // zero.
        const int lo = static_cast<int>(std::floor(center - support)) + 1;
        const int hi = static_cast<int>(std::ceil(center + support)) - 1;
        Taps& t = taps[static_cast<std::size_t>(i)];
        t.first = lo;
        float sum = 0.0f;
        for (int j = lo; j <= hi; ++j) {
            const float w = std::max(0.0f, 1.0f - std::abs(j - center) / support);
            t.weights.push_back(w);
            sum += w;
        }
        // Weights that sum to one keep flat areas at their brightness and opacity.
        if (sum > 0.0f)
            for (float& w : t.weights) w /= sum;
    }
    return taps;
}

// Scales a 32-bit surface to width x height into a new straight-alpha RGBA32 surface.
// Filtering runs on premultiplied colour so transparent pixels leave no dark fringe.
SurfacePtr Resample(const SDL_Surface* src, int width, int height, bool srcPremultiplied) {
    // The size checks also protect MakeTaps from dividing by a zero length.
    if (!IsReadable(src) || width <= 0 || height <= 0 || src->w <= 0 || src->h <= 0) return nullptr;
    const PixelReader in(src);
    const int sw = src->w, sh = src->h;
    // Four floats per pixel: premultiplied red, green, blue, then alpha, all in 0..1.
    std::vector<float> source(static_cast<std::size_t>(sw) * sh * 4);
    for (int y = 0; y < sh; ++y) {
        for (int x = 0; x < sw; ++x) {
            const std::uint32_t p = in.At(x, y);
            const float a = in.A(p) / 255.0f;
            // Premultiplied input only needs scaling to 0..1; straight input is multiplied by its
            // alpha as well. The wrong flag would darken or brighten the soft edges.
            const float k = srcPremultiplied ? 1.0f / 255.0f : a / 255.0f;
            float* o = &source[(static_cast<std::size_t>(y) * sw + x) * 4];
            o[0] = in.R(p) * k;
            o[1] = in.G(p) * k;
            o[2] = in.B(p) * k;
            o[3] = a;
        }
    }
    const std::vector<Taps> tapsX = MakeTaps(sw, width);
    const std::vector<Taps> tapsY = MakeTaps(sh, height);
    // The horizontal pass goes first and keeps the source height; the vertical pass then reads
    // only this buffer. Two passes cost the sum of the tap counts per pixel instead of their
    // product.
    std::vector<float> across(static_cast<std::size_t>(width) * sh * 4, 0.0f);
    for (int y = 0; y < sh; ++y) {
        for (int x = 0; x < width; ++x) {
            const Taps& t = tapsX[static_cast<std::size_t>(x)];
            float* o = &across[(static_cast<std::size_t>(y) * width + x) * 4];
            for (std::size_t k = 0; k < t.weights.size(); ++k) {
                // Taps beyond the border repeat the edge pixel.
                const int sx = std::clamp(t.first + static_cast<int>(k), 0, sw - 1);
                const float* s = &source[(static_cast<std::size_t>(y) * sw + sx) * 4];
                for (int c = 0; c < 4; ++c) o[c] += s[c] * t.weights[k];
            }
        }
    }
    SurfacePtr out = NewRgbaSurface(width, height);
    if (!out) return nullptr;
    for (int y = 0; y < height; ++y) {
        const Taps& t = tapsY[static_cast<std::size_t>(y)];
        auto* row = static_cast<std::uint8_t*>(out->pixels) + y * out->pitch;
        for (int x = 0; x < width; ++x) {
            float v[4] = {0, 0, 0, 0};
            for (std::size_t k = 0; k < t.weights.size(); ++k) {
                const int sy = std::clamp(t.first + static_cast<int>(k), 0, sh - 1);
                const float* s = &across[(static_cast<std::size_t>(sy) * width + x) * 4];
                for (int c = 0; c < 4; ++c) v[c] += s[c] * t.weights[k];
            }
            std::uint8_t* px = row + x * 4;
            const float a = v[3];
            // Alpha this low rounds to 0 in To8 anyway, and skipping it avoids dividing by zero or
            // nearly zero.
            if (a <= 1.0f / 512.0f) continue;
            // Dividing by alpha returns to the straight alpha that Composite expects.
            px[0] = To8(v[0] / a);
            px[1] = To8(v[1] / a);
            px[2] = To8(v[2] / a);
            px[3] = To8(a);
        }
    }
    return out;
}

// A white silhouette of the source grown by `radius` pixels, with a soft edge.
// SDL_ttf can stroke outline glyphs but not colour bitmaps, so emoji get this. An
// antialiased pixel's alpha says how far inside the edge it is, which keeps the grown
// edge as far out as a stroke of the same width would be.
SurfacePtr Dilate(const SDL_Surface* src, int radius) {
    if (!IsReadable(src) || radius <= 0) return nullptr;
    struct Offset {
        int dx, dy;
        float distance;
    };
    // Offsets reach almost one pixel past the radius, because an opaque source pixel still gives
    // partial cover there. With radius 2, a pixel at offset (2, 1) is about 2.24 away and adds 3 -
    // 2.24 = 0.76.
    std::vector<Offset> disc;
    for (int dy = -radius - 1; dy <= radius + 1; ++dy) {
        for (int dx = -radius - 1; dx <= radius + 1; ++dx) {
            const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
            if (d < radius + 1.0f) disc.push_back({dx, dy, d});
        }
    }
    // Nearest first is what makes the early exit in the pixel loop correct; in another order it
    // could stop before the best offset.
    std::sort(disc.begin(), disc.end(), [](const Offset& a, const Offset& b) { return a.distance < b.distance; });
    const PixelReader in(src);
    // The source sits at (radius, radius) in the result, so Draw places an outline that many
    // pixels up and left of its fill.
    SurfacePtr out = NewRgbaSurface(src->w + 2 * radius, src->h + 2 * radius);
    if (!out) return nullptr;
    for (int y = 0; y < out->h; ++y) {
        auto* row = static_cast<std::uint8_t*>(out->pixels) + y * out->pitch;
        for (int x = 0; x < out->w; ++x) {
            float best = 0.0f;
            for (const Offset& o : disc) {
                // Sorted by distance: nothing further away can beat full coverage.
                if (radius + 1.0f - o.distance <= best) break;
                const int sx = x - radius + o.dx, sy = y - radius + o.dy;
                if (sx < 0 || sy < 0 || sx >= src->w || sy >= src->h) continue;
                const std::uint8_t a = in.A(in.At(sx, sy));
                // An opaque pixel at distance equal to the radius gives 1, a half-covered one
                // gives about 0.5. The largest value wins, so neighbouring pixels do not add up.
                if (a) best = std::max(best, radius + a / 255.0f - o.distance);
                // To8 clamps at full cover, so looking further cannot change the pixel.
                if (best >= 1.0f) break;
            }
            if (best <= 0.0f) continue;
            std::uint8_t* px = row + x * 4;
            px[0] = px[1] = px[2] = 255;
            px[3] = To8(best);
        }
    }
    return out;
}

// ---- layout records -----------------------------------------------------------------

struct RunStyle {
    // Lay keeps this between 1 and kMaxFontPixels.
    int px = 1;  // font pixel size
    Color color;
};

// Text and Emoji units make up words; Space and Newline end them.
enum class UnitKind { Text, Space, Emoji, Newline };

// The smallest piece the line breaker moves: a character (with its combining marks),
// a space, one emoji cluster, or a hard line break.
struct Unit {
    UnitKind kind;
    // Index into the parsed runs and into Layout::runs, which have the same order.
    int run;
    // UTF-8; empty for a Newline, and a single space for a tab.
    std::string text;
    bool fallback = false;  // drawn with the fallback font: Roboto lacks the character
};

// A stretch of one line drawn in one call: text in one run's font, or one emoji.
struct Fragment {
    bool emoji = false;
    bool fallback = false;  // text in the fallback font
    bool blank = false;  // spaces only: takes room, draws nothing
    int run = 0;
    std::string text;
    // From the left edge of its line, not of the block.
    int x = 0;
    // For emoji this is the scaled width that Draw passes to Resample.
    int width = 0;
    int ascent = 0;   // from the top of its surface to the baseline
    int descent = 0;  // from the baseline to the bottom of its surface
    // The font's own distance between baselines, used for the line pitch.
    int lineSkip = 0;
};

struct LineRange {
    // Half-open range of unit indices; equal ends mean an empty line.
    std::size_t begin, end;
    int run;  // whose metrics an empty line takes
};

struct Line {
    std::vector<Fragment> fragments;
    // Alignment offset, filled in once all lines are known and the block width is final.
    int x = 0;
    int width = 0;
    // Largest ascent among the fragments, so mixed sizes share one baseline.
    int ascent = 0;
    int descent = 0;
    int lineSkip = 0;
    int baseline = 0;  // from the top of the text block
};

struct Layout {
    // One entry per parsed run; a fragment finds its size and colour here by index.
    std::vector<RunStyle> runs;
    std::vector<Line> lines;
    int blockWidth = 0;
    int blockHeight = 0;
    // Room added on both sides for outline and shadow, which keeps the block centred in the
    // surface.
    int padX = 0;
    int padY = 0;
    int outlinePx = 0;
    int shadowX = 0;
    // In surface direction: positive moves the shadow down.
    int shadowY = 0;
    int Width() const { return blockWidth + 2 * padX; }
    int Height() const { return blockHeight + 2 * padY; }
};

struct Metrics {
    // Both ascent and descent count as positive distances from the baseline.
    int ascent, descent, lineSkip;
};

// SDL_ttf's library init is reference counted, so every renderer holds one.
class TtfLibrary {
public:
    TtfLibrary() : m_ok(TTF_Init() == 0) {
        if (!m_ok) LogError(kTag, std::string("TTF_Init failed: ") + TTF_GetError());
    }
    ~TtfLibrary() {
        // Quits only after a successful init, so the library's count stays balanced. Copying is
        // deleted because a copy would quit a second time.
        if (m_ok) TTF_Quit();
    }
    TtfLibrary(const TtfLibrary&) = delete;
    TtfLibrary& operator=(const TtfLibrary&) = delete;
    bool Ok() const { return m_ok; }

private:
    bool m_ok;
};

}  // namespace

// Holds the fonts and caches behind the renderer. The Resolved flags record that a search was
// made, whether or not it found anything, so a missing font is looked for and logged once rather
// than with each text.
struct TextRenderer::Impl {
    Impl(std::filesystem::path fontDir, std::filesystem::path emojiFont)
        : m_fontDir(std::move(fontDir)), m_emojiPath(std::move(emojiFont)) {}

    TtfLibrary m_ttf;  // first member: outlives every font below
    std::filesystem::path m_fontDir;
    std::filesystem::path m_emojiPath;
    // Indexed by the numeric value of FontWeight, which must therefore stay within 0..3.
    std::array<std::optional<std::filesystem::path>, 4> m_weightFiles;
    std::array<bool, 4> m_weightResolved{};
    // The outline is part of the key because SDL_ttf stores it in the font object: filling and
    // stroking the same text needs two fonts.
    std::map<std::tuple<int, int, int>, FontPtr> m_fonts;  // (weight, pixels, outline) -> font, null if it failed
    FontPtr m_emojiFont;
    bool m_emojiResolved = false;
    std::optional<std::filesystem::path> m_fallbackFile;
    bool m_fallbackResolved = false;
    // Unlike m_fonts, this holds no null entries, since a failed open is not stored.
    std::map<std::tuple<bool, int, int>, FontPtr> m_fallbackFonts;  // (bold, pixels, outline) -> font
    // Null for a cluster that could not be drawn, which stops it being tried again until the cache
    // is cleared.
    std::map<std::string, SurfacePtr> m_emojiGlyphs;  // native-size RGBA renders by cluster

    std::optional<std::filesystem::path> ResolveWeight(FontWeight weight);
    TTF_Font* Font(FontWeight weight, int px, int outlinePx);
    TTF_Font* Emoji();
    // The fallback font has one weight; Bold and Black get SDL_ttf's synthetic bold.
    TTF_Font* Fallback(FontWeight weight, int px, int outlinePx);
    // The font a text fragment is drawn with.
    TTF_Font* FragmentFont(bool fallback, FontWeight weight, int px, int outlinePx) {
        return fallback ? Fallback(weight, px, outlinePx) : Font(weight, px, outlinePx);
    }
    const SDL_Surface* EmojiGlyph(const std::string& cluster);

    std::vector<Unit> Segment(const std::vector<TextRun>& runs, const std::vector<RunStyle>& styles, FontWeight weight);
    std::vector<Fragment> BuildFragments(const std::vector<Unit>& units, std::size_t begin, std::size_t end,
                                         const Layout& layout, FontWeight weight);
    int Width(const std::vector<Unit>& units, std::size_t begin, std::size_t end, const Layout& layout,
              FontWeight weight);
    std::vector<LineRange> BreakLines(const std::vector<Unit>& units, int wrapPx, const Layout& layout,
                                      FontWeight weight);
    Metrics RunMetrics(const RunStyle& run, FontWeight weight);
    std::optional<Layout> Lay(std::string_view markup, const TextStyle& style, float pixelScale);
    SurfacePtr Draw(const Layout& layout, const TextStyle& style);
    void TrimCaches();
};

// Finds the first font file for a weight that exists and opens, and remembers the answer,
// including a failure.
std::optional<std::filesystem::path> TextRenderer::Impl::ResolveWeight(FontWeight weight) {
    const auto index = static_cast<std::size_t>(weight);
    if (m_weightResolved[index]) return m_weightFiles[index];
    // Set before the search so that the failing path at the end is remembered too.
    m_weightResolved[index] = true;
    const std::string wanted = std::string("Roboto-") + WeightName(weight) + ".ttf";
    const std::vector<std::filesystem::path> candidates = TextFontCandidates(m_fontDir, WeightName(weight));
    for (const auto& candidate : candidates) {
        // The error_code overload reports a file system error as false instead of throwing.
        std::error_code ec;
        if (!std::filesystem::exists(candidate, ec)) continue;
        // A damaged file exists but does not open; probe it once so the next one is tried.
        FontPtr probe(TTF_OpenFont(candidate.c_str(), 16));
        if (!probe) {
            LogWarning(kTag, "cannot open font " + candidate.string() + ": " + TTF_GetError());
            continue;
        }
        if (candidate != candidates.front())
            LogWarning(kTag, "font " + candidates.front().string() + " missing, using " + candidate.string());
        m_weightFiles[index] = candidate;
        return candidate;
    }
    LogError(kTag, "no usable font for " + wanted + "; such text is not drawn");
    return std::nullopt;
}

// Returns the cached font for a weight, size and outline, opening it on first use. Null means the
// text cannot be drawn with it, and that result is cached as well. The cache owns the font;
// callers must not close it or keep it past the next layout.
TTF_Font* TextRenderer::Impl::Font(FontWeight weight, int px, int outlinePx) {
    const auto key = std::make_tuple(static_cast<int>(weight), px, outlinePx);
    if (auto it = m_fonts.find(key); it != m_fonts.end()) return it->second.get();
    FontPtr font;
    if (m_ttf.Ok()) {
        if (const auto file = ResolveWeight(weight)) {
            font.reset(TTF_OpenFont(file->c_str(), px));
            if (!font) {
                LogWarning(kTag,
                           "cannot open " + file->string() + " at " + std::to_string(px) + " px: " + TTF_GetError());
            } else {
                // Light hinting keeps the glyph spacing of the design and still snaps stems.
                TTF_SetFontHinting(font.get(), TTF_HINTING_LIGHT);
                // Set on this instance alone, so fonts used for measuring and filling keep an
                // outline of 0.
                if (outlinePx > 0) TTF_SetFontOutline(font.get(), outlinePx);
            }
        }
    }
    // Taken before the move below empties the local pointer.
    TTF_Font* raw = font.get();
    m_fonts[key] = std::move(font);
    return raw;
}

// Opens the emoji font once, at its single usable size; runs of other sizes scale the result.
// Returns null when none of the candidates opens or SDL_ttf did not start.
TTF_Font* TextRenderer::Impl::Emoji() {
    if (m_emojiResolved || !m_ttf.Ok()) return m_emojiFont.get();
    m_emojiResolved = true;
    for (const std::filesystem::path& candidate : EmojiFontCandidates(m_emojiPath)) {
        std::error_code ec;
        // An empty path is skipped, so a renderer can be made without an emoji font of its own.
        if (candidate.empty() || !std::filesystem::exists(candidate, ec)) continue;
        m_emojiFont.reset(TTF_OpenFont(candidate.c_str(), kEmojiNativeSize));
        if (!m_emojiFont) {
            LogWarning(kTag, "cannot open emoji font " + candidate.string() + ": " + TTF_GetError());
            continue;
        }
        if (candidate != m_emojiPath)
            LogWarning(kTag, "emoji font " + m_emojiPath.string() + " missing, using " + candidate.string());
        return m_emojiFont.get();
    }
    LogError(kTag, "no usable emoji font; emoji fall back to the text font");
    return nullptr;
}

// Finds the fallback file on first need and then caches a font per size, outline and boldness.
// Regular shares its fonts with Medium, and Bold with Black.
TTF_Font* TextRenderer::Impl::Fallback(FontWeight weight, int px, int outlinePx) {
    if (!m_ttf.Ok()) return nullptr;
    if (!m_fallbackResolved) {
        m_fallbackResolved = true;
        m_fallbackFile = FindFallbackFont();
    }
    // Comes before the cache lookup, so once the file has been dropped after a failed open, fonts
    // already cached are no longer handed out either.
    if (!m_fallbackFile) return nullptr;
    const bool bold = weight == FontWeight::Bold || weight == FontWeight::Black;
    const auto key = std::make_tuple(bold, px, outlinePx);
    if (auto it = m_fallbackFonts.find(key); it != m_fallbackFonts.end()) return it->second.get();
    FontPtr font(TTF_OpenFont(m_fallbackFile->c_str(), px));
    if (!font) {
        LogWarning(kTag, "cannot open " + m_fallbackFile->string() + ": " + TTF_GetError());
        m_fallbackFile.reset();  // once is enough
        return nullptr;
    }
    TTF_SetFontHinting(font.get(), TTF_HINTING_LIGHT);
    if (bold) TTF_SetFontStyle(font.get(), TTF_STYLE_BOLD);
    if (outlinePx > 0) TTF_SetFontOutline(font.get(), outlinePx);
    TTF_Font* raw = font.get();
    m_fallbackFonts[key] = std::move(font);
    return raw;
}

// Renders a cluster at native size and keeps it, so the same emoji in another size only needs
// resampling. The pointer belongs to the cache and stays valid until TrimCaches clears it.
const SDL_Surface* TextRenderer::Impl::EmojiGlyph(const std::string& cluster) {
    if (auto it = m_emojiGlyphs.find(cluster); it != m_emojiGlyphs.end()) return it->second.get();
    SurfacePtr glyph;
    if (TTF_Font* font = Emoji()) {
        glyph.reset(TTF_RenderUTF8_Blended(font, cluster.c_str(), SDL_Color{255, 255, 255, 255}));
        if (!glyph) LogWarning(kTag, std::string("cannot draw emoji: ") + TTF_GetError());
        // Converts the formats PixelReader cannot read. If the conversion fails the entry becomes
        // null and the emoji is not drawn.
        if (glyph && !IsReadable(glyph.get()))
            glyph.reset(SDL_ConvertSurfaceFormat(glyph.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    }
    const SDL_Surface* raw = glyph.get();
    m_emojiGlyphs[cluster] = std::move(glyph);
    return raw;
}

// Must not run while a font or glyph pointer is in use. Lay calls it first, so one layout may push
// a cache past its limit and the next one clears it.
void TextRenderer::Impl::TrimCaches() {
    if (m_fonts.size() > kMaxCachedFonts) m_fonts.clear();
    if (m_fallbackFonts.size() > kMaxCachedFonts) m_fallbackFonts.clear();
    if (m_emojiGlyphs.size() > kMaxCachedEmoji) m_emojiGlyphs.clear();
}

// Cuts the runs into units and picks for each character the text font, the fallback font or the
// emoji font. The styles must match the runs one to one. Every size is checked with outline 0, as
// outlines do not change which characters a font has.
std::vector<Unit> TextRenderer::Impl::Segment(const std::vector<TextRun>& runs, const std::vector<RunStyle>& styles,
                                              FontWeight weight) {
    std::vector<Unit> units;
    TTF_Font* emoji = Emoji();
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const int run = static_cast<int>(r);
        const std::string_view text = runs[r].text;
        TTF_Font* font = Font(weight, styles[r].px, 0);
        std::size_t pos = 0;
        // Decodes from a copy of the position, so looking ahead consumes nothing. At the end of
        // the run it gives 0, so a sequence is not followed into the next run.
        auto peek = [&]() -> char32_t {
            std::size_t p = pos;
            return p < text.size() ? DecodeUtf8(text, p) : 0;
        };
        while (pos < text.size()) {
            const std::size_t start = pos;
            const char32_t cp = DecodeUtf8(text, pos);
            if (cp == '\n') {
                units.push_back({UnitKind::Newline, run, {}});
                continue;
            }
            // A tab is laid out as one ordinary space.
            if (cp == ' ' || cp == '\t') {
                units.push_back({UnitKind::Space, run, " "});
                continue;
            }
            // Drops the other control characters, such as a carriage return, which would otherwise
            // be drawn as missing glyphs.
            if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) continue;
            const char32_t next = peek();
            const bool textHas = font && TTF_GlyphIsProvided32(font, cp);
            const bool emojiHas = emoji && TTF_GlyphIsProvided32(emoji, cp);
            // What Roboto lacks and does not ask for its emoji form comes from the fallback font.
            bool fallbackHas = false;
            // The fallback font is consulted only when needed, so plain text never triggers the
            // search for it.
            if (!textHas && !AsksForEmoji(cp, next) && !IsDefaultIgnorable(cp)) {
                TTF_Font* fallback = Fallback(weight, styles[r].px, 0);
                fallbackHas = fallback && TTF_GlyphIsProvided32(fallback, cp);
            }
            // A U+FE0E (text form) is only heeded when the text font has the character.
            const bool wantsEmoji = AsksForEmoji(cp, next) || (!textHas && !fallbackHas);
            if (emojiHas && wantsEmoji && !IsDefaultIgnorable(cp)) {
                // One cluster, so the emoji font's ligatures see the whole sequence.
                const std::size_t end = EmojiClusterEnd(text, start);
                units.push_back({UnitKind::Emoji, run, std::string(text.substr(start, end - start))});
                // Continues after the whole cluster, as its later code points must not become
                // units of their own.
                pos = end;
                continue;
            }
            if (IsDefaultIgnorable(cp)) continue;
            // An "e" followed by U+0301 becomes one unit and keeps the font chosen for the "e". A
            // mark that starts a run, or follows a space or an emoji, gets its own unit.
            if (IsCombiningMark(cp) && !units.empty() && units.back().kind == UnitKind::Text &&
                units.back().run == run) {
                AppendUtf8(units.back().text, cp);
                continue;
            }
            // A character that no font has ends up here with fallback false, so the main font
            // draws its missing-glyph shape.
            Unit unit{UnitKind::Text, run, {}, fallbackHas};
            AppendUtf8(unit.text, cp);
            units.push_back(std::move(unit));
        }
    }
    return units;
}

Metrics TextRenderer::Impl::RunMetrics(const RunStyle& run, FontWeight weight) {
    // SDL_ttf reports the descent as a negative number, hence the sign change.
    if (TTF_Font* font = Font(weight, run.px, 0))
        return {TTF_FontAscent(font), -TTF_FontDescent(font), TTF_FontLineSkip(font)};
    // No font: keep the line box Roboto would give so emoji-only text still lines up.
    const int ascent = static_cast<int>(std::lround(run.px * 0.93f));
    const int descent = static_cast<int>(std::lround(run.px * 0.24f));
    return {ascent, descent, ascent + descent};
}

// Joins neighbouring units that share a run and a font, then measures each piece and places it
// after the one before. BreakLines, Lay and, through Lay, Draw all rely on this one routine, so
// the width used for wrapping is the width that is drawn.
std::vector<Fragment> TextRenderer::Impl::BuildFragments(const std::vector<Unit>& units, std::size_t begin,
                                                         std::size_t end, const Layout& layout, FontWeight weight) {
    std::vector<Fragment> fragments;
    for (std::size_t i = begin; i < end; ++i) {
        const Unit& u = units[i];
        if (u.kind == UnitKind::Newline) continue;
        const bool emoji = u.kind == UnitKind::Emoji;
        // Text drawn in one call keeps the kerning between its characters. Emoji stay separate
        // because each is rendered and scaled alone.
        if (!emoji && !fragments.empty() && !fragments.back().emoji && fragments.back().run == u.run &&
            fragments.back().fallback == u.fallback) {
            fragments.back().text += u.text;
            // A fragment stays blank only while everything joined to it is a space.
            fragments.back().blank = fragments.back().blank && u.kind == UnitKind::Space;
            continue;
        }
        Fragment f;
        f.emoji = emoji;
        f.fallback = u.fallback;
        f.blank = u.kind == UnitKind::Space;
        f.run = u.run;
        f.text = u.text;
        fragments.push_back(std::move(f));
    }
    int x = 0;
    for (Fragment& f : fragments) {
        const RunStyle& run = layout.runs[static_cast<std::size_t>(f.run)];
        f.x = x;
        if (f.emoji) {
            TTF_Font* font = Emoji();
            int w = 0, h = 0;
            if (font) TTF_SizeUTF8(font, f.text.c_str(), &w, &h);
            // The cluster is measured at native size and scaled: 136 px wide becomes 37 px in a 30
            // px run.
            const float scale = static_cast<float>(run.px) / kEmojiNativeSize;
            // At least one pixel, because Resample returns nothing for a zero size.
            f.width = std::max(1, static_cast<int>(std::lround(w * scale)));
            const int height = std::max(1, static_cast<int>(std::lround(h * scale)));
            f.ascent = font ? static_cast<int>(std::lround(TTF_FontAscent(font) * scale)) : height;
            // Taken as the remainder, so that ascent plus descent is the exact height the glyph is
            // resampled to.
            f.descent = height - f.ascent;
            f.lineSkip = font ? static_cast<int>(std::lround(TTF_FontLineSkip(font) * scale)) : height;
        } else if (TTF_Font* font = FragmentFont(f.fallback, weight, run.px, 0)) {
            int w = 0, h = 0;
            TTF_SizeUTF8(font, f.text.c_str(), &w, &h);
            // SDL_ttf measures the joined string, so kerning is included.
            f.width = w;
            f.ascent = TTF_FontAscent(font);
            f.lineSkip = TTF_FontLineSkip(font);
            const int fontHeight = TTF_FontHeight(font);
            if (h > fontHeight) {
                // SDL_ttf grows the surface for glyphs beyond the font box (stacked accents);
                // find how much of that is above the baseline from the glyphs' own depths.
                int extraBelow = 0;
                // minY and the font descent are both negative below the baseline: a glyph reaching
                // -30 in a font with descent -24 needs 6 extra pixels below. If the surface grew
                // by 20, the other 14 go to the ascent.
                std::size_t p = 0;
                while (p < f.text.size()) {
                    const char32_t c = DecodeUtf8(f.text, p);
                    int minX, maxX, minY, maxY, advance;
                    if (TTF_GlyphMetrics32(font, c, &minX, &maxX, &minY, &maxY, &advance) == 0)
                        extraBelow = std::max(extraBelow, -minY + TTF_FontDescent(font));
                }
                f.ascent += std::max(0, h - fontHeight - extraBelow);
            }
            // The remainder again: Draw puts the surface's top at baseline minus ascent, so the
            // two must add up to its height.
            f.descent = h - f.ascent;
        } else {
            // Without a font the width stays 0 and Draw skips the piece, but the line keeps a
            // normal height.
            const Metrics m = RunMetrics(run, weight);
            f.ascent = m.ascent;
            f.descent = m.descent;
            f.lineSkip = m.lineSkip;
        }
        x += f.width;
    }
    return fragments;
}

// Measures a range as it would be drawn. Adding up single units would miss the kerning between
// them. It lays out the range afresh on each call, so its cost grows with the length of the range.
int TextRenderer::Impl::Width(const std::vector<Unit>& units, std::size_t begin, std::size_t end, const Layout& layout,
                              FontWeight weight) {
    int width = 0;
    for (const Fragment& f : BuildFragments(units, begin, end, layout, weight)) width += f.width;
    return width;
}

// Greedy wrapping: each word joins the current line if it fits, otherwise it starts the next one,
// and a word wider than a line is split. Returns at least one line, even without units.
std::vector<LineRange> TextRenderer::Impl::BreakLines(const std::vector<Unit>& units, int wrapPx, const Layout& layout,
                                                      FontWeight weight) {
    std::vector<LineRange> lines;
    // The current line is [lineBegin, lineEnd); spaces after lineEnd join it only when a
    // word follows on the same line, so wrapped and trailing spaces take no room.
    std::size_t lineBegin = 0, lineEnd = 0;
    // The run an empty line takes its height from; it follows the unit that starts the line.
    int lineRun = units.empty() ? 0 : units.front().run;
    auto fits = [&](std::size_t begin, std::size_t end) { return Width(units, begin, end, layout, weight) <= wrapPx; };
    std::size_t i = 0;
    while (i < units.size()) {
        const Unit& u = units[i];
        if (u.kind == UnitKind::Newline) {
            // The line ends at lineEnd, so spaces just before the break are left out.
            lines.push_back({lineBegin, lineEnd, u.run});
            // Moves past the break itself. A break at the very end leaves an empty range that the
            // final push turns into an empty last line.
            lineBegin = lineEnd = ++i;
            lineRun = i < units.size() ? units[i].run : u.run;
            continue;
        }
        if (u.kind == UnitKind::Space) {
            // Only i moves. lineEnd stays put until a word that fits takes in the spaces before
            // it.
            ++i;
            continue;
        }
        // A word runs on across changes of colour, size or font, so markup inside it does not
        // create a place to break.
        std::size_t j = i;
        while (j < units.size() && (units[j].kind == UnitKind::Text || units[j].kind == UnitKind::Emoji)) ++j;
        // Zero or less means no wrapping. The test measures from the start of the line, so the
        // spaces before the word count.
        if (wrapPx <= 0 || fits(lineBegin, j)) {
            lineEnd = i = j;
            continue;
        }
        if (lineEnd > lineBegin) {
            lines.push_back({lineBegin, lineEnd, lineRun});
            // The new line starts at the word itself, which drops the spaces where the line was
            // wrapped.
            lineBegin = lineEnd = i;
            lineRun = u.run;
            if (fits(i, j)) {
                lineEnd = i = j;
                continue;
            }
        }
        // The word alone is wider than the line: break it between characters.
        while (!fits(lineBegin, j)) {
            // Starting with one unit guarantees progress however narrow the line is. With 20 px
            // characters and a width of 50, a five-letter word becomes lines of two, two and one.
            std::size_t e = lineBegin + 1;
            while (e < j && fits(lineBegin, e + 1)) ++e;
            if (e >= j) break;  // one character wider than the line keeps a line of its own
            lines.push_back({lineBegin, e, lineRun});
            lineBegin = e;
            lineRun = units[e].run;
        }
        // The rest of the split word stays open as the current line, so the next word can still
        // join it.
        lineEnd = i = j;
    }
    lines.push_back({lineBegin, lineEnd, lineRun});
    return lines;
}

// Turns markup and style into pixel positions without drawing anything. Gives nothing when the
// markup holds no text; a style value that is not usable is replaced by a default instead of
// failing.
std::optional<Layout> TextRenderer::Impl::Lay(std::string_view markup, const TextStyle& style, float pixelScale) {
    const std::vector<TextRun> runs = ParseMarkup(markup);
    if (runs.empty()) return std::nullopt;
    // Has to stay ahead of the first font request in this function.
    TrimCaches();
    // Written as a negated comparison so that NaN is caught as well as zero and negative values.
    if (!(pixelScale > 0.0f) || !std::isfinite(pixelScale)) {
        LogWarning(kTag, "bad pixel scale " + std::to_string(pixelScale) + ", using 1");
        pixelScale = 1.0f;
    }
    Layout layout;
    for (const TextRun& run : runs) {
        // A size tag replaces the style's size, and the style's scale then applies to both.
        float size = run.size.value_or(style.size) * (std::isfinite(style.scale) && style.scale > 0 ? style.scale : 1.0f);
        if (!(size > 0.0f) || !std::isfinite(size)) size = TextStyle{}.size;
        const int px =
            static_cast<int>(std::clamp(std::lround(size * pixelScale), 1L, static_cast<long>(kMaxFontPixels)));
        const Color color = style.forceColor ? style.color.WithAlpha(style.color.a * run.color.value_or(style.color).a)
                                             : run.color.value_or(style.color);
        layout.runs.push_back({px, color});
    }
    // Converts canvas units to whole pixels. Clamping before rounding keeps huge values inside the
    // range of an int, and a non-finite value counts as 0.
    auto toPixels = [&](float units) {
        const float v = units * pixelScale;
        return std::isfinite(v) ? static_cast<int>(std::lround(std::clamp(v, -kMaxShadowPixels, kMaxShadowPixels))) : 0;
    };
    // A requested outline is at least one pixel wide, so it does not vanish at small scales.
    if (style.outline && style.outlineWidth > 0)
        layout.outlinePx = std::clamp(toPixels(style.outlineWidth), 1, kMaxOutlinePixels);
    if (style.shadow) {
        layout.shadowX = toPixels(style.shadowOffset.x);
        layout.shadowY = -toPixels(style.shadowOffset.y);  // canvas y points up, surface rows go down
    }
    // The outline casts a shadow too, so the two add up: an outline of 3 with a shadow offset of
    // -4 needs 7 pixels.
    layout.padX = layout.outlinePx + std::abs(layout.shadowX);
    layout.padY = layout.outlinePx + std::abs(layout.shadowY);
    int wrapPx = 0;
    // The maximum width includes the padding: 200 units at scale 2 with padX 7 leave 386 pixels
    // for text. The floor of 1 matters, because 0 would switch wrapping off.
    if (style.maxWidth > 0 && std::isfinite(style.maxWidth))
        wrapPx =
            std::max(1, static_cast<int>(std::floor(std::min(style.maxWidth * pixelScale, 1e6f))) - 2 * layout.padX);

    const std::vector<Unit> units = Segment(runs, layout.runs, style.weight);
    // A negative spacing becomes 0, which puts the lines on one baseline; a non-finite one becomes
    // 1.
    const float spacing = std::max(0.0f, std::isfinite(style.lineSpacing) ? style.lineSpacing : 1.0f);
    int top = 0, bottom = 0;
    for (const LineRange& range : BreakLines(units, wrapPx, layout, style.weight)) {
        Line line;
        line.fragments = BuildFragments(units, range.begin, range.end, layout, style.weight);
        // An empty line has no fragments to measure and takes its height from the run it stands
        // in.
        if (line.fragments.empty()) {
            const Metrics m = RunMetrics(layout.runs[static_cast<std::size_t>(range.run)], style.weight);
            line.ascent = m.ascent;
            line.descent = m.descent;
            line.lineSkip = m.lineSkip;
        }
        for (const Fragment& f : line.fragments) {
            line.width += f.width;
            line.ascent = std::max(line.ascent, f.ascent);
            line.descent = std::max(line.descent, f.descent);
            line.lineSkip = std::max(line.lineSkip, f.lineSkip);
        }
        if (layout.lines.empty()) {
            line.baseline = line.ascent;
        } else {
            const Line& prev = layout.lines.back();
            // The larger value keeps a tall line off the one above: line skip 47, previous descent
            // 20 and ascent 37 give a pitch of 57, and spacing 1.5 makes that 86.
            const int pitch = std::max(line.lineSkip, prev.descent + line.ascent);
            line.baseline = prev.baseline + static_cast<int>(std::lround(pitch * spacing));
        }
        // With tight spacing a later line can reach above the first, so the top is searched for
        // rather than assumed to be 0.
        top = std::min(top, line.baseline - line.ascent);
        bottom = std::max(bottom, line.baseline + line.descent);
        layout.blockWidth = std::max(layout.blockWidth, line.width);
        layout.lines.push_back(std::move(line));
    }
    // Needs a second pass: the final top and block width are known only after the last line.
    for (Line& line : layout.lines) {
        line.baseline -= top;
        const int room = layout.blockWidth - line.width;
        // Lines are aligned within the widest line, not within maxWidth. An odd leftover pixel
        // goes to the right when centring.
        line.x = style.align == TextAlign::Left ? 0 : style.align == TextAlign::Right ? room : room / 2;
    }
    layout.blockHeight = bottom - top;
    return layout;
}

// Renders each fragment once, then paints the layers over the whole text. The style must be the
// one the layout was made with, since its weight, shadow and outline are read again here.
SurfacePtr TextRenderer::Impl::Draw(const Layout& layout, const TextStyle& style) {
    const int width = std::max(1, layout.Width());
    const int height = std::max(1, layout.Height());
    // An oversized text gives a single transparent pixel, so the caller still gets a surface; null
    // is left for a failed allocation.
    if (width > kMaxSurfaceSide || height > kMaxSurfaceSide || static_cast<long>(width) * height > kMaxSurfacePixels) {
        LogWarning(kTag, "text too large to draw (" + std::to_string(width) + "x" + std::to_string(height) + " px)");
        return NewRgbaSurface(1, 1);
    }
    SurfacePtr target = NewRgbaSurface(width, height);
    if (!target) return nullptr;

    struct Piece {
        SurfacePtr fill;
        SurfacePtr outline;
        // Top left corner of the fill. The outline starts layout.outlinePx further up and left.
        int x, y;
        Color tint;
    };
    // Collected first so that painting can go layer by layer. Drawn piece by piece, the outline of
    // one fragment would cover the fill of its neighbour.
    std::vector<Piece> pieces;
    const int o = layout.outlinePx;
    for (const Line& line : layout.lines) {
        for (const Fragment& f : line.fragments) {
            if (f.blank) continue;
            const RunStyle& run = layout.runs[static_cast<std::size_t>(f.run)];
            Piece piece;
            piece.x = layout.padX + line.x + f.x;
            // Puts the baseline of each surface on the line's baseline, whatever its font or size.
            piece.y = layout.padY + line.baseline - f.ascent;
            if (f.emoji) {
                const SDL_Surface* glyph = EmojiGlyph(f.text);
                if (!glyph) continue;
                // Colour glyphs come out of SDL_ttf premultiplied.
                piece.fill = Resample(glyph, f.width, f.ascent + f.descent, true);
                // Grown after scaling, so the outline width is in final pixels and matches that of
                // the text. A failed fill gives no outline either.
                if (o > 0) piece.outline = Dilate(piece.fill.get(), o);
                // White leaves the emoji's colours unchanged, while the run's alpha still fades it
                // with its text.
                piece.tint = Color::White().WithAlpha(run.color.a);
            } else {
                TTF_Font* font = FragmentFont(f.fallback, style.weight, run.px, 0);
                if (!font) continue;
                // Text is rendered white and tinted in Composite, since multiplying white by the
                // tint gives the tint itself.
                const SDL_Color white{255, 255, 255, 255};
                piece.fill.reset(TTF_RenderUTF8_Blended(font, f.text.c_str(), white));
                if (!piece.fill) {
                    LogWarning(kTag, std::string("cannot draw text: ") + TTF_GetError());
                    continue;
                }
                if (o > 0) {
                    // The outlined font makes a surface that is larger by the outline on each
                    // side. If it cannot be opened, the text is drawn without its outline.
                    if (TTF_Font* stroked = FragmentFont(f.fallback, style.weight, run.px, o))
                        piece.outline.reset(TTF_RenderUTF8_Blended(stroked, f.text.c_str(), white));
                }
                piece.tint = run.color;
            }
            if (!piece.fill) continue;
            // A surface that fails to convert becomes null, and the painting below passes over it.
            for (SurfacePtr* s : {&piece.fill, &piece.outline}) {
                if (*s && !IsReadable(s->get()))
                    s->reset(SDL_ConvertSurfaceFormat(s->get(), SDL_PIXELFORMAT_RGBA32, 0));
            }
            pieces.push_back(std::move(piece));
        }
    }

    // Shadow below everything, from the union of outline and fill so it has no seams.
    if (style.shadow) {
        // One byte per pixel. Blending each piece's shadow directly would darken the places where
        // a translucent shadow overlaps itself.
        std::vector<std::uint8_t> coverage(static_cast<std::size_t>(width) * height, 0);
        for (const Piece& p : pieces) {
            AccumulateCoverage(coverage, width, height, p.fill.get(), p.x + layout.shadowX, p.y + layout.shadowY);
            if (p.outline)
                AccumulateCoverage(coverage, width, height, p.outline.get(), p.x - o + layout.shadowX,
                                   p.y - o + layout.shadowY);
        }
        CompositeCoverage(target.get(), coverage, *style.shadow);
    }
    // All outlines go down before the first fill, for the whole text.
    if (style.outline) {
        for (const Piece& p : pieces)
            if (p.outline)
                Composite(target.get(), p.outline.get(), p.x - o, p.y - o, *style.outline, Paint::Silhouette);
    }
    for (const Piece& p : pieces) Composite(target.get(), p.fill.get(), p.x, p.y, p.tint, Paint::Modulate);
    return target;
}

TextRenderer::TextRenderer(std::filesystem::path fontDir, std::filesystem::path emojiFont)
    : m_impl(std::make_unique<Impl>(std::move(fontDir), std::move(emojiFont))) {}

// Defined here, where Impl is a complete type, as destroying the pointer to it requires.
TextRenderer::~TextRenderer() = default;
// A moved-from renderer has no Impl, so it may only be destroyed or assigned to.
TextRenderer::TextRenderer(TextRenderer&&) noexcept = default;
TextRenderer& TextRenderer::operator=(TextRenderer&&) noexcept = default;

// Returns null when the markup has no text or the surface cannot be created. The surface includes
// the padding for outline and shadow.
SurfacePtr TextRenderer::Render(std::string_view markup, const TextStyle& style, float pixelScale) {
    const std::optional<Layout> layout = m_impl->Lay(markup, style, pixelScale);
    if (!layout) return nullptr;
    return m_impl->Draw(*layout, style);
}

void TextRenderer::SetLook(const TextLook& look) {
    m_look = look;
    // Checked before the clamp, which would let NaN through. A negative scale becomes 1 here,
    // while 0.1 is raised to 0.5 and 3 is lowered to 2.
    if (!(m_look.scale > 0.0f) || !std::isfinite(m_look.scale)) m_look.scale = 1.0f;
    m_look.scale = std::clamp(m_look.scale, 0.5f, 2.0f);
}

// Gives the laid-out size in canvas units, padding included, and zero for markup without text. It
// lays the text out in whole pixels and divides back, so results differ slightly between scales;
// pass the scale used for drawing to get a matching size.
Vec2 TextRenderer::Measure(std::string_view markup, const TextStyle& style, float pixelScale) {
    if (!(pixelScale > 0.0f) || !std::isfinite(pixelScale)) pixelScale = kMeasureScale;
    const std::optional<Layout> layout = m_impl->Lay(markup, style, pixelScale);
    if (!layout) return {};
    return {layout->Width() / pixelScale, layout->Height() / pixelScale};
}

}  // namespace engine
