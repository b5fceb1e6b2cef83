/*
 * Counts down the time for one question and reports its end to MainManager. Show loads the
 * deadline and starts the count only after the entrance animation; OnFrame then takes off time,
 * redraws digits and ring, and calls OnTimeUp at zero. AddTime extends the same LeftTime once
 * ConsumePropTime has taken payment. Nothing counts while m_bRunning is false.
 */
#include "level/TimeCount.h"

#include <cmath>

#include "core/DataManager.h"
#include "gameui/CountdownAssist.h"
#include "core/EnumEventSystem.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/NodeTweens.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/GameHead.h"
#include "level/GuideManager.h"
#include "gameui/LevelLook.h"
#include "level/MainManager.h"
#include "level/SecondsCountdown.h"
#include "services/SdkManager.h"
#include "shop/ShopDialog.h"

namespace reel {

using namespace engine;

TimeCount* TimeCount::instance = nullptr;

namespace {
constexpr float kDiameter = 112;
constexpr int kDrawOrder = 5;
}  // namespace

TimeCount::TimeCount() : Node("TimeCount") {
    instance = this;
    SetSize({kDiameter, kDiameter});
    SetOrder(kDrawOrder);
    m_container = Add<Node>("Container");
    m_container->SetSize({kDiameter, kDiameter});
    auto* face = m_container->Add<Ring>("Face", kDiameter, 0, look::kInk);
    face->Fill().mode = FillMode::Full;
    auto* track = m_container->Add<Ring>("Track", kDiameter - 10, 11, Color::Rgb(0xFFFFFF, 0.18f));
    track->Fill().mode = FillMode::Full;
    m_imgLoading = m_container->Add<Ring>("ImgLoading", kDiameter - 10, 11, look::kMint);
    TextStyle digit = look::Text(44, Color::White(), FontWeight::Black);
    m_imgTen = m_container->Add<Label>("ImgTen", "0", digit);
    m_imgTen->SetSize({28, 52});
    m_imgTen->SetPosition({-13, 0});
    m_imgOne = m_container->Add<Label>("ImgOne", "0", digit);
    m_imgOne->SetSize({28, 52});
    m_imgOne->SetPosition({13, 0});
}

TimeCount::~TimeCount() {
    if (instance == this) instance = nullptr;
}

// Draws tens and ones only, so 105 would show as 05; negative input shows as 00. The colour
// follows the number passed in: 11 and up is mint, 10 to 6 gold, 5 and below coral.
void TimeCount::ShowNumber(int value) {
    value = std::max(0, value);
    m_imgTen->SetText(std::to_string(value / 10 % 10));
    m_imgOne->SetText(std::to_string(value % 10));
    // The ring warms from mint to coral as time runs out.
    m_imgLoading->SetColor(value <= 5 ? look::kCoral : (value <= 10 ? look::kGold : look::kMint));
}

void TimeCount::Show(float fDelayTime) {
    m_bRunning = false;
    const float deadline = AssistedDeadline(DataManager::instance ? DataManager::instance->Settings().Deadline : 20.0f);
    FullTime = LeftTime = deadline;
    ShowTime = static_cast<int>(deadline);
    ShowNumber(ShowTime);
    m_imgLoading->SetFillAmount(1.0f);
    m_container->SetScale(0.0f);
    // An entrance still playing from an earlier Show would otherwise set m_bRunning before this
    // one's delay has passed.
    KillTweens("TimeCount.show");
    Play(Tween::Sequence()
             .AppendInterval(fDelayTime)
             .Append(ScaleTo(*m_container, 1.15f, 0.4).SetEase(Ease::InOutCubic))
             .Append(ScaleTo(*m_container, 1.0f, 0.2).SetEase(Ease::InOutCubic))
             .AppendCallback([this] { m_bRunning = true; })
             .SetId("TimeCount.show")
             .SetGuard(LifeToken()));
}

void TimeCount::OnFrame(double dt) {
    if (!m_bRunning) return;
    MainManager* main = MainManager::instance;
    DataManager* dm = DataManager::instance;
    // The first tutorial steps explain the screen; the clock waits for them. It holds,
    // too, while anything covers play, for as long as that is open, and never runs on
    // a board already judged.
    if (main && main->IsGuide && dm && dm->GetGuideNormalStep() < 5) return;
    if (main && (!main->CanJudge() || main->PlayCovered())) return;
    // With 20 s set, the first frame drops LeftTime to about 19.98: the whole second goes from 20
    // to 19 and 20 is shown. The digits next change when LeftTime falls below 19. The last second
    // shows 1, which is why zero needs its own ShowNumber below.
    if (const auto shown = StepCountdown(LeftTime, ShowTime, dt)) ShowNumber(*shown);
    m_imgLoading->SetFillAmount(FullTime > 0 ? std::max(0.0f, LeftTime / FullTime) : 0.0f);
    if (LeftTime <= 0) {
        // Cleared before OnTimeUp, so one count reports its end once.
        m_bRunning = false;
        ShowNumber(ShowTime);
        if (main) main->OnTimeUp();
    }
}

// Pays for one use: a stocked prop goes first, and diamonds are spent only when the stock is
// empty. A false result means nothing was taken.
bool TimeCount::ConsumePropTime() {
    DataManager* dm = DataManager::instance;
    if (!dm) return false;
    if (dm->GetPropTime() > 0) {
        dm->SetPropTime(dm->GetPropTime() - 1);
        SdkManager::Instance().LogEvent("asset:cost", "1001", 1);
        return true;
    }
    if (dm->GetDiamond() >= dm->Settings().PropTimeCost) {
        dm->AddDiamond(-dm->Settings().PropTimeCost);
        if (GameHead::instance) GameHead::instance->Init();
        return true;
    }
    return false;
}

void TimeCount::AddTime(std::function<void()> end) {
    if (!ConsumePropTime()) {
        if (ShopDialog::instance) ShopDialog::instance->Show();
        return;
    }
    if (end) end();
    // FullTime moves with LeftTime, so the ring starts again from full: 7.5 s left becomes 27.5 of
    // 27.5. The digits follow on the next counted frame.
    FullTime = LeftTime = LeftTime + 20.0f;
    EnumEventSystem::SendEvent(TaskEvent::TaskDone, EventArgs{Arg(TaskKind::NormalUseProp)});
}

void TimeCount::SetInGuide(bool isInGuide) { RaiseAboveGuide(*this, isInGuide, kDrawOrder); }

}  // namespace reel
