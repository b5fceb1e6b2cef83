#pragma once

#include <array>

#include "engine/base/Math.h"
#include "engine/render/TextRenderer.h"

namespace reel {

// The colours and type of the level screen. Buttons come in themes (the player picks
// one later); each theme gives every answer-button look a top and bottom colour.
enum class ButtonType { Normal = 0, Between = 1, Light = 2, Right = 3, Wrong = 4 };

struct Gradient {
    engine::Color top;
    engine::Color bottom;
};

struct ButtonTheme {
    std::array<Gradient, 5> looks;  // by ButtonType
    engine::Color border;
};

const ButtonTheme& AnswerButtonTheme(int themeId);
int AnswerButtonThemeCount();

// Background of the level screen by background theme id.
Gradient SceneBackground(int themeId);

namespace look {
inline constexpr engine::Color kInk = engine::Color::Rgb(0x1B2440);
inline constexpr engine::Color kCream = engine::Color::Rgb(0xFFF8EC);
inline constexpr engine::Color kGold = engine::Color::Rgb(0xFFD54A);
inline constexpr engine::Color kCoral = engine::Color::Rgb(0xFF6B6B);
inline constexpr engine::Color kMint = engine::Color::Rgb(0x3DDC97);
inline constexpr engine::Color kSky = engine::Color::Rgb(0x5AA9FF);
inline constexpr engine::Color kShadow = engine::Color::Rgb(0x000000, 0.35f);

engine::TextStyle Text(float size, engine::Color color = engine::Color::White(),
                       engine::FontWeight weight = engine::FontWeight::Bold);
}  // namespace look

}  // namespace reel
