#include "level/MainManager.h"

#include "core/DataManager.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "gameui/DialogBase.h"
#include "gameui/ButtonFocus.h"
#include "engine/ui/Button.h"
#include "level/BtProp.h"
#include "engine/tween/Routines.h"
#include "engine/ui/Panel.h"
#include "gameui/NetworkPanel.h"
#include "gameui/GuideRate.h"
#include "gameui/ReportDialog.h"
#include "gameui/SettingDialog.h"
#include "gameui/ThemeDialog.h"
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
#include "gameui/ThemedBackground.h"
#include "level/ChapterRewardDialog.h"
#include "level/LevelPosition.h"
#include "level/LevelResults.h"
#include "level/NoLevelDialog.h"
#include "level/NoPropDialog.h"
#include "level/PropButtons.h"
#include "level/QuestionBoard.h"
#include "level/RightDiamond.h"
#include "level/ShowImagePanel.h"
#include "level/TimeCount.h"
#include "rewards/CollectButton.h"
#include "rewards/CollectDialog.h"
#include "rewards/OnlineGiftButton.h"
#include "rewards/OnlineManager.h"
#include "services/SdkManager.h"

namespace reel {

using namespace engine;

MainManager* MainManager::instance = nullptr;

MainManager::MainManager() : Node("Main") {
    instance = this;
    BoardHost::instance = this;
    SetSize({720, 1280});
    AddThemedBackground(*this);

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
    // The picture collection, under the task button; the countdown holds while it is open.
    // A size smaller than on the home screen, so that it keeps clear of the picture.
    auto* collect = Add<CollectButton>(Vec2{-308, 330}, *this);
    collect->SetOrder(3);
    if (Node* button = collect->Find("BtCollect")) button->SetScale(0.8f);
    collect->Dialog()->SetOrder(54);
    m_networkPanel = Add<NetworkPanel>();
    m_networkPanel->SetOrder(60);
    // The head bar's gear (and Escape): pause, themes, the report of this question.
    m_dialogTheme = Add<ThemeDialog>([this] { RefteshSceneThemeShow(); });
    m_dialogReport = Add<ReportDialog>();
    m_guideRate = Add<GuideRate>();
    SettingDialog::Hooks settings;
    settings.openTheme = [this] { m_dialogTheme->InitThemeDialogShow(); };
    settings.reportQuestion = [this] {
        DataManager* data = DataManager::instance;
        const LevelItem* item =
            data ? data->GetLevelData(data->GetCurrentChapter(), data->GetCurrentLevel(), m_nOrder) : nullptr;
        if (item) m_dialogReport->Show(item->ID);
    };
    m_dialogSetting = Add<SettingDialog>(SettingPlace::Level, std::move(settings));
    m_gameHead->SetOnSetting([this] { m_dialogSetting->Show(); });
    // Offline, a picture that is not cached yet asks the player to reconnect.
    if (DataManager::instance)
        DataManager::instance->SetNetworkPanel([](LevelImages::Callback retry) {
            if (NetworkPanel::instance) NetworkPanel::instance->InitNetworkPanel(std::move(retry));
        });
}

bool MainManager::OnKey(SDL_Keycode key) {
    if (!m_started || PlayCovered()) return false;
    // The back key pauses: the settings open, and the same key goes on playing.
    if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
        m_gameHead->OnClickBtSetting();
        return true;
    }
    int number = 0;
    if (key >= SDLK_1 && key <= SDLK_4) number = static_cast<int>(key - SDLK_1) + 1;
    if (key >= SDLK_KP_1 && key <= SDLK_KP_4) number = static_cast<int>(key - SDLK_KP_1) + 1;
    if (number > 0) {
        m_answerBoard->PressByKey(number);
        return true;
    }
    if (key == SDLK_h || key == SDLK_d) {
        m_answerBoard->RefreshKeyNumbers();
        engine::Button* prop = key == SDLK_h ? static_cast<engine::Button*>(m_propButtons->BtPropHint)
                                             : static_cast<engine::Button*>(m_propButtons->BtPropDelete);
        if (prop && prop->EffectivelyVisible() && prop->Interactable()) prop->Click();
        return true;
    }
    if (!m_focus) m_focus = std::make_unique<ButtonFocus>(*this);
    return m_focus->OnKey(key);
}

MainManager::~MainManager() {
    if (DataManager::instance) DataManager::instance->SetNetworkPanel({});
    if (instance == this) instance = nullptr;
}

void MainManager::OnCreated() {
    instance = this;
    BoardHost::instance = this;
}

const LevelItem* MainManager::CurrentQuestion(int nOrder) const {
    DataManager* dm = DataManager::instance;
    return dm ? dm->GetLevelData(dm->GetCurrentChapter(), dm->GetCurrentLevel(), nOrder) : nullptr;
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
    RepairPosition();
    const bool hasLevel = HasLevel();
    if (OnlineManager::instance) OnlineManager::instance->StartAddOnlineTime();
    IsGuide = hasLevel && !dm->GetGuideNormal() && dm->GetCurrentChapter() == 1;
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
    // A chapter reward offered before the game ended and not taken is offered again.
    if (ChapterRewardDialog::PendingChapter() > 0) m_levelResults->m_chapterReward->ShowPending();
    // Past the last level of the catalogue: say so rather than show an empty board.
    if (!hasLevel) {
        LogInfo("MainManager", "no level at chapter " + std::to_string(dm->GetCurrentChapter()) + " level " +
                                   std::to_string(dm->GetCurrentLevel()));
        m_dialogNoLevel->Show();
    }
}

bool MainManager::HasLevel() const {
    DataManager* dm = DataManager::instance;
    return dm && dm->GetLevelData(dm->GetCurrentChapter(), dm->GetCurrentLevel(), 1);
}

void MainManager::Show(bool isReplay) {
    DataManager* dm = DataManager::instance;
    // A press whose judgement never came (its reveal was cut short) holds no commits
    // past the next question.
    m_judging.reset();
    m_gameHead->SetLevel();
    m_answerBoard->Show(0.25f, m_nOrder, isReplay);
    m_questionBoard->Show(0.25f, m_nOrder);
    // No countdown without a question to answer.
    m_bQuestionOpen = dm && dm->GetLevelData(dm->GetCurrentChapter(), dm->GetCurrentLevel(), m_nOrder);
    m_timeCount->SetVisible(m_bQuestionOpen);
    if (m_bQuestionOpen) m_timeCount->Show(0.25f);
    else m_timeCount->SetTimeStatus(false);
}

bool MainManager::BeginJudging() {
    if (!m_bQuestionOpen) return m_judging != nullptr;
    m_bQuestionOpen = false;
    m_timeCount->SetTimeStatus(false);
    m_judging = std::make_unique<KeyValueStore::Transaction>(Engine::Instance().Store());
    return true;
}

void MainManager::Judge(bool right) {
    // The held changes and the judgement's own go to the disk together when this ends.
    std::unique_ptr<KeyValueStore::Transaction> judging = std::move(m_judging);
    if (right) WhenRight();
    else WhenFail();
}

void MainManager::OnTimeUp() {
    if (!BeginJudging()) return;
    m_questionBoard->ShowTimeUp();
    Judge(false);
}

namespace {
void CollectDialogs(const Node& node, std::vector<const DialogBase*>& out) {
    for (const auto& child : node.Children()) {
        if (const auto* dialog = dynamic_cast<const DialogBase*>(child.get())) out.push_back(dialog);
        CollectDialogs(*child, out);
    }
}

// The node and every ancestor below `root` are visible.
bool ShownWithin(const Node& node, const Node& root) {
    for (const Node* n = &node; n && n != &root; n = n->Parent())
        if (!n->Visible()) return false;
    return true;
}
}  // namespace

bool MainManager::PlayCovered() const {
    if (TreeVersion() != m_dialogsTreeVersion) {
        m_dialogs.clear();
        CollectDialogs(*this, m_dialogs);
        m_dialogsTreeVersion = TreeVersion();
    }
    for (const DialogBase* dialog : m_dialogs)
        if (ShownWithin(*dialog, *this)) return true;
    if (m_showImagePanel->Visible()) return true;
    if (m_guideManager->OverlayShown()) return true;
    // The test adverts are long-lived objects drawn over every scene.
    for (const char* advert : {"TestVideo", "TestInterstitial"})
        if (const Node* node = Engine::Instance().Scenes().Persistent(advert); node && node->Visible()) return true;
    return false;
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
    // A result dialog is never left under the tutorial's overlay.
    m_guideManager->HideNormal();
    const int w = m_nWrongTimes;
    ++m_nWrongTimes;
    ++m_nInstertitialTime;
    m_levelResults->OnQuestionFailed(o == 1, w == 0);
}

void MainManager::FinishLevel() {
    DataManager* dm = DataManager::instance;
    // The piece, the order and the move to the next level are one change on disk.
    KeyValueStore::Transaction transaction(Engine::Instance().Store());
    m_guideManager->HideNormal();
    EnumEventSystem::SendEvent(TaskEvent::TaskDone, EventArgs{Arg(TaskKind::NormalFinishLevel)});
    dm->SetCurrentOrder(0);
    dm->AddPicPieces(1);
    // The chapter reward comes when a chapter's last level is left, counted by the
    // position rather than by the pieces, which a skipped level leaves short.
    const bool chapterComplete = IsLastLevelOfChapter() && ChapterRewardDialog::IsDue();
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
    if (auto* background = FindAs<Panel>("Background")) PaintThemedBackground(*background);
    m_questionBoard->RefreshQuestionTheme();
    // A judged board keeps its verdict's look while it plays out; the next question's
    // buttons come up in the new one.
    if (m_bQuestionOpen) m_answerBoard->RefreshAnswerShow();
}

void MainManager::ShowRateIfDue() {
    DataManager* dm = DataManager::instance;
    const LevelItem* first = dm ? dm->GetLevelData(dm->GetCurrentChapter(), dm->GetCurrentLevel(), 1) : nullptr;
    // The tenth level over the whole ladder (three questions a level).
    if (first && first->ID >= 27 && first->ID <= 29) m_guideRate->Show();
}

void MainManager::OnPausePlay(int, const EventArgs&) {
    // The countdown holds while anything covers play (PlayCovered, read every frame),
    // so a pause that arrives before the clock started, or a resume that arrives during
    // an answer's reveal or while another cover is still open, cannot set it running.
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
