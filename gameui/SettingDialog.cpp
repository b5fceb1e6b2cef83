/*
 * Builds the settings widgets once for a given place, then shows and stacks them to suit that
 * place and the hooks handed in. The constructor ends in Layout, which also sizes the card; Show
 * refreshes the words and switch faces and holds the countdowns. A press goes through its OnClick
 * method to a manager, a hook or a scene load. Presses that go back to play release the countdowns
 * before calling their hook, while the theme and report presses hide the dialog and keep the hold.
 * Show clears m_leaving, which makes several presses do nothing once a scene change has begun.
 */
#include "gameui/SettingDialog.h"

#include "gameui/AccessibilityDialog.h"

#include <algorithm>
#include <initializer_list>

#include "core/AudioManager.h"
#include "core/CalendarDay.h"
#include "core/DataManager.h"
#include "core/LanguageManager.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/CountdownAssist.h"
#include "gameui/CountdownPause.h"
#include "gameui/DialogWidgets.h"
#include "gameui/FeedbackLinks.h"
#include "gameui/UiLook.h"
#include "services/SdkManager.h"

namespace reel {

using namespace engine;

namespace {

constexpr float kCardWidth = 620;
// The distance from one row's centre to the next; buttons 88 high leave a gap of 20.
constexpr float kRowHeight = 108;
constexpr Vec2 kHalfButton{270, 88};
constexpr Vec2 kWideButton{556, 88};
// Two half buttons at -143 and 143 leave 16 between them and span 286 + 270 = 556, the width of
// kWideButton, so paired and single rows share their edges. Change these sizes together.
constexpr float kHalfX = 143;
constexpr float kKeysHeight = 96;
constexpr float kTopSpace = 86;     // under the title ribbon
constexpr float kBottomSpace = 40;

// A switch: one button with an "on" and an "off" word, the face light grey when off,
// so the state is told in words and not by colour alone.
Button* AddSwitch(Node& parent, const std::string& name, Vec2 size, const std::string& onName,
                  const std::string& offName, std::function<void()> onClick, Label*& on, Label*& off) {
    // The button's own caption stays empty, because the two labels added below carry the words.
    // Their texts are set by the caller, and ShowSwitchState picks which one is seen.
    Button* button = AddDialogButton(parent, name, "", ButtonLook::Mint, size, {0, 0}, std::move(onClick));
    TextStyle style = look::Text(size.y * 0.36f, look::kInk, FontWeight::Black);
    on = button->Add<Label>(onName, "", style);
    off = button->Add<Label>(offName, "", style);
    for (Label* label : {on, off}) {
        label->SetSize({size.x - 36, size.y - 12});
        label->SetBestFit(18);
    }
    return button;
}

// Keeps exactly one of the two labels visible. A button without a "Face" panel still changes its
// word, only not its colour.
void ShowSwitchState(Button& button, Label& on, Label& off, bool state) {
    on.SetVisible(state);
    off.SetVisible(!state);
    if (auto* face = button.FindAs<Panel>("Face")) {
        if (state) face->SetGradient(look::kMintTop, look::kMintBottom);
        else face->SetGradient(Color::Rgb(0xE4E4E4), Color::Rgb(0xBDBDBD));
    }
}

bool IsPlayPlace(SettingPlace place) {
    return place == SettingPlace::Level || place == SettingPlace::Infinite || place == SettingPlace::Challenge;
}

// Home and Other share the default text, but Layout hides the label for Other, so there it is not
// seen.
const char* KeysTextKey(SettingPlace place) {
    switch (place) {
        case SettingPlace::Level: return "set_17";
        case SettingPlace::Infinite: return "set_18";
        case SettingPlace::Challenge: return "set_20";
        default: return "set_19";
    }
}

}  // namespace

SettingDialog::SettingDialog(SettingPlace place, Hooks hooks)
    : DialogBase("SettingDialog"), m_place(place), m_hooks(std::move(hooks)) {
    SetOrder(56);
    // The comfort settings open over this dialog, beside it on the same screen, so that
    // the screen's clock stays held while both are open.
    if (!m_hooks.openAccessibility)
        m_hooks.openAccessibility = [this] {
            // The parent is asked for at the press and not in the constructor, when the dialog
            // need not be attached to a screen yet. Without a parent the press does nothing.
            if (Node* screen = Parent()) OpenAccessibilityDialog(*screen);
        };
    // The height of 600 and the blank title are placeholders: Layout sets the real height at the
    // end of the constructor, and Show sets the title. The close button below starts from the same
    // height and is moved by Layout too.
    m_textTitle = BuildCard({kCardWidth, 600}, " ", "TextTitle");
    Panel& card = *BackImage();
    AddDialogCloseButton(card, CloseButtonPosition({kCardWidth, 600}), [this] { OnClickBtClose(); });

    m_btMusic = AddSwitch(card, "BtMusic", kHalfButton, "MusicOn", "MusicOff", [this] { OnClickBtMusic(); }, MusicOn,
                          MusicOff);
    m_btSound = AddSwitch(card, "BtSound", kHalfButton, "SoundOn", "SoundOff", [this] { OnClickBtSound(); }, SoundOn,
                          SoundOff);
    MusicOn->SetText("🎵 " + TextByKey("set_1") + ": " + TextByKey("set_12"));
    MusicOff->SetText("🔇 " + TextByKey("set_1") + ": " + TextByKey("set_13"));
    SoundOn->SetText("🔊 " + TextByKey("set_2") + ": " + TextByKey("set_12"));
    SoundOff->SetText("🔈 " + TextByKey("set_2") + ": " + TextByKey("set_13"));
    // Only the "on" label has a member. RefreshSwitches finds the other by its name, "AssistOff",
    // so that name must stay the same in both places.
    Label* assistOff = nullptr;
    m_btAssist = AddSwitch(card, "BtAssist", kWideButton, "AssistOn", "AssistOff", [this] { OnClickBtAssist(); },
                           m_assistState, assistOff);
    m_assistState->SetText("⏱️ " + TextByKey("set_14") + ": " + TextByKey("set_12"));
    assistOff->SetText("⏱️ " + TextByKey("set_14") + ": " + TextByKey("set_13"));

    BtRate = AddDialogButton(card, "BtRate", "⭐ " + TextByKey("set_3"), ButtonLook::Gold, kHalfButton, {0, 0},
                             [this] { OnClickBtRate(); });
    BtFeedback = AddDialogButton(card, "BtFeedback", "✉️ " + TextByKey("set_4"), ButtonLook::Gold, kHalfButton, {0, 0},
                                 [this] { OnClickBtFeedback(); });
    // The caption is left empty here and filled by RefreshLogin, since it depends on whether the
    // player is logged in.
    m_btFacebook = AddDialogButton(card, "BtFacebook", "", ButtonLook::Mint, kWideButton, {0, 0},
                                   [this] { OnClickBtFacebook(); }, "TextFacebook");
    TextFacebook = ButtonText(*m_btFacebook, "TextFacebook");
    ImgCoin = m_btFacebook->Add<Label>("ImgCoin", "🎁", look::Text(44));
    ImgCoin->SetSize({60, 60});
    // Puts the gift near the button's right end: 556 * 0.5 - 44 = 234 from the centre.
    ImgCoin->SetPosition({kWideButton.x * 0.5f - 44, 4});
    m_btTheme = AddDialogButton(card, "BtTheme", "🎨 " + TextByKey("set_6"), ButtonLook::Gold, kHalfButton, {0, 0},
                                [this] { OnClickBtTheme(); });
    m_btReport = AddDialogButton(card, "BtReport", "🚩 " + TextByKey("set_15"), ButtonLook::Gold, kHalfButton, {0, 0},
                                 [this] { OnClickBtReport(); });
    // Text size, contrast and reduced motion live in a dialog of their own.
    m_btAccessibility = AddDialogButton(card, "BtAccessibility", "♿ " + TextByKey("set_16"), ButtonLook::Mint,
                                        kWideButton, {0, 0}, [this] { OnClickBtAccessibility(); });
    BtResume = AddDialogButton(card, "BtResume", "▶ " + TextByKey("set_7"), ButtonLook::Mint, kHalfButton, {0, 0},
                               [this] { OnClickBtResume(); });
    BtQuit = AddDialogButton(card, "BtQuit", "🏠 " + TextByKey("set_8"), ButtonLook::Coral, kHalfButton, {0, 0},
                             [this] { OnClickBtQuit(); });
    m_btQuitGame = AddDialogButton(card, "BtQuitGame", "🚪 " + TextByKey("set_9"), ButtonLook::Coral, kWideButton,
                                   {0, 0}, [this] { OnClickBtQuitGame(); });
    m_textKeys = AddDialogText(card, "TextKeys", TextByKey(KeysTextKey(m_place)), {kCardWidth - 60, kKeysHeight - 10}, {0, 0}, 24,
                               FontWeight::Regular);
    m_textKeys->SetWrap(true);

    // On a play screen the back key goes on playing.
    if (IsPlayPlace(m_place)) SetBackButton("BtResume");
    // Has to come last, since it uses the widgets made above and their pointers have no value
    // before that.
    Layout();
}

// Replaces the default opening set in the constructor. Layout runs again because an empty function
// must grey the button and a filled one must enable it.
void SettingDialog::SetOpenAccessibility(std::function<void()> open) {
    m_hooks.openAccessibility = std::move(open);
    Layout();
}

// Works in two passes: first place and hooks decide what is visible, then the visible items are
// gathered into rows and placed. The second pass reads Visible(), so visibility has to be settled
// before it. Hooks are tested here, so a hook changed later takes effect only after another call.
void SettingDialog::Layout() {
    const bool home = m_place == SettingPlace::Home;
    const bool play = IsPlayPlace(m_place);
    BtRate->SetVisible(!play);
    BtFeedback->SetVisible(!play);
    m_btFacebook->SetVisible(static_cast<bool>(m_hooks.openLogin));
    m_btAssist->SetVisible(m_place != SettingPlace::Challenge);
    m_btTheme->SetVisible(IsPlayPlace(m_place) && m_hooks.openTheme);
    m_btReport->SetVisible(m_place == SettingPlace::Level && m_hooks.reportQuestion);
    // Greyed only where a screen hands in no way to open the comfort settings.
    m_btAccessibility->SetVisible(true);
    m_btAccessibility->SetEnabled(static_cast<bool>(m_hooks.openAccessibility));
    BtResume->SetVisible(play);
    BtQuit->SetVisible(play);
    m_btQuitGame->SetVisible(home && m_hooks.quitGame);
    m_textKeys->SetVisible(play || home);

    // Listed from top to bottom, with at most two items in a row, because the placing below
    // handles only one or two.
    const std::initializer_list<std::initializer_list<Node*>> rows = {
        {m_btMusic, m_btSound}, {m_btAssist},           {BtRate, BtFeedback},  {m_btTheme, m_btReport},
        {m_btFacebook},         {m_btAccessibility},    {BtResume, BtQuit},    {m_btQuitGame}};
    std::vector<std::vector<Node*>> shown;
    for (const auto& row : rows) {
        std::vector<Node*> items;
        for (Node* item : row)
            if (item->Visible()) items.push_back(item);
        // A row with nothing visible is dropped and takes no height, so no gap is left on the
        // card.
        if (!items.empty()) shown.push_back(std::move(items));
    }
    const float keys = m_textKeys->Visible() ? kKeysHeight : 0;
    // A Level screen with login, theme and report hooks shows six rows: 86 + 6 * 108 + 96 + 40 =
    // 870. Positions count from the card's centre, so the top is at 435 and the first row's centre
    // at 435 - 86 - 54 = 295.
    const float height = kTopSpace + kRowHeight * static_cast<float>(shown.size()) + keys + kBottomSpace;
    const float top = height * 0.5f;
    float y = top - kTopSpace - kRowHeight * 0.5f;
    for (const auto& items : shown) {
        // An item left alone in its row moves to the middle, such as the theme button on an
        // Infinite screen, where the report button is hidden.
        if (items.size() == 1) {
            items.front()->SetPosition({0, y});
        } else {
            items[0]->SetPosition({-kHalfX, y});
            items[1]->SetPosition({kHalfX, y});
        }
        y -= kRowHeight;
    }
    // The loop leaves y one row below the last one. Adding half a row gives that last row's lower
    // edge, and the text hangs under it. With the six rows above, y ends at -353 and the text sits
    // at -353 + 54 - 48 = -347, which leaves the 40 of bottom space.
    m_textKeys->SetPosition({0, y + kRowHeight * 0.5f - keys * 0.5f});
    // The card, its ribbon and its close button follow the height.
    BackImage()->SetSize({kCardWidth, height});
    if (Node* ribbon = BackImage()->Find("TitleRibbon")) ribbon->SetPosition({0, top});
    m_textTitle->SetPosition({0, top});
    if (Node* close = BackImage()->Find("BtClose")) close->SetPosition(CloseButtonPosition({kCardWidth, height}));
}

// Login state and switches are read afresh on every opening, since they may have changed while the
// dialog was closed. The buttons are not laid out again here.
void SettingDialog::Show() {
    m_leaving = false;
    RefreshLogin();
    ShowPanelEvent();
    switch (m_place) {
        case SettingPlace::Home: m_textTitle->SetText(TextByKey("set_5")); break;
        case SettingPlace::Level:
        case SettingPlace::Infinite:
        case SettingPlace::Challenge: m_textTitle->SetText(TextByKey("pause_1")); break;
        case SettingPlace::Other: m_textTitle->SetText(" "); break;
    }
    RefreshSwitches();
    PauseCountdowns(true);
}

void SettingDialog::RefreshSwitches() {
    // Without an audio manager both switches read as on, and pressing them changes nothing.
    AudioManager* audio = AudioManager::instance;
    ShowSwitchState(*m_btMusic, *MusicOn, *MusicOff, audio ? audio->GetMusicStatus() : true);
    ShowSwitchState(*m_btSound, *SoundOn, *SoundOff, audio ? audio->GetSoundStatus() : true);
    Label* assistOff = m_btAssist->FindAs<Label>("AssistOff");
    ShowSwitchState(*m_btAssist, *m_assistState, *assistOff, CountdownAssistOn());
}

void SettingDialog::RefreshLogin() {
    const bool loggedIn = SdkManager::Instance().FBIsLoggedIn();
    TextFacebook->SetText(loggedIn ? TextByKey("cloud_9") : "🔑 " + TextByKey("facebook_1"));
    // The gift is shown only to a player who is logged out and has not had the login gold. Without
    // a data manager it stays hidden.
    const bool giftDue = DataManager::instance && !DataManager::instance->GetFacebookGoldReceived();
    ImgCoin->SetVisible(!loggedIn && giftDue);
}

// Closing a play screen's settings counts as resuming, so it calls the same hook as the resume
// button, though without logging a resume event.
void SettingDialog::OnClickBtClose() {
    if (m_leaving) return;
    PlayClick();
    Hide();
    PauseCountdowns(false);
    if (IsPlayPlace(m_place) && m_hooks.resume) m_hooks.resume();
}

void SettingDialog::OnClickBtMusic() {
    SdkManager::Instance().LogEvent("setting:click:music");
    if (AudioManager* audio = AudioManager::instance) audio->SetMusicStatus(!audio->GetMusicStatus());
    RefreshSwitches();
    PlayClick();
}

void SettingDialog::OnClickBtSound() {
    SdkManager::Instance().LogEvent("setting:click:sound");
    if (AudioManager* audio = AudioManager::instance) audio->SetSoundStatus(!audio->GetSoundStatus());
    RefreshSwitches();
    // After the switch: turning sound off is silent.
    PlayClick();
}

void SettingDialog::OnClickBtAssist() {
    SdkManager::Instance().LogEvent("setting:click:assist");
    // The setting is kept outside this dialog; the switch is then redrawn from the stored value
    // and not from a copy held here.
    SetCountdownAssist(!CountdownAssistOn());
    RefreshSwitches();
    PlayClick();
}

void SettingDialog::OnClickBtRate() {
    PlayClick();
    SdkManager::Instance().LogEvent("setting:click:rate");
    OpenStorePage();
}

void SettingDialog::OnClickBtFeedback() {
    PlayClick();
    SdkManager::Instance().LogEvent("setting:click:feedback");
    OpenFeedbackMail();
}

void SettingDialog::SetQuitEnabled(bool enabled) { BtQuit->SetEnabled(enabled); }

void SettingDialog::OnClickBtQuit() {
    if (m_leaving) return;
    // A screen with its own way out takes over completely: there is no advert, no log event and no
    // scene load from here. The dialog is hidden and the countdowns released before the hook runs.
    if (m_hooks.leave) {
        PlayClick();
        Hide();
        PauseCountdowns(false);
        m_hooks.leave();
        return;
    }
    // Set before the advert and the scene load, so that another press of home, close, resume,
    // theme or report returns at once in the meantime.
    m_leaving = true;
    PlayClick();
    DataManager* dm = DataManager::instance;
    if (dm) {
        const std::string last = dm->GetLastHomeInterstitialTime();
        const auto lastDay = CalendarDay::Parse(last);
        const CalendarDay today = CalendarDay::Of(Engine::Instance().Clock().Now());
        // An advert is due when none has been noted yet or the noted day is before today. One
        // noted yesterday makes it due, one from today does not, and a text that cannot be read as
        // a day does not either.
        const bool due = last.empty() || (lastDay && *lastDay < today);
        // The tests run from left to right, so the advert is asked for only when it is due and the
        // level flag is not yet set. The flag is set only when the request returns true.
        if (due && !dm->GetLevelCD() && SdkManager::Instance().ShowAdInterstitial({}, "chaping")) dm->SetLevelCD(true);
    }
    SdkManager::Instance().LogEvent(m_place == SettingPlace::Infinite ? "limit:click:back" : "level:click:back");
    Engine::Instance().Scenes().Load("Start");
}

void SettingDialog::OnClickBtTheme() {
    if (m_leaving) return;
    PlayClick();
    // The picker holds the clock while it is open, as this dialog did.
    Hide();
    if (m_hooks.openTheme) m_hooks.openTheme();
}

void SettingDialog::OnClickBtResume() {
    if (m_leaving) return;
    PlayClick();
    SdkManager::Instance().LogEvent(m_place == SettingPlace::Infinite    ? "limit:click:resume"
                                    : m_place == SettingPlace::Challenge ? "challenge:click:resume"
                                                                         : "level:click:resume");
    // The hook comes last, so that play goes on with the dialog gone and the countdowns released.
    Hide();
    PauseCountdowns(false);
    if (m_hooks.resume) m_hooks.resume();
}

void SettingDialog::OnClickBtQuitGame() {
    Hide();
    if (m_place == SettingPlace::Home) SdkManager::Instance().LogEvent("setting:click:back");
    if (m_hooks.quitGame) m_hooks.quitGame();
}

void SettingDialog::OnClickBtFacebook() {
    PlayClick();
    SdkManager::Instance().LogEvent("setting:click:login");
    SdkManager& sdk = SdkManager::Instance();
    // Logging out keeps the dialog open and redraws the button, as the gift may have to appear
    // again. Logging in closes the dialog first and releases the countdowns before the login is
    // opened.
    if (sdk.FBIsLoggedIn()) {
        sdk.FBLogout();
        RefreshLogin();
        if (m_hooks.loggedOut) m_hooks.loggedOut();
        return;
    }
    Hide();
    PauseCountdowns(false);
    if (m_hooks.openLogin) m_hooks.openLogin();
}

void SettingDialog::OnClickBtReport() {
    if (m_leaving) return;
    PlayClick();
    // The countdowns stay held here because the report dialog holds them itself and releases them
    // when it hides.
    Hide();
    if (m_hooks.reportQuestion) m_hooks.reportQuestion();
}

void SettingDialog::OnClickBtAccessibility() {
    PlayClick();
    if (m_hooks.openAccessibility) m_hooks.openAccessibility();
}

}  // namespace reel
