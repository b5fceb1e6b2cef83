/*
 * Holds the colour tables for the answer buttons and the level background and hands out entries by
 * theme id. Ids wrap round the table in both directions, so every int finds an entry. The counts
 * come from the arrays themselves, so a new row needs no other change here.
 */
#include "gameui/LevelLook.h"

namespace reel {
namespace {

using engine::Color;

// Each theme: normal, between (pressed, turning), light (highlight), right, wrong.
// The revealed right and wrong fills are shared (LevelLook.h); the verdict itself is also
// told by a mark on the button.
const ButtonTheme kThemes[] = {
    {{{{Color::Rgb(0xFFFFFF), Color::Rgb(0xE9E2D3)},
       {Color::Rgb(0xCFE3FF), Color::Rgb(0x9CC3F5)},
       {Color::Rgb(0xFFF2A8), Color::Rgb(0xFFD54A)},
       kRightFill,
       kWrongFill}},
     Color::Rgb(0xC9B98F)},
    {{{{Color::Rgb(0xFFE0EC), Color::Rgb(0xF6B8CF)},
       {Color::Rgb(0xE6D3FF), Color::Rgb(0xC3A6F5)},
       {Color::Rgb(0xFFF2A8), Color::Rgb(0xFFD54A)},
       kRightFill,
       kWrongFill}},
     Color::Rgb(0xD9819F)},
    {{{{Color::Rgb(0xD8F6FF), Color::Rgb(0xA9E2F2)},
       {Color::Rgb(0xCFE3FF), Color::Rgb(0x9CC3F5)},
       {Color::Rgb(0xFFF2A8), Color::Rgb(0xFFD54A)},
       kRightFill,
       kWrongFill}},
     Color::Rgb(0x6FB8CF)},
    {{{{Color::Rgb(0xE3F7D9), Color::Rgb(0xB9E6A3)},
       {Color::Rgb(0xCFE3FF), Color::Rgb(0x9CC3F5)},
       {Color::Rgb(0xFFF2A8), Color::Rgb(0xFFD54A)},
       kRightFill,
       kWrongFill}},
     Color::Rgb(0x7DB36A)},
    {{{{Color::Rgb(0xFFE9D1), Color::Rgb(0xF9C58F)},
       {Color::Rgb(0xE6D3FF), Color::Rgb(0xC3A6F5)},
       {Color::Rgb(0xFFF2A8), Color::Rgb(0xFFD54A)},
       kRightFill,
       kWrongFill}},
     Color::Rgb(0xD99A57)},
    {{{{Color::Rgb(0xEDEBFF), Color::Rgb(0xCBC6F2)},
       {Color::Rgb(0xCFE3FF), Color::Rgb(0x9CC3F5)},
       {Color::Rgb(0xFFF2A8), Color::Rgb(0xFFD54A)},
       kRightFill,
       kWrongFill}},
     Color::Rgb(0x8A80C9)},
};

// The row number is the theme id. A row put in the middle would shift the look of the ids after
// it. The length is independent of the button themes' table.
const Gradient kBackgrounds[] = {
    {Color::Rgb(0x2B3F73), Color::Rgb(0x121A30)},
    {Color::Rgb(0x5A2D6E), Color::Rgb(0x1E1030)},
    {Color::Rgb(0x1D5C63), Color::Rgb(0x0C2226)},
    {Color::Rgb(0x6B2F2F), Color::Rgb(0x240E10)},
    {Color::Rgb(0x2F5A34), Color::Rgb(0x0E2211)},
    {Color::Rgb(0x3A3A46), Color::Rgb(0x111116)},
};

}  // namespace

const ButtonTheme& AnswerButtonTheme(int themeId) {
    const int n = AnswerButtonThemeCount();
    // In C++ the remainder of a negative number is negative or zero, hence the added n and the
    // second remainder. With six themes, 7 gives 1, and -1 gives -1, then 5, the last row. The
    // reference points into a static table, so it stays valid while the program runs.
    return kThemes[(themeId % n + n) % n];
}

int AnswerButtonThemeCount() { return static_cast<int>(std::size(kThemes)); }

int SceneBackgroundCount() { return static_cast<int>(std::size(kBackgrounds)); }

Gradient SceneBackground(int themeId) {
    const int n = SceneBackgroundCount();
    // Wraps like the button themes, but returns a copy.
    return kBackgrounds[(themeId % n + n) % n];
}
}  // namespace reel
