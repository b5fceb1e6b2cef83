#pragma once

#include <array>
#include <memory>

#include "core/EnumEventSystem.h"
#include "engine/ui/Node.h"
#include "infinite/InfiniteAnswerLook.h"
#include "infinite/PlayerWallet.h"

namespace engine {
class Button;
class Label;
class Panel;
}  // namespace engine

namespace reel {

class ButtonFocus;
class GameHead;
class InfiniteAccountPanel;
class InfiniteAddLifePanel;
class InfiniteManager;
class InfinitePauseDialog;
class SettingDialog;
class ThemeDialog;
class InfiniteTime;
class RewardVideoDialog;
class ShopDialog;
struct InfiniteLevelItem;

// The "Infinite" scene: one endless true-or-false run and its controller. A statement,
// a true and a false button, points, diamonds and time for right answers, a draining bar
// that costs a heart each time it runs empty, one extra heart for a video, and the
// result. The scene root is this object, so node paths read "Infinite/AnswerPart/...".
class InfiniteModeScene : public engine::Node {
public:
    static InfiniteModeScene* instance;

    using AnswerLook = InfiniteAnswerLook;

    InfiniteModeScene();
    ~InfiniteModeScene() override;
    const char* TypeName() const override { return "InfiniteModeScene"; }

    void OnAnswerTrueButtonClick();
    void OnAnswerFalseButtonClick();
    void OnDropAddTimeButtonCilck();
    void OnDropHintButtonCilck();
    void OnDropPassLevelButtonCilck();

    // The bar took the last heart.
    void TimeOverEvent();
    // The extra heart's video was watched: play on with one heart.
    void AddLifeGranted();
    void ShowAccount();
    // The pause dialog stops and starts the bar (a run that is over stays over).
    void SetPaused(bool paused);
    void OnPausePlay(int key, const EventArgs& param);

    void OnCreated() override;
    void OnShown() override;
    void OnHidden() override;
    void OnFrame(double dt) override;
    bool OnKey(SDL_Keycode key) override;
    void OnAppPause() override;
    void OnAppResume() override;

    InfiniteManager* Rules() const { return m_manager.get(); }

    // Run state.
    const InfiniteLevelItem* currentLevelItem = nullptr;
    bool CurrentAnswer = false;
    int CurrentScoreCount = 0;
    int ScoreAddNumber = 0;
    int CurrentDiamond = 2;
    int CurrentDiamondCount = 0;
    bool AnswerIsClick = false;
    bool isAddLife = false;
    bool GameIsOver = false;

    InfiniteTime* m_InfiniteTime;
    InfiniteAddLifePanel* m_InfiniteAddLifePanel;
    InfiniteAccountPanel* m_InfiniteAccountPanel;
    InfinitePauseDialog* m_PauseDialog;
    SettingDialog* m_SettingDialog;
    ThemeDialog* m_ThemeDialog;
    ShopDialog* m_ShopDialog;
    RewardVideoDialog* m_RewardVideoDialog;
    GameHead* m_gameHead;

private:
    void BuildPlayArea();
    void StartRun();
    void Answer(bool pressedTrue);
    // Score, streak, looks, diamonds and time of a right answer (pressed or by hint).
    void GainRight(int buttonIndex);
    void PayDiamonds();
    void NextQuestion();
    void DrawDiamonds();
    void ShowDiamondSlots(int full);
    void RefreshDrops();
    // Paints the button in the look, in the chosen answer-button theme.
    void SetAnswerLook(int index, AnswerLook look);
    // Repaints both buttons after the theme picker, each in the look it has.
    void RefreshAnswerTheme();
    void PlayMark(engine::Node& mark);
    void OpenShop();
    // A dialog of the scene is up (the keys and the bar leave play alone then).
    bool CoveredByDialog() const;

    std::unique_ptr<InfiniteManager> m_manager;
    PlayerWallet m_wallet;
    bool m_started = false;
    bool m_running = false;  // the parts are in and the bar has started

    engine::Label* QuestionText;
    engine::Label* ScoreText;
    engine::Node* QuestionPart;
    engine::Node* AnswerPart;
    engine::Node* DropPart;
    std::array<engine::Button*, 2> AnswerImages{};
    std::array<engine::Panel*, 2> m_answerFaces{};
    std::array<engine::Label*, 2> m_answerTexts{};
    std::array<AnswerLook, 2> m_answerLooks{AnswerLook::Normal, AnswerLook::Normal};
    engine::Node* AnswerTrueObject;
    engine::Node* AnswerFalseObject;
    std::array<engine::Label*, 5> DiamondImages{};
    std::array<engine::Label*, 5> FlyDiamonds{};
    engine::Label* m_textPays;
    std::array<engine::Button*, 3> m_dropButtons{};
    std::array<engine::Label*, 3> DropCounts{};
    std::array<engine::Node*, 3> DropPrices{};
    engine::Label* m_textDifficulty;
    std::unique_ptr<ButtonFocus> m_focus;  // Tab over the screen's buttons, made at the first key
};

}  // namespace reel
