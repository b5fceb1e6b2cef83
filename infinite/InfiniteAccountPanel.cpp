/*
 * Shows the result of an infinite run and leads the player out of it. The constructor builds the
 * card once, with zeros in its rows; ShowAccountPanel then fills in the run's numbers, makes the
 * buttons usable again and opens the dialog. Both ways out go through Leave, which lets one press
 * through per showing, and then load another scene. Keyboard input joins the same path, with
 * Escape acting as the home button.
 */
#include "infinite/InfiniteAccountPanel.h"

#include "core/AudioManager.h"
#include "core/LanguageManager.h"
#include "gameui/ButtonFocus.h"
#include "engine/scene/Engine.h"
#include "engine/scene/NodeTweens.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/DialogWidgets.h"
#include "gameui/UiLook.h"
#include "infinite/InfiniteManager.h"
#include "services/SdkManager.h"

namespace reel {

using namespace engine;

InfiniteAccountPanel* InfiniteAccountPanel::instance = nullptr;

namespace {

constexpr Vec2 kCard{620, 800};

// One line of the panel: a caption on the left, a big number on the right.
Label* AddRow(Panel& card, const std::string& name, const std::string& caption, float y, Color number) {
    // The two boxes share the 520 wide row: the caption spans -245 to 55 and the number 25 to 245,
    // which leaves 15 at each edge. They overlap by 30 in the middle, so the opposite alignments
    // keep the texts apart.
    auto* row = card.Add<Panel>(name, Vec2{520, 104}, Color::Rgb(0x1B2440, 0.08f), 26);
    row->SetPosition({0, y});
    TextStyle left = look::Text(34, look::kInk, FontWeight::Bold);
    left.align = TextAlign::Left;
    auto* text = row->Add<Label>("TextCaption", caption, left);
    text->SetSize({300, 90});
    text->SetPosition({-95, 0});
    text->SetBestFit(20);
    TextStyle right = look::Text(56, number, FontWeight::Black);
    right.align = TextAlign::Right;
    auto* value = row->Add<Label>("TextValue", "0", right);
    value->SetSize({220, 90});
    value->SetPosition({135, 0});
    return value;
}

}  // namespace

InfiniteAccountPanel::InfiniteAccountPanel() : DialogBase("InfiniteAccountPanel") {
    instance = this;
    BuildCard(kCard, TextByKey("infinite_over"), "TextTitle");
    Panel& card = *BackImage();
    // Dark ink numbers on the cream card keep their contrast whatever the colour.
    m_textScore = AddRow(card, "ScorePart", "⭐ " + TextByKey("infinite_score"), 130, look::kInk);
    m_textBest = AddRow(card, "BestPart", "🏆 " + TextByKey("infinite_best"), 10, look::kInk);
    m_textDiamond = AddRow(card, "DiamondPart", "💎 " + TextByKey("infinite_diamonds"), -110, Color::Rgb(0x1B5FA8));

    auto* badge = card.Add<Panel>("HighScoreObject", Vec2{330, 72}, look::kGold, 36);
    badge->SetGradient(Color::Rgb(0xFFE082), Color::Rgb(0xF5A623));
    badge->SetPosition({0, 250});
    badge->SetRotation(-4);
    auto* badgeText = badge->Add<Label>("TextNewBest", "🎉 " + TextByKey("infinite_newbest"),
                                        look::Text(34, look::kInk, FontWeight::Black));
    badgeText->SetSize({310, 66});
    badgeText->SetBestFit(20);
    m_highScoreObject = badge;

    m_btHome = AddDialogButton(card, "BtHome", "🏠 " + TextByKey("home"), ButtonLook::Coral, {250, 100},
                               {-140, -270}, [this] { OnHomeButtonClick(); });
    m_btNewGame = AddDialogButton(card, "BtNewGame", "▶ " + TextByKey("newgame"), ButtonLook::Mint, {250, 100},
                                  {140, -270}, [this] { OnNewGameButtonClick(); });
    // New game comes first in the focus order although it stands on the right of the card.
    Focus().SetButtons({m_btNewGame, m_btHome});
    Focus().SetArrowKeys(true);
}

InfiniteAccountPanel::~InfiniteAccountPanel() {
    // A newer panel may already have registered itself, and its pointer must survive the end of an
    // older one.
    if (instance == this) instance = nullptr;
}

void InfiniteAccountPanel::ShowAccountPanel(int score, int diamonds) {
    bool isNew = false;
    // The call also sets isNew, which decides on the badge below. Without the manager the best
    // reads 0 and no badge appears.
    const int best = InfiniteManager::instance ? InfiniteManager::instance->GetInfiniteHighScore(score, isNew) : 0;
    m_textScore->SetText(std::to_string(score));
    m_textBest->SetText(std::to_string(best));
    m_textDiamond->SetText(std::to_string(diamonds));
    m_highScoreObject->SetVisible(isNew);
    if (isNew) {
        // The badge starts small and waits kOpenSeconds before it grows, so the pop is not lost in
        // the opening of the card.
        m_highScoreObject->SetScale(0.2f);
        Play(ScaleTo(*m_highScoreObject, 1.0f, 0.4).SetDelay(kOpenSeconds).SetEase(Ease::OutBack));
        if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(AudioEffect::InfiniteHigh);
    }
    // Undoes what Leave did in an earlier showing; otherwise the buttons would stay dead.
    m_leaving = false;
    m_btHome->SetEnabled(true);
    m_btNewGame->SetEnabled(true);
    Focus().Reset();
    ShowPanelEvent();
}

// Returns true for the first press only. The flag is needed besides the disabled buttons because
// Escape calls the home handler directly, without going through a button.
bool InfiniteAccountPanel::Leave() {
    if (m_leaving) return false;
    m_leaving = true;
    m_btHome->SetEnabled(false);
    m_btNewGame->SetEnabled(false);
    PlayClick();
    return true;
}

void InfiniteAccountPanel::OnHomeButtonClick() {
    if (!Leave()) return;
    SdkManager::Instance().LogEvent("limit:click:home");
    Engine::Instance().Scenes().Load("Start");
}

void InfiniteAccountPanel::OnNewGameButtonClick() {
    if (!Leave()) return;
    SdkManager::Instance().LogEvent("limit:click:retry");
    Engine::Instance().Scenes().Load("Infinite");
}

// Reports every key as handled, even one the focus has no use for, so the panel keeps the keyboard
// to itself.
bool InfiniteAccountPanel::OnKey(SDL_Keycode key) {
    if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
        OnHomeButtonClick();
        return true;
    }
    Focus().OnKey(key);
    return true;
}

}  // namespace reel
