/*
 * Offers a reward video in place of a prop that ran out. Show stores the caller's callback and
 * picks the sentence; a completed video hides the dialog and then runs that callback, while
 * closing the dialog leaves it unrun. Opening and hiding switch the shared TimeCount off and on.
 */
#include "level/NoPropDialog.h"

#include "core/DataManager.h"
#include "core/LanguageManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/DialogWidgets.h"
#include "level/TimeCount.h"

namespace reel {

using namespace engine;

NoPropDialog* NoPropDialog::instance = nullptr;

namespace {
constexpr Vec2 kCard{580, 540};
}

NoPropDialog::NoPropDialog() : DialogBase("NoPropDialog") {
    instance = this;
    BuildCard(kCard);
    Panel& card = *BackImage();
    auto* icon = AddDialogText(card, "ImgIcon", "🎬", {160, 140}, {0, 150}, 110);
    icon->SetBestFit(0);
    m_tipsText = AddDialogText(card, "TipsText", "", {500, 130}, {0, 10}, 34);
    Button* video =
        AddDialogButton(card, "BtVideo", "", ButtonLook::Mint, {380, 100}, {0, -160}, [this] { OnClickBtVideo(); },
                        "FreeText");
    m_freeText = ButtonText(*video, "FreeText");
    AddDialogCloseButton(card, CloseButtonPosition(kCard), [this] { OnClickBtClose(); });
}

NoPropDialog::~NoPropDialog() {
    // A newer dialog may already have registered itself, and its pointer must survive this one's
    // destruction.
    if (instance == this) instance = nullptr;
}

void NoPropDialog::Show(int type, std::function<void()> VideoEvent) {
    // Replaces the callback of an earlier opening, so a video pays for the latest request.
    VideoSuccessEvent = std::move(VideoEvent);
    m_tipsText->SetText(TextByKey(type == static_cast<int>(PropType::Hint) ? "item_1" : "item_2"));
    if (m_freeText) m_freeText->SetText("▶ " + TextByKey("wheel_1"));
    ShowPanelEvent();
}

void NoPropDialog::OnShown() {
    if (TimeCount::instance) TimeCount::instance->m_bRunning = false;
}

void NoPropDialog::OnHidden() {
    if (TimeCount::instance) TimeCount::instance->m_bRunning = true;
}

void NoPropDialog::OnClickBtClose() {
    PlayClick();
    Hide();
}

void NoPropDialog::OnClickBtVideo() {
    PlayClick();
    DataManager* dm = DataManager::instance;
    if (!dm) return;
    // The video can outlast this dialog. The token expires with it, and the callback then returns
    // before touching any member.
    std::weak_ptr<const void> alive = LifeToken();
    const bool started = dm->ShowRewardVideo(VideoType::NoDrop, [this, alive] {
        if (alive.expired()) return;
        Hide();
        if (VideoSuccessEvent) VideoSuccessEvent();
    });
    if (!started) SayNoVideo(*this);
}

}  // namespace reel
