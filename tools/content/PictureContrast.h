#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/content/AuthoringContent.h"

namespace engine {
class TextRenderer;
}

namespace reel::rules {

// An inked pixel stands out from its card when it is clearly lighter or darker
// (kStandOutContrast) or clearly another colour (kStandOutColour, CIE76 colour difference):
// a red balloon on a blue card reads at once, black notes on a dark green one do not.
// The share of an emoji's ink that stands out must reach kMinStandingOut.
inline constexpr double kStandOutContrast = 1.8;
inline constexpr double kStandOutColour = 80.0;
inline constexpr double kMinStandingOut = 0.30;

using InkPixel = std::array<float, 3>;  // sRGB r, g, b, 0..1
// Every well-covered pixel of one emoji as the emoji font draws it, or nothing when the
// font draws nothing.
using EmojiInk = std::vector<InkPixel>;
using InkMeasure = std::function<std::optional<EmojiInk>(const std::string& emoji)>;

// Draws emoji with the game's own text renderer and remembers each one's ink.
class EmojiInkMeter {
public:
    explicit EmojiInkMeter(const std::filesystem::path& fontDir);
    ~EmojiInkMeter();
    EmojiInkMeter(const EmojiInkMeter&) = delete;
    EmojiInkMeter& operator=(const EmojiInkMeter&) = delete;

    std::optional<EmojiInk> Measure(const std::string& emoji);

private:
    std::unique_ptr<engine::TextRenderer> m_text;
    std::map<std::string, std::optional<EmojiInk>> m_cache;
};

// The share of `ink` that stands out from `card`.
double StandingOut(const EmojiInk& ink, const engine::Color& card);
// CIE76 colour difference of two sRGB colours (0..1 each).
double ColourDifference(double r1, double g1, double b1, double r2, double g2, double b2);

// Every emoji of every main and challenge picture must stand out from its card: one drawn
// dark on a dark card (or pale on a pale one) is flagged, unless the allow-list keeps it.
void CheckPictureContrast(const RuleContent& content, const InkMeasure& measure, std::vector<Problem>& problems);

}  // namespace reel::rules
