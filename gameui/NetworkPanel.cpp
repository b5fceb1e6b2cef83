/*
 * Opens a dialog when the connection is missing and holds the action to run once it is back.
 * InitNetworkPanel stores the action, resets the retries, the texts and the button layout, then
 * shows the panel and sends PlayPause with 1. Each retry asks SdkManager for the network: offline
 * costs one retry, online hides the panel, runs the action and sends PlayPause with 0.
 */
#include "gameui/NetworkPanel.h"

#include <algorithm>
#include <string>

#include "core/EnumEventSystem.h"
#include "core/LanguageManager.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/DialogWidgets.h"
#include "services/SdkManager.h"

namespace reel {

using namespace engine;

namespace {
constexpr Vec2 kCard{600, 560};
constexpr Vec2 kButton{240, 96};
constexpr float kButtonY = -190;
}  // namespace

NetworkPanel* NetworkPanel::instance = nullptr;

NetworkPanel::NetworkPanel() : DialogBase("NetworkPanel") {
    instance = this;
    SetOrder(70);
    // The texts are set on every opening; the title here only sizes the ribbon.
    m_titleText = BuildCard(kCard, TextByKey("con_err"));
    Panel& card = *BackImage();
    auto* icon = AddDialogText(card, "ImgIcon", "📡", {150, 120}, {0, 140}, 92);
    icon->SetBestFit(0);
    m_tipsText = AddDialogText(card, "TipsText", "", {500, 170}, {0, -10}, 34);
    m_retryButton = AddDialogButton(card, "RetryButton", "", ButtonLook::Mint, kButton, {135, kButtonY},
                                    [this] { OnRetryButtonClick(); }, "RetryText");
    // The name has to match the one given to AddDialogButton just above, as the label is looked up
    // by it.
    m_retryText = ButtonText(*m_retryButton, "RetryText");
    m_btQuit = AddDialogButton(card, "BtQuit", "", ButtonLook::Coral, kButton, {-135, kButtonY},
                               [this] { OnQuitButtonCLick(); }, "QuitText");
    m_quitText = ButtonText(*m_btQuit, "QuitText");
}

NetworkPanel::~NetworkPanel() {
    // Leaves the pointer alone when a newer panel has already taken it over.
    if (instance == this) instance = nullptr;
}

void NetworkPanel::InitNetworkPanel(std::function<void()> action) {
    CloseAction = std::move(action);
    clickCount = kRetries;
    m_titleText->SetText(TextByKey("con_err"));
    m_tipsText->SetText(TextByKey("network_1"));
    m_quitText->SetText(TextByKey("pause_3"));
    m_retryText->SetText(TextByKey("retry"));
    // An earlier opening may have used up its retries, which hides this button and centres the
    // quit button; both are undone here.
    m_retryButton->SetVisible(true);
    m_btQuit->SetPosition({-135, kButtonY});
    ShowPanelEvent();
    EnumEventSystem::SendEvent(EnumEvent::PlayPause, 1);
}

void NetworkPanel::OnRetryButtonClick() {
    PlayClick();
    if (!SdkManager::Instance().NetworkAvailable()) {
        // Three failed presses count 3 to 2, 1 and 0, and the last one takes the retry button
        // away.
        clickCount = std::max(0, clickCount - 1);
        LogInfo("NetworkPanel", "still offline, " + std::to_string(clickCount) + " retries left");
        if (clickCount == 0) {
            m_retryButton->SetVisible(false);
            m_btQuit->SetPosition({0, kButtonY});  // the one way left, in the middle
        }
        ShowPanelEvent();
        return;
    }
    // Hidden before the action runs; the other way round, a panel reopened by the action would be
    // closed at once.
    Hide();
    // A copy: the action may open the panel again and replace CloseAction.
    if (auto action = CloseAction) action();
    EnumEventSystem::SendEvent(EnumEvent::PlayPause, 0);
}

void NetworkPanel::OnQuitButtonCLick() {
    PlayClick();
    Engine::Instance().RequestQuit();
}

}  // namespace reel
