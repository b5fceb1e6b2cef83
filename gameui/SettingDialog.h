#pragma once

#include <functional>

#include "gameui/DialogBase.h"

namespace engine {
class Button;
class Label;
class Node;
}  // namespace engine

namespace reel {

// Which screen the settings belong to: the home screen offers rating, feedback and
// quitting; the play screens pause and offer resume, home and the themes. The challenge
// round has no countdown assist (its ranking stays fair) and leaves through its result.
enum class SettingPlace { Home, Level, Infinite, Challenge, Other };

// The settings: music and sound switches heard at once, the countdown assist, rating
// and feedback, the social login, and on play screens resume, return home and the theme
// picker. While it is open the play screen's clock holds.
class SettingDialog : public DialogBase {
public:
    // What the screen does for the dialog; an empty hook hides its button.
    struct Hooks {
        std::function<void()> openTheme;          // the theme picker
        std::function<void()> resume;             // play goes on (after the dialog has hidden)
        std::function<void()> quitGame;           // the quit confirmation (home)
        std::function<void()> openLogin;          // the screen's login, gift dialog first
        std::function<void()> loggedOut;          // the screen's login buttons after a logout
        std::function<void()> reportQuestion;     // the report of the question on screen
        std::function<void()> openAccessibility;  // text size, contrast, reduced motion
        std::function<void()> leave;              // home leaves this way instead (after hiding)
    };

    SettingDialog(SettingPlace place, Hooks hooks);
    const char* TypeName() const override { return "SettingDialog"; }

    void Show();
    void OnClickBtClose();
    void OnClickBtMusic();
    void OnClickBtSound();
    void OnClickBtAssist();
    void OnClickBtRate();
    void OnClickBtFeedback();
    // Return to the home screen.
    void OnClickBtQuit();
    void OnClickBtTheme();
    void OnClickBtResume();
    void OnClickBtQuitGame();
    void OnClickBtFacebook();
    void OnClickBtReport();
    void OnClickBtAccessibility();

    // The accessibility settings are built apart; the lead hands their opening in here.
    void SetOpenAccessibility(std::function<void()> open);

    SettingPlace Place() const { return m_place; }
    // The home button can be pressed (a screen that cannot be left yet greys it).
    void SetQuitEnabled(bool enabled);

private:
    void RefreshSwitches();
    void RefreshLogin();
    // Lays the shown rows out top to bottom and sizes the card to them.
    void Layout();

    SettingPlace m_place;
    Hooks m_hooks;
    engine::Label* m_textTitle;
    engine::Button* m_btMusic;
    engine::Button* m_btSound;
    engine::Button* m_btAssist;
    engine::Label* MusicOff;
    engine::Label* MusicOn;
    engine::Label* SoundOff;
    engine::Label* SoundOn;
    engine::Label* m_assistState;
    engine::Button* BtRate;
    engine::Button* BtFeedback;
    engine::Button* m_btFacebook;
    engine::Label* TextFacebook;
    engine::Label* ImgCoin;
    engine::Button* m_btTheme;
    engine::Button* m_btReport;
    engine::Button* m_btAccessibility;
    engine::Button* BtResume;
    engine::Button* BtQuit;
    engine::Button* m_btQuitGame;
    engine::Label* m_textKeys;
    bool m_leaving = false;  // the scene is being left: presses wait for it
};

}  // namespace reel
