#pragma once

#include "engine/ui/Node.h"

namespace reel {

class ChapterRewardDialog;
class FailDialog;
class LevelCompleteDialog;
class RecoveryDialog;
class ShareDialog;

// The dialogs that close a level or a failed question, and the position advance they share.
class LevelResults : public engine::Node {
public:
    LevelResults();
    const char* TypeName() const override { return "LevelResults"; }

    // After the last question was answered right (the picture piece is already added):
    // the level-complete dialog, or the chapter reward every fourth piece.
    void OnLevelFinished(bool chapterComplete);
    // After a wrong answer or a time-out. On the level's first question the fail dialog
    // (retry only on its first failure there); on a later one the second-chance offer.
    void OnQuestionFailed(bool firstQuestion, bool firstFailure);

    // Moves the position to the next level, or to level 1 of the next chapter.
    static void AdvancePosition();

    LevelCompleteDialog* m_levelComplete;
    ChapterRewardDialog* m_chapterReward;
    FailDialog* m_fail;
    RecoveryDialog* m_recovery;
    ShareDialog* m_share;
};

}  // namespace reel
