#pragma once

#include "gameui/DialogBase.h"

namespace reel {

// The rules of the challenge, over the lobby.
class ChallengeInfoDialog : public DialogBase {
public:
    ChallengeInfoDialog();
    const char* TypeName() const override { return "ChallengeInfoDialog"; }

    void Show();
    void OnClickClose();
};

}  // namespace reel
