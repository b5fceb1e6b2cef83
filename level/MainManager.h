#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/EnumEventSystem.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Node.h"
#include "level/BoardHost.h"

namespace reel {

class TaskDialog;
class TaskIcon;

class AnswerBoard;
class DialogBase;
class ButtonFocus;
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
class MainManager : public engine::Node, public BoardHost {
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

    // True from the moment a question is shown until something judges it (a press, a
    // hint, the time running out): nothing can judge a board twice.
    bool CanJudge() const override { return m_bQuestionOpen; }
    // The press that will judge the board: closes it and holds the store's commits until
    // the judgement, so that the answer's changes (diamonds, order, level end) reach the
    // disk as one. Idempotent; false when the board is already judged.
    bool BeginJudging() override;
    // The judgement, 1.25 s after the press: WhenRight or WhenFail, then the held
    // changes are committed together.
    void Judge(bool right) override;
    // The question of that number in the current chapter and level.
    const LevelItem* CurrentQuestion(int nOrder) const override;
    // The countdown ran out on an open board.
    void OnTimeUp();
    // Something covers play (a dialog, the enlarged picture, the tutorial overlay, an
    // advert): the countdown holds while it is open.
    bool PlayCovered() const;
    // The position points at a level of the catalogue (false past the last level).
    bool HasLevel() const;

    void OnCreated() override;
    void OnShown() override;
    void OnHidden() override;
    void OnFrame(double dt) override;
    // Keyboard play: 1-4 press the answers in their on-screen order, H the hint, D the
    // delete, Tab and Return move and press the focus. Keys wait while play is covered.
    bool OnKey(SDL_Keycode key) override;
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
    bool m_bQuestionOpen = false;
    std::unique_ptr<engine::KeyValueStore::Transaction> m_judging;
    std::unique_ptr<ButtonFocus> m_focus;
    // Every dialog in the scene's tree (some screen parts keep their own), looked for again
    // only when the tree (rooted here: this is the scene root) changed shape; the countdown
    // asks each frame whether one is open.
    mutable std::vector<const DialogBase*> m_dialogs;
    mutable std::uint64_t m_dialogsTreeVersion = UINT64_MAX;
};

}  // namespace reel
