#pragma once

#include <memory>

#include "core/EnumEventSystem.h"
#include "engine/ui/Node.h"
#include "core/GameObjects.h"

namespace engine {
class Button;
class Image;
class Label;
class Panel;
}  // namespace engine

namespace reel {

class ButtonFocus;
class GameHead;
class LoadingDialog;
class NoLevelDialog;
class QuitDialog;
class SettingDialog;
class CloudLoginButton;
class TestDialog;
class TipsDialog;
class TipsFloatDialog;
class RewardDialog;
class RewardVideoDialog;
class ShopDialog;
class DialyRewardDialog;
class ChallengeButton;
class TaskDialog;
class TaskIcon;
class ProfileChip;
class UpdateDialog;

// The "Start" scene: the front door of the game. The first visit in a run plays a
// short loading animation; then the home panel with the level and the play button.
class StartManager : public engine::Node {
public:
    static StartManager* instance;

    explicit StartManager(LaunchOptions options);
    ~StartManager() override;
    const char* TypeName() const override { return "StartManager"; }

    void OnClickBtPlay();
    void OnClickBtInfiniteMode();
    void OnClickBtTest();
    void FloatTips(const std::string& content);
    void OnLevelAssetLoaded(int key, const EventArgs& param);
    // The player's own head in the challenge rankings opens the profile editor.
    void OnClickChallengeHead(int key, const EventArgs& param);

    void OnCreated() override;
    void OnShown() override;
    void OnHidden() override;
    void OnFrame(double dt) override;
    bool OnKey(SDL_Keycode key) override;
    void OnAppPause() override;
    void OnAppResume() override;

    TipsDialog* m_dialogTips;
    LoadingDialog* m_dialogLoading;
    QuitDialog* m_dialogQuit;
    NoLevelDialog* m_dialogNoLevel;
    TestDialog* m_testDialog;
    TipsFloatDialog* FloatDialog;
    ShopDialog* m_dialogShop;
    RewardVideoDialog* m_dialogRewardVideo;
    RewardDialog* m_dialogReward;
    TaskDialog* m_dialogTask;
    DialyRewardDialog* m_dialogDialyReward;
    SettingDialog* m_dialogSetting;
    UpdateDialog* m_dialogUpdate;
    ChallengeButton* m_challengeButton;

private:
    void Init();
    void DoLoading();
    void ShowUI();
    void SetLevelText();
    // The sign-in calendar after 0.25 s when today's claim is open, else the task list check.
    void ShowDialyReward();
    // The app-update notice after the panel shows (not on a return from challenge play).
    void CheckUpdate();

    LaunchOptions m_options;
    bool m_started = false;
    bool m_firstVisit = false;  // the run's first home visit (with the loading animation)
    engine::Node* LoadingPart;
    engine::Node* HomePart;
    engine::Node* ImgLogo;
    engine::Panel* LoadingFill;
    engine::Node* QzLoadGO;
    engine::Node* QzEftGO;
    engine::Image* LoadingImage;
    engine::Label* TextLevel;
    engine::Button* BtPlay;
    engine::Button* BtInfiniteMode;
    engine::Node* m_playGroup;
    engine::Node* m_hero;
    engine::Button* TestButton;
    GameHead* m_gameHead;
    TaskIcon* m_taskIcon;
    CloudLoginButton* m_cloudLogin;
    ProfileChip* m_profileChip;
    std::unique_ptr<ButtonFocus> m_focus;  // Tab over the home buttons, made at the first key
};

}  // namespace reel
