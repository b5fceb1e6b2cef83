#pragma once

#include "gameui/DialogBase.h"

namespace engine {
class Button;
}

namespace reel {

// The back key during a run: the bar stands still until the player goes on, or leaves
// for the home screen.
class InfinitePauseDialog : public DialogBase {
public:
    InfinitePauseDialog();
    const char* TypeName() const override { return "InfinitePauseDialog"; }

    void Show();
    void OnClickBtResume();
    void OnClickBtQuit();

    bool OnKey(SDL_Keycode key) override;

private:
    engine::Button* m_btResume;
    engine::Button* m_btQuit;
    bool m_leaving = false;
};

}  // namespace reel
