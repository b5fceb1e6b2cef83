#pragma once

#include "gameui/DialogBase.h"

namespace engine {
class Button;
class Label;
}  // namespace engine

namespace reel {

// Every level of the catalogue is cleared: says so, offers to play any chapter again
// and, when a game link is set, to go to that game. The sentence names only what is
// offered.
class NoLevelDialog : public DialogBase {
public:
    NoLevelDialog();
    const char* TypeName() const override { return "NoLevelDialog"; }

    void Show();
    void OnBtClickClose();
    void OnBtClickGo();
    // Picks the chapter to replay (1 to the last) and plays it from its first level.
    void OnBtClickPrev();
    void OnBtClickNext();
    void OnBtClickReplay();

private:
    void ShowChapter();

    engine::Label* m_tipsText;
    engine::Button* m_btGo;
    engine::Node* m_replayRow;
    engine::Button* m_btReplay;
    engine::Button* m_btPrev;
    engine::Button* m_btNext;
    int m_chapter = 1;
};

}  // namespace reel
