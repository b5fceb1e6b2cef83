/*
 * Builds the challenge lobby and keeps it in step with the clock. Show(), and then OnFrame() once
 * a second, run RefreshUI(), which has ChallengeManager work out its status for the present time
 * and redraws hearts, countdowns and buttons from it. A press on a play button goes through
 * Play(), which checks hearts, window and marker again before the manager starts the round. The
 * rules and the rankings are child dialogs above the card, and opening one sends an event that
 * toggles the sparkles. The day of the latest refresh is kept in the store, so that OnFrame() can
 * notice midnight.
 */
#include "challenge/ChallengeDialog.h"

#include "challenge/ChallengeInfoDialog.h"
#include "challenge/ChallengeManager.h"
#include "challenge/ChallengeRankDialog.h"
#include "challenge/ChallengeSchedule.h"
#include "core/AudioManager.h"
#include "core/CalendarDay.h"
#include "core/DataManager.h"
#include "core/LanguageManager.h"
#include "engine/scene/Engine.h"
#include "engine/scene/NodeTweens.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/DialogWidgets.h"
#include "gameui/TipsFloatDialog.h"
#include "gameui/UiLook.h"
#include "services/SdkManager.h"

namespace reel {

using namespace engine;

ChallengeDialog* ChallengeDialog::instance = nullptr;

namespace {

constexpr Vec2 kCard{640, 900};
// RefreshUI() writes the current day's text under this key and OnFrame() reads it back.
constexpr const char* kDialogResetCycle = "CE_DialogResetCycle";
constexpr Vec2 kRoundPanel{560, 200};

TextStyle Left(float size, Color color, FontWeight weight = FontWeight::Bold) {
    TextStyle style = look::Text(size, color, weight);
    style.align = TextAlign::Left;
    return style;
}

}  // namespace

ChallengeDialog::ChallengeDialog() : DialogBase("ChallengeDialog") {
    instance = this;
    m_textTitle = BuildCard(kCard, TextByKey("ce_title"), "TextTitle");
    Panel& card = *BackImage();

    // Hearts: the day's lives, and a video for one more.
    auto* hearts = card.Add<Panel>("HeartPill", Vec2{300, 84}, Color::Rgb(0x1B2440), 42);
    hearts->SetPosition({-100, 310});
    auto* heartIcon = hearts->Add<Label>("ImageHeart", "❤️", look::Text(50));
    heartIcon->SetSize({70, 70});
    heartIcon->SetPosition({-95, 0});
    m_heartText = hearts->Add<Label>("HeartText", "X3", Left(44, Color::White(), FontWeight::Black));
    m_heartText->SetSize({170, 70});
    m_heartText->SetPosition({40, 0});
    m_heartAddText = hearts->Add<Label>("HeartAddText", "+1 ❤️", look::Text(40, look::kGold, FontWeight::Black));
    m_heartAddText->SetSize({160, 60});
    m_heartAddText->SetPosition({40, 50});
    // The place the "+1" starts from. OnClickMore() moves the label up by 32, so each run has to
    // set it back here first.
    m_heartAddTextLocalPos = m_heartAddText->Position();
    m_heartAddText->SetVisible(false);
    AddDialogButton(card, "BtMore", "▶ " + TextByKey("ce_more"), ButtonLook::Gold, {200, 84}, {170, 310},
                    [this] { OnClickMore(); });

    // The two rounds.
    for (int round = 0; round < 2; ++round) {
        // The panels are 200 high, so centres at 130 and -100 make them span 30 to 230 and -200 to
        // 0, which leaves a gap of 30.
        const float y = round == 0 ? 130.0f : -100.0f;
        const std::string n = std::to_string(round + 1);
        auto* panel = card.Add<Panel>("Round" + n, kRoundPanel, Color::White(), 28);
        panel->SetGradient(Color::Rgb(0xFFFFFF), Color::Rgb(0xF3EAD6));
        panel->SetBorder(Color::Rgb(0xD9C9A6), 3);
        panel->SetPosition({0, y});
        auto* title = panel->Add<Label>("TextRound", round == 0 ? TextByKey("ce_round1") : TextByKey("ce_round2"), Left(38, look::kInk, FontWeight::Black));
        title->SetSize({300, 56});
        title->SetPosition({-100, 50});
        auto* window = panel->Add<Label>("TextWindow", round == 0 ? TextByKey("ce_window1") : TextByKey("ce_window2"), Left(28, Color::Rgb(0x4A5372)));
        window->SetSize({300, 44});
        window->SetPosition({-100, 0});
        m_remainText[round] = panel->Add<Label>("RemainText" + n, "", Left(30, Color::Rgb(0x1F6B45), FontWeight::Black));
        m_remainText[round]->SetSize({300, 48});
        m_remainText[round]->SetPosition({-100, -52});
        // This button and the "soon" button below share one place in the panel; RefreshUI() shows
        // one of the two, never both.
        m_playButton[round] = AddDialogButton(*panel, "PlayButton" + n, "▶ " + TextByKey("ce_play"), ButtonLook::Mint,
                                              {200, 90}, {160, 0}, [this, round] { round == 0 ? OnClickPlay1() : OnClickPlay2(); });
        m_soonButton[round] = AddDialogButton(*panel, "SoonButton" + n, "⏳ " + TextByKey("ce_soon"), ButtonLook::Coral,
                                              {200, 90}, {160, 0}, [this] { OnClickSoon(); });
    }

    AddDialogButton(card, "BtInfo", "❔ " + TextByKey("ce_rules"), ButtonLook::Gold, {250, 96}, {-140, -320},
                    [this] { OnClickInfo(); });
    AddDialogButton(card, "BtRank", "🏆 " + TextByKey("ce_rank"), ButtonLook::Mint, {250, 96}, {140, -320},
                    [this] { OnClickRank(); });
    AddDialogCloseButton(card, CloseButtonPosition(kCard), [this] { OnClickClose(); });

    // Sparkles around the card; they hide while the rules or the rankings cover it.
    const Vec2 spots[] = {{-300, 400}, {300, 180}, {-300, -230}};
    // spots is indexed by the size of m_effects, so another sparkle needs another spot as well.
    for (std::size_t i = 0; i < m_effects.size(); ++i) {
        auto* sparkle = card.Add<Label>("EftGO" + std::to_string(i + 1), "✨", look::Text(54));
        sparkle->SetSize({70, 70});
        sparkle->SetPosition(spots[i]);
        m_effects[i] = sparkle;
    }

    InfoDialog = Add<ChallengeInfoDialog>();
    InfoDialog->SetOrder(5);
    RankDialog = Add<ChallengeRankDialog>();
    RankDialog->SetOrder(6);
    // The lobby's own tips, above its cards, wherever it is shown.
    m_floatTips = Add<TipsFloatDialog>();
    m_floatTips->SetOrder(20);
}

ChallengeDialog::~ChallengeDialog() {
    // A newer lobby may have taken over the pointer already; clearing it then would cut that one
    // off.
    if (instance == this) instance = nullptr;
}

// The content is refreshed before either way of appearing, so the lobby does not come up with an
// old state. Coming back from a round skips the opening animation and puts the rankings on top.
void ChallengeDialog::Show(bool isBack) {
    m_cdTime = 0;
    RefreshUI();
    if (!isBack) {
        ShowPanelEvent();
        return;
    }
    ShowAtOnce();
    ShowRank();
}

void ChallengeDialog::OnShown() {
    // OnHidden() has to name the same object and methods again, so a handler added here needs its
    // counterpart there.
    EnumEventSystem::RegisterEvent(EnumEvent::ChallengeHeart, OnEvent(this, &ChallengeDialog::OnHeart));
    EnumEventSystem::RegisterEvent(EnumEvent::ChallengeDailogEft, OnEvent(this, &ChallengeDialog::OnDialogEffect));
}

void ChallengeDialog::OnHidden() {
    EnumEventSystem::UnRegisterEvent(EnumEvent::ChallengeHeart, OnEvent(this, &ChallengeDialog::OnHeart));
    EnumEventSystem::UnRegisterEvent(EnumEvent::ChallengeDailogEft, OnEvent(this, &ChallengeDialog::OnDialogEffect));
}

// Redraws the whole lobby from the manager. The status and the daily reset are brought up to date
// first, since the hearts, the markers and the switch below read their results. Without a manager
// nothing is touched, the stored day included.
void ChallengeDialog::RefreshUI() {
    ChallengeManager* cm = ChallengeManager::instance;
    if (!cm) return;
    const TimePoint now = Engine::Instance().Clock().Now();
    cm->CheckStatus(now);
    cm->CheckReset(now, Engine::Instance().GetRandom());
    Engine::Instance().Store().SetString(kDialogResetCycle, CalendarDay::Of(now).Text());
    Engine::Instance().Store().Commit();

    m_heartAddText->SetVisible(false);
    m_heartText->SetText("X" + std::to_string(cm->GetCurrentHeart()));
    // Both rounds start out as closed, and the switch then changes one at most. In FIRST_ING, for
    // example, round 0 gets its play button while round 1 keeps "soon" and an empty text.
    for (int round = 0; round < 2; ++round) {
        m_remainText[round]->SetText("");
        m_playButton[round]->SetVisible(false);
        m_soonButton[round]->SetVisible(true);
    }
    // marker is the manager's entry for the round: -1 while it has not been entered, 0 or more
    // from the moment Play() sets it.
    const auto openRound = [this](int round, int marker) {
        m_remainText[round]->SetText(TextByKey("ce_going"));
        m_soonButton[round]->SetVisible(false);
        m_playButton[round]->SetVisible(true);
        // A round can be entered once a day; the button says so rather than going dead.
        const bool played = marker >= 0;
        m_playButton[round]->SetEnabled(!played);
        if (Label* text = ButtonText(*m_playButton[round]))
            text->SetText(played ? "✅ " + TextByKey("ce_played") : "▶ " + TextByKey("ce_play"));
    };
    switch (cm->status) {
        case ChallengeStatus::FIRST_WILL:
            m_remainText[0]->SetText(TextByKey("ce_starts") + " " + FormatToTime(WholeSecondsUntil(now, kFirstOpens)));
            break;
        case ChallengeStatus::FIRST_ING: openRound(0, cm->GetCurrentFirst()); break;
        case ChallengeStatus::NEXT_WILL:
            m_remainText[1]->SetText(TextByKey("ce_starts") + " " + FormatToTime(WholeSecondsUntil(now, kNextOpens)));
            break;
        case ChallengeStatus::NEXT_ING: openRound(1, cm->GetCurrentNext()); break;
        default: break;
    }
}

void ChallengeDialog::OnFrame(double dt) {
    if (Opening()) return;
    // Midnight passed while the lobby was open: the rankings belong to another day.
    const TimePoint now = Engine::Instance().Clock().Now();
    // A missing or unreadable day parses to nothing, and the normal one-second refresh below then
    // writes a fresh one.
    const auto shown = CalendarDay::Parse(Engine::Instance().Store().GetString(kDialogResetCycle, ""));
    // RefreshUI() stores the new day, so this branch runs once per change: with Monday stored and
    // Tuesday on the clock it fires, and on the next frame both are Tuesday.
    if (shown && CalendarDay::Of(now) > *shown) {
        if (RankDialog->Visible()) RankDialog->HideSelf();
        m_cdTime = 0;
        RefreshUI();
        return;
    }
    m_cdTime += dt;
    if (m_cdTime >= 1.0) {
        m_cdTime = 0;
        RefreshUI();
    }
}

// The day or a round's window may have changed while the app was away, so the refresh does not
// wait for the next full second.
void ChallengeDialog::OnAppResume() {
    if (Visible()) RefreshUI();
}

void ChallengeDialog::ShowRank() {
    RankDialog->Show();
    EnumEventSystem::SendEvent(EnumEvent::ChallengeDailogEft);
}

void ChallengeDialog::OnClickClose() {
    PlayClick();
    Hide();
}

void ChallengeDialog::OnClickInfo() {
    PlayClick();
    InfoDialog->Show();
    EnumEventSystem::SendEvent(EnumEvent::ChallengeDailogEft);
}

void ChallengeDialog::OnClickRank() {
    PlayClick();
    ShowRank();
}

void ChallengeDialog::FloatTip(const std::string& text) { m_floatTips->FloatTip(text); }

void ChallengeDialog::OnClickSoon() {
    PlayClick();
    FloatTip(TextByKey("ce_soon_tip"));
}

// Starts a round if it may still be entered. The button's look can be up to a second old, so
// everything it stands for is checked again here, and a refusal leaves the round's marker as it
// was.
void ChallengeDialog::Play(int round) {
    PlayClick();
    ChallengeManager* cm = ChallengeManager::instance;
    if (!cm) return;
    SdkManager::Instance().LogEvent(round == 0 ? "challenge:click:first" : "challenge:click:next");
    if (cm->GetCurrentHeart() < 1) {
        FloatTip(TextByKey("ce_heart_tip"));
        return;
    }
    // The window may have closed since the last refresh: never start a round with no time.
    cm->CheckStatus();
    const ChallengeStatus open = round == 0 ? ChallengeStatus::FIRST_ING : ChallengeStatus::NEXT_ING;
    if (cm->status != open || cm->RoundSeconds(Engine::Instance().Clock().Now()) <= 0) {
        RefreshUI();
        return;
    }
    // The marker is set before the game starts, so a round that is left early still counts as
    // entered.
    if ((round == 0 ? cm->GetCurrentFirst() : cm->GetCurrentNext()) != -1) return;
    if (round == 0) cm->SetCurrentFirst(0);
    else cm->SetCurrentNext(0);
    cm->PlayGame(static_cast<int>(round == 0 ? ChallengeMode::First : ChallengeMode::Next));
}

void ChallengeDialog::OnClickPlay1() { Play(0); }
void ChallengeDialog::OnClickPlay2() { Play(1); }

void ChallengeDialog::OnClickMore() {
    PlayClick();
    DataManager* dm = DataManager::instance;
    if (!dm) return;
    // The video may end after the lobby is gone. The weak token tells the callback so before it
    // touches a member.
    std::weak_ptr<const void> alive = LifeToken();
    const bool offered = dm->ShowRewardVideo(VideoType::Challenge, [this, alive] {
        if (alive.expired() || !ChallengeManager::instance) return;
        if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(AudioEffect::Diamond);
        // The heart is added before the animation, which is just for show; if the tween is cut
        // short, the player still has it.
        ChallengeManager::instance->AddHeart();
        m_heartAddText->SetPosition(m_heartAddTextLocalPos);
        m_heartAddText->SetVisible(true);
        // The engine's function needs its full name, because the member Play(int) hides it inside
        // this class.
        engine::Play(MoveTo(*m_heartAddText, m_heartAddTextLocalPos + Vec2{0, 32}, 0.5).OnComplete([this] {
            m_heartAddText->SetVisible(false);
            EnumEventSystem::SendEvent(EnumEvent::ChallengeHeart);
        }).SetGuard(LifeToken()));
    });
    // No video ready: say so rather than leaving the press unanswered.
    if (!offered) FloatTip(TextByKey("ce_no_video"));
}

// Reads the total from the manager instead of adding one, so a repeated event does no harm.
void ChallengeDialog::OnHeart(int, const EventArgs&) {
    if (ChallengeManager::instance) m_heartText->SetText("X" + std::to_string(ChallengeManager::instance->GetCurrentHeart()));
}

// This flips the sparkles rather than setting them, so the event has to come in pairs: opening the
// rules hides them and closing the rules shows them again. A single extra send would leave them
// the wrong way round.
void ChallengeDialog::OnDialogEffect(int, const EventArgs&) {
    for (Node* effect : m_effects) effect->SetVisible(!effect->Visible());
}

}  // namespace reel
