/*
 * Holds the shared colours as compile-time constants and a helper that makes a text style. Screens
 * and dialogs take their colours from here, so changing one value alters each place that uses it.
 */
#pragma once

#include "engine/base/Math.h"
#include "engine/render/TextRenderer.h"

namespace reel::look {

// The game's palette and type, shared by every screen and dialog.
inline constexpr engine::Color kInk = engine::Color::Rgb(0x1B2440);
inline constexpr engine::Color kCream = engine::Color::Rgb(0xFFF8EC);
// Top and Bottom colours are the two ends of a gradient, as with the navy pair on the floating
// tip.
inline constexpr engine::Color kCreamTop = engine::Color::Rgb(0xFFFBF2);
inline constexpr engine::Color kCreamBottom = engine::Color::Rgb(0xEADCC0);
inline constexpr engine::Color kGold = engine::Color::Rgb(0xFFD54A);
inline constexpr engine::Color kCoral = engine::Color::Rgb(0xFF6B6B);
inline constexpr engine::Color kMint = engine::Color::Rgb(0x3DDC97);
inline constexpr engine::Color kMintTop = engine::Color::Rgb(0x5BE3A4);
inline constexpr engine::Color kMintBottom = engine::Color::Rgb(0x1FA36B);
inline constexpr engine::Color kRedTop = engine::Color::Rgb(0xFF8A80);
inline constexpr engine::Color kRedBottom = engine::Color::Rgb(0xD9364A);
inline constexpr engine::Color kSky = engine::Color::Rgb(0x5AA9FF);
inline constexpr engine::Color kNavyTop = engine::Color::Rgb(0x2B3F73);
inline constexpr engine::Color kNavyBottom = engine::Color::Rgb(0x121A30);
// Partly transparent, so what lies beneath still shows through.
inline constexpr engine::Color kBackdrop = engine::Color::Rgb(0x05080F, 0.72f);
inline constexpr engine::Color kShadow = engine::Color::Rgb(0x000000, 0.35f);

// Sets size, colour and weight and leaves the rest at TextStyle's defaults. The style is returned
// by value, so a caller can add a shadow or outline to its own copy.
inline engine::TextStyle Text(float size, engine::Color color = engine::Color::White(),
                              engine::FontWeight weight = engine::FontWeight::Bold) {
    engine::TextStyle style;
    style.size = size;
    style.color = color;
    style.weight = weight;
    return style;
}

}  // namespace reel::look
