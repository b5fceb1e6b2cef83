#include "level/MainManager.h"

#include "core/DataManager.h"
#include "engine/base/Log.h"
#include "engine/tween/Routines.h"
#include "engine/ui/Panel.h"
#include "gameui/NetworkPanel.h"
#include "shop/FreeDiamondDialog.h"
#include "shop/RewardDialog.h"
#include "shop/RewardVideoDialog.h"
#include "shop/ShopDialog.h"
#include "level/AnswerBoard.h"
#include "gameui/GameHead.h"
#include "tasks/TaskDialog.h"
#include "tasks/TaskIcon.h"
#include "level/GuideManager.h"
#include "gameui/LevelLook.h"
#include "level/LevelResults.h"
#include "level/NoLevelDialog.h"
#include "level/NoPropDialog.h"
#include "level/PropButtons.h"
#include "level/QuestionBoard.h"
#include "level/RightDiamond.h"
#include "level/ShowImagePanel.h"
#include "level/TimeCount.h"
#include "rewards/OnlineGiftButton.h"
#include "rewards/OnlineManager.h"
#include "services/SdkManager.h"

namespace reel {

using namespace engine;

MainManager* MainManager::instance = nullptr;

MainManager::MainManager() : Node("Main") {
    instance = this;
    SetSize({720, 1280});
    int back = 0, button = 0, font = 1;
    if (DataManager::instance) DataManager::instance->GetGameThemeType(back, button, font);
    const Gradient bg = SceneBackground(back);
    auto* background = Add<Panel>("Background", Vec2{720, 1280}, bg.top);
    background->SetGradient(bg.top, bg.bottom);
    background->SetOrder(-10);

    m_showImagePanel = Add<ShowImagePanel>();
    m_showImagePanel->SetOrder(30);
    m_questionBoard = Add<QuestionBoard>(m_showImagePanel);
    m_answerBoard = Add<AnswerBoard>();
    m_answerBoard->SetPosition({-40, -542});  // clear of the banner strip along the bottom
    m_answerBoard->SetOrder(2);
    m_timeCount = Add<TimeCount>();
    m_timeCount->SetPosition({262, 452});
    m_propButtons = Add<PropButtons>();
    m_gameHead = Add<GameHead>();
    // Play-time gifts, at the head bar's right end.
    Add<OnlineGiftButton>(Vec2{290, 585})->SetOrder(9);
    m_gameHead->SetOnShop([] {
        if (ShopDialog::instance) ShopDialog::instance->Show();
    });
    m_gameHead->SetOrder(8);
    m_rightDiamond = Add<RightDiamond>();
    m_dialogNoProp = Add<NoPropDialog>();
    m_levelResults = Add<LevelResults>();
    m_levelResults->SetOrder(50);
    m_dialogNoLevel = Add<NoLevelDialog>();
    m_guideManager = Add<GuideManager>();
    m_dialogShop = Add<ShopDialog>();
    m_dialogRewardVideo = Add<RewardVideoDialog>();
    m_dialogReward = Add<RewardDialog>();
    m_dialogFreediamond = Add<FreeDiamondDialog>();
    for (Node* dialog : {static_cast<Node*>(m_dialogShop), static_cast<Node*>(m_dialogRewardVideo),
                         static_cast<Node*>(m_dialogReward), static_cast<Node*>(m_dialogFreediamond)})
        dialog->SetOrder(55);
    // The daily tasks in play: the button under the head bar and its list.
    m_taskIcon = Add<TaskIcon>();
    m_taskIcon->SetPosition({-300, 452});
    m_taskIcon->SetOrder(3);
    m_dialogTask = Add<TaskDialog>(true);
    m_dialogTask->SetOrder(54);
    m_networkPanel = Add<NetworkPanel>();
    m_networkPanel->SetOrder(60);
    // Offline, a picture that is not cached yet asks the player to reconnect.
    if (DataManager::instance)
        DataManager::instance->SetNetworkPanel([](LevelImages::Callback retry) {
            if (NetworkPanel::instance) NetworkPanel::instance->InitNetworkPanel(std::move(retry));
        });
}

MainManager::~MainManager() {
    if (DataManager::instance) DataManager::instance->SetNetworkPanel({});
    if (instance == this) instance = nullptr;
}

void MainManager::OnCreated() {
    instance = this;
}

void MainManager::OnShown() {
    EnumEventSystem::RegisterEvent(EnumEvent::PlayPause, OnEvent(this, &MainManager::OnPausePlay));
    EnumEventSystem::RegisterEvent(EnumEvent::GuideStep, OnEvent(this, &MainManager::OnGuideStep));
}

void MainManager::OnHidden() {
    EnumEventSystem::UnRegisterEvent(EnumEvent::PlayPause, OnEvent(this, &MainManager::OnPausePlay));
    EnumEventSystem::UnRegisterEvent(EnumEvent::GuideStep, OnEvent(this, &MainManager::OnGuideStep));
}

void MainManager::OnFrame(double) {
    // The screen starts once the catalogue is in (a bundle load may take a frame).
    if (m_started || !DataManager::instance || !DataManager::instance->GetLevelAsset()) return;
    m_started = true;
    StartScreen();
}

void MainManager::StartScreen() {
    DataManager* dm = DataManager::instance;
    if (OnlineManager::instance) OnlineManager::instance->StartAddOnlineTime();
    IsGuide = !dm->GetGuideNormal() && dm->GetCurrentChapter() == 1;
    m_gameHead->Init();
    m_gameHead->Show();
    m_propButtons->Show(0.6f);
    Show(false);
    SdkManager::Instance().LogEvent("level:open");
    EnumEventSystem::SendEvent(TaskEvent::TaskIconInit, EventArgs{Arg(1)});
    if (IsGuide)
        GetRoutines().After(0.6, [this] {
            if (m_guideManager) m_guideManager->ShowNormal();
        });
    dm->ShowBanner();
    // Past the last level of the catalogue: say so rather than show an empty board.
    if (!dm->GetLevelData(dm->GetCurrentChapter(), dm->GetCurrentLevel(), 1)) {
        LogInfo("MainManager", "no level at chapter " + std::to_string(dm->GetCurrentChapter()) + " level " +
                                   std::to_string(dm->GetCurrentLevel()));
        m_dialogNoLevel->Show();
    }
}

void MainManager::Show(bool isReplay) {
    m_gameHead->SetLevel();
    m_timeCount->Show(0.25f);
    m_answerBoard->Show(0.25f, m_nOrder, isReplay);
    m_questionBoard->Show(0.25f, m_nOrder);
}

void MainManager::SetOrder(int nOrder) {
    if (nOrder == m_nOrder) return;
    m_nOrder = nOrder;
    m_nWrongTimes = 0;
}

void MainManager::WhenRight() {
    DataManager* dm = DataManager::instance;
    if (!dm) return;
    const int o = m_nOrder, c = dm->GetCurrentChapter(), l = dm->GetCurrentLevel();
    if (dm->GetCurrentOrder() < o) dm->SetCurrentOrder(o);
    EnumEventSystem::SendEvent(TaskEvent::TaskDone, EventArgs{Arg(TaskKind::NormalStart), Arg(c), Arg(l), Arg(o)});
    EnumEventSystem::SendEvent(TaskEvent::TaskDone,
                               EventArgs{Arg(TaskKind::NormalContinueRight), Arg(1), Arg(c), Arg(l), Arg(o)});
    const std::string where = std::to_string(c) + "_" + std::to_string(l) + "_" + std::to_string(o);
    SdkManager::Instance().LogEvent("level:word:" + where + ":right");
    SdkManager::Instance().LogAchieveLevel(l, where, true);
    if (dm->GetLevelData(c, l, o + 1)) {
        m_nOrder = o + 1;
        m_nWrongTimes = 0;
        Show(false);
    } else {
        FinishLevel();
    }
}

void MainManager::WhenFail() {
    DataManager* dm = DataManager::instance;
    if (!dm) return;
    const int o = m_nOrder, c = dm->GetCurrentChapter(), l = dm->GetCurrentLevel();
    EnumEventSystem::SendEvent(TaskEvent::TaskDone,
                               EventArgs{Arg(TaskKind::NormalContinueRight), Arg(0), Arg(c), Arg(l), Arg(o)});
    const std::string where = std::to_string(c) + "_" + std::to_string(l) + "_" + std::to_string(o);
    SdkManager::Instance().LogEvent("level:word:" + where + ":wrong");
    SdkManager::Instance().LogAchieveLevel(l, where, false);
    m_showImagePanel->Hide();
    const int w = m_nWrongTimes;
    ++m_nWrongTimes;
    ++m_nInstertitialTime;
    m_levelResults->OnQuestionFailed(o == 1, w == 0);
}

void MainManager::FinishLevel() {
    DataManager* dm = DataManager::instance;
    EnumEventSystem::SendEvent(TaskEvent::TaskDone, EventArgs{Arg(TaskKind::NormalFinishLevel)});
    dm->SetCurrentOrder(0);
    dm->SetPicPieces(dm->GetPicPieces() + 1);
    const bool chapterComplete = dm->GetPicPieces() % 4 == 0;
    if (chapterComplete) EnumEventSystem::SendEvent(TaskEvent::TaskDone, EventArgs{Arg(TaskKind::ExtraStart)});
    m_levelResults->OnLevelFinished(chapterComplete);
    dm->PreLoadLevelImages();
}

void MainManager::ShowInterstitial() {
    if (m_nInstertitialTime < 3) return;
    m_nInstertitialTime = 0;
    DataManager* dm = DataManager::instance;
    if (dm && !dm->GetLevelCD() && SdkManager::Instance().ShowAdInterstitial({}, "chaping")) dm->SetLevelCD(true);
}

void MainManager::RefteshSceneThemeShow() {
    m_questionBoard->RefreshQuestionTheme();
    m_answerBoard->RefreshAnswerShow();
}

void MainManager::OnPausePlay(int, const EventArgs& param) {
    if (!TimeCount::instance) return;
    TimeCount::instance->m_bRunning = param.empty() || ArgInt(param, 0, 0) == 0;
}

void MainManager::OnGuideStep(int key, const EventArgs& param) {
    if (key != static_cast<int>(EnumEvent::GuideStep) || param.empty()) return;
    DataManager* dm = DataManager::instance;
    if (!dm) return;
    GuideManager& guide = *m_guideManager;
    switch (ArgInt(param, 0, 0)) {
        case 1:
            guide.ShowNormalStep(2);
            m_questionBoard->SetInGuide(true);
            break;
        case 2:
            guide.ShowNormalStep(3);
            m_questionBoard->SetInGuide(false);
            m_timeCount->SetInGuide(true);
            break;
        case 3:
            guide.ShowNormalStep(4);
            m_timeCount->SetInGuide(false);
            m_answerBoard->SetInGuide(true);
            break;
        case 4:
            guide.HideNormal();
            m_answerBoard->SetInGuide(false);
            dm->SetGuideNormalStep(5);
            break;
        case 7:
            guide.HideNormal();
            dm->SetGuideNormalStep(7);
            break;
        case 8:
            guide.ShowNormalStep(8);
            m_propButtons->SetHitInGuide(true);
            break;
        case 9:
            guide.HideNormal();
            dm->SetGuideNormalStep(9);
            dm->SetGuideNormal(true);
            IsGuide = false;
            break;
        default: break;
    }
}

void MainManager::OnAppPause() { SdkManager::Instance().OnApplicationPause(true); }

void MainManager::OnAppResume() { SdkManager::Instance().OnApplicationPause(false); }

}  // namespace reel
