/*
 * Runs the home screen's login button: a click logs out at once or opens the login dialog,
 * depending on the SDK's login state. The dialog knows nothing of the home screen and reaches its
 * tips, reward and loading views through hooks.
 */
#include "home/CloudLoginButton.h"

#include "core/LanguageManager.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "gameui/DialogWidgets.h"
#include "gameui/LoadingDialog.h"
#include "home/StartManager.h"
#include "services/SdkManager.h"
#include "shop/FacebookDialog.h"
#include "shop/RewardDialog.h"
#include "tasks/TaskManager.h"

namespace reel {

using namespace engine;

CloudLoginButton::CloudLoginButton(StartManager& home, Vec2 position) : Node("CloudLogin"), m_home(home) {
    SetPosition(position);
    m_button = AddDialogButton(*this, "BtLogin", "", ButtonLook::Mint, {170, 80}, {0, 0}, [this] { OnClick(); });
    FacebookDialog::Hooks hooks;
    hooks.tip = [&home](const std::string& text) { home.FloatTips(text); };
    hooks.reward = [&home](const std::vector<GoodsInfo>& goods) { home.m_dialogReward->Show("facebook", goods, false, {}); };
    hooks.loading = [&home](bool on) {
        if (on) home.m_dialogLoading->Show();
        else home.m_dialogLoading->Hide();
    };
    // The label is empty until RefreshBtns sets it, so each change of login state has to end in
    // that call.
    hooks.refreshButtons = [this] { RefreshBtns(); };
    hooks.progressLoaded = [] {
        // The tasks are read again before the scene is reloaded, so the new home screen is built
        // on the loaded progress.
        if (TaskManager* tasks = TaskManager::Instance()) tasks->LoadData();
        Engine::Instance().Scenes().Load("Start");
    };
    m_dialog = home.Add<FacebookDialog>(std::move(hooks));
    m_dialog->SetOrder(20);
    RefreshBtns();
}

void CloudLoginButton::OnClick() {
    SdkManager& sdk = SdkManager::Instance();
    if (sdk.FBIsLoggedIn()) {
        sdk.FBLogout();
        m_home.FloatTips(TextByKey("cloud_10"));
        RefreshBtns();
        return;
    }
    m_dialog->Show(true);
}

// Only the words are taken from the login state here; OnClick asks the SDK again for itself.
void CloudLoginButton::RefreshBtns() {
    if (Label* text = ButtonText(*m_button))
        text->SetText(TextByKey(SdkManager::Instance().FBIsLoggedIn() ? "cloud_9" : "facebook_1"));
}

}  // namespace reel
