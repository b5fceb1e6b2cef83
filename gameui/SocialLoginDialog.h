#pragma once

#include <functional>

#include "gameui/DialogBase.h"

namespace engine {
class InputField;
class Label;
}  // namespace engine

namespace reel {

// The stand-in social network's login: the account name and the password typed in,
// "Log in" or "New account". The password is sent once and cleared from the field
// straight after; it is shown as dots. A failed login says why and stays open; a
// successful one closes and hands on the account check's result (0, 1 or 2).
class SocialLoginDialog : public DialogBase {
public:
    SocialLoginDialog();
    const char* TypeName() const override { return "SocialLoginDialog"; }

    void Show(std::function<void(int)> onLoggedIn);
    void OnClickBtLogin(bool create);
    void OnClickBtClose();

    engine::InputField* NameField() const { return m_name; }
    engine::InputField* PasswordField() const { return m_password; }
    engine::Label* StatusText() const { return m_status; }
    bool Busy() const { return m_busy; }

private:
    engine::InputField* m_name;
    engine::InputField* m_password;
    engine::Label* m_status;
    std::function<void(int)> m_onLoggedIn;
    bool m_busy = false;  // a login is under way: presses wait for its answer
    // Answers of a login that outlive a closed and reopened dialog are dropped.
    int m_attempt = 0;
};

}  // namespace reel
