#pragma once

#include <memory>

#include "core/EnumEventSystem.h"
#include "core/LevelConfig.h"
#include "engine/ui/Node.h"
#include "level/BoardHost.h"

namespace engine {
class Button;
class Label;
class Panel;
}  // namespace engine

namespace reel {

class AnswerBoard;
class ButtonFocus;
class ChallengeResultDialog;
class GameHead;
class QuestionBoard;
class SettingDialog;
class ShowImagePanel;
class ThemeDialog;

// The "Challenge" scene: one timed round on the level screen's boards, with hearts,
// the prompt button, the score and the round's countdown, ended by the result panel.
// The scene root is this object, so node paths read "Challenge/...".
class ChallengeMainManager : public engine::Node, public BoardHost {
public:
    static ChallengeMainManager* instance;

    // Seconds of the lead-in before the countdown starts (answers wait for it).
    static constexpr double kLeadInSeconds = 5.0;
    // The countdown value at which the warning flashes.
    static constexpr int kWarningSeconds = 5;

    ChallengeMainManager();
    ~ChallengeMainManager() override;
    const char* TypeName() const override { return "ChallengeMainManager"; }

    bool IsWaiting() const { return m_gameStatus == 0; }
    void ShowScoreAnimation(float x, float y);
    void HeartBroken();
    // The answer's reveal played out: the next question, or the end when the wrong
    // answer took the last heart.
    void WhenResult(bool isRight);
    // Ends the round (time up, no heart left, or the back button); once.
    void FinishLevel();
    void OnClickProp();
    void OnClickBack();
    // The head bar's gear (and Escape): the settings, over a held round.
    void OpenSetting();
    // The theme picker changed a look: the running screen takes it at once.
    void RefteshSceneThemeShow();
    // A dialog is open over the round (settings, themes, the result): its clock, the
    // lead-in included, holds, and nothing on the screen can be pressed.
    bool PlayCovered() const;

    // The boards' host: answers count only while the round runs, once per question.
    bool CanJudge() const override;
    bool BeginJudging() override;
    void Judge(bool right) override;
    const LevelItem* CurrentQuestion(int nOrder) const override;
    void OnAnswerPressed(bool right) override;
    void OnAnswerRevealed(bool right, engine::Vec2 at) override;

    void OnCreated() override;
    void OnShown() override;
    void OnHidden() override;
    void OnFrame(double dt) override;
    // 1-4 the answers from the top, H the prompt, Escape the settings, Tab and Return
    // the focus.
    bool OnKey(SDL_Keycode key) override;
    void OnAppPause() override;
    void OnAppResume() override;

    int m_gameStatus = 0;  // 0 lead-in, 1 running, 2 over
    int m_cdTime = 0;
    double m_oneTime = 0;
    bool PromptEnabled = true;
    bool PromptClicked = false;
    // Questions shown in this round (the first is 1).
    int QuestionsShown() const { return m_nQuestion; }
    bool Finished() const { return m_finished; }

    QuestionBoard* m_questionBoard;
    AnswerBoard* m_answerBoard;
    GameHead* m_gameHead;
    ChallengeResultDialog* m_dialogResult;
    SettingDialog* m_dialogSetting;
    ThemeDialog* m_dialogTheme;

private:
    void StartScreen();
    void StartCountdown();
    void ShowNext();
    void RefreshPromptShow();
    void SetPromptUsedUp();
    void RefreshTime();
    void FlashWarning();
    void OnHeartEvent(int key, const EventArgs& args);
    void OnScoreEvent(int key, const EventArgs& args);
    void ShowGuide(bool show);

    ShowImagePanel* m_showImagePanel;
    engine::Panel* ImageHeartBg;
    engine::Label* TextHeart;
    engine::Label* LeftHeart;
    engine::Label* RightHeart;
    engine::Panel* ImageTimeBg;
    engine::Label* TextTime;
    engine::Panel* ImageScoreBg;
    engine::Label* TextScore;
    engine::Button* BtnPrompt;
    engine::Panel* PromptFace;
    engine::Label* PromptIcon;
    engine::Panel* PromptBtnEft;
    engine::Label* TextPrompt;
    engine::Label* TextPromptCost;
    engine::Label* TextFlyScore;
    engine::Panel* ImageWarning;
    engine::Button* BtBack;
    engine::Panel* GuidePanel;
    engine::Vec2 ImageScoreBgPos;

    bool m_started = false;
    bool m_inLeadIn = false;
    double m_leadIn = 0;  // seconds of the lead-in played, held with the countdown
    bool m_finished = false;
    bool m_bQuestionOpen = false;
    bool m_warned = false;
    bool m_guideShown = false;
    int m_nQuestion = 0;
    int m_roundSeconds = 0;
    std::unique_ptr<ButtonFocus> m_focus;
};

}  // namespace reel
