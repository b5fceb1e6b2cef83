#pragma once

#include "gameui/DialogBase.h"

namespace engine {
class Button;
class Label;
}  // namespace engine

namespace reel {

// The end of a run: its score, the best score before it, the diamonds won, a badge for
// a new best, and the ways on: home or another run.
class InfiniteAccountPanel : public DialogBase {
public:
    static InfiniteAccountPanel* instance;

    InfiniteAccountPanel();
    ~InfiniteAccountPanel() override;
    const char* TypeName() const override { return "InfiniteAccountPanel"; }

    // Stores a new best (through the rules) and shows the panel.
    void ShowAccountPanel(int score, int diamonds);
    void OnHomeButtonClick();
    void OnNewGameButtonClick();

    bool OnKey(SDL_Keycode key) override;

private:
    // Both buttons leave the scene; the first press wins.
    bool Leave();

    engine::Label* m_textScore;
    engine::Label* m_textBest;
    engine::Label* m_textDiamond;
    engine::Node* m_highScoreObject;
    engine::Button* m_btHome;
    engine::Button* m_btNewGame;
    bool m_leaving = false;
};

}  // namespace reel
