#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/GameTypes.h"
#include "gameui/DialogBase.h"

namespace engine {
class Node;
}

namespace reel {

class SocialLoginDialog;

// The login gift and the choice between two sets of progress. FirstLogin offers the
// login (and its 500-diamond gift, once); Overwrite asks whether to load the older
// progress of the same account from the cloud (yes) or keep this device's (no).
class FacebookDialog : public DialogBase {
public:
    static constexpr int kLoginGift = 500;

    // What the screen that opened the dialog does for it.
    struct Hooks {
        std::function<void(const std::string&)> tip;                  // a floating tip
        std::function<void(const std::vector<GoodsInfo>&)> reward;    // the reward dialog, "facebook"
        std::function<void(bool)> loading;                            // the loading dialog on / off
        std::function<void()> refreshButtons;                         // the screen's login state
        std::function<void()> progressLoaded;                         // reload after the store changed
    };

    explicit FacebookDialog(Hooks hooks);
    const char* TypeName() const override { return "FacebookDialog"; }

    void Show(bool bFirst);
    void OnClickBtClose();
    void OnClickBtLogin();
    void OnLoadDataYesButtonClick();
    void OnLoadDataNoButtonClick();
    void WhenFBLogin(int num);

    engine::Node* FirstLogin() const { return m_firstLogin; }
    engine::Node* Overwrite() const { return m_overwrite; }
    SocialLoginDialog* Login() const { return m_login; }

private:
    Hooks m_hooks;
    engine::Node* m_firstLogin;
    engine::Node* m_overwrite;
    SocialLoginDialog* m_login = nullptr;  // a sibling, so it shows while this is closed
    bool m_choosing = false;               // a yes/no answer is on its way
};

}  // namespace reel
