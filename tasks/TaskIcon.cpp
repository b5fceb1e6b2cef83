/*
 * Draws the task button from the state in TaskManager, which it reads afresh whenever one of two
 * events arrives; its own state is little more than the pulse flag. TaskIconInit sets up ring,
 * badge and bubble text together, while TaskIconRefresh follows progress and may pop the bubble,
 * whose end runs the init path again. The events are heard only between OnShown and OnHidden, so
 * OnShown calls the init path directly to catch up on what was missed. A click opens the live
 * TaskDialog.
 */
#include "tasks/TaskIcon.h"

#include <algorithm>

#include "core/AudioManager.h"
#include "core/Country.h"
#include "core/LanguageManager.h"
#include "engine/scene/NodeTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/UiLook.h"
#include "services/SdkManager.h"
#include "tasks/TaskDialog.h"
#include "tasks/TaskManager.h"

namespace reel {

using namespace engine;

namespace {
constexpr float kSize = 110;
// Ids under which running tweens are found again and killed, so that a new animation does not work
// against an old one.
constexpr const char* kPulseId = "taskscale";
constexpr const char* kRingId = "TaskIcon.ring";

// A cost of 0 or less counts as complete, which also avoids a division by zero. The result is not
// capped: 30 of 20 gives 1.5, and the callers limit it to 1.
float Ratio(int p, int cost) { return cost > 0 ? static_cast<float>(p) / static_cast<float>(cost) : 1.0f; }
}  // namespace

TaskIcon::TaskIcon() : Node("TaskIcon") {
    SetSize({kSize, kSize});
    BtIconGO = Add<Button>("BtIconGO", Vec2{kSize, kSize});
    auto* disc = BtIconGO->Add<Ring>("Face", kSize - 12, 0, look::kNavyTop);
    disc->SetGradient(look::kNavyTop, look::kNavyBottom);
    auto* track = BtIconGO->Add<Ring>("Track", kSize, 9, Color::Rgb(0xFFFFFF, 0.25f));
    track->SetOrder(1);
    FillImage = BtIconGO->Add<Ring>("FillImage", kSize, 9, look::kGold);
    FillImage->SetOrder(2);
    FillImage->SetFillAmount(0);
    BtIconGO->Add<Label>("Icon", "📋", look::Text(52))->SetSize({80, 80});
    BtIconGO->SetOnClick([this] { OnClickIconButton(); });

    CountImageGO = Add<Ring>("CountImageGO", 44, 0, look::kCoral);
    CountImageGO->SetPosition({40, 40});
    CountImageGO->SetOrder(3);
    CountText = CountImageGO->Add<Label>("CountText", "0", look::Text(28, Color::Rgb(0x1B2440), FontWeight::Black));
    CountText->SetSize({40, 40});
    CountImageGO->SetVisible(false);

    TipImageGO = Add<Panel>("TipImageGO", Vec2{215, 63}, look::kCream, 30);
    TipImageGO->SetBorder(look::kGold, 3);
    // To the right of the icon, so that a bubble near the left edge stays on the canvas.
    TipImageGO->SetPosition({70, 100});
    TipImageGO->SetOrder(4);
    TipText = TipImageGO->Add<Label>("TipText", "", look::Text(30, look::kInk, FontWeight::Black));
    TipText->SetSize({200, 56});
    TipText->SetBestFit(16);
    TipImageGO->SetVisible(false);
}

void TaskIcon::OnShown() {
    EnumEventSystem::RegisterEvent(TaskEvent::TaskIconInit, OnEvent(this, &TaskIcon::OnTaskIconInit));
    EnumEventSystem::RegisterEvent(TaskEvent::TaskIconRefresh, OnEvent(this, &TaskIcon::OnTaskIconRefresh));
    // Shown again (back from a dialog or a scene): the ring and badge from the state now.
    OnTaskIconInit(static_cast<int>(TaskEvent::TaskIconInit), {});
}

void TaskIcon::OnHidden() {
    EnumEventSystem::UnRegisterEvent(TaskEvent::TaskIconInit, OnEvent(this, &TaskIcon::OnTaskIconInit));
    EnumEventSystem::UnRegisterEvent(TaskEvent::TaskIconRefresh, OnEvent(this, &TaskIcon::OnTaskIconRefresh));
}

float TaskIcon::RingAmount() const { return FillImage->FillAmount(); }

// Needs a live manager; both callers have returned already when there is none. Finished tiers
// count until they are collected, and a finished extra task adds one while it is visible.
void TaskIcon::ShowBadge() {
    TaskManager* tm = TaskManager::Instance();
    int count = 0;
    for (const Task& t : tm->GetCurrentTaskList())
        if (t.IsDone()) ++count;
    if (tm->ExtraIsVisble() && tm->GetCurrentExtra() && tm->GetCurrentExtra()->IsDone()) ++count;
    if (count > 0) {
        CountText->SetText(std::to_string(count));
        CountImageGO->SetVisible(true);
        // The flag lets one pulse chain run at a time, however often the badge is refreshed.
        if (!isShowTaskScale) {
            isShowTaskScale = true;
            TaskButtonScale();
        }
    } else {
        CountImageGO->SetVisible(false);
        isShowTaskScale = false;
        // Killing the sequence also drops its pending callback, and since it may stop in mid-pulse
        // the scale is put back by hand.
        KillTweens(kPulseId);
        BtIconGO->SetScale(1.0f);
    }
}

// Repeats by calling itself from the end of its own sequence: 2 s of rest, then a pulse of 0.36 s.
// The chain ends when ShowBadge clears the flag.
void TaskIcon::TaskButtonScale() {
    if (!isShowTaskScale) return;
    Play(Tween::Sequence()
             .AppendInterval(2.0)
             .Append(ScaleTo(*BtIconGO, 1.1f, 0.24))
             .Append(ScaleTo(*BtIconGO, 1.0f, 0.12))
             .AppendCallback([this] { TaskButtonScale(); })
             .SetId(kPulseId)
             .SetGuard(LifeToken()));
}

void TaskIcon::AnimateRing(float to, double seconds) {
    KillTweens(kRingId);
    Play(FillTo(*FillImage, std::clamp(to, 0.0f, 1.0f), seconds).SetId(kRingId).SetGuard(LifeToken()));
}

void TaskIcon::OnTaskIconInit(int, const EventArgs& param) {
    TaskManager* tm = TaskManager::Instance();
    if (!tm) return;
    // Only an event with an argument changes InGame. The direct calls from OnShown and PopBubble
    // pass none and leave it as it is.
    if (!param.empty()) tm->InGame = ArgInt(param, 0) == 1;
    const std::string language =
        LanguageManager::instance ? std::string(CountryTextCode(LanguageManager::instance->GetCurrentCountryType())) : "EN";
    TipImageGO->SetSize({language == "EN" ? 215.0f : language == "DE" ? 340.0f : 270.0f, 63});
    TipText->SetSize({TipImageGO->Size().x - 16, 56});
    TipText->SetText(TextById(53));
    const auto& tiers = tm->GetCurrentTaskList();
    if (tiers.empty()) return;
    const int p = tm->GetCurrentTaskData();
    // The ring aims at the first tier still in Begin whose cost is not below the progress. With
    // costs 10, 20, 30 and a progress of 15 that is 20, so the ring shows 0.75. If no tier fits,
    // the last tier's cost stands.
    int cost = tiers.back().Cost;
    bool anyBegin = false;
    for (const Task& t : tiers)
        if (t.Status == TaskStatus::Begin) {
            anyBegin = true;
            if (t.Cost >= p) {
                cost = t.Cost;
                break;
            }
        }
    ShowBadge();
    // The streak count can fall back to 0 after tiers were finished, so with no tier left in Begin
    // the ring is shown full whatever the count says.
    const bool streakFull = tm->GetCurrentTaskID() == static_cast<int>(TaskKind::NormalContinueRight) && !anyBegin;
    AnimateRing(Ratio(p, cost) >= 1 || streakFull ? 1.0f : Ratio(p, cost), 0.1);
}

void TaskIcon::OnTaskIconRefresh(int, const EventArgs& param) {
    TaskManager* tm = TaskManager::Instance();
    if (!tm || tm->IsGetting) return;
    auto& tiers = tm->GetCurrentTaskList();
    if (tiers.empty()) return;
    // The arguments come from TaskManager: the first is 1 when a tier was just finished, the
    // second is 9 for the streak task.
    const int newlyDone = ArgInt(param, 0);
    const bool streak = ArgInt(param, 1) == 9;
    const int p = tm->GetCurrentTaskData();
    int cost = tiers.back().Cost;
    int begun = 0;
    // Goes from the last tier to the first, so the last match wins and cost ends at the earliest
    // tier that fits. With costs 10, 20, 30 and a progress of 10, the uncollected first tier wins
    // and the ring is full.
    for (auto it = tiers.rbegin(); it != tiers.rend(); ++it) {
        Task& t = *it;
        if (!streak) {
            if (!t.IsGot() && t.Cost >= p) cost = t.Cost;
            continue;
        }
        if (t.Status == TaskStatus::Begin) {
            ++begun;
            if (t.Cost >= p) cost = t.Cost;
        } else if (t.IsDone() && t.Cost >= p && t.SpecStatus == 0) {
            // A finished streak tier is the target for one refresh only; with SpecStatus at 1 the
            // next refresh passes over it and aims at a later tier.
            cost = t.Cost;
            t.SpecStatus = 1;
        }
    }
    ShowBadge();
    if (streak && begun == 0) {
        KillTweens(kRingId);
        FillImage->SetFillAmount(1);
        return;
    }
    const float r = std::min(Ratio(p, cost), 1.0f);
    // A newly finished tier, or an event without arguments, animates the ring and may pop the
    // bubble. Plain progress sets the ring directly, after killing a running fill that would
    // overwrite the value.
    if (param.empty() || newlyDone != 0) {
        AnimateRing(r, 0.02);
        if (Ratio(p, cost) >= 1) PopBubble();
    } else {
        KillTweens(kRingId);
        FillImage->SetFillAmount(r);
    }
}

void TaskIcon::PopBubble() {
    TipImageGO->SetVisible(true);
    TipImageGO->SetScale(0.0f);
    Play(Tween::Sequence()
             .Append(ScaleTo(*TipImageGO, 1.0f, 0.2))
             .AppendInterval(1.5)
             .Append(ScaleTo(*TipImageGO, 0.0f, 0.2))
             .AppendCallback([this] {
                 // After 0.2 + 1.5 + 0.2 = 1.9 s the bubble is gone, and the init path moves the
                 // ring on to the next unfinished tier.
                 TipImageGO->SetVisible(false);
                 OnTaskIconInit(static_cast<int>(TaskEvent::TaskIconInit), {});
             })
             .SetGuard(LifeToken()));
}

void TaskIcon::OnClickIconButton() {
    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(AudioEffect::Click);
    TaskManager* tm = TaskManager::Instance();
    TaskDialog* dialog = TaskDialog::instance;
    // Without a manager or a live dialog the click makes its sound and does nothing more.
    if (!tm || !dialog) return;
    SdkManager::Instance().LogEvent(dialog->InLevel() ? "level:daily:tasks" : "login:daily:tasks");
    dialog->Show();
}

}  // namespace reel
