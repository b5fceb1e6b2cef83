#pragma once

#include "engine/ui/Node.h"

namespace reel {

// What happens when a level ends or a question fails. For now: a finished level
// advances the position and loads the next level, and a failed question is played
// again; the result dialogs take over these two calls when they arrive.
class LevelResults : public engine::Node {
public:
    LevelResults();
    const char* TypeName() const override { return "LevelResults"; }

    // After the last question was answered right (the picture piece is already added).
    void OnLevelFinished(bool chapterComplete);
    // After a wrong answer or a time-out; `firstQuestion`: it was question 1 of the level.
    void OnQuestionFailed(bool firstQuestion);

    // Moves the position to the next level, or to level 1 of the next chapter.
    static void AdvancePosition();
};

}  // namespace reel
