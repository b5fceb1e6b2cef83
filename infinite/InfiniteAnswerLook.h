#pragma once

#include "engine/base/Math.h"

namespace reel {

// The looks of the true and false buttons (AnswerSprites).
enum class InfiniteAnswerLook { Normal = 0, Right = 1, Wrong = 2 };

// How one of the two buttons is painted: its face, rim and the ink of its word and key cap.
struct InfiniteAnswerPaint {
    engine::Color faceTop;
    engine::Color faceBottom;
    engine::Color border;
    float borderWidth = 0;
    engine::Color ink;     // the word, with its ✅ or ❌
    engine::Color keyInk;  // the key cap under it
};

// The paint of the true (index 0) or false (index 1) button in a look, in the answer-button
// theme the player picked; every ink keeps at least 4.5:1 against its face (7:1 under high
// contrast).
InfiniteAnswerPaint PaintInfiniteAnswer(int buttonThemeId, int index, InfiniteAnswerLook look);

}  // namespace reel
