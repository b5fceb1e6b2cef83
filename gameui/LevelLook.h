#pragma once

#include <array>

#include "engine/base/Math.h"
#include "engine/render/TextRenderer.h"
#include "gameui/UiLook.h"

namespace reel {

// The colours and type of the level screen. Buttons come in themes (the player picks
// one later); each theme gives every answer-button look a top and bottom colour.
enum class ButtonType { Normal = 0, Between = 1, Light = 2, Right = 3, Wrong = 4 };

struct Gradient {
    engine::Color top;
    engine::Color bottom;

    friend bool operator==(const Gradient&, const Gradient&) = default;
};

struct ButtonTheme {
    std::array<Gradient, 5> looks;  // by ButtonType
    engine::Color border;
};

const ButtonTheme& AnswerButtonTheme(int themeId);
int AnswerButtonThemeCount();

// The question's light cards: the text-only question's card and the picture's tip card.
inline constexpr Gradient kQuestionCard{engine::Color::Rgb(0xFFFBF2), engine::Color::Rgb(0xEADCC0)};
inline constexpr Gradient kTipCard{engine::Color::Rgb(0xFFFFFF), engine::Color::Rgb(0xF1E8D6)};

// The revealed verdict's fill, the same in every theme; white text reads on both at 7:1.
inline constexpr Gradient kRightFill{engine::Color::Rgb(0x0B5A37), engine::Color::Rgb(0x084A2D)};
inline constexpr Gradient kWrongFill{engine::Color::Rgb(0x9E2436), engine::Color::Rgb(0x841C2B)};

// Background of the level screen by background theme id.
Gradient SceneBackground(int themeId);
int SceneBackgroundCount();
}  // namespace reel
