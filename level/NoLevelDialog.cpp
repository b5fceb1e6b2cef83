#include "level/NoLevelDialog.h"

#include <SDL.h>

#include "core/DataManager.h"
#include "core/LanguageManager.h"
#include "engine/base/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/DialogWidgets.h"

namespace reel {

using namespace engine;

namespace {
constexpr Vec2 kCard{600, 560};
}

NoLevelDialog::NoLevelDialog() : DialogBase("NoLevelDialog") {
    BuildCard(kCard);
    Panel& card = *BackImage();
    auto* icon = AddDialogText(card, "ImgIcon", "🏆", {200, 160}, {0, 150}, 120);
    icon->SetBestFit(0);
    m_tipsText = AddDialogText(card, "TipsText", "", {520, 150}, {0, -10}, 36);
    m_btGo = AddDialogButton(card, "BtGo", "", ButtonLook::Mint, {300, 100}, {0, -180}, [this] { OnBtClickGo(); },
                             "GoText");
    AddDialogCloseButton(card, CloseButtonPosition(kCard), [this] { OnBtClickClose(); });
}

void NoLevelDialog::Show() {
    m_tipsText->SetText(TextByKey("nolevel_1"));
    if (Label* go = ButtonText(*m_btGo, "GoText")) go->SetText(TextByKey("nolevel_2"));
    // Without a store link there is nowhere to go.
    m_btGo->SetVisible(DataManager::instance && !DataManager::instance->Settings().GameUrl.empty());
    ShowPanelEvent();
}

void NoLevelDialog::OnBtClickClose() {
    PlayClick();
    Hide();
}

void NoLevelDialog::OnBtClickGo() {
    PlayClick();
    const std::string& url = DataManager::instance ? DataManager::instance->Settings().GameUrl : std::string();
    // Only web links leave the game; anything else in the setting is ignored.
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        LogWarning("NoLevelDialog", "refused a store link that is not a web address");
        return;
    }
    if (SDL_OpenURL(url.c_str()) != 0) LogWarning("NoLevelDialog", std::string("cannot open the link: ") + SDL_GetError());
}

}  // namespace reel
