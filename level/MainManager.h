#pragma once

#include "core/EnumEventSystem.h"
#include "engine/ui/Node.h"

namespace reel {

class TaskDialog;
class TaskIcon;

class AnswerBoard;
class GameHead;
class GuideManager;
class LevelResults;
class FreeDiamondDialog;
class NetworkPanel;
class RewardDialog;
class RewardVideoDialog;
class ShopDialog;
class NoLevelDialog;
class NoPropDialog;
class PropButtons;
class QuestionBoard;
class RightDiamond;
class ShowImagePanel;
class TimeCount;

// The "Main" scene: one level of the main ladder, question after question, and its
// controller. The scene root is this object, so node paths read "Main/AnswerBoard/...".
class MainManager : public engine::Node {
public:
    static MainManager* instance;

    MainManager();
    ~MainManager() override;
    const char* TypeName() const override { return "MainManager"; }

    void Show(bool isReplay);
    void Replay() { Show(true); }
    void SetOrder(int nOrder);
    void WhenRight();
    void WhenFail();
    void ShowInterstitial();
    void RefteshSceneThemeShow();
    void OnPausePlay(int key, const EventArgs& param);
    void OnGuideStep(int key, const EventArgs& param);

    void OnCreated() override;
    void OnShown() override;
    void OnHidden() override;
    void OnFrame(double dt) override;
    void OnAppPause() override;
    void OnAppResume() override;

    int m_nOrder = 1;
    int m_nWrongTimes = 0;
    int m_nInstertitialTime = 0;
    bool IsGuide = false;

    QuestionBoard* m_questionBoard;
    AnswerBoard* m_answerBoard;
    TimeCount* m_timeCount;
    PropButtons* m_propButtons;
    GameHead* m_gameHead;
    RightDiamond* m_rightDiamond;
    ShowImagePanel* m_showImagePanel;
    NoPropDialog* m_dialogNoProp;
    NoLevelDialog* m_dialogNoLevel;
    LevelResults* m_levelResults;
    GuideManager* m_guideManager;
    NetworkPanel* m_networkPanel;
    ShopDialog* m_dialogShop;
    RewardVideoDialog* m_dialogRewardVideo;
    RewardDialog* m_dialogReward;
    FreeDiamondDialog* m_dialogFreediamond;
    TaskDialog* m_dialogTask;
    TaskIcon* m_taskIcon;

private:
    void StartScreen();
    void FinishLevel();

    bool m_started = false;
};

}  // namespace reel
