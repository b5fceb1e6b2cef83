/*
 * Builds the whole card in the constructor, then answers its presses. A press on the video button
 * asks DataManager for a reward video; when its callback runs, the diamonds are added first,
 * GoldFly then flies from the pack to the balance icon, and the end of that flight refreshes the
 * shown balance and the head bar. OnShown pauses the countdowns and OnHidden releases them, so the
 * two must stay paired. Closing hands over to RewardVideoDialog in some scenes.
 */
#include "shop/ShopDialog.h"

#include <string>

#include "core/DataManager.h"
#include "core/LanguageManager.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/DialogWidgets.h"
#include "gameui/UiLook.h"
#include "gameui/GameHead.h"
#include "gameui/GoldFly.h"
#include "services/SdkManager.h"
#include "gameui/CountdownPause.h"
#include "shop/RewardVideoDialog.h"
#include "shop/ScreenWidgets.h"

namespace reel {

ShopDialog* ShopDialog::instance = nullptr;

using namespace engine;

namespace {
constexpr Vec2 kCard{640, 800};
constexpr Vec2 kSection{560, 290};

// The locked form is only a look: grey gradient, thinner border, no shadow. It disables nothing,
// so the caller has to disable the buttons it puts inside.
Panel* AddSection(Node& card, std::string name, float y, bool locked) {
    auto* section = card.Add<Panel>(std::move(name), kSection, Color::White(), 30);
    section->SetPosition({0, y});
    if (locked) {
        section->SetGradient(Color::Rgb(0xE9E4DA), Color::Rgb(0xD5CEC1));
        section->SetBorder(Color::Rgb(0xB9B1A3), 3);
    } else {
        section->SetGradient(Color::Rgb(0xFFFFFF), Color::Rgb(0xFFF1C9));
        section->SetBorder(look::kGold, 4);
        section->SetShadow(Panel::Shadow{look::kShadow, 12, {0, -6}});
    }
    return section;
}

// Uses the same x of 85 and width of 330 as the explaining text under it, so the two left-aligned
// texts line up. Move or resize one and the other must follow.
Label* AddSectionTitle(Panel& section, std::string name, std::string text, Color color) {
    TextStyle style = look::Text(38, color, FontWeight::Black);
    style.align = TextAlign::Left;
    auto* title = section.Add<Label>(std::move(name), std::move(text), style);
    title->SetSize({330, 56});
    title->SetPosition({85, 95});
    title->SetBestFit(24);
    return title;
}
}  // namespace

ShopDialog::ShopDialog() : DialogBase("ShopDialog") {
    instance = this;
    BuildCard(kCard, TextByKey("shop_1"));
    // BuildCard has to run first, because BackImage() is dereferenced here and everything below is
    // added to that card.
    Panel& card = *BackImage();
    const BalancePill balance = AddBalancePill(card, {0, 295});
    m_textCurDiamond = balance.count;
    m_targetDiamond = balance.icon;

    // The video pack.
    Panel* video = AddSection(card, "VideoPack", 100, false);
    auto* videoIcon = video->Add<Label>("ImgVideo", "🎬", look::Text(110));
    videoIcon->SetSize({150, 140});
    videoIcon->SetPosition({-185, 40});
    auto* videoDiamond = video->Add<Label>("ImgDiamond", "💎", look::Text(60));
    videoDiamond->SetSize({80, 76});
    videoDiamond->SetPosition({-130, -15});
    m_videoDiamond = videoDiamond;
    AddSectionTitle(*video, "TextTitle", TextByKey("shop_2"), look::kInk);
    TextStyle desc = look::Text(28, Color::Rgb(0x4A5372), FontWeight::Bold);
    desc.align = TextAlign::Left;
    auto* videoText = video->Add<Label>("TextExplain", TextByKey("shop_3"), desc);
    videoText->SetSize({330, 80});
    videoText->SetPosition({85, 30});
    videoText->SetBestFit(18);
    m_btVideo = AddDialogButton(*video, "BtVideo", "▶ " + TextByKey("rewardvideo_5"), ButtonLook::Gold, {300, 92},
                                {85, -80}, [this] { OnClickBtVideo(); });

    // The diamond packs: locked, and saying why.
    Panel* packs = AddSection(card, "PacksPart", -225, true);
    auto* packIcon = packs->Add<Label>("ImgPacks", "💰", look::Text(110));
    packIcon->SetSize({150, 140});
    packIcon->SetPosition({-185, 40});
    packIcon->SetOpacity(0.45f);
    auto* lock = packs->Add<Label>("ImgLock", "🔒", look::Text(52));
    lock->SetSize({70, 70});
    lock->SetPosition({-130, -15});
    AddSectionTitle(*packs, "TextTitle", TextByKey("shop_4"), Color::Rgb(0x6B6459));
    // Copies the video text's style and changes only the colour, so size, weight and alignment
    // stay the same in both packs.
    TextStyle note = desc;
    note.color = Color::Rgb(0x6B6459);
    auto* noteText = packs->Add<Label>("TextStoreNote", TextByKey("shop_6"), note);
    noteText->SetSize({330, 80});
    noteText->SetPosition({85, 30});
    noteText->SetBestFit(18);
    Button* buy = AddDialogButton(*packs, "BtBuy", TextByKey("shop_5"), ButtonLook::Mint, {300, 92}, {85, -80}, {});
    buy->SetEnabled(false);

    AddDialogCloseButton(card, CloseButtonPosition(kCard), [this] { OnClickBtClose(); });
    m_goldFly = card.Add<GoldFly>();
    m_goldFly->SetOrder(10);
}

ShopDialog::~ShopDialog() {
    // A newer shop may already have put itself in the pointer before this one is destroyed; the
    // check keeps that one from being cleared.
    if (instance == this) instance = nullptr;
}

void ShopDialog::Show() {
    // A paid video disables the button until its flight ends, so it is enabled again here in case
    // the shop was closed before that.
    m_btVideo->SetEnabled(true);
    ShowPanelEvent();
}

void ShopDialog::OnShown() {
    // Diamonds can change while the shop is closed, so the count is read at each opening and not
    // once in the constructor.
    if (DataManager::instance) ShowBalance(*m_textCurDiamond, DataManager::instance->GetDiamond());
    PauseCountdowns(true);
}

void ShopDialog::OnHidden() { PauseCountdowns(false); }

void ShopDialog::OnClickBtVideo() {
    DataManager* dm = DataManager::instance;
    if (!dm) return;
    PlayClick();
    SdkManager::Instance().LogEvent("shop:click:video");
    // The callback may come after this dialog is gone. It holds a weak token and must test it
    // before touching any member.
    std::weak_ptr<const void> alive = LifeToken();
    // No video ready: the shop says so and the pack stays on offer.
    const bool started = dm->ShowRewardVideo(VideoType::Shop, [this, alive] {
        if (alive.expired() || !DataManager::instance) return;
        // Stays disabled until the flight ends, so a second video cannot be started from here in
        // the meantime.
        m_btVideo->SetEnabled(false);
        // Paid before the flight, so the reward does not depend on the animation. From 500 the
        // stored balance is 550 at once, while the label keeps reading 500 until the flight's
        // callback runs.
        DataManager::instance->AddDiamond(kVideoDiamonds);
        m_goldFly->InitFlyGoldShow(m_videoDiamond->WorldCenter(), m_targetDiamond->WorldCenter(), [this] {
            if (DataManager::instance) ShowBalance(*m_textCurDiamond, DataManager::instance->GetDiamond());
            if (GameHead::instance) GameHead::instance->Init();
            m_btVideo->SetEnabled(true);
        });
    });
    if (!started) SayNoVideo(*this);
}

void ShopDialog::OnClickBtClose() {
    PlayClick();
    Hide();
    // The scenes with a video offer show it as the shop closes; the challenge has none.
    const std::string scene = Engine::HasInstance() ? Engine::Instance().Scenes().Current() : std::string();
    if (scene != "Start" && scene != "Main" && scene != "Infinite") return;
    // Offers the same amount as the pack, so a player who watches both videos goes from 500 to 550
    // to 600.
    if (RewardVideoDialog::instance) RewardVideoDialog::instance->Show(VideoType::Shop, kVideoDiamonds, false, {});
}

}  // namespace reel
