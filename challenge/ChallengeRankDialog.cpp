/*
 * Builds the ranking card and fills it for one of two tabs, the day's list or the week's, which
 * share the same rows, tip text and own-player row. Widgets are made once in the constructor; each
 * Show picks a tab, and OnSelectTag then fetches the list from ChallengeManager and shows either
 * the rows or a tip. It also writes the place it found back into the manager's player record,
 * which Show reads on Sundays. Presses on rows come in as events, registered just while the dialog
 * is shown, and end in a grant or in the box dialog.
 */
#include "challenge/ChallengeRankDialog.h"

#include "challenge/ChallengeBoxDialog.h"
#include "challenge/ChallengeManager.h"
#include "challenge/ChallengeRankItem.h"
#include "core/CalendarDay.h"
#include "core/DataManager.h"
#include "core/ItemGrant.h"
#include "core/LanguageManager.h"
#include "engine/scene/Engine.h"
#include "engine/tween/Routines.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/DialogWidgets.h"
#include "gameui/GameHead.h"
#include "gameui/GoldFly.h"
#include "gameui/UiLook.h"
#include "shop/ScreenWidgets.h"

namespace reel {

using namespace engine;

namespace {

constexpr Vec2 kCard{680, 1080};
// Centre height of the first row, measured on the card; the list panel's own centre is worked out
// from it.
constexpr float kListTop = 300;
constexpr float kRowStep = 66;
// The list's top edge covers the tabs' lower edge: their words sit in the part left in
// view, in a box that large text shrinks back into.
constexpr float kTabTextY = 8;
// With the tab centred at 365, the word's box spans 348 to 398, so it ends right where the list
// panel's top edge (3 + 345) begins.
constexpr float kTabTextHeight = 50;
// Indexed by CalendarDay::Weekday(), so the order must start at Sunday = 0; Show and OnSelectTag
// rely on the same numbering.
constexpr const char* kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// The colour travels inside the text, so OnSelectTag has to set both words again whenever the
// selection changes.
std::string Tab(const char* text, bool selected) {
    return std::string(selected ? "<color=#FFFFFF>" : "<color=#C6BAFF>") + text + "</color>";
}

}  // namespace

ChallengeRankDialog::ChallengeRankDialog() : DialogBase("ChallengeRankDialog") {
    BuildCard(kCard, TextByKey("ce_rank"), "ImageTitle");
    Panel& card = *BackImage();
    const BalancePill balance = AddBalancePill(card, {-170, 440});
    m_textCurDiamond = balance.count;
    m_diamondIcon = balance.icon;
    m_textDay = AddDialogText(card, "TextDay", "", {260, 56}, {170, 440}, 34);

    // Index 0 is today and 1 is the week, here and in m_tagIdx, m_tabs, m_tabTexts and m_tabMarks.
    for (int i = 0; i < 2; ++i) {
        auto* tab = card.Add<Button>(i == 0 ? "BtToday" : "BtWeek", Vec2{300, 76});
        tab->SetPosition({i == 0 ? -155.0f : 155.0f, 365});
        auto* face = tab->Add<Panel>("Face", Vec2{300, 76}, Color::Rgb(0x2A2F5C), 38);
        face->SetBorder(Color::Rgb(0x6C4BD8), 3);
        TextStyle style = look::Text(30, Color::White(), FontWeight::Black);
        m_tabTexts[static_cast<std::size_t>(i)] = tab->Add<Label>(i == 0 ? "TextToday" : "TextWeek", "", style);
        m_tabTexts[static_cast<std::size_t>(i)]->SetSize({280, kTabTextHeight});
        m_tabTexts[static_cast<std::size_t>(i)]->SetPosition({0, kTabTextY});
        m_tabTexts[static_cast<std::size_t>(i)]->SetBestFit(18);
        // The chosen tab carries a mark as well as its lighter face and white word, so
        // it reads without telling colours apart.
        auto* mark = tab->Add<Label>("TabMark", "✅", look::Text(30, Color::White(), FontWeight::Black));
        mark->SetSize({40, 40});
        mark->SetPosition({-118, kTabTextY});
        mark->SetVisible(false);
        m_tabMarks[static_cast<std::size_t>(i)] = mark;
        // i is captured by value because the loop variable is gone by the time the tab is pressed.
        tab->SetOnClick([this, i] { i == 0 ? OnClickToday() : OnClickWeek(); });
        m_tabs[static_cast<std::size_t>(i)] = tab;
    }

    // The list sits on a dark panel so that white and yellow names read clearly.
    m_scrollView = card.Add<Panel>("ScrollView", Vec2{630, 690}, Color::Rgb(0x1B1F45), 24);
    // 300 - 4.5 * 66 = 3: the panel is centred midway between the fifth and sixth of ten rows, so
    // the first row lands at kListTop.
    m_scrollView->SetPosition({0, kListTop - 4.5f * kRowStep - 0});
    for (int i = 0; i < kRows; ++i) {
        auto* row = m_scrollView->Add<ChallengeRankItem>("RankItem" + std::to_string(i + 1));
        // Offsets run from +297 for the first row to -297 for the tenth; changing the number of
        // rows means changing 4.5 here and in the panel's position.
        row->SetPosition({0, 4.5f * kRowStep - static_cast<float>(i) * kRowStep});
        m_rankItems[static_cast<std::size_t>(i)] = row;
    }
    auto* mineBack = card.Add<Panel>("MineBack", Vec2{630, 76}, Color::Rgb(0x1B1F45), 24);
    mineBack->SetPosition({0, -400});
    mineBack->SetVisible(false);  // shown once a ranking puts the player below its ten
    m_mineRankItem = mineBack->Add<ChallengeRankItem>("MineRankItem");
    m_textTip = AddDialogText(card, "TextTip", "", {560, 200}, {0, 40}, 36);

    AddDialogButton(card, "BtBack", TextByKey("ce_back"), ButtonLook::Coral, {260, 90}, {0, -488},
                    [this] { OnClickBack(); });
    SetBackButton("BtBack");  // Escape leaves as the back button does
    m_goldFly = card.Add<GoldFly>();
    m_goldFly->SetOrder(10);
    BoxDialog = Add<ChallengeBoxDialog>();
    BoxDialog->SetOrder(12);
}

void ChallengeRankDialog::OnShown() {
    EnumEventSystem::RegisterEvent(EnumEvent::ChallengeRankClick, OnEvent(this, &ChallengeRankDialog::OnClickChallengeItem));
    EnumEventSystem::RegisterEvent(EnumEvent::ChallengeHead, OnEvent(this, &ChallengeRankDialog::OnClickChallengeItem));
}

// Mirrors OnShown: an event added there must be removed here too, or its handler stays registered
// while the dialog is hidden.
void ChallengeRankDialog::OnHidden() {
    EnumEventSystem::UnRegisterEvent(EnumEvent::ChallengeRankClick, OnEvent(this, &ChallengeRankDialog::OnClickChallengeItem));
    EnumEventSystem::UnRegisterEvent(EnumEvent::ChallengeHead, OnEvent(this, &ChallengeRankDialog::OnClickChallengeItem));
}

void ChallengeRankDialog::Show() {
    if (DataManager::instance) ShowBalance(*m_textCurDiamond, DataManager::instance->GetDiamond());
    // Both views are cleared first because OnSelectTag returns early without a manager, which
    // would leave the previous contents showing.
    m_textTip->SetVisible(false);
    m_scrollView->SetVisible(false);
    const CalendarDay today = CalendarDay::Of(Engine::Instance().Clock().Now());
    m_textDay->SetText(kWeekdays[today.Weekday()]);
    ShowPanelEvent();
    ChallengeManager* cm = ChallengeManager::instance;
    // Sunday opens on the week tab, other days on today's. The null test also covers the uses of
    // cm below.
    if (today.Weekday() != 0 || !cm) {
        OnSelectTag(0);
        return;
    }
    // Must come before the rank is read: selecting the week tab copies the player's place in that
    // list into GetMinePlayer().
    OnSelectTag(1);
    // Sunday: a top-three week opens its box by itself.
    const int rank = cm->GetMinePlayer().Rank;
    if (rank >= 1 && rank <= 3 && cm->GetWeekRankGot() == 0) {
        // Ranks count from 1 and rows from 0, so rank 1 presses row 0; the range test above keeps
        // the index valid.
        GetRoutines().After(1.0, [this, rank] { m_rankItems[static_cast<std::size_t>(rank - 1)]->OnClickGift(); });
    }
}

// Swaps the list for a message. A caller that carries on afterwards must set noData, or the end of
// OnSelectTag would bring the own row back.
void ChallengeRankDialog::ShowTip(const std::string& text) {
    m_scrollView->SetVisible(false);
    // No list, no own row: a row left from the other tab, or never filled, would show
    // another ranking's place or an empty row whose avatar still takes presses.
    m_mineRankItem->Parent()->SetVisible(false);
    m_textTip->SetVisible(true);
    m_textTip->SetText(text);
}

// Reselecting the current tab is allowed and refreshes it, which Show depends on; the click
// handlers filter out repeated presses themselves.
void ChallengeRankDialog::OnSelectTag(int idx) {
    ChallengeManager* cm = ChallengeManager::instance;
    if (!cm) return;
    m_tagIdx = idx;
    for (int i = 0; i < 2; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (auto* face = m_tabs[at]->FindAs<Panel>("Face"))
            face->SetColor(i == idx ? Color::Rgb(0x6C4BD8) : Color::Rgb(0x2A2F5C));
        // The chosen tab's word makes room for its mark.
        m_tabMarks[at]->SetVisible(i == idx);
        // The chosen word spans -90 to 134, leaving 8 units beside the mark, which ends at -98.
        m_tabTexts[at]->SetSize({i == idx ? 224.0f : 280.0f, kTabTextHeight});
        m_tabTexts[at]->SetPosition({i == idx ? 22.0f : 0.0f, kTabTextY});
    }
    const ChallengeStatus s = cm->status;
    // Affects the captions alone. On Monday the week tab reads LAST WEEK up to and including
    // FIRST_ING, and THIS WEEK from FIRST_DONE on.
    const bool mondayMorning = CalendarDay::Of(Engine::Instance().Clock().Now()).Weekday() == 1 &&
                               (s == ChallengeStatus::START || s == ChallengeStatus::FIRST_WILL || s == ChallengeStatus::FIRST_ING);
    const char* week = mondayMorning ? "LAST WEEK" : "THIS WEEK";
    // The caption names the last finished round, so NEXT_ING still reads TODAY-ROUND1.
    const char* today = mondayMorning ? "TODAY"
                        : (s == ChallengeStatus::FIRST_DONE || s == ChallengeStatus::NEXT_WILL || s == ChallengeStatus::NEXT_ING)
                            ? "TODAY-ROUND1"
                        : s == ChallengeStatus::NEXT_DONE ? "TODAY-ROUND2"
                                                          : "TODAY";
    m_tabTexts[0]->SetText(Tab(today, idx == 0));
    m_tabTexts[1]->SetText(Tab(week, idx == 1));

    RankList list;
    bool noData = false;
    if (idx == 1) {
        list = cm->GetWeekRank();
        // A fresh week is a full list of zero scores, so a non-empty list is not enough; the first
        // entry stands for the best score.
        if (!list.empty() && list.front().Score > 0) {
            for (int i = 0; i < kRows && i < static_cast<int>(list.size()); ++i)
                m_rankItems[static_cast<std::size_t>(i)]->SetData(list[static_cast<std::size_t>(i)], false);
            m_scrollView->SetVisible(true);
            m_textTip->SetVisible(false);
        } else {
            ShowTip(TextByKey("ce_no_week"));
            noData = true;
        }
    } else {
        // These phases have no day list yet. Returning here leaves the player's stored Rank and
        // Score as they were.
        if (s == ChallengeStatus::WEEK_DAY || s == ChallengeStatus::START || s == ChallengeStatus::FIRST_WILL) {
            ShowTip(TextByKey("ce_coming"));
            return;
        }
        if (s == ChallengeStatus::FIRST_ING) {
            ShowTip(TextByKey("ce_calculating"));
            return;
        }
        list = cm->GetTodayRank();
        if (!list.empty()) {
            for (int i = 0; i < kRows && i < static_cast<int>(list.size()); ++i) {
                // The place is the position in the list, written into this local copy for the
                // displayed entries.
                list[static_cast<std::size_t>(i)].Rank = i + 1;
                m_rankItems[static_cast<std::size_t>(i)]->SetData(list[static_cast<std::size_t>(i)], true);
            }
            m_scrollView->SetVisible(true);
            m_textTip->SetVisible(false);
        } else {
            ShowTip(TextByKey("ce_calculating"));
            noData = true;
        }
    }
    // A reference, so the place and score found below are stored in the manager. Matching goes by
    // nickname, and the first match wins.
    ChallengeRankPlayer& mine = cm->GetMinePlayer();
    for (const ChallengeRankPlayer& p : list) {
        if (p.Nick != mine.Nick) continue;
        mine.Rank = p.Rank;
        mine.Score = p.Score;
        break;
    }
    // Rank 10 is already among the rows, while rank 11 gets the separate row; a rank below 1
    // counts as outside the list too.
    const bool inList = mine.Rank >= 1 && mine.Rank <= kRows;
    m_mineRankItem->Parent()->SetVisible(!noData && !inList);
    if (!noData && !inList) m_mineRankItem->SetData(mine, idx == 0);
}

void ChallengeRankDialog::OnClickToday() {
    if (m_tagIdx == 0) return;
    PlayClick();
    OnSelectTag(0);
}

void ChallengeRankDialog::OnClickWeek() {
    if (m_tagIdx == 1) return;
    PlayClick();
    OnSelectTag(1);
}

void ChallengeRankDialog::OnClickBack() {
    PlayClick();
    HideSelf();
}

// Leaving through here rather than through Hide alone is what sends ChallengeDailogEft to its
// listeners.
void ChallengeRankDialog::HideSelf() {
    Hide();
    EnumEventSystem::SendEvent(EnumEvent::ChallengeDailogEft);
}

// Expects the player at argument 0, the day flag at 1 and the press position at 2. The pointer is
// cast unchecked, so senders must pass a ChallengeRankPlayer.
void ChallengeRankDialog::OnClickChallengeItem(int key, const EventArgs& args) {
    ChallengeManager* cm = ChallengeManager::instance;
    if (!cm) return;
    if (key == static_cast<int>(EnumEvent::ChallengeHead)) return;  // the home screen opens the profile for it
    const auto* player = static_cast<const ChallengeRankPlayer*>(ArgPointer(args, 0));
    if (!player) return;
    const bool isDay = ArgBool(args, 1, true);
    const EventPosition at = ArgPosition(args, 2);
    const int rank = player->Rank;
    // The week's top three get a box instead of a flat reward, so nothing is granted or marked as
    // collected here.
    if (!isDay && rank < 4) {
        BoxDialog->Show(rank, {at.x, at.y}, false);
        return;
    }
    const auto& daily = cm->DayRankRewardItems;
    // With four daily entries, rank 2 takes index 1 and rank 7 is clamped from 6 to 3. The empty
    // table is tested first because clamp needs an upper bound not below 0.
    const TaskRewardItem reward = isDay ? (daily.empty() ? TaskRewardItem{} : daily[static_cast<std::size_t>(
                                                                  std::clamp(rank - 1, 0, static_cast<int>(daily.size()) - 1))])
                                        : cm->BaseWeekRewardItem;
    // The grant comes before the animation, so the reward does not depend on the flight finishing.
    GrantRewardItem(reward.ID, reward.Count);
    if (isDay) cm->SetDayRankGot(1);
    else cm->SetWeekRankGot(1);
    if (reward.ID != static_cast<int>(PropType::Diamond)) return;
    // The balance on the card and the GameHead are refreshed in the callback, not at the moment of
    // the grant; other reward types return before this.
    m_goldFly->InitFlyGoldShow({at.x, at.y}, m_diamondIcon->WorldCenter(), [this] {
        if (DataManager::instance) ShowBalance(*m_textCurDiamond, DataManager::instance->GetDiamond());
        if (GameHead::instance) GameHead::instance->Init();
    });
}

}  // namespace reel
