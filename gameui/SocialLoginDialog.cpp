/*
 * Takes a name and a password, passes them to FBLogin and waits for one of two callbacks. Success
 * hides the dialog and then calls the function given to Show; failure leaves it open with the
 * reason in the status line. m_busy admits one login at a time, and m_attempt ties an answer to
 * the showing it was asked in.
 */
#include "gameui/SocialLoginDialog.h"

#include "core/LanguageManager.h"
#include "engine/scene/Engine.h"
#include "engine/ui/PointerInput.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/DialogWidgets.h"
#include "gameui/UiLook.h"
#include "services/SdkManager.h"

namespace reel {

using namespace engine;

namespace {
constexpr Vec2 kCard{620, 720};

// Puts the reason in place of the first capital X: "Failed: X" with "timeout" gives "Failed:
// timeout". A text without an X gets the reason added after a space.
std::string WithReason(const std::string& reason) {
    std::string text = TextByKey("cloud_5");
    const auto x = text.find('X');
    return x == std::string::npos ? text + " " + reason : text.replace(x, 1, reason);
}
}  // namespace

SocialLoginDialog::SocialLoginDialog() : DialogBase("SocialLoginDialog") {
    BuildCard(kCard, TextByKey("facebook_1"));
    Panel& card = *BackImage();
    AddDialogText(card, "TextExplain", TextByKey("cloud_12"), {540, 100}, {0, 230}, 28);
    const TextStyle field = look::Text(34, look::kInk, FontWeight::Bold);
    m_name = card.Add<InputField>("NameField", Vec2{500, 84}, field);
    m_name->SetPlaceholder(TextByKey("cloud_1"));
    m_name->SetMaxLength(64);
    m_name->SetPosition({0, 120});
    m_name->SetBorder(look::kMintBottom, 3);
    m_password = card.Add<InputField>("PasswordField", Vec2{500, 84}, field);
    m_password->SetPlaceholder(TextByKey("cloud_2"));
    m_password->SetMaxLength(128);
    m_password->SetMasked(true);
    m_password->SetPosition({0, 10});
    m_password->SetBorder(look::kMintBottom, 3);
    m_password->SetOnSubmit([this](const std::string&) { OnClickBtLogin(false); });
    m_status = AddDialogText(card, "StatusText", "", {540, 70}, {0, -75}, 26);
    AddDialogButton(card, "BtLogin", TextByKey("facebook_1"), ButtonLook::Gold, {250, 96}, {-135, -190},
                    [this] { OnClickBtLogin(false); });
    AddDialogButton(card, "BtCreate", TextByKey("cloud_3"), ButtonLook::Mint, {250, 96}, {135, -190},
                    [this] { OnClickBtLogin(true); });
    AddDialogCloseButton(card, CloseButtonPosition(kCard), [this] { OnClickBtClose(); });
    SetVisible(false);
}

void SocialLoginDialog::Show(std::function<void(int)> onLoggedIn) {
    m_onLoggedIn = std::move(onLoggedIn);
    m_busy = false;
    // An answer still on its way from an earlier showing no longer matches and is ignored. The
    // name field keeps its value; only the password and the status are emptied.
    ++m_attempt;
    m_password->SetValue("");
    m_status->SetText("");
    ShowPanelEvent();
    // Typing goes straight to the name; Tab moves on to the password and the buttons.
    Engine::Instance().Input().SetFocus(m_name);
}

void SocialLoginDialog::OnClickBtLogin(bool create) {
    if (m_busy) return;
    const std::string name = m_name->Value();
    std::string password = m_password->Value();
    // Gone from the field at once; only the server sees it.
    m_password->SetValue("");
    // A new account needs at least 8 bytes of password, a login only one. Seven bytes therefore
    // pass for a login but not for a new account.
    if (name.empty() || password.size() < (create ? 8u : 1u)) {
        m_status->SetText(TextByKey("cloud_12"));
        return;
    }
    PlayClick();
    // Set before the call, so that an answer given while FBLogin is still running can clear it
    // again.
    m_busy = true;
    m_status->SetText(TextByKey("cloud_4"));
    const int attempt = m_attempt;
    SdkManager::Instance().FBLogin(
        name, password, create,
        [this, life = LifeToken(), attempt](int result) {
            // The life token is tested first, because m_attempt cannot be read once the dialog is
            // gone. If the login began as attempt 3 and closing made it 4, the answer is dropped.
            if (life.expired() || attempt != m_attempt) return;
            m_busy = false;
            Hide();
            // Calls a copy, since the callback may open this dialog again and so replace
            // m_onLoggedIn while it runs.
            if (auto done = m_onLoggedIn) done(result);
        },
        [this, life = LifeToken(), attempt](const std::string& reason) {
            if (life.expired() || attempt != m_attempt) return;
            m_busy = false;
            m_status->SetText(WithReason(reason));
        });
    // Overwrites this function's own copy; the same length fits the buffer it already has.
    password.assign(password.size(), '\0');
}

void SocialLoginDialog::OnClickBtClose() {
    PlayClick();
    // Closing abandons a login under way: its answer no longer matches, so it neither calls back
    // nor writes a status.
    ++m_attempt;
    m_busy = false;
    m_password->SetValue("");
    Hide();
}

}  // namespace reel
