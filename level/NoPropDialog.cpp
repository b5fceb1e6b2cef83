#include "level/NoPropDialog.h"

#include "core/DataManager.h"
#include "core/LanguageManager.h"
#include "engine/scene/NodeTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "level/LevelLook.h"
#include "level/TimeCount.h"

namespace reel {

using namespace engine;

NoPropDialog* NoPropDialog::instance = nullptr;

NoPropDialog::NoPropDialog() : Node("NoPropDialog") {
    instance = this;
    SetSize({720, 1280});
    SetOrder(50);
    auto* shade = Add<Panel>("Shade", Vec2{720, 1280}, Color::Rgb(0x05080F, 0.7f));
    shade->SetBlocksInput(true);
    m_card = Add<Panel>("Card", Vec2{580, 520}, look::kCream, 44);
    m_card->SetGradient(Color::Rgb(0xFFFBF2), Color::Rgb(0xEADCC0));
    m_card->SetShadow(Panel::Shadow{Color::Rgb(0x000000, 0.5f), 26, {0, -12}});
    m_card->SetBlocksInput(true);
    auto* icon = m_card->Add<Label>("ImgIcon", "🎬", look::Text(110));
    icon->SetSize({160, 140});
    icon->SetPosition({0, 150});
    m_tipsText = m_card->Add<Label>("TipsText", "", look::Text(34, look::kInk, FontWeight::Bold));
    m_tipsText->SetSize({500, 130});
    m_tipsText->SetPosition({0, 10});
    m_tipsText->SetBestFit(24);

    auto* video = m_card->Add<Button>("BtVideo", Vec2{380, 100});
    video->SetPosition({0, -160});
    auto* face = video->Add<Panel>("Face", Vec2{380, 100}, look::kMint, 50);
    face->SetGradient(Color::Rgb(0x5BE3A4), Color::Rgb(0x1FA36B));
    face->SetShadow(Panel::Shadow{Color::Rgb(0x000000, 0.35f), 10, {0, -6}});
    TextStyle free = look::Text(44, Color::White(), FontWeight::Black);
    free.shadow = look::kShadow;
    m_freeText = video->Add<Label>("FreeText", "", free);
    m_freeText->SetSize({340, 90});
    video->SetOnClick([this] { OnClickBtVideo(); });

    auto* close = m_card->Add<Button>("BtClose", Vec2{76, 76});
    close->SetPosition({250, 220});
    close->Add<Panel>("Face", Vec2{76, 76}, look::kCoral, 38)->SetBorder(Color::White(), 4);
    close->Add<Label>("Text", "✕", look::Text(40, Color::White(), FontWeight::Black))->SetSize({70, 70});
    close->SetOnClick([this] { OnClickBtClose(); });
    SetVisible(false);
}

NoPropDialog::~NoPropDialog() {
    if (instance == this) instance = nullptr;
}

void NoPropDialog::Show(int type, std::function<void()> VideoEvent) {
    VideoSuccessEvent = std::move(VideoEvent);
    m_tipsText->SetText(TextByKey(type == static_cast<int>(PropType::Hint) ? "item_1" : "item_2"));
    m_freeText->SetText("▶ " + TextByKey("wheel_1"));
    SetVisible(true);
    m_card->SetScale(0.3f);
    Play(Tween::Sequence()
             .Append(ScaleTo(*m_card, 1.08f, 0.22).SetEase(Ease::OutCubic))
             .Append(ScaleTo(*m_card, 1.0f, 0.1))
             .SetGuard(LifeToken()));
}

void NoPropDialog::Hide() { SetVisible(false); }

void NoPropDialog::OnShown() {
    if (TimeCount::instance) TimeCount::instance->m_bRunning = false;
}

void NoPropDialog::OnHidden() {
    if (TimeCount::instance) TimeCount::instance->m_bRunning = true;
}

void NoPropDialog::OnClickBtClose() { Hide(); }

void NoPropDialog::OnClickBtVideo() {
    DataManager* dm = DataManager::instance;
    if (!dm) return;
    std::weak_ptr<const void> alive = LifeToken();
    dm->ShowRewardVideo(VideoType::NoDrop, [this, alive] {
        if (alive.expired()) return;
        Hide();
        if (VideoSuccessEvent) VideoSuccessEvent();
    });
}

}  // namespace reel
