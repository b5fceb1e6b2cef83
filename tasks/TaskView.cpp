/*
 * Draws one row of the task list from the manager's current data and turns its two buttons into
 * actions. SetOwnID binds the row to a task by id, and Refresh looks that task up anew on each
 * call, so no Task pointer is kept between calls. The row is blank without a task, offers go while
 * the task is unfinished and collect once it is done, then shows a check mark. A collect press
 * marks the row at once and posts a TaskReward event; nothing is paid here.
 */
#include "tasks/TaskView.h"

#include <algorithm>

#include "core/AudioManager.h"
#include "core/EnumEventSystem.h"
#include "core/LanguageManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/DialogWidgets.h"
#include "gameui/UiLook.h"
#include "tasks/TaskDialog.h"
#include "tasks/TaskManager.h"

namespace reel {

using namespace engine;

namespace {
constexpr Vec2 kRow{600, 128};
constexpr float kBarWidth = 250;

// The first entry with this id wins. A missing id gives 0, which Refresh uses to hide the diamond
// parts.
int RewardCount(const Task& task, int id) {
    for (const TaskRewardItem& item : task.RewardList)
        if (item.ID == id) return item.Count;
    return 0;
}

EventPosition At(const Node& node) {
    const Vec2 p = node.WorldCenter();
    return {p.x, p.y, 0};
}
}  // namespace

TaskView::TaskView(std::string name) : Node(std::move(name)) {
    SetSize(kRow);
    auto* back = Add<Panel>("Back", kRow, Color::Rgb(0xFFFFFF, 0.9f), 24);
    back->SetBorder(Color::Rgb(0xE0C98F), 3);
    TextStyle desc = look::Text(28, look::kInk, FontWeight::Bold);
    desc.align = TextAlign::Left;
    DescText = Add<Label>("DescText", "", desc);
    DescText->SetSize({325, 44});
    DescText->SetPosition({-122, 30});
    DescText->SetBestFit(16);
    auto* track = Add<Panel>("FillTrack", Vec2{kBarWidth, 30}, Color::Rgb(0x1B2440, 0.18f), 15);
    track->SetPosition({-155, -24});
    FillImage = track->Add<Panel>("FillImage", Vec2{kBarWidth, 30}, look::kMint, 15);
    FillImage->SetGradient(look::kMintTop, look::kMintBottom);
    FillImage->Fill().mode = FillMode::Horizontal;
    FillText = track->Add<Label>("FillText", "", look::Text(22, look::kInk, FontWeight::Black));
    FillText->SetSize({kBarWidth, 28});
    // The figures and the fill are siblings under the track, so the order is raised to keep the
    // text above the bar.
    FillText->SetOrder(1);
    Image2001 = Add<Label>("Image2001", "💎", look::Text(30));
    Image2001->SetSize({40, 40});
    Image2001->SetPosition({68, -24});
    TextStyle reward = look::Text(24, look::kInk, FontWeight::Black);
    reward.align = TextAlign::Left;
    Text2001 = Add<Label>("Text2001", "", reward);
    Text2001->SetSize({50, 32});
    Text2001->SetPosition({112, -24});
    Image4001 = Add<Label>("Image4001", "⭐", look::Text(30));
    Image4001->SetSize({40, 40});
    Image4001->SetPosition({68, 26});
    Text4001 = Add<Label>("Text4001", "", reward);
    Text4001->SetSize({50, 32});
    Text4001->SetPosition({112, 26});
    // The check mark and both buttons share the spot {222, 0}, so whoever shows one of them must
    // hide the other two.
    XzImage = Add<Label>("XzImage", "✅", look::Text(56));
    XzImage->SetSize({130, 80});
    XzImage->SetPosition({222, 0});
    CollectButton = AddDialogButton(*this, "CollectButton", TextById(56), ButtonLook::Gold, {140, 76}, {222, 0},
                                    [this] { OnClickBtCollect(); }, "CollectText");
    GoButton = AddDialogButton(*this, "GoButton", TextById(57), ButtonLook::Mint, {140, 76}, {222, 0},
                               [this] { OnClickBtGO(); }, "GetText");
}

// The extra task's pointer leads into the manager's own optional, so use it at once and do not
// hold it across a call that may replace that task.
Task* TaskView::CurrentTask() const {
    TaskManager* tm = TaskManager::Instance();
    if (!tm) return nullptr;
    if (m_isExtra) {
        auto& extra = tm->GetCurrentExtra();
        return extra ? &*extra : nullptr;
    }
    return tm->GetTask(m_OwnID);
}

void TaskView::SetOwnID(int ownID, bool isExtra, int idx) {
    // Binding the same task again keeps the collected mark, so a list rebuild cannot bring back a
    // collect button that was already pressed.
    if (ownID != m_OwnID || isExtra != m_isExtra) m_collect = false;
    m_OwnID = ownID;
    m_isExtra = isExtra;
    m_idx = isExtra ? 3 : idx;
    Refresh();
}

// Writes Cost on both sides, such as 4/4, instead of reading progress, so it is also right before
// the manager has changed the task's status.
void TaskView::ShowCollected(const Task& task) {
    XzImage->SetVisible(true);
    CollectButton->SetVisible(false);
    GoButton->SetVisible(false);
    FillText->SetText(std::to_string(task.Cost) + "/" + std::to_string(task.Cost));
    FillImage->SetFillAmount(1);
}

void TaskView::Refresh() {
    Task* task = CurrentTask();
    // FillText needs no entry here: it is a child of the track, which is reached as FillImage's
    // parent.
    for (Node* part : {static_cast<Node*>(DescText), static_cast<Node*>(FillImage->Parent()),
                       static_cast<Node*>(Image2001), static_cast<Node*>(Text2001), static_cast<Node*>(Image4001),
                       static_cast<Node*>(Text4001)})
        part->SetVisible(task != nullptr);
    if (!task) {
        XzImage->SetVisible(false);
        CollectButton->SetVisible(false);
        GoButton->SetVisible(false);
        return;
    }
    // No null check is needed: CurrentTask returns a task only when the manager exists.
    TaskManager* tm = TaskManager::Instance();
    DescText->SetText(task->GetDesc());
    const int diamonds = RewardCount(*task, 2001);
    Image2001->SetVisible(diamonds > 0);
    Text2001->SetVisible(diamonds > 0);
    Text2001->SetText("x" + std::to_string(diamonds));
    Text4001->SetText("x" + std::to_string(RewardCount(*task, 4001)));
    // The tiers share one counter and differ in Cost: with 4 counted, a tier of Cost 6 shows 4/6.
    const int p = m_isExtra ? tm->GetCurrentExtraData() : tm->GetCurrentTaskData();
    // The row's own mark is tested first because the task may still read as done after the press.
    if (m_collect || task->IsGot()) {
        ShowCollected(*task);
    } else if (task->IsDone()) {
        XzImage->SetVisible(false);
        CollectButton->SetVisible(true);
        CollectButton->SetEnabled(true);
        GoButton->SetVisible(false);
        FillText->SetText(std::to_string(task->Cost) + "/" + std::to_string(task->Cost));
        FillImage->SetFillAmount(1);
    } else {
        XzImage->SetVisible(false);
        CollectButton->SetVisible(false);
        GoButton->SetVisible(true);
        const int shown = std::min(p, task->Cost);
        FillText->SetText(std::to_string(shown) + "/" + std::to_string(task->Cost));
        // A Cost of 0 gives a full bar and avoids a division by zero.
        FillImage->SetFillAmount(task->Cost > 0 ? static_cast<float>(shown) / static_cast<float>(task->Cost) : 1.0f);
    }
}

void TaskView::OnClickBtCollect() {
    // Once per binding: a second press while the star flies must not pay again.
    if (m_collect) return;
    Task* task = CurrentTask();
    if (!task || !task->IsDone()) return;
    // Set before the event goes out, so a handler that refreshes this row already finds it
    // collected.
    m_collect = true;
    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(AudioEffect::Click);
    ShowCollected(*task);
    // The payload goes by position: own id, diamond position, star position, row index. The index
    // is 3 for the extra task, whatever the caller passed to SetOwnID.
    EnumEventSystem::SendEvent(TaskEvent::TaskReward,
                               EventArgs{Arg(m_OwnID), Arg(At(*Image2001)), Arg(At(*Image4001)), Arg(m_idx)});
}

void TaskView::OnClickBtGO() {
    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(AudioEffect::Click);
    if (TaskDialog::instance) TaskDialog::instance->GoPlay();
}

}  // namespace reel
