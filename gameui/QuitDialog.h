#pragma once

#include "gameui/DialogBase.h"

namespace reel {

// "Leave the game?" from the home screen's settings: yes quits the app, no stays.
class QuitDialog : public DialogBase {
public:
    static constexpr int kOnTopOrder = 100;

    QuitDialog();
    const char* TypeName() const override { return "QuitDialog"; }

    // Opens with the dialog animation (the settings dialog calls this).
    void Show();
    void OnClickBtYes();
    void OnClickBtNo();
};

}  // namespace reel
