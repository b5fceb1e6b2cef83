/*
 * Shows the sign-in calendar and pays out the day on offer. Show lays out the tiles from the
 * stored count and picks either the video offer or the collect button. Ordinary days go straight
 * to Claim, box days pass through GiftBox and GiftClaim first, and the avatar day records its
 * claim without paying diamonds. The day index m_n is set in Layout and stays put during a claim,
 * even though the stored count moves on, so amounts and tiles keep referring to the day being
 * paid. m_claiming blocks further presses from the claim until the next Show.
 */
#include "rewards/DialyRewardDialog.h"

#include "core/AudioManager.h"
#include "core/DataManager.h"
#include "core/ItemGrant.h"
#include "core/LanguageManager.h"
#include "gameui/ButtonFocus.h"
#include "engine/scene/Engine.h"
#include "engine/scene/NodeTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/DialogWidgets.h"
#include "gameui/GameHead.h"
#include "gameui/GoldFly.h"
#include "gameui/UiLook.h"
#include "services/SdkManager.h"
#include "shop/ScreenWidgets.h"
#include "tasks/TaskManager.h"

namespace reel {

using namespace engine;

namespace {
constexpr Vec2 kCard{660, 980};
constexpr Vec2 kTile{146, 176};
constexpr float kFlagY = 560;
// The lowest edge of what a day shows (the "no thanks" under the video offer, or the
// collect button), and the room below it: the card ends there.
constexpr float kVideoBottom = -367;
constexpr float kCollectBottom = -265;
constexpr float kCardMargin = 44;
constexpr int kHintId = 1002;
constexpr int kDeleteId = 1004;

void Sound(AudioEffect effect) {
    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(effect);
}

// Four tiles stand in the top row and two in the lower one, followed by the wide seventh. Centred
// at 162 and 308 wide, that one ends at 316, flush with the fourth tile above it (243 + 73).
Vec2 TilePlace(int i) {
    if (i < 4) return {-243.0f + 162.0f * static_cast<float>(i), 95};
    if (i < 6) return {-243.0f + 162.0f * static_cast<float>(i - 4), -95};
    return {162, -95};
}

Node* AddGiftItem(Node& parent, const char* name, const char* icon, Label*& count) {
    const ItemTile tile = AddItemTile(parent, name, icon, "Count");
    count = tile.count;
    return tile.tile;
}
}  // namespace

// Builds every part once, including both gift boxes and all buttons; Show, Layout and the gift
// methods only switch visibility, text and scale afterwards.
DialyRewardDialog::DialyRewardDialog(DialyRewardConfig config) : DialogBase("DialyRewardDialog"), m_config(config) {
    SetOrder(52);
    BuildCard(kCard, TextByKey("day7_1"));
    Panel& card = *BackImage();
    TopFlag = Add<Label>("TopFlag", "🗓️", look::Text(96));
    TopFlag->SetSize({140, 120});
    TopFlag->SetPosition({0, kFlagY});
    TopFlag->SetOrder(3);
    const BalancePill balance = AddBalancePill(card, {0, 395});
    TextCurDiamond = balance.count;
    FlyEnd = balance.icon;

    DayContainer = card.Add<Node>("DayContainer");
    DayContainer->SetPosition({0, 140});
    for (int i = 0; i < 7; ++i) {
        DayItem& d = DayItemArray[static_cast<std::size_t>(i)];
        const Vec2 size = i == 6 ? Vec2{308, kTile.y} : kTile;
        d.tile = DayContainer->Add<Panel>("DayItem" + std::to_string(i + 1), size, Color::Rgb(0xFFFFFF, 0.92f), 22);
        d.tile->SetBorder(Color::Rgb(0xE0C98F), 3);
        d.tile->SetPosition(TilePlace(i));
        auto* day = d.tile->Add<Label>("TextDay", TextByKey("day7_2") + std::to_string(i + 1),
                                       look::Text(26, look::kInk, FontWeight::Black));
        day->SetSize({size.x - 10, 34});
        day->SetPosition({0, 64});
        d.ImgDiamond = d.tile->Add<Node>("ImgDiamond");
        d.ImgDiamond->Add<Label>("Icon", i == 3 || i == 6 ? "💎💎" : "💎", look::Text(46))->SetSize({size.x - 10, 64});
        d.ImgDiamond->SetPosition({0, 8});
        d.TextDiamondCount = d.tile->Add<Label>("TextDiamondCount", "", look::Text(30, look::kInk, FontWeight::Black));
        d.TextDiamondCount->SetSize({size.x - 10, 40});
        d.TextDiamondCount->SetPosition({0, -56});
        // Only the seventh tile gets ImgSurprise and only the second gets ImgHeadIcon. In the
        // other tiles these pointers stay null, so they must be tested before use.
        if (i == 6) {
            d.ImgSurprise = d.tile->Add<Label>("ImgSurprise", "🎁", look::Text(54));
            d.ImgSurprise->SetSize({70, 70});
            d.ImgSurprise->SetPosition({110, 10});
        }
        if (i == 1) {
            auto* head = d.tile->Add<Image>("ImgHeadIcon");
            head->SetPicture("avatar_2");
            head->SetSize({92, 92});
            head->SetPosition({0, -10});
            d.ImgHeadIcon = head;
        }
        // The shadow holds the tick as its child, so showing or hiding the shadow covers both.
        d.ImgShadow = d.tile->Add<Panel>("ImgShadow", size, Color::Rgb(0x1B2440, 0.45f), 22);
        d.ImgShadow->SetOrder(4);
        d.ImgCheck = d.ImgShadow->Add<Label>("ImgCheck", "✅", look::Text(70));
        d.ImgCheck->SetSize({100, 100});
        d.ImgKuang = d.tile->Add<Panel>("ImgKuang", size + Vec2{12, 12}, Color::Clear(), 26);
        d.ImgKuang->SetBorder(look::kGold, 7);
        d.ImgKuang->SetOrder(5);
    }

    VideoPart = card.Add<Node>("VideoPart");
    VideoPart->SetPosition({0, -190});
    BtVideo = AddDialogButton(*VideoPart, "BtVideo", "", ButtonLook::Gold, {420, 110}, {0, 0},
                              [this] { OnClickBtVideo(); });
    BtNoThanks = AddDialogButton(*VideoPart, "BtNoThanks", TextByKey("day7_3"), ButtonLook::Mint, {300, 84},
                                 {0, -135}, [this] { OnClickBtNoThanks(); });
    CollectPart = card.Add<Node>("CollectPart");
    CollectPart->SetPosition({0, -210});
    BtCollect = AddDialogButton(*CollectPart, "BtCollect", "🎁 " + TextByKey("online_4"), ButtonLook::Gold, {380, 110},
                                {0, 0}, [this] { OnClickBtCollect(); });

    // The box of a gift day, over the lower half of the card.
    auto* giftPanel = card.Add<Panel>("GiftPanel", Vec2{640, 800}, Color::Rgb(0xFFF8EC, 0.97f), 32);
    giftPanel->SetPosition({0, -80});
    // The stacking order matters: the panel lies over the day parts at 4 and 5, while the close
    // button at 7 stays reachable above it and the flying diamonds at 10 pass over everything.
    giftPanel->SetOrder(6);
    giftPanel->SetBlocksInput(true);
    GiftPanel = giftPanel;
    Box4 = GiftPanel->Add<Label>("Box4", "🎁", look::Text(170));
    Box4->SetSize({230, 230});
    Box4->SetPosition({0, 230});
    Box7 = GiftPanel->Add<Label>("Box7", "🎁✨", look::Text(170));
    Box7->SetSize({400, 230});
    Box7->SetPosition({0, 230});
    ItemRow = GiftPanel->Add<Node>("ItemRow");
    ItemRow->SetPosition({0, -10});
    GiftDiamond = AddGiftItem(*ItemRow, "DiamondItem", "💎", GiftDiamondText);
    GiftHint = AddGiftItem(*ItemRow, "HintItem", "💡", GiftHintText);
    GiftDelete = AddGiftItem(*ItemRow, "DeleteItem", "🧹", GiftDeleteText);
    ImgAvatar = GiftPanel->Add<Image>("ImgAvatar");
    ImgAvatar->SetPicture("avatar_2");
    ImgAvatar->SetSize({200, 200});
    BtGiftVideo = AddDialogButton(*GiftPanel, "BtGiftVideo", "🎬 " + TextByKey("day7_4"), ButtonLook::Gold, {400, 110},
                                  {0, -220}, [this] { OnClickBtGiftVideo(); });
    BtGiftNoThanks = AddDialogButton(*GiftPanel, "BtGiftNoThanks", TextByKey("day7_3"), ButtonLook::Mint, {300, 84},
                                     {0, -350}, [this] { OnClickBtGiftNoThanks(); });
    BtGiftCollect = AddDialogButton(*GiftPanel, "BtGiftCollect", TextByKey("online_4"), ButtonLook::Gold, {360, 110},
                                    {0, -260}, [this] { OnClickBtGiftCollect(); });

    BtClose = AddDialogCloseButton(card, CloseButtonPosition(kCard), [this] { OnClickBtClose(); });
    BtClose->SetOrder(7);
    m_goldFly = card.Add<GoldFly>();
    m_goldFly->SetName("GoldFly");
    m_goldFly->SetOrder(10);
    Focus().SetButtons({BtGiftCollect, BtGiftVideo, BtGiftNoThanks, BtCollect, BtVideo, BtNoThanks, BtClose});
}

// Clears what the last showing left behind: an open gift panel, the claim flag and disabled
// buttons. Layout has to come before Entrance, which places the flag by the fitted card height.
void DialyRewardDialog::Show() {
    Box4->SetVisible(false);
    Box7->SetVisible(false);
    GiftPanel->SetVisible(false);
    m_claiming = false;
    m_claimStepsLeft = 0;
    SetButtonsEnabled(true);
    ShowAtOnce();
    SetOpacity(0.0f);
    Play(FadeTo(*this, 1.0f, 0.2).SetGuard(LifeToken()));
    Layout();
    Entrance();
    Focus().Reset();
}

void DialyRewardDialog::Layout() {
    DataManager* dm = DataManager::instance;
    if (!dm) return;
    // The stored count reaches 7 after the last claim of a cycle; the clamp keeps it a valid index
    // into the seven days.
    m_n = std::clamp(dm->GetDialyRewarded(), 0, 6);
    const bool firstWeek = dm->GetIsFirstWeek();
    ShowBalance(*TextCurDiamond, dm->GetDiamond());
    for (int i = 0; i < 7; ++i) {
        DayItem& d = DayItemArray[static_cast<std::size_t>(i)];
        d.TextDiamondCount->SetText(std::to_string(m_config.DiamondArray[static_cast<std::size_t>(i)]));
        // Days before the index are claimed and the one at the index is on offer: with m_n = 2 the
        // first two tiles are ticked and the third gets the frame.
        const bool claimed = i < m_n;
        d.ImgShadow->SetVisible(claimed);
        // A claim animates the tick from zero, so its scale is put back here.
        d.ImgCheck->SetScale(1.0f);
        d.ImgDiamond->SetVisible(!claimed);
        if (d.ImgSurprise) d.ImgSurprise->SetVisible(m_n != 6);
        if (d.ImgHeadIcon) {
            d.ImgHeadIcon->SetVisible(firstWeek);
            // In the first week the avatar replaces the second day's diamonds, so the amount and
            // icon set above are hidden again.
            if (firstWeek) {
                d.TextDiamondCount->SetVisible(false);
                d.ImgDiamond->SetVisible(false);
            } else {
                d.TextDiamondCount->SetVisible(true);
            }
        }
        d.ImgKuang->SetVisible(i == m_n);
    }
    const int amount = m_config.DiamondArray[static_cast<std::size_t>(m_n)];
    if (Label* text = ButtonText(*BtVideo)) text->SetText("🎬 " + TextByKey("day7_4") + "  💎" + std::to_string(2 * amount));
    const bool giftDay = GiftOf(m_n, firstWeek) != DialyGift::Diamonds;
    CollectPart->SetVisible(giftDay);
    VideoPart->SetVisible(!giftDay);
    // The height runs from the full card's top edge to the lowest visible button plus the margin:
    // 490 + 265 + 44 = 799 on a gift day, 490 + 367 + 44 = 901 otherwise.
    FitCardHeight(kCard.y * 0.5f - (giftDay ? kCollectBottom : kVideoBottom) + kCardMargin);
}

void DialyRewardDialog::Entrance() {
    // The flag stands on the card's top edge, wherever the fitted card puts it.
    const float flagY = kFlagY + (BackImage()->Size().y - kCard.y) * 0.5f;
    TopFlag->SetPosition({0, flagY + 175});
    Play(MoveTo(*TopFlag, {0, flagY}, 0.4).SetGuard(LifeToken()));
    DayContainer->SetScale(0.0f);
    Play(Tween::Sequence()
             .Append(ScaleTo(*DayContainer, 1.05f, 0.3))
             .Append(ScaleTo(*DayContainer, 1.0f, 0.15))
             .SetGuard(LifeToken()));
    // Both are animated although Layout shows only one of them; BtVideo sits inside the hidden
    // part on a gift day.
    for (Node* part : {static_cast<Node*>(CollectPart), static_cast<Node*>(BtVideo)}) {
        part->SetScale(0.0f);
        Play(Tween::Sequence()
                 .AppendInterval(0.3)
                 .Append(ScaleTo(*part, 1.1f, 0.3))
                 .Append(ScaleTo(*part, 1.0f, 0.1))
                 .SetGuard(LifeToken()));
    }
    // The plain claim appears only after 1.7 seconds, later than the video offer.
    BtNoThanks->SetVisible(false);
    Play(Tween::Sequence().AppendInterval(1.7).AppendCallback([this] { BtNoThanks->SetVisible(true); }).SetGuard(LifeToken()));
}

void DialyRewardDialog::SetButtonsEnabled(bool enabled) {
    for (Button* b : {BtVideo, BtNoThanks, BtCollect, BtGiftVideo, BtGiftNoThanks, BtGiftCollect, BtClose})
        b->SetEnabled(enabled);
}

// The base class hides the dialog only when the fade has ended. Opacity then goes back to full,
// and the task check comes last, once this dialog is gone.
void DialyRewardDialog::Hide() {
    if (!Visible()) return;
    SetButtonsEnabled(false);
    Play(FadeTo(*this, 0.0f, 0.2)
             .OnComplete([this] {
                 DialogBase::Hide();
                 SetOpacity(1.0f);
                 if (TaskManager* tm = TaskManager::Instance()) tm->CheckIfOpenAfterLogin();
             })
             .SetGuard(LifeToken()));
}

void DialyRewardDialog::OnClickBtClose() {
    if (m_claiming) return;
    PlayClick();
    SdkManager::Instance().LogEvent("reward:click:close");
    Hide();
}

// Pays the single amount, with the diamonds starting from today's tile.
void DialyRewardDialog::OnClickBtNoThanks() {
    if (m_claiming) return;
    SdkManager::Instance().LogEvent("reward:click:Collecte");
    SetButtonsEnabled(false);
    Claim(m_config.DiamondArray[static_cast<std::size_t>(m_n)], false,
          DayItemArray[static_cast<std::size_t>(m_n)].tile->WorldCenter());
}

void DialyRewardDialog::OnClickBtVideo() {
    if (m_claiming) return;
    SdkManager::Instance().LogEvent("reward:click:video");
    DataManager* dm = DataManager::instance;
    if (!dm) return;
    // Disabled before the video is requested, so no second request or close can slip in while it
    // runs. The buttons come back through the second callback, or below when the video did not
    // start; the first callback goes on to Claim instead.
    SetButtonsEnabled(false);
    const bool started = dm->ShowRewardVideo(
        VideoType::Dialy,
        [this] {
            SdkManager::Instance().LogEvent("reward:click:ok");
            Claim(2 * m_config.DiamondArray[static_cast<std::size_t>(m_n)], false, BtVideo->WorldCenter());
        },
        [this] { SetButtonsEnabled(true); });
    if (!started) SetButtonsEnabled(true);
}

// The shared end of ordinary and box claims. Recording comes first and acts as the gate; only then
// are the diamonds credited and the animations started.
void DialyRewardDialog::Claim(int amount, bool isGift, Vec2 from) {
    DataManager* dm = DataManager::instance;
    if (!dm || m_claiming) return;
    // Today's date decides, not the dialog: a claim already made today pays nothing.
    if (!RecordDialyClaim(*dm, Engine::Instance().Clock().Now())) {
        Hide();
        return;
    }
    m_claiming = true;
    SetButtonsEnabled(false);
    // The card fades once both the day's tick and the diamonds' landing are done: under
    // reduced motion the diamonds land at once and the tick must still be seen.
    m_claimStepsLeft = isGift ? 1 : 2;
    // A box claim skips the tick, because the gift panel is open in front of the tiles. Its only
    // remaining step is the landing.
    if (!isGift) {
        DayItem& d = DayItemArray[static_cast<std::size_t>(m_n)];
        Play(Tween::Sequence()
                 .AppendInterval(0.5)
                 .AppendCallback([&d] {
                     d.ImgDiamond->SetVisible(false);
                     d.ImgShadow->SetVisible(true);
                     d.ImgKuang->SetVisible(false);
                     d.ImgCheck->SetScale(0.0f);
                 })
                 .Append(ScaleTo(*d.ImgCheck, 1.2f, 0.2))
                 .Append(ScaleTo(*d.ImgCheck, 1.0f, 0.05))
                 .AppendCallback([this] { ClaimStepDone(); })
                 .SetGuard(LifeToken()));
    }
    // Credited before the flight: leaving during it loses nothing.
    dm->AddDiamond(amount);
    // The balance text is refreshed at the landing, not at the credit above, so the number changes
    // when the diamonds arrive.
    m_goldFly->InitFlyGoldShow(from, FlyEnd->WorldCenter(), [this] {
        if (DataManager::instance) ShowBalance(*TextCurDiamond, DataManager::instance->GetDiamond());
        if (GameHead::instance) GameHead::instance->Init();
        ClaimStepDone();
    });
}

void DialyRewardDialog::ClaimStepDone() {
    // Two steps are expected on an ordinary day: the first call lowers the count to 1 and returns,
    // the second reaches 0 and starts the closing. Any further call finds 0 and does nothing.
    if (m_claimStepsLeft <= 0 || --m_claimStepsLeft > 0) return;
    // The tick settles before the card fades.
    Play(Tween::Sequence().AppendInterval(0.3).AppendCallback([this] { Hide(); }).SetGuard(LifeToken()));
}

// Only opens the gift panel. Nothing is recorded or paid yet, so closing the dialog at this point
// leaves today's claim open.
void DialyRewardDialog::OnClickBtCollect() {
    if (m_claiming) return;
    Sound(AudioEffect::TreasureBox);
    DataManager* dm = DataManager::instance;
    if (!dm) return;
    for (DayItem& d : DayItemArray) d.ImgDiamond->SetVisible(false);
    const DialyGift gift = GiftOf(m_n, dm->GetIsFirstWeek());
    if (gift == DialyGift::Avatar) GiftAvatar();
    else GiftBox(gift == DialyGift::Box7);
    // The set of visible buttons has just changed, so the focus starts afresh.
    Focus().Reset();
}

// Box4 serves as the avatar's box too. The picture starts at the box's position with zero scale,
// so it seems to come out of it, and the collect button grows in last, after about 1.3 seconds.
void DialyRewardDialog::GiftAvatar() {
    ItemRow->SetVisible(false);
    BtGiftVideo->SetVisible(false);
    BtGiftNoThanks->SetVisible(false);
    FitCardHeight(kCard.y);  // the gift box needs the whole card
    TopFlag->SetPosition({0, kFlagY});
    GiftPanel->SetVisible(true);
    Box4->SetVisible(true);
    BtGiftCollect->SetVisible(true);
    BtGiftCollect->SetScale(0.0f);
    ImgAvatar->SetVisible(true);
    ImgAvatar->SetPosition(Box4->Position());
    ImgAvatar->SetScale(0.0f);
    Play(Tween::Sequence()
             .AppendInterval(0.5)
             .Append(MoveTo(*ImgAvatar, {0, -20}, 0.24))
             .Join(ScaleTo(*ImgAvatar, 1.2f, 0.24))
             .AppendInterval(0.15)
             .Append(ScaleTo(*ImgAvatar, 1.0f, 0.2))
             .AppendInterval(0.2)
             .Append(ScaleTo(*BtGiftCollect, 1.0f, 0.2))
             .SetGuard(LifeToken()));
}

// Only the seventh day adds the removal item; the fourth day shows two items set closer together.
// The texts start with the single amounts, and GiftClaim rewrites them for the multiplier chosen.
void DialyRewardDialog::GiftBox(bool day7) {
    BtGiftCollect->SetVisible(false);
    ImgAvatar->SetVisible(false);
    FitCardHeight(kCard.y);  // the gift box needs the whole card
    TopFlag->SetPosition({0, kFlagY});
    GiftPanel->SetVisible(true);
    Box7->SetVisible(day7);
    Box4->SetVisible(!day7);
    ItemRow->SetVisible(true);
    GiftDelete->SetVisible(day7);
    GiftDiamondText->SetText("x" + std::to_string(m_config.DiamondArray[static_cast<std::size_t>(m_n)]));
    GiftHintText->SetText("x1");
    GiftDeleteText->SetText("x1");
    BtGiftVideo->SetVisible(true);
    BtGiftVideo->SetScale(0.0f);
    BtGiftNoThanks->SetVisible(false);
    // One item's flight out of the box: its final x within the row and its start time in seconds.
    struct Out {
        Node* item;
        float x;
        double at;
    };
    const std::vector<Out> outs = day7 ? std::vector<Out>{{GiftDiamond, -170, 0.5}, {GiftHint, 0, 1.24}, {GiftDelete, 170, 2.1}}
                                       : std::vector<Out>{{GiftDiamond, -100, 0.5}, {GiftHint, 100, 1.24}};
    Tween seq = Tween::Sequence();
    for (const Out& o : outs) {
        o.item->SetPosition({0, 240});
        o.item->SetScale(0.0f);
        // Each item takes 0.76 seconds: 0.24 to fly out and reach full size, 0.4 to swell and 0.12
        // to settle.
        seq.Insert(o.at, MoveTo(*o.item, {o.x, 0}, 0.24));
        seq.Insert(o.at, ScaleTo(*o.item, 1.0f, 0.24));
        seq.Insert(o.at + 0.24, ScaleTo(*o.item, 1.2f, 0.4));
        seq.Insert(o.at + 0.64, ScaleTo(*o.item, 1.0f, 0.12));
    }
    // The video button follows 0.3 seconds after the last item settles: 2.1 + 0.76 + 0.3 = 3.16
    // for three items, 1.24 + 0.76 + 0.3 = 2.3 for two. A changed item time must be carried over
    // here.
    const double videoAt = day7 ? 3.16 : 2.3;
    seq.Insert(videoAt, ScaleTo(*BtGiftVideo, 1.1f, 0.3));
    seq.Insert(videoAt + 0.3, ScaleTo(*BtGiftVideo, 1.0f, 0.1));
    seq.InsertCallback(videoAt + 1.5, [this] { BtGiftNoThanks->SetVisible(true); });
    Play(seq.SetGuard(LifeToken()));
}

// Grants the box's items and leaves the diamonds to Claim. A multiplier of 2 on day 7 with the
// built-in amounts gives two hints, two removals and 500 diamonds.
void DialyRewardDialog::GiftClaim(int multiplier) {
    DataManager* dm = DataManager::instance;
    if (!dm || m_claiming) return;
    const bool day7 = m_n == 6;
    // The calendar first: the items follow only when today's claim was still open.
    const engine::TimePoint now = Engine::Instance().Clock().Now();
    // Claim makes its own check only after the items have been granted, so a closed day has to be
    // caught here or the items would be given again.
    if (!DialyRewardOpen(*dm, now)) {
        Hide();
        return;
    }
    GrantRewardItem(kHintId, multiplier);
    if (day7) GrantRewardItem(kDeleteId, multiplier);
    const int diamonds = multiplier * m_config.DiamondArray[static_cast<std::size_t>(m_n)];
    GiftDiamondText->SetText("x" + std::to_string(diamonds));
    GiftHintText->SetText("x" + std::to_string(multiplier));
    GiftDeleteText->SetText("x" + std::to_string(multiplier));
    SetButtonsEnabled(false);
    Claim(diamonds, true, GiftDiamond->WorldCenter());
}

void DialyRewardDialog::OnClickBtGiftNoThanks() {
    if (m_claiming) return;
    GiftClaim(1);
}

void DialyRewardDialog::OnClickBtGiftVideo() {
    if (m_claiming) return;
    DataManager* dm = DataManager::instance;
    if (!dm) return;
    SetButtonsEnabled(false);
    // Watching the video doubles the items as well as the diamonds, since the multiplier applies
    // to both.
    const bool started = dm->ShowRewardVideo(VideoType::Dialy, [this] { GiftClaim(2); }, [this] { SetButtonsEnabled(true); });
    if (!started) SetButtonsEnabled(true);
}

// The avatar day bypasses Claim, as there are no diamonds to pay or fly, so it records the day
// itself and unlocks the avatar only if that succeeded.
void DialyRewardDialog::OnClickBtGiftCollect() {
    if (m_claiming) return;
    PlayClick();
    DataManager* dm = DataManager::instance;
    if (!dm) return;
    if (RecordDialyClaim(*dm, Engine::Instance().Clock().Now())) dm->SetDialyHeadIconState(true);
    // Set by hand because Claim did not run; it turns away further presses while the dialog fades.
    m_claiming = true;
    Hide();
}

// Every key is consumed while the dialog is visible, so none reaches what lies behind it. Escape
// and Back close it only while the close button is enabled, which rules out closing during a video
// or a claim.
bool DialyRewardDialog::OnKey(SDL_Keycode key) {
    if (!Visible()) return false;
    if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
        if (!m_claiming && BtClose->Enabled()) OnClickBtClose();
        return true;
    }
    Focus().OnKey(key);
    return true;
}

}  // namespace reel
