#include "infinite/InfiniteAnswerLook.h"

#include "gameui/LevelLook.h"
#include "gameui/ThemeInk.h"
#include "gameui/UiLook.h"

namespace reel {

using engine::Color;

namespace {
// Dark enough for 4.5:1 on the palest end of every theme's normal face.
constexpr Color kTrueInk = Color::Rgb(0x0A5434);
constexpr Color kFalseInk = Color::Rgb(0xA3122A);
constexpr Color kKeyInk = Color::Rgb(0x3F4664);
}  // namespace

InfiniteAnswerPaint PaintInfiniteAnswer(int buttonThemeId, int index, InfiniteAnswerLook look) {
    const ButtonTheme& theme = AnswerButtonTheme(buttonThemeId);
    InfiniteAnswerPaint paint;
    switch (look) {
        case InfiniteAnswerLook::Normal: {
            const Gradient& face = theme.looks[static_cast<int>(ButtonType::Normal)];
            paint = {face.top, face.bottom, theme.border, 5, index == 0 ? kTrueInk : kFalseInk, kKeyInk};
            break;
        }
        case InfiniteAnswerLook::Right: {
            // The strong fills carry white words; the gold rim marks the right one.
            const Gradient& face = theme.looks[static_cast<int>(ButtonType::Right)];
            paint = {face.top, face.bottom, look::kGold, 8, Color::White(), Color::White()};
            break;
        }
        case InfiniteAnswerLook::Wrong: {
            const Gradient& face = theme.looks[static_cast<int>(ButtonType::Wrong)];
            paint = {face.top, face.bottom, Color::White(), 5, Color::White(), Color::White()};
            break;
        }
    }
    // The same rule as every themed text: 4.5:1 on the face, 7:1 under high contrast.
    const Gradient face{paint.faceTop, paint.faceBottom};
    paint.ink = ReadableInkInForce(paint.ink, face);
    paint.keyInk = ReadableInkInForce(paint.keyInk, face);
    return paint;
}

}  // namespace reel
