#pragma once

#include <array>

#include "home/dialogs/DialogBase.h"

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
    void OnClickBtNext();

private:
    engine::Node* m_imgBoard;
    engine::Node* m_imgPic;
    std::array<engine::Label*, 3> m_textAnswers{};
    std::array<engine::Panel*, 4> m_pieces{};
    engine::Button* m_btNext;
    engine::Particles* m_particle;
};

// Scales a dialog item in: from 0 after `delay` to 1.2 in 0.4 s, then to 1 in 0.1 s.
void ScaleIn(engine::Node& item, double delay, std::function<void()> then = {});

}  // namespace reel
