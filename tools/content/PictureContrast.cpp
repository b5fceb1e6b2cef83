/*
 * Finds emoji that are hard to see on their card. CheckPictureContrast splits each question's
 * emoji into clusters, gets the ink of each from the measure it is handed, and turns a low
 * StandingOut share into a Problem. EmojiInkMeter::Measure fits that callback: it draws a cluster
 * once and keeps its solid pixels. StandingOut passes a pixel on brightness or, through
 * ColourDifference, on colour.
 */
#include "tools/content/PictureContrast.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "engine/render/TextRenderer.h"
#include "tools/content/EmojiFont.h"
#include "tools/content/EmojiText.h"

namespace reel::rules {
namespace {

// Large enough to use the font's own bitmap detail, small enough to measure quickly.
constexpr float kMeasureSize = 64;

std::string Percent(double v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d%%", static_cast<int>(std::lround(v * 100)));
    return buf;
}

}  // namespace

EmojiInkMeter::EmojiInkMeter(const std::filesystem::path& fontDir)
    : m_text(std::make_unique<engine::TextRenderer>(fontDir, FindEmojiFont(fontDir))) {}

// Defined here, where TextRenderer is a complete type: unique_ptr needs that to delete it, and the
// header only forward-declares it.
EmojiInkMeter::~EmojiInkMeter() = default;

std::optional<EmojiInk> EmojiInkMeter::Measure(const std::string& emoji) {
    if (const auto it = m_cache.find(emoji); it != m_cache.end()) return it->second;
    engine::TextStyle style;
    style.size = kMeasureSize;
    engine::SurfacePtr s = m_text->Render(emoji, style, 1.0f);
    std::optional<EmojiInk> ink;
    // RGBA32 means the bytes lie as r, g, b, a on every platform, which the indexing below relies
    // on; a surface in another format counts as no ink.
    if (s && s->format->format == SDL_PIXELFORMAT_RGBA32) {
        EmojiInk out;
        for (int y = 0; y < s->h; ++y) {
            // Rows are stepped by pitch, not by width * 4, because a surface may pad its rows.
            const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
            for (int x = 0; x < s->w; ++x) {
                const std::uint8_t* px = row + x * 4;
                // Keeps alpha from 160 of 255 up, about 63% coverage.
                if (px[3] < 160) continue;  // edges blend into the card anyway
                out.push_back({px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f});
            }
        }
        if (!out.empty()) ink = std::move(out);
    }
    // An empty result is cached too, so an emoji the font cannot draw is tried just once.
    return m_cache.emplace(emoji, std::move(ink)).first->second;
}

// Undoes the sRGB curve, converts to XYZ scaled so that white is about 1, 1, 1, then to Lab, and
// returns the straight-line distance there. Black against white gives about 100: L runs from 0 to
// 100 while a and b stay near 0.
double ColourDifference(double r1, double g1, double b1, double r2, double g2, double b2) {
    const auto lab = [](double r, double g, double b) {
        const auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        r = lin(r);
        g = lin(g);
        b = lin(b);
        const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
        const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
        const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
        // The straight piece takes over near black, and the two meet at about 0.207 where t is
        // 0.008856.
        const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
        return std::array<double, 3>{116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
    };
    const auto a = lab(r1, g1, b1), b = lab(r2, g2, b2);
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

double StandingOut(const EmojiInk& ink, const engine::Color& card) {
    // Avoids dividing by zero below; no ink counts as not standing out at all.
    if (ink.empty()) return 0;
    const double cardLuminance = Luminance(card);
    const auto n = std::count_if(ink.begin(), ink.end(), [&](const InkPixel& p) {
        // Either test is enough, so ink as bright as its card can still pass by its hue. With 3 of
        // 10 pixels passing the share is 0.3, which just meets kMinStandingOut.
        return ContrastRatio(Luminance(p[0], p[1], p[2]), cardLuminance) >= kStandOutContrast ||
               ColourDifference(p[0], p[1], p[2], card.r, card.g, card.b) >= kStandOutColour;
    });
    return static_cast<double>(n) / static_cast<double>(ink.size());
}

void CheckPictureContrast(const RuleContent& content, const InkMeasure& measure, std::vector<Problem>& problems) {
    // An empty callback turns the whole check off, leaving problems as it was.
    if (!measure) return;
    const auto check = [&](const RuleQuestion& q) {
        if (!q.emoji || !q.card || q.imageTips.empty()) return;
        const auto color = engine::ParseHexColor(*q.card);
        if (!color) return;
        for (const std::string& cluster : SplitEmoji(*q.emoji).clusters) {
            const std::optional<EmojiInk> ink = measure(cluster);
            if (!ink) continue;  // the font check reports an emoji it cannot draw
            const double share = StandingOut(*ink, *color);
            if (share >= kMinStandingOut) continue;
            // An exemption covers one emoji in one picture, so the other emoji of that picture are
            // still held to the limit.
            const bool allowed = std::any_of(
                content.allowedLowContrast.begin(), content.allowedLowContrast.end(),
                [&](const AllowedLowContrast& a) { return a.picture == q.imageTips && a.emoji == cluster; });
            if (allowed) continue;
            problems.push_back({q.file, q.label,
                                "emoji " + cluster + " hardly stands out from its card " + *q.card + ": " +
                                    Percent(share) + " of it stands out (at least " + Percent(kMinStandingOut) +
                                    "); choose another card tint or emoji"});
        }
    };
    for (const RuleChapter& chapter : content.chapters)
        for (const RuleQuestion& q : chapter.questions) check(q);
    for (const RuleQuestion& q : content.challenge) check(q);
}

}  // namespace reel::rules
