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
};

struct ButtonTheme {
    std::array<Gradient, 5> looks;  // by ButtonType
    engine::Color border;
};

const ButtonTheme& AnswerButtonTheme(int themeId);
int AnswerButtonThemeCount();

// Background of the level screen by background theme id.
Gradient SceneBackground(int themeId);
int SceneBackgroundCount();


}  // namespace reel
