#pragma once

#include <array>

#include "gameui/DialogBase.h"

namespace engine {
class Button;
class Label;
class Panel;
class Particles;
}  // namespace engine

namespace reel {

// The end of a level: the three answers just found and the chapter's four-piece
// picture gaining its new piece, then on to the next level.
class LevelCompleteDialog : public DialogBase {
public:
    static LevelCompleteDialog* instance;

    LevelCompleteDialog();
    ~LevelCompleteDialog() override;
    const char* TypeName() const override { return "LevelCompleteDialog"; }

    // bNext: the position still has to move on (false when the chapter reward did it).
    void Show(bool bNext);
    // The level whose answers the dialog lists: the one just played, recorded before the
    // position moves on (0, 0: worked out from the position as before).
    void SetFinishedLevel(int chapter, int level);
    void OnClickBtNext();

private:
    engine::Node* m_imgBoard;
    engine::Node* m_imgPic;
    std::array<engine::Label*, 3> m_textAnswers{};
    std::array<engine::Panel*, 4> m_pieces{};
    engine::Button* m_btNext;
    engine::Particles* m_particle;
    int m_finishedChapter = 0;
    int m_finishedLevel = 0;
};

}  // namespace reel
