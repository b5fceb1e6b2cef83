#pragma once

#include "gameui/DialogBase.h"

namespace engine {
class Button;
class Label;
}  // namespace engine

namespace reel {

// The app-update notice. Optional: the player may go to the store page or close it.
// Forced: the store page or leaving the game are the only ways out; Escape does nothing.
// The go button opens the remote "APP_CFG_LINK_DOWNLOAD" page and leaves the notice open.
class UpdateDialog : public DialogBase {
public:
    static constexpr int kOnTopOrder = 90;

    UpdateDialog();
    const char* TypeName() const override { return "UpdateDialog"; }

    // Opens with the dialog animation, forced or optional.
    void Show(bool bForce);
    void OnClickBtYes();
    void OnClickBtNo();
    void OnClickBtExit();

    // Escape closes only an optional notice.
    bool OnKey(SDL_Keycode key) override;

    // The home screen's check after its panel shows: 1 opens it optional, 2 forced.
    void ShowForStatus(int status);

private:
    engine::Label* TextTile;
    engine::Label* TextTips;
    engine::Label* TextGo;
    engine::Button* BtNo;
    engine::Button* BtExit;
    bool m_forced = false;
};

}  // namespace reel
