#pragma once

#include "gameui/DialogBase.h"

namespace engine {
class Button;
class Label;
class Ring;
}  // namespace engine

namespace reel {

// The offer once the last heart is gone: one more heart for a video, five seconds to
// take it; otherwise (or skipped, or no video) the result panel.
class InfiniteAddLifePanel : public DialogBase {
public:
    static InfiniteAddLifePanel* instance;

    InfiniteAddLifePanel();
    ~InfiniteAddLifePanel() override;
    const char* TypeName() const override { return "InfiniteAddLifePanel"; }

    void ShowAddLifePanel();
    void OnSkipButtonClick();
    void OnGetButtonClick();

    void OnFrame(double dt) override;
    bool OnKey(SDL_Keycode key) override;

private:
    // Closes the offer into the result panel.
    void CloseIntoResult();

    engine::Label* m_textTitle;
    engine::Label* m_textCount;
    engine::Ring* m_ring;
    engine::Button* m_btGet;
    engine::Button* m_btSkip;
    double m_left = 0;
    bool m_takenOver = false;  // a button has taken over from the timer
};

}  // namespace reel
