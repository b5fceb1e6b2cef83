/*
 * Runs the daily task screen: it builds the card once, binds rows to the manager's current tiers,
 * counts down to local midnight and animates collected rewards. Rewards are credited the moment a
 * collect event arrives; the flights only catch the display up, and a tier that pays stars is
 * handed back to the manager after its star lands. The manager's IsGetting flag is shared state:
 * while it is set, the countdown and row refreshes stand still because a gift box is being taken.
 * Showing resets everything first, then decides between the gift panel and the plain list.
 */
#include "tasks/TaskDialog.h"

#include <algorithm>
#include <cstdio>

#include "core/AudioManager.h"
#include "core/DataManager.h"
#include "core/ItemGrant.h"
#include "core/LanguageManager.h"
#include "gameui/ButtonFocus.h"
#include "engine/scene/Engine.h"
#include "engine/tween/TweenManager.h"
#include "engine/scene/NodeTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/DialogWidgets.h"
#include "gameui/GameHead.h"
#include "gameui/GoldFly.h"
#include "gameui/UiLook.h"
#include "shop/ScreenWidgets.h"
#include "tasks/TaskGiftPanel.h"
#include "tasks/TaskManager.h"
#include "tasks/TaskView.h"

namespace reel {

using namespace engine;

TaskDialog* TaskDialog::instance = nullptr;

namespace {
constexpr Vec2 kCard{660, 1060};
constexpr float kTrackY = 300;
constexpr float kGiftBarWidth = 330;
constexpr float kRowY[3] = {120, -20, -160};
// One colour per box level, so the climb shows without reading the label.
constexpr Color kBoxColors[5] = {Color::Rgb(0x5AA9FF), Color::Rgb(0x3DDC97), Color::Rgb(0xFFB84A),
                                 Color::Rgb(0xFF6B6B), Color::Rgb(0xB07CFF)};

std::string Two(int v) {
    char out[16];
    std::snprintf(out, sizeof out, "%02d", v);
    return out;
}

// A target of zero or less counts as reached and gives a full bar. With 3 of 4 stars the result is
// 0.75, and surplus stars are held at 1.
float Ratio(int a, int b) { return b > 0 ? std::clamp(static_cast<float>(a) / static_cast<float>(b), 0.0f, 1.0f) : 1.0f; }
}  // namespace

TaskDialog::TaskDialog(bool inLevel) : DialogBase("TaskDialog"), m_inLevel(inLevel) {
    instance = this;
    BuildCard(kCard, TextById(50));
    Panel& card = *BackImage();
    const BalancePill balance = AddBalancePill(card, {0, 430});
    TextCurDiamond = balance.count;
    ShopDiamond = balance.icon;

    // The gift track: the box of the next level, its star bar and the star target.
    auto* track = card.Add<Panel>("GiftTrack", Vec2{600, 150}, Color::Rgb(0x1B2440, 0.08f), 26);
    track->SetPosition({0, kTrackY});
    GiftObject = card.Add<Node>("GiftObject");
    GiftObject->SetPosition({-225, kTrackY + 6});
    BtGift = GiftObject->Add<Button>("BtGift", Vec2{120, 120});
    BtGift->SetOnClick([this] { OnClickBtGift(); });
    // SetBoxLevel looks this ring up by its name and type, so renaming it would leave the colour
    // stuck at the first level's.
    auto* boxGlow = BtGift->Add<Ring>("GiftImages", 112, 0, kBoxColors[0]);
    boxGlow->SetOpacity(0.55f);
    GiftBox = BtGift->Add<Label>("GiftBox", "🎁", look::Text(76));
    GiftBox->SetSize({110, 110});
    GiftLvText = card.Add<Label>("GiftLvText", "Lv1", look::Text(28, look::kInk, FontWeight::Black));
    GiftLvText->SetSize({100, 34});
    GiftLvText->SetPosition({-225, kTrackY - 60});
    auto* bar = card.Add<Panel>("GiftBar", Vec2{kGiftBarWidth, 36}, Color::Rgb(0x1B2440, 0.2f), 18);
    bar->SetPosition({10, kTrackY + 10});
    GiftFillImage = bar->Add<Panel>("GiftFillImage", Vec2{kGiftBarWidth, 36}, look::kGold, 18);
    GiftFillImage->SetGradient(Color::Rgb(0xFFE082), Color::Rgb(0xF5A623));
    GiftFillImage->Fill().mode = FillMode::Horizontal;
    GiftFillText = bar->Add<Label>("GiftFillText", "0/0", look::Text(26, look::kInk, FontWeight::Black));
    GiftFillText->SetSize({kGiftBarWidth, 34});
    GiftFillText->SetOrder(1);
    GiftFullImage = card.Add<Label>("GiftFullImage", "⭐", look::Text(64));
    GiftFullImage->SetSize({80, 80});
    GiftFullImage->SetPosition({225, kTrackY + 10});
    TextStyle timeStyle = look::Text(24, look::kInk, FontWeight::Bold);
    GiftTimeText = card.Add<Label>("GiftTimeText", "", timeStyle);
    GiftTimeText->SetSize({330, 34});
    GiftTimeText->SetPosition({10, kTrackY - 45});

    // The tip of what the next box holds.
    GiftTipImage = card.Add<Panel>("GiftTipImage", Vec2{210, 100}, look::kNavyTop, 20);
    GiftTipImage->SetGradient(look::kNavyTop, look::kNavyBottom);
    GiftTipImage->SetBorder(look::kGold, 3);
    GiftTipImage->SetOrder(6);
    // Slot order must match the ids in OnClickBtGift, where entry i decides what slot i shows;
    // changing one list alone puts amounts beside the wrong icon.
    const char* tipIcons[3] = {"💎", "⏰", "💡"};
    for (int i = 0; i < 3; ++i) {
        auto* slot = GiftTipImage->Add<Node>("GiftReward" + std::to_string(i + 1));
        slot->SetSize({64, 90});
        slot->Add<Label>("Icon", tipIcons[i], look::Text(34))->SetSize({50, 44});
        auto* text = slot->Add<Label>("Text", "", look::Text(22, Color::White(), FontWeight::Black));
        text->SetSize({70, 30});
        text->SetPosition({0, -32});
        text->SetBestFit(12);
        GiftRewardSlots[static_cast<std::size_t>(i)] = slot;
        GiftRewardTextArr[static_cast<std::size_t>(i)] = text;
    }
    GiftTipImage->SetVisible(false);

    for (int i = 0; i < 3; ++i) {
        auto* row = card.Add<TaskView>("TaskView" + std::to_string(i + 1));
        row->SetPosition({0, kRowY[i]});
        taskViews[static_cast<std::size_t>(i)] = row;
    }
    ExtraTitle = card.Add<Label>("ExtraTitle", TextById(52), look::Text(30, look::kInk, FontWeight::Black));
    ExtraTitle->SetSize({400, 40});
    ExtraTitle->SetPosition({0, -262});
    extraTaskView = card.Add<TaskView>("ExtraTaskView");
    extraTaskView->SetPosition({0, -345});
    TaskTimeText = card.Add<Label>("TaskTimeText", "", look::Text(30, look::kInk, FontWeight::Black));
    TaskTimeText->SetSize({520, 44});
    TaskTimeText->SetPosition({0, -465});

    // Four of each, matching the index range 0 to 3 that a collect event carries, so different
    // rows can animate at the same time. Diamonds from the gift panel reuse entry 0.
    for (int i = 0; i < 4; ++i) {
        auto* fly = card.Add<GoldFly>();
        fly->SetName("GoldFly" + std::to_string(i + 1));
        fly->SetOrder(10);
        m_goldFly[static_cast<std::size_t>(i)] = fly;
        auto* star = card.Add<Label>("StarFlyImage" + std::to_string(i + 1), "⭐", look::Text(48));
        star->SetSize({60, 60});
        star->SetOrder(11);
        star->SetVisible(false);
        StarFlyImage[static_cast<std::size_t>(i)] = star;
    }
    m_btClose = AddDialogCloseButton(card, CloseButtonPosition(kCard), [this] { OnClickBtClose(); });
    m_giftPanel = card.Add<TaskGiftPanel>();
    m_giftPanel->SetOrder(8);
    m_giftPanel->SetActions([this](Vec2 from, int n, std::function<void()> then) { FlyDiamond(from, n, std::move(then)); },
                            [this](bool isNewDay) { GiftPanelFinished(isNewDay); });
    GiftTimeText->SetText("");
    TaskTimeText->SetText("");

    std::vector<Button*> buttons{m_giftPanel->GiftButton()};
    for (TaskView* row : {taskViews[0], taskViews[1], taskViews[2], extraTaskView}) {
        buttons.push_back(row->CollectButtonNode());
        buttons.push_back(row->GoButtonNode());
    }
    buttons.push_back(BtGift);
    buttons.push_back(m_btClose);
    Focus().SetButtons(std::move(buttons));
}

TaskDialog::~TaskDialog() {
    // The stars were already added: the tiers must not be collectable again.
    const std::vector<Task> pending = std::move(m_pending);
    // The list was moved out before this loop, so a FinishTier call reached from inside it would
    // find no entry and hand nothing over twice.
    if (TaskManager* tm = TaskManager::Instance())
        for (const Task& t : pending) tm->HandleTaskReward(t);
    if (instance == this) instance = nullptr;
}

// The pending list decides whether a tier still needs handing over: the entry is removed before
// the manager is called, so a second call for the same tier does nothing. Pass a separate copy,
// never a reference into m_pending, since the erase comes before the last use of task.
void TaskDialog::FinishTier(const Task& task) {
    const auto it = std::find_if(m_pending.begin(), m_pending.end(),
                                 [&](const Task& t) { return t.OwnID() == task.OwnID(); });
    if (it == m_pending.end()) return;
    m_pending.erase(it);
    if (TaskManager* tm = TaskManager::Instance()) tm->HandleTaskReward(task);
}

// OnHidden must undo exactly these four registrations, so a handler added here needs its
// counterpart there. GiftRefresh shares the handler of TaskRefresh, which tells its cases apart by
// the event's first argument, not by the event id.
void TaskDialog::OnShown() {
    EnumEventSystem::RegisterEvent(TaskEvent::TaskRefresh, OnEvent(this, &TaskDialog::OnTaskRefresh));
    EnumEventSystem::RegisterEvent(TaskEvent::TaskReward, OnEvent(this, &TaskDialog::OnGotTaskReward));
    EnumEventSystem::RegisterEvent(TaskEvent::GiftRefresh, OnEvent(this, &TaskDialog::OnTaskRefresh));
    EnumEventSystem::RegisterEvent(TaskEvent::GiftCanGot, OnEvent(this, &TaskDialog::OnGiftCanGot));
}

void TaskDialog::OnHidden() {
    EnumEventSystem::UnRegisterEvent(TaskEvent::TaskRefresh, OnEvent(this, &TaskDialog::OnTaskRefresh));
    EnumEventSystem::UnRegisterEvent(TaskEvent::TaskReward, OnEvent(this, &TaskDialog::OnGotTaskReward));
    EnumEventSystem::UnRegisterEvent(TaskEvent::GiftRefresh, OnEvent(this, &TaskDialog::OnTaskRefresh));
    EnumEventSystem::UnRegisterEvent(TaskEvent::GiftCanGot, OnEvent(this, &TaskDialog::OnGiftCanGot));
}

void TaskDialog::PostPlayPause(int value) { EnumEventSystem::SendEvent(EnumEvent::PlayPause, value); }

// Adding 26 hours to today's midnight lands between 01:00 and 03:00 tomorrow whether the day has
// 23, 24 or 25 hours, so taking the midnight of that moment gives the right day boundary.
int TaskDialog::GetTodayTime(TimePoint now) {
    // A day later than today's midnight, then that day's midnight: right across clock changes.
    const TimePoint next = LocalMidnight(LocalMidnight(now) + std::chrono::hours(26));
    // The cast drops fractions, so one second is added: with 0.4 seconds left the result is 1, and
    // the countdown does not start at zero just before midnight.
    return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(next - now).count()) + 1;
}

// Hours appear only when needed: 125 gives "02:05" and 3725 gives "01:02:05". Negative input is
// shown as zero.
std::string TaskDialog::FormatToTime(int t) {
    t = std::max(t, 0);
    int m = t / 60;
    const int s = t % 60;
    int h = 0;
    if (m >= 60) {
        h = m / 60;
        m %= 60;
    }
    return h == 0 ? Two(m) + ":" + Two(s) : Two(h) + ":" + Two(m) + ":" + Two(s);
}

void TaskDialog::ShowCountdown() {
    const std::string text = FormatToTime(CurrentTime);
    TaskTimeText->SetText(TextById(51) + " " + text);
    GiftTimeText->SetText("⏳ " + text);
}

// InitAll has to run before the gift check: it clears isShowGiftPanel, and a flag left set from
// the last opening would make ShowGiftPanel skip loading the box. InitAll also draws the countdown
// from the previous CurrentTime, which is why the plain branch draws it again after the new value
// is set.
void TaskDialog::Show() {
    TaskManager* tm = TaskManager::Instance();
    if (!tm) return;
    PostPlayPause(1);
    InitAll();
    ShowPanelEvent();
    CurrentTime = GetTodayTime(Engine::Instance().Clock().Now());
    oneTime = 0;
    if (tm->CanGotGift()) {
        tm->IsGetting = true;
        TaskTimeText->SetText(TextById(51) + " 00:00:00");
        GiftTimeText->SetText("⏳ 00:00:00");
        ShowGiftPanel();
    } else {
        tm->IsGetting = false;
        m_giftPanel->SetVisible(false);
        ShowCountdown();
    }
    Focus().Reset();
}

void TaskDialog::SetBoxLevel(int level) {
    TaskManager* tm = TaskManager::Instance();
    // The box on display is the one being climbed to, so level 0 shows Lv1. The inner minimum
    // stops at the last box: with a maximum of 5, level 5 gives index 4 and still reads Lv5. The
    // outer clamp keeps the index inside kBoxColors.
    const int k = std::clamp(std::min(level, tm->MaxGiftLevel - 1), 0, 4);
    if (auto* glow = BtGift->FindAs<Ring>("GiftImages")) glow->SetColor(kBoxColors[k]);
    GiftLvText->SetText("Lv" + std::to_string(k + 1));
}

void TaskDialog::InitAll() {
    TaskManager* tm = TaskManager::Instance();
    if (!tm) return;
    HideGiftTipImage();
    isAddGiftLevel = false;
    isShowGiftPanel = false;
    if (DataManager::instance) ShowBalance(*TextCurDiamond, DataManager::instance->GetDiamond());
    const int L = tm->GetCurrentGiftLevel();
    const int s = tm->GetCurrentStar();
    // The star target lies in the record of the level above: at level 2 the bar is measured
    // against level 3's Star.
    const TaskGiftInfo* next = tm->GetGiftInfo(L + 1);
    const int target = next ? next->Star : 0;
    if (L == tm->MaxGiftLevel && tm->GetCurrentGiftStatus() > 0) {
        GiftFillText->SetText(std::to_string(target) + "/" + std::to_string(target));
        GiftFillImage->SetFillAmount(1);
    } else {
        GiftFillText->SetText(std::to_string(s) + "/" + std::to_string(target));
        GiftFillImage->SetFillAmount(Ratio(s, target));
    }
    GiftObject->SetScale(1.0f);
    SetBoxLevel(L);
    RebindRows();
    UpdateExtraRow();
    ShowCountdown();
}

void TaskDialog::RebindRows() {
    TaskManager* tm = TaskManager::Instance();
    const auto& tiers = tm->GetCurrentTaskList();
    for (int i = 0; i < 3; ++i) {
        TaskView* row = taskViews[static_cast<std::size_t>(i)];
        if (static_cast<std::size_t>(i) < tiers.size()) row->SetOwnID(tiers[static_cast<std::size_t>(i)].OwnID(), false, i);
        else row->SetOwnID(0, false, i);
    }
}

// The extra row needs both a high enough gift level and an extra task to be present; the
// dereference below relies on the second test being part of shown.
void TaskDialog::UpdateExtraRow() {
    TaskManager* tm = TaskManager::Instance();
    const bool shown = tm->GetCurrentGiftLevel() >= tm->ExtraGiftLevel && tm->GetCurrentExtra().has_value();
    extraTaskView->SetVisible(shown);
    ExtraTitle->SetVisible(shown);
    if (shown) extraTaskView->SetOwnID(tm->GetCurrentExtra()->OwnID(), true, 0);
}

void TaskDialog::Hide() {
    TaskManager* tm = TaskManager::Instance();
    if (m_giftPanel->Visible()) {
        // Leaving while the box is shown: its content was credited when it opened.
        m_giftPanel->SetVisible(false);
        if (tm) tm->IsGetting = false;
        EnumEventSystem::SendEvent(EnumEvent::Prop);
        EnumEventSystem::SendEvent(TaskEvent::TaskIconRefresh, EventArgs{Arg(0)});
    }
    DialogBase::Hide();
}

void TaskDialog::ShowGiftPanel() {
    m_giftPanel->SetVisible(true);
    // Repeat calls only make the panel visible: its data is loaded once, until InitAll clears the
    // flag for a new opening or a new day.
    if (isShowGiftPanel) return;
    isShowGiftPanel = true;
    m_giftPanel->InitData();
    Focus().Reset();
}

// A new day keeps the dialog open and rebuilds it, while any other finish closes it. The base Hide
// is enough for closing because the panel is already hidden, so the extra work in this class's
// Hide would be skipped anyway.
void TaskDialog::GiftPanelFinished(bool isNewDay) {
    if (isNewDay) {
        m_giftPanel->SetVisible(false);
        InitAll();
        CurrentTime = GetTodayTime(Engine::Instance().Clock().Now());
        Focus().Reset();
        return;
    }
    m_giftPanel->SetVisible(false);
    DialogBase::Hide();
    if (m_inLevel) PostPlayPause(0);
}

void TaskDialog::FlyDiamond(Vec2 from, int n, std::function<void()> action) {
    (void)n;
    GoldFly* fly = m_goldFly[0];
    fly->SetVisible(true);
    fly->InitFlyGoldShow(from, ShopDiamond->WorldCenter(), [this, action = std::move(action)] {
        if (DataManager::instance) ShowBalance(*TextCurDiamond, DataManager::instance->GetDiamond());
        if (GameHead::instance) GameHead::instance->Init();
        if (action) action();
    });
}

void TaskDialog::OnClickBtGift() {
    PlayClick();
    if (GiftTipImage->Visible()) {
        HideGiftTipImage();
        return;
    }
    TaskManager* tm = TaskManager::Instance();
    const TaskGiftInfo* next = tm ? tm->GetGiftInfo(tm->GetCurrentGiftLevel() + 1) : nullptr;
    if (!next) return;
    const int ids[3] = {2001, 1001, 1002};
    std::vector<Node*> shown;
    for (int i = 0; i < 3; ++i) {
        const TaskRewardItem* found = nullptr;
        for (const TaskRewardItem& item : next->taskRewardItemList)
            if (item.ID == ids[i]) found = &item;
        Node* slot = GiftRewardSlots[static_cast<std::size_t>(i)];
        slot->SetVisible(found != nullptr);
        if (found) {
            GiftRewardTextArr[static_cast<std::size_t>(i)]->SetText(GetCountString(*found));
            shown.push_back(slot);
        }
    }
    const std::size_t c = shown.size();
    const float width = c == 1 ? 100.0f : c == 2 ? 160.0f : 210.0f;
    // The centre moves with the width so that the left edge stays at -160 next to the box: a width
    // of 160 puts it at -80, a width of 210 at -55.
    GiftTipImage->SetSize({width, 100});
    // Beside the box, over the star bar.
    GiftTipImage->SetPosition({-160 + width * 0.5f, kTrackY + 5});
    // Slots are spread 66 apart around the middle: two sit at -33 and 33, three at -66, 0 and 66.
    for (std::size_t i = 0; i < c; ++i)
        shown[i]->SetPosition({(static_cast<float>(i) - static_cast<float>(c - 1) * 0.5f) * 66.0f, 8});
    GiftTipImage->SetVisible(true);
    // An earlier tip's timer may still be running if that tip was closed by hand. Left alive after
    // a closing tap at 2 seconds and a reopening at 3, it would hide the new tip after 2 seconds
    // instead of 5.
    KillTweens("TaskDialog.tip");
    Play(Tween::Sequence().AppendInterval(5.0).AppendCallback([this] { HideGiftTipImage(); }).SetId("TaskDialog.tip").SetGuard(LifeToken()));
}

void TaskDialog::HideGiftTipImage() { GiftTipImage->SetVisible(false); }

void TaskDialog::OnClickBtClose() {
    PlayClick();
    Hide();
    PostPlayPause(0);
}

void TaskDialog::GoPlay() {
    Hide();
    if (m_inLevel) {
        PostPlayPause(0);
        return;
    }
    if (m_onGoPlay) m_onGoPlay();
}

// Nothing is redrawn while a gift is being taken. The first argument picks the work: 0 or -1
// rebinds the three rows and the extra row, -2 only the extra row, 1 plays the change to the next
// tiers, and a missing argument becomes -99, which matches no case.
void TaskDialog::OnTaskRefresh(int, const EventArgs& param) {
    TaskManager* tm = TaskManager::Instance();
    if (!tm || tm->IsGetting) return;
    const int x = ArgInt(param, 0, -99);
    if (x == 0 || x == -1) {
        RebindRows();
        UpdateExtraRow();
    } else if (x == -2) {
        UpdateExtraRow();
    } else if (x == 1) {
        // The next task: the rows drop and fade, then come back one by one.
        std::array<Vec2, 3> places{};
        for (int i = 0; i < 3; ++i) {
            TaskView* row = taskViews[static_cast<std::size_t>(i)];
            // The rest position comes from the constant, not from where the row is now, so a
            // refresh that arrives during an earlier one does not make the rows creep downwards.
            places[static_cast<std::size_t>(i)] = {0, kRowY[i]};
            Play(MoveTo(*row, Vec2{0, kRowY[i] - 20}, 0.5).SetGuard(LifeToken()));
            Play(FadeTo(*row, 0.0f, 0.5).SetGuard(LifeToken()));
        }
        // Waiting 0.6 seconds outlasts the 0.5 second fade, so the contents change while the rows
        // are invisible. The rows then return in turn, starting at 0.6, 1.3 and 2.0 seconds, and
        // the focus is placed again once the last has arrived.
        Tween seq = Tween::Sequence().AppendInterval(0.6).AppendCallback([this] { RebindRows(); });
        for (int i = 0; i < 3; ++i) {
            TaskView* row = taskViews[static_cast<std::size_t>(i)];
            if (i > 0) seq.AppendInterval(0.2);
            seq.Append(FadeTo(*row, 1.0f, 0.5)).Join(MoveTo(*row, places[static_cast<std::size_t>(i)], 0.5).SetEase(Ease::InQuint));
        }
        Play(seq.AppendCallback([this] { Focus().Reset(); }).SetGuard(LifeToken()));
    }
}

void TaskDialog::OnGiftCanGot(int, const EventArgs&) {
    TaskManager* tm = TaskManager::Instance();
    if (tm && tm->CanGotGift()) {
        tm->IsGetting = true;
        ShowGiftPanel();
    }
}

// Runs landed after the flight, or through a sequence without a wait when motion is reduced, so
// callers can put their follow-up work there in both cases. The start is a world position and is
// converted because the star is a child of the card.
void TaskDialog::FlyStar(int idx, Vec2 from, std::function<void()> landed) {
    Label* star = StarFlyImage[static_cast<std::size_t>(std::clamp(idx, 0, 3))];
    Panel& card = *BackImage();
    const Vec2 start = card.WorldToLocal(from);
    const Vec2 end = GiftFullImage->Position();
    const Vec2 mid = start + (end - start) * 0.4f;
    if (Engine::Instance().Tweens().ReducedMotion()) {
        // Reduced motion: the star lands at once (on the next frame, as a flight would end).
        Play(Tween::Sequence().AppendCallback([landed = std::move(landed)] {
                 if (landed) landed();
             }).SetGuard(LifeToken()));
        return;
    }
    star->SetPosition(start);
    star->SetScale(0.3f);
    star->SetVisible(true);
    Play(ScaleTo(*star, 1.0f, 0.4).SetGuard(LifeToken()));
    Play(MovePath(*star, {mid, end}, 0.6).SetEase(Ease::Linear).SetGuard(LifeToken()));
    // The wait must equal the 0.6 seconds of the path above. A shorter one would hide the star in
    // mid-air and run the landing work early.
    Play(Tween::Sequence()
             .AppendInterval(0.6)
             .AppendCallback([star, landed = std::move(landed)] {
                 star->SetVisible(false);
                 if (landed) landed();
             })
             .SetGuard(LifeToken()));
}

// Expects four arguments: the tier id, where the diamonds start, where the star starts and the row
// index. Only a tier in state Done pays out, so one already taken or not yet finished is ignored.
void TaskDialog::OnGotTaskReward(int, const EventArgs& param) {
    TaskManager* tm = TaskManager::Instance();
    if (!tm || param.size() < 4) return;
    const int ownId = ArgInt(param, 0);
    Task* task = Task::IsExtraOwnID(ownId) ? (tm->GetCurrentExtra() ? &*tm->GetCurrentExtra() : nullptr) : tm->GetTask(ownId);
    if (!task || !task->IsDone()) return;
    const int idx = std::clamp(ArgInt(param, 3), 0, 3);
    const EventPosition diamondAt = ArgPosition(param, 1);
    const EventPosition starAt = ArgPosition(param, 2);
    // A copy: the manager may rebuild its list before the star lands.
    const Task collected = *task;
    for (const TaskRewardItem& item : collected.RewardList) {
        const int n = item.Count;
        switch (item.ID) {
            case 1001:
            case 1002:
                GrantRewardItem(item.ID, n);
                break;
            case 2001: {
                // The diamonds are booked before the flight starts, so the amount does not depend
                // on the animation finishing; the balance label follows in the callback.
                if (DataManager::instance) DataManager::instance->AddDiamond(n);
                GoldFly* fly = m_goldFly[static_cast<std::size_t>(idx)];
                fly->SetVisible(true);
                fly->InitFlyGoldShow({diamondAt.x, diamondAt.y}, ShopDiamond->WorldCenter(), [this, fly] {
                    if (DataManager::instance) ShowBalance(*TextCurDiamond, DataManager::instance->GetDiamond());
                    if (GameHead::instance) GameHead::instance->Init();
                    fly->SetVisible(false);
                });
                break;
            }
            case 4001: {
                // Read before AddStar, because the landing callback compares it with the level at
                // that time to tell whether a new box was reached.
                const int levelBefore = tm->GetCurrentGiftLevel();
                tm->AddStar(n);
                // Queued before the star takes off: if the dialog is destroyed in flight, the
                // destructor finds the tier here and still hands it over.
                m_pending.push_back(collected);
                FlyStar(idx, {starAt.x, starAt.y}, [this, collected, levelBefore] {
                    TaskManager* m = TaskManager::Instance();
                    if (!m) return;
                    // Both values are read on landing, not at the collect, so the bar also takes
                    // in stars from another row collected in the meantime.
                    const int L = m->GetCurrentGiftLevel();
                    const int stars = m->GetCurrentStar();
                    if (L == levelBefore) {
                        const TaskGiftInfo* next = m->GetGiftInfo(L + 1);
                        const int target = next ? next->Star : 0;
                        Play(FillTo(*GiftFillImage, Ratio(stars, target), 0.3)
                                 .OnComplete([this, stars, target] {
                                     GiftFillText->SetText(std::to_string(stars) + "/" + std::to_string(target));
                                 })
                                 .SetGuard(LifeToken()));
                        FinishTier(collected);
                        return;
                    }
                    // A level gained: fill the bar, swap the box and start the next bar.
                    const TaskGiftInfo* old = m->GetGiftInfo(levelBefore + 1);
                    // This is the target of the bar just completed: going from level 2 to 3 uses
                    // level 3's Star, so the text ends on a full count before the swap.
                    const int oldTarget = old ? old->Star : 0;
                    // The box changes colour and label at scale 0, where the swap cannot be seen,
                    // and then grows back over 0.9 seconds.
                    Tween seq = Tween::Sequence()
                                    .Append(FillTo(*GiftFillImage, 1.0f, 0.1))
                                    .AppendCallback([this, oldTarget] {
                                        GiftFillText->SetText(std::to_string(oldTarget) + "/" + std::to_string(oldTarget));
                                    })
                                    .Append(ScaleTo(*GiftObject, 0.0f, 0.3))
                                    .AppendCallback([this, L, stars] {
                                        isAddGiftLevel = true;
                                        TaskManager* mm = TaskManager::Instance();
                                        SetBoxLevel(L);
                                        const TaskGiftInfo* next = mm->GetGiftInfo(L + 1);
                                        const int target = next ? next->Star : 0;
                                        const bool top = L == mm->MaxGiftLevel;
                                        GiftFillImage->SetFillAmount(top ? 1.0f : 0.0f);
                                        GiftFillText->SetText(top ? std::to_string(target) + "/" + std::to_string(target)
                                                                  : "0/" + std::to_string(target));
                                        (void)stars;
                                    })
                                    .Append(ScaleTo(*GiftObject, 1.0f, 0.9).SetEase(Ease::OutBack));
                    if (L != m->MaxGiftLevel) {
                        const TaskGiftInfo* next = m->GetGiftInfo(L + 1);
                        const int target = next ? next->Star : 0;
                        seq.Append(FillTo(*GiftFillImage, Ratio(stars, target), 0.3)).AppendCallback([this, stars, target] {
                            GiftFillText->SetText(std::to_string(stars) + "/" + std::to_string(target));
                        });
                    }
                    // The tier is handed over only after the box has settled. A small bob of 10
                    // units up and back, a second each way, starts here and is not waited for.
                    seq.AppendCallback([this, collected] {
                        isAddGiftLevel = false;
                        const Vec2 rest = GiftObject->Position();
                        Play(Tween::Sequence()
                                 .Append(MoveTo(*GiftObject, rest + Vec2{0, 10}, 1.0))
                                 .Append(MoveTo(*GiftObject, rest, 1.0))
                                 .SetGuard(LifeToken()));
                        FinishTier(collected);
                    });
                    Play(seq.SetGuard(LifeToken()));
                });
                break;
            }
            default:
                break;
        }
    }
}

void TaskDialog::OnFrame(double dt) {
    if (!Visible()) return;
    TaskManager* tm = TaskManager::Instance();
    if (!tm || tm->IsGetting) return;
    if (CurrentTime <= 0) {
        // Midnight passed with the list open: the day check, then the new day's list.
        tm->CheckGiftCycle();
        // This must precede InitAll, which draws the countdown from CurrentTime. InitAll in turn
        // precedes the gift check, as it clears the flag that would stop ShowGiftPanel from
        // loading the box.
        CurrentTime = GetTodayTime(Engine::Instance().Clock().Now());
        InitAll();
        if (tm->CanGotGift()) {
            tm->IsGetting = true;
            ShowGiftPanel();
        }
        return;
    }
    oneTime += dt;
    if (oneTime >= 1.0) {
        oneTime = 0;
        --CurrentTime;
        ShowCountdown();
    }
}

// Escape and the back key share the close button's path, so they also play its click and send
// PlayPause with 0. While hidden, the dialog reports the key as not handled.
bool TaskDialog::OnKey(SDL_Keycode key) {
    if (!Visible()) return false;
    if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
        OnClickBtClose();
        return true;
    }
    Focus().OnKey(key);
    // The list covers the screen: no key reaches what lies beneath.
    return true;
}

}  // namespace reel
