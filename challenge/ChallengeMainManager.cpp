/*
 * Runs one challenge round, from the intro to the result. m_gameStatus is 0 until the lead-in
 * ends, 1 while the countdown runs and 2 once the round is over. The boards reach the round
 * through BoardHost::instance: BeginJudging() closes a question, OnAnswerPressed() books the
 * answer, OnAnswerRevealed() plays its effect, and Judge() brings the next question or ends the
 * round. Hearts, score and prompts are held by ChallengeManager, and the labels reread them when
 * an effect sends its event. A visible dialog among the screen's children stops the clock and
 * blocks answers.
 */
#include "challenge/ChallengeMainManager.h"

#include <algorithm>

#include "challenge/ChallengeManager.h"
#include "challenge/ChallengeResultDialog.h"
#include "challenge/ChallengeSchedule.h"
#include "core/AudioManager.h"
#include "core/DataManager.h"
#include "core/LanguageManager.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/NodeTweens.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "engine/tween/Routines.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/ButtonFocus.h"
#include "gameui/DialogBase.h"
#include "gameui/DialogWidgets.h"
#include "gameui/GameHead.h"
#include "gameui/LevelLook.h"
#include "gameui/SettingDialog.h"
#include "gameui/ThemeDialog.h"
#include "gameui/ThemedBackground.h"
#include "gameui/UiLook.h"
#include "level/AnswerBoard.h"
#include "level/QuestionBoard.h"
#include "level/ShowImagePanel.h"
#include "services/SdkManager.h"

namespace reel {

using namespace engine;

ChallengeMainManager* ChallengeMainManager::instance = nullptr;

namespace {
constexpr float kRowY = 521;
constexpr Vec2 kBoxSize{190, 56};
constexpr Vec2 kHeartPlace{-240, kRowY};
constexpr Vec2 kTimePlace{-20, kRowY};
constexpr Vec2 kScorePlace{215, kRowY};
constexpr Vec2 kPromptPlace{292, -330};
constexpr Vec2 kPromptSize{112, 112};
constexpr Vec2 kLeftHalfPlace{-50, 3};
constexpr Vec2 kRightHalfPlace{-27, 3};
// The gear sits left of the End button, which takes the head bar's right end.
constexpr float kSettingX = 150;
// These ids let a new heart or score effect stop the one still running before it moves the same
// nodes.
constexpr const char* kBoxSeq = "Challenge.heart";
constexpr const char* kFlySeq = "Challenge.fly";

// A dark pill with a white text, the look of the round's three counters.
Panel* AddCounterBox(Node& parent, const char* name, Vec2 place) {
    auto* box = parent.Add<Panel>(name, kBoxSize, Color::Rgb(0x0D1424, 0.72f), kBoxSize.y * 0.5f);
    box->SetBorder(Color::Rgb(0xFFFFFF, 0.25f), 2);
    box->SetPosition(place);
    box->SetOrder(6);
    return box;
}

Label* AddCounterText(Panel& box, const char* name, Vec2 size, Vec2 place, Color color) {
    TextStyle style = look::Text(34, color, FontWeight::Black);
    style.outlineWidth = 0;
    auto* text = box.Add<Label>(name, "", style);
    text->SetSize(size);
    text->SetPosition(place);
    text->SetBestFit(20);
    return text;
}

std::string ScoreText(int score) { return FillPlaceholder(TextByKey("ce_score"), std::to_string(score)); }
}  // namespace

ChallengeMainManager::ChallengeMainManager() : Node("Challenge") {
    instance = this;
    BoardHost::instance = this;
    SetSize({720, 1280});
    AddThemedBackground(*this);

    // Built first, because the question board takes it in its constructor; order 30 puts it above
    // the rest of the play screen.
    m_showImagePanel = Add<ShowImagePanel>();
    m_showImagePanel->SetOrder(30);
    // The question sits a little lower than in level play, under the round's counters.
    auto* questionPart = Add<Node>("QuestionPart");
    questionPart->SetPosition({0, -40});
    questionPart->SetOrder(1);
    m_questionBoard = questionPart->Add<QuestionBoard>(m_showImagePanel);
    m_answerBoard = Add<AnswerBoard>();
    m_answerBoard->SetPosition({-40, -542});
    m_answerBoard->SetOrder(2);
    m_gameHead = Add<GameHead>();
    m_gameHead->SetOrder(8);

    // The heart box, with the two halves of the break effect.
    ImageHeartBg = AddCounterBox(*this, "ImageHeartBg", kHeartPlace);
    auto* heart = ImageHeartBg->Add<Label>("ImageHeart", "❤️", look::Text(40));
    heart->SetSize({56, 56});
    heart->SetPosition({-50, 3});
    TextHeart = AddCounterText(*ImageHeartBg, "TextHeart", {100, 56}, {30, 0}, Color::White());
    LeftHeart = ImageHeartBg->Add<Label>("LeftHeart", "💔", look::Text(30));
    LeftHeart->SetSize({44, 44});
    RightHeart = ImageHeartBg->Add<Label>("RightHeart", "💔", look::Text(30));
    RightHeart->SetSize({44, 44});
    for (Label* half : {LeftHeart, RightHeart}) half->SetOrder(2);

    ImageTimeBg = AddCounterBox(*this, "ImageTimeBg", kTimePlace);
    auto* clock = ImageTimeBg->Add<Label>("ImageTime", "⏱️", look::Text(36));
    clock->SetSize({56, 56});
    clock->SetPosition({-60, 2});
    TextTime = AddCounterText(*ImageTimeBg, "TextTime", {120, 56}, {25, 0}, Color::White());

    ImageScoreBg = AddCounterBox(*this, "ImageScoreBg", kScorePlace);
    TextScore = AddCounterText(*ImageScoreBg, "TextScore", {170, 56}, {0, 0}, look::kGold);
    // The resting place is kept apart from the box itself: the intro slides the box towards it,
    // and the flying score aims at it.
    ImageScoreBgPos = kScorePlace;

    // The prompt: a round button beside the answers, its free count or price beneath.
    BtnPrompt = Add<Button>("BtnPrompt", kPromptSize);
    BtnPrompt->SetPosition(kPromptPlace);
    BtnPrompt->SetOrder(6);
    PromptFace = BtnPrompt->Add<Panel>("PromptFace", kPromptSize, look::kGold, kPromptSize.x * 0.5f);
    PromptFace->SetGradient(Color::Rgb(0xFFE27A), Color::Rgb(0xF2A93B));
    PromptFace->SetBorder(Color::White(), 4);
    PromptFace->SetShadow(Panel::Shadow{look::kShadow, 10, {0, -5}});
    PromptIcon = BtnPrompt->Add<Label>("PromptIcon", "💡", look::Text(60));
    PromptIcon->SetSize({90, 90});
    PromptBtnEft = BtnPrompt->Add<Panel>("PromptBtnEft", kPromptSize + Vec2{24, 24}, Color::Clear(), 68);
    PromptBtnEft->SetBorder(Color::White(), 6);
    PromptBtnEft->SetInteractable(false);
    PromptBtnEft->SetVisible(false);
    TextStyle small = look::Text(30, Color::White(), FontWeight::Black);
    small.shadow = look::kShadow;
    TextPrompt = Add<Label>("TextPrompt", "", small);
    TextPrompt->SetSize({130, 44});
    TextPrompt->SetPosition(kPromptPlace + Vec2{0, -84});
    TextPrompt->SetOrder(6);
    // The price label lies on the same spot as the free count; RefreshPromptShow() makes one of
    // the two visible.
    TextPromptCost = Add<Label>("TextPromptCost", TextByKey("ce_prompt_cost"), small);
    TextPromptCost->SetSize({130, 44});
    TextPromptCost->SetPosition(kPromptPlace + Vec2{0, -84});
    TextPromptCost->SetOrder(6);
    BtnPrompt->SetOnClick([this] { OnClickProp(); });

    // Ends the round early (the back key does the same).
    BtBack = AddDialogButton(*this, "BtBack", "✖ " + TextByKey("ce_end"), ButtonLook::Coral, {150, 64},
                             {275, 585}, [this] { OnClickBack(); });
    BtBack->SetOrder(9);

    TextStyle fly = look::Text(56, look::kGold, FontWeight::Black);
    fly.shadow = look::kShadow;
    TextFlyScore = Add<Label>("TextFlyScore", TextByKey("ce_fly_score"), fly);
    TextFlyScore->SetSize({140, 70});
    TextFlyScore->SetOrder(20);
    TextFlyScore->SetInteractable(false);

    // The last seconds: a red frame flashes once round the canvas.
    ImageWarning = Add<Panel>("ImageWarning", Vec2{720, 1280}, Color::Clear(), 0);
    ImageWarning->SetBorder(Color::Rgb(0xE0314B), 18);
    // The frame covers the whole canvas above the boards, so it must not take presses meant for
    // the answers.
    ImageWarning->SetInteractable(false);
    ImageWarning->SetOrder(25);

    // The first round ever explains itself during the lead-in.
    GuidePanel = Add<Panel>("GuidePanel", Vec2{600, 300}, look::kCream, 30);
    StyleCard(*GuidePanel);
    GuidePanel->SetPosition({-20, -330});
    GuidePanel->SetOrder(12);
    GuidePanel->SetInteractable(false);
    AddDialogText(*GuidePanel, "TextGuide", TextByKey("ce_guide"), {540, 260}, {0, 0}, 30)->SetBestFit(18);
    GuidePanel->SetVisible(false);

    // This and the dialogs below have to be direct children of the screen, since PlayCovered() and
    // FinishLevel() look for open dialogs there and no deeper.
    m_dialogResult = Add<ChallengeResultDialog>();

    // The gear and the back key: the round holds while the settings or the themes are
    // open. Home leaves the round as End does, through the result; no countdown assist,
    // so that the ranking stays fair.
    m_dialogTheme = Add<ThemeDialog>([this] { RefteshSceneThemeShow(); });
    SettingDialog::Hooks settings;
    settings.openTheme = [this] { m_dialogTheme->InitThemeDialogShow(); };
    // OnClickBack() does nothing while a dialog is visible, so this hook takes effect once the
    // settings have been hidden.
    settings.leave = [this] { OnClickBack(); };
    m_dialogSetting = Add<SettingDialog>(SettingPlace::Challenge, std::move(settings));
    m_gameHead->SetOnSetting([this] { OpenSetting(); });
    m_gameHead->PlaceSettingButton(kSettingX);
}

ChallengeMainManager::~ChallengeMainManager() {
    // The next scene's manager may have set the pointer already, and it must survive the end of
    // this one.
    if (instance == this) instance = nullptr;
}

void ChallengeMainManager::OnCreated() {
    instance = this;
    BoardHost::instance = this;
    m_oneTime = 0;
    m_gameStatus = 0;
    LeftHeart->SetVisible(false);
    RightHeart->SetVisible(false);
    LeftHeart->SetPosition(kLeftHalfPlace);
    RightHeart->SetPosition(kRightHalfPlace);
    // The time a round gets is measured on entry, so the lead-in is never charged to it
    // and a round entered in its window always has some time.
    ChallengeManager* cm = ChallengeManager::instance;
    m_roundSeconds = cm ? cm->RoundSeconds(Engine::Instance().Clock().Now()) : ChallengeManager::COUNTDOWN_INIT;
    // If the window closed between the press in the lobby and this point, the round still gets one
    // second instead of starting at zero or below.
    if (m_roundSeconds <= 0) m_roundSeconds = 1;
}

void ChallengeMainManager::OnShown() {
    EnumEventSystem::RegisterEvent(EnumEvent::ChallengeHeart, OnEvent(this, &ChallengeMainManager::OnHeartEvent));
    EnumEventSystem::RegisterEvent(EnumEvent::ChallengeScore, OnEvent(this, &ChallengeMainManager::OnScoreEvent));
}

void ChallengeMainManager::OnHidden() {
    EnumEventSystem::UnRegisterEvent(EnumEvent::ChallengeHeart, OnEvent(this, &ChallengeMainManager::OnHeartEvent));
    EnumEventSystem::UnRegisterEvent(EnumEvent::ChallengeScore, OnEvent(this, &ChallengeMainManager::OnScoreEvent));
}

// The first frame sets up the screen and the later ones move the round on: first the lead-in, then
// the countdown. The focus is updated ahead of the dialog check, so it is kept current under a
// dialog too, while both clocks stand still.
void ChallengeMainManager::OnFrame(double dt) {
    if (!m_started) {
        m_started = true;
        StartScreen();
        return;
    }
    if (m_focus) m_focus->Update();
    // Held on frame time, like the app's own pause: the seconds under a dialog never count.
    if (PlayCovered()) return;
    if (m_inLeadIn) {
        m_leadIn += dt;
        // The small margin lets a sum of frame times that falls just short through rounding count
        // as complete.
        if (m_leadIn + 1e-9 >= kLeadInSeconds) StartCountdown();
        return;
    }
    if (m_gameStatus != 1) return;
    // With frames of 0.4 s the third brings the sum to 1.2, one second is taken off and the other
    // 0.2 is lost. A single long frame, too, costs one second at most.
    m_oneTime += dt;
    if (m_oneTime < 1.0) return;
    m_oneTime = 0;  // the excess is dropped
    m_cdTime -= 1;
    RefreshTime();
    // The time falls in steps of one, so the equality cannot be jumped over on the way down.
    if (m_cdTime == kWarningSeconds && !m_warned) FlashWarning();
    if (m_cdTime <= 0) {
        m_gameStatus = 2;
        FinishLevel();
    }
}

void ChallengeMainManager::StartScreen() {
    ChallengeManager* cm = ChallengeManager::instance;
    // Without a round in progress (the scene opened directly, or the manager is off)
    // there is nothing to play: home.
    if (!cm || cm->Mode == ChallengeMode::None) {
        LogWarning("ChallengeMainManager", "no challenge round in progress; back to the home screen");
        // Marks the round as over before the home scene loads, so that a key or press in between
        // cannot open the settings or finish a round that never began.
        m_finished = true;
        m_gameStatus = 2;
        Engine::Instance().Scenes().Load("Start");
        return;
    }
    if (AudioManager::instance) AudioManager::instance->PlayBackgroundMusicInCE();
    ImageWarning->SetOpacity(0);
    ImageWarning->SetVisible(false);
    TextFlyScore->SetVisible(false);
    TextPrompt->SetVisible(false);
    TextPromptCost->SetVisible(false);
    TextTime->SetText("");
    TextHeart->SetText(std::to_string(cm->GetCurrentHeart()));
    TextScore->SetText(ScoreText(0));
    m_gameHead->ShowLevelLabel(false);
    m_gameHead->Init();
    m_gameHead->Show();
    m_nQuestion = 1;
    m_bQuestionOpen = true;
    // The delays differ on purpose: the question comes up after 0.25 and the answers after 2.0,
    // while ShowNext() uses 0.25 for both.
    m_questionBoard->Show(0.25f, 1);
    m_answerBoard->Show(2.0f, 1, false);

    // The intro: the score box slides in, the prompt button grows in.
    ImageScoreBg->SetPosition(ImageScoreBgPos + Vec2{200, 0});
    BtnPrompt->SetScale(0.0f);
    BtnPrompt->SetInteractable(false);
    // The box arrives at 1.9 s, when the prompt button has reached 1.1 and starts to settle. The
    // callback follows at 2.1 s and makes the button pressable, though OnClickProp() still refuses
    // until the countdown runs.
    Play(Tween::Sequence()
             .Insert(1.5, MoveTo(*ImageScoreBg, ImageScoreBgPos, 0.4))
             .Insert(1.5, ScaleTo(*BtnPrompt, 1.1f, 0.4))
             .Insert(1.9, ScaleTo(*BtnPrompt, 1.0f, 0.2).SetEase(Ease::InOutCubic))
             .AppendCallback([this] { RefreshPromptShow(); })
             .SetGuard(LifeToken()));

    DataManager* dm = DataManager::instance;
    if (dm && !dm->GetGuideChallenge()) ShowGuide(true);
    m_leadIn = 0;
    m_inLeadIn = true;
}

// Records the tutorial in two steps: step 1 when the panel appears, step 2 and the finished flag
// when the lead-in ends. A player who leaves in between sees the guide again. StartCountdown()
// hides it in every round, and m_guideShown keeps rounds without a guide from recording anything.
void ChallengeMainManager::ShowGuide(bool show) {
    GuidePanel->SetVisible(show);
    DataManager* dm = DataManager::instance;
    if (!dm) return;
    if (show) {
        m_guideShown = true;
        dm->SetGuideChallengeStep(1);
        SdkManager::Instance().LogCompleteTutorial("challenge_1", true);
    } else if (m_guideShown) {
        m_guideShown = false;
        dm->SetGuideChallengeStep(2);
        dm->SetGuideChallenge(true);
        SdkManager::Instance().LogCompleteTutorial("challenge_2", true);
    }
}

void ChallengeMainManager::StartCountdown() {
    m_inLeadIn = false;
    if (m_finished) return;
    ShowGuide(false);
    // The shorter of the two counts: a round entered 40 seconds before its window closes gets 40
    // seconds, or COUNTDOWN_INIT if that is less.
    m_cdTime = std::min(ChallengeManager::COUNTDOWN_INIT, m_roundSeconds);
    m_oneTime = 0;
    RefreshTime();
    m_gameStatus = 1;
}

void ChallengeMainManager::RefreshTime() { TextTime->SetText(FormatToTime(std::max(m_cdTime, 0))); }

void ChallengeMainManager::FlashWarning() {
    m_warned = true;
    ImageWarning->SetOpacity(0);
    ImageWarning->SetVisible(true);
    Play(Tween::Sequence()
             .Append(FadeTo(*ImageWarning, 1.0f, 0.2))
             .Append(FadeTo(*ImageWarning, 0.0f, 0.2))
             .Append(FadeTo(*ImageWarning, 1.0f, 0.2))
             .Append(FadeTo(*ImageWarning, 0.0f, 0.2))
             .AppendCallback([this] { ImageWarning->SetVisible(false); })
             .SetGuard(LifeToken()));
}

// --- The boards ---

bool ChallengeMainManager::CanJudge() const {
    // The one test for whether an answer or a prompt may be taken: the countdown runs, the
    // question has not been judged, the round is not over and no dialog is open.
    return m_gameStatus == 1 && m_bQuestionOpen && !m_finished && !PlayCovered();
}

// Closes the question at once, so a second press in the same moment fails CanJudge(). ShowNext()
// opens it again.
bool ChallengeMainManager::BeginJudging() {
    if (!CanJudge()) return false;
    m_bQuestionOpen = false;
    PromptEnabled = false;
    return true;
}

// Books the answer in the manager without touching the labels; those follow when the effects from
// OnAnswerRevealed() send their events.
void ChallengeMainManager::OnAnswerPressed(bool right) {
    ChallengeManager* cm = ChallengeManager::instance;
    if (!cm) return;
    // The answer's score or heart and the next question's draw are one change on disk.
    KeyValueStore::Transaction transaction(Engine::Instance().Store());
    if (right) cm->WhenRight();
    else cm->WhenFail();
}

void ChallengeMainManager::OnAnswerRevealed(bool right, Vec2 at) {
    if (right) ShowScoreAnimation(at.x, at.y);
    else HeartBroken();
}

void ChallengeMainManager::Judge(bool right) { WhenResult(right); }

const LevelItem* ChallengeMainManager::CurrentQuestion(int) const {
    const ChallengeManager* cm = ChallengeManager::instance;
    // An empty answer means that no question has been drawn, and the caller gets a null pointer.
    if (!cm || cm->CurrentLevelItem.Answer.empty()) return nullptr;
    return &cm->CurrentLevelItem;
}

void ChallengeMainManager::WhenResult(bool isRight) {
    // The round may have ended while the answer played out (time up, the back button).
    if (m_finished) return;
    BtnPrompt->SetInteractable(false);
    const ChallengeManager* cm = ChallengeManager::instance;
    // The hearts are read after OnAnswerPressed() has booked the answer. A wrong answer that
    // leaves one heart goes on and one that leaves none ends the round, while a right answer goes
    // on without looking at them.
    if (isRight || (cm && cm->GetCurrentHeart() > 0)) ShowNext();
    else FinishLevel();
}

void ChallengeMainManager::ShowNext() {
    ++m_nQuestion;
    m_bQuestionOpen = true;
    m_questionBoard->Show(0.25f, 1);
    m_answerBoard->Show(0.25f, 1, false);
    TextPrompt->SetVisible(false);
    TextPromptCost->SetVisible(false);
    const ChallengeManager* cm = ChallengeManager::instance;
    // With no prompts left the button keeps the crossed-out look and full size from
    // SetPromptUsedUp(), so it does not grow in again.
    if (!cm || cm->GetPromptCount() <= 0) return;
    BtnPrompt->SetScale(0.0f);
    Play(Tween::Sequence()
             .Insert(0.25, ScaleTo(*BtnPrompt, 1.1f, 0.4))
             .Insert(0.65, ScaleTo(*BtnPrompt, 1.0f, 0.2).SetEase(Ease::InOutCubic))
             .AppendCallback([this] {
                 if (m_finished) return;
                 // The question may have been answered during the 0.85 s the button takes to grow.
                 // Copying the flag, rather than setting true, keeps the prompt off in that case.
                 PromptEnabled = m_bQuestionOpen;
                 RefreshPromptShow();
             })
             .SetGuard(LifeToken()));
}

// Shows what the next prompt costs. With free ones left the label reads the remaining number over
// PROMPT_FREE_INIT; at zero the price takes its place, and once the total count is gone the button
// is retired.
void ChallengeMainManager::RefreshPromptShow() {
    const ChallengeManager* cm = ChallengeManager::instance;
    if (!cm || m_finished) return;
    if (cm->GetPromptCount() <= 0) {
        SetPromptUsedUp();
        return;
    }
    BtnPrompt->SetInteractable(true);
    const int free = cm->GetPromptFree();
    TextPrompt->SetVisible(free > 0);
    TextPromptCost->SetVisible(free <= 0);
    if (free > 0) TextPrompt->SetText(std::to_string(free) + "/" + std::to_string(ChallengeManager::PROMPT_FREE_INIT));
}

void ChallengeMainManager::SetPromptUsedUp() {
    BtnPrompt->SetInteractable(false);
    // The growing animation may have left the button at scale 0, and no later one will bring it
    // back.
    BtnPrompt->SetScale(1.0f);
    // The used-up look: greyed, and crossed out so it does not rest on colour alone.
    PromptFace->SetGradient(Color::Rgb(0x9AA0A8), Color::Rgb(0x6E747C));
    PromptIcon->SetText("🚫");
    TextPrompt->SetVisible(false);
    TextPromptCost->SetVisible(false);
}

// Spends a prompt and lets the answer board give its hint. PromptClicked blocks further presses
// until the hint has played out; the paths that give no hint but leave prompts to use clear it
// themselves.
void ChallengeMainManager::OnClickProp() {
    ChallengeManager* cm = ChallengeManager::instance;
    if (!cm || m_gameStatus != 1 || !PromptEnabled || PromptClicked || !CanJudge()) return;
    PromptClicked = true;
    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(AudioEffect::Click);
    SdkManager::Instance().LogEvent("challenge:click:prompt");
    PromptBtnEft->SetVisible(true);
    GetRoutines().After(0.5, [this] { PromptBtnEft->SetVisible(false); });
    const int a = cm->GetPromptCount();
    if (a <= 0) return;  // consumed for the rest of the round
    DataManager* dm = DataManager::instance;
    // What the prompt costs and the answer it gives are one change on disk.
    KeyValueStore::Transaction transaction(Engine::Instance().Store());
    // Free prompts go first, then diamonds, and both count against the total. With a total of 3
    // and 1 free, this press leaves 2 and 0, and the next one costs PROMPT_COST_INIT.
    const int f = cm->GetPromptFree();
    if (f > 0) {
        cm->SetPromptFree(f - 1);
    } else {
        if (!dm || dm->GetDiamond() < ChallengeManager::PROMPT_COST_INIT) {
            SdkManager::Instance().LogEvent("challenge:click:tobuy");
            PromptClicked = false;
            return;
        }
        dm->AddDiamond(-ChallengeManager::PROMPT_COST_INIT);
        m_gameHead->Init();
    }
    cm->SetPromptCount(a - 1);
    if (a <= 1) SetPromptUsedUp();
    else RefreshPromptShow();
    // This has to follow RefreshPromptShow(), which makes the button pressable again; the next
    // question brings it back.
    BtnPrompt->SetInteractable(false);
    std::weak_ptr<const void> alive = LifeToken();
    // A false result means that no hint was started, so the callback will not come and the flag is
    // cleared here.
    if (!m_answerBoard->HintInChallenge([this, alive] {
            if (!alive.expired()) PromptClicked = false;
        }))
        PromptClicked = false;
}

void ChallengeMainManager::OnClickBack() {
    if (m_finished || PlayCovered()) return;
    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(AudioEffect::Click);
    SdkManager::Instance().LogEvent("challenge:click:back");
    // During the lead-in the press gets its click sound and is logged, but the round goes on.
    if (IsWaiting()) return;
    FinishLevel();
}

// The single way into the result, reached when time runs out, when the last heart is lost or when
// the player leaves. m_finished is set before anything else, so a second call, such as time
// running out just after End, changes nothing.
void ChallengeMainManager::FinishLevel() {
    if (m_finished) return;
    m_finished = true;
    if (m_gameStatus != 2) m_gameStatus = 2;
    m_bQuestionOpen = false;
    BtnPrompt->SetInteractable(false);
    BtBack->SetInteractable(false);
    // StartScreen() takes None to mean that no round is in progress, so this one cannot be entered
    // again.
    if (ChallengeManager::instance) ChallengeManager::instance->Mode = ChallengeMode::None;
    // A last heart lost in an answer that played out under the settings: the round is
    // over, so nothing is left to resume or to change.
    for (const auto& child : Children())
        if (auto* dialog = dynamic_cast<DialogBase*>(child.get()); dialog && dialog->Visible()) dialog->Hide();
    // The result is itself a dialog among the children, so it has to be shown after the loop,
    // which would otherwise hide it.
    m_dialogResult->Show();
}

void ChallengeMainManager::OpenSetting() {
    if (!m_started || m_finished || PlayCovered()) return;
    // The lead-in ignores End; its twin in the settings waits as well.
    m_dialogSetting->SetQuitEnabled(!IsWaiting());
    m_dialogSetting->Show();
}

void ChallengeMainManager::RefteshSceneThemeShow() {
    if (auto* background = FindAs<Panel>("Background")) PaintThemedBackground(*background);
    m_questionBoard->RefreshQuestionTheme();
    // A judged board keeps its verdict's look until it plays out; the next question's
    // buttons come up in the new one.
    if (m_bQuestionOpen) m_answerBoard->RefreshAnswerShow();
}

// Asks the children directly instead of keeping a flag, so a newly added dialog pauses the round
// without further wiring.
bool ChallengeMainManager::PlayCovered() const {
    // The screen's dialogs (and the comfort settings opened beside the settings) are
    // its own children.
    for (const auto& child : Children())
        if (const auto* dialog = dynamic_cast<const DialogBase*>(child.get()); dialog && dialog->Visible()) return true;
    return false;
}

// --- Effects ---

void ChallengeMainManager::ShowScoreAnimation(float x, float y) {
    KillTweens(kFlySeq);
    TextFlyScore->SetPosition({x, y + 80});
    TextFlyScore->SetScale(0.0f);
    TextFlyScore->SetVisible(true);
    const Vec2 target = ImageScoreBgPos + Vec2{40, 0};
    // For an answer on the right half, say x = 160, the path passes through (130, 0); on the left
    // half it passes through the centre. Both end at (255, 521), inside the score box.
    const Vec2 bend = x > 0 ? Vec2{130, 0} : Vec2{0, 0};
    Play(Tween::Sequence()
             .Append(ScaleTo(*TextFlyScore, 1.0f, 0.1))
             .AppendInterval(0.2)
             .Append(MovePath(*TextFlyScore, {bend, target}, 0.35))
             .AppendCallback([this] {
                 TextFlyScore->SetVisible(false);
                 EnumEventSystem::SendEvent(EnumEvent::ChallengeScore);
             })
             .SetId(kFlySeq)
             .SetGuard(LifeToken()));
}

void ChallengeMainManager::HeartBroken() {
    KillTweens(kBoxSeq);
    LeftHeart->SetVisible(true);
    RightHeart->SetVisible(true);
    // The box swells until 0.2 s, the halves tilt from 0.25, the number drops at 0.42 as they
    // part, and they fall and shrink from 0.45 to 0.85. The box then shrinks back, and the
    // callback restores the halves for the next loss.
    Play(Tween::Sequence()
             .Append(ScaleTo(*ImageHeartBg, 1.3f, 0.2))
             .Insert(0.25, RotateTo(*LeftHeart, 20, 0.2))
             .Insert(0.25, RotateTo(*RightHeart, -20, 0.2))
             .InsertCallback(0.42, [] { EnumEventSystem::SendEvent(EnumEvent::ChallengeHeart); })
             .Insert(0.45, MoveTo(*LeftHeart, {kLeftHalfPlace.x, -100}, 0.4))
             .Insert(0.45, MoveTo(*RightHeart, {kRightHalfPlace.x, -100}, 0.4))
             .Insert(0.45, ScaleTo(*LeftHeart, 0.0f, 0.4))
             .Insert(0.45, ScaleTo(*RightHeart, 0.0f, 0.4))
             .Append(ScaleTo(*ImageHeartBg, 1.0f, 0.1))
             .AppendCallback([this] {
                 for (Label* half : {LeftHeart, RightHeart}) {
                     half->SetVisible(false);
                     half->SetScale(1.0f);
                     half->SetRotation(0);
                 }
                 LeftHeart->SetPosition(kLeftHalfPlace);
                 RightHeart->SetPosition(kRightHalfPlace);
             })
             .SetId(kBoxSeq)
             .SetGuard(LifeToken()));
}

void ChallengeMainManager::OnHeartEvent(int, const EventArgs&) {
    if (ChallengeManager::instance) TextHeart->SetText(std::to_string(ChallengeManager::instance->GetCurrentHeart()));
}

void ChallengeMainManager::OnScoreEvent(int, const EventArgs&) {
    if (ChallengeManager::instance) TextScore->SetText(ScoreText(ChallengeManager::instance->GetCurrentScore()));
}

// --- Keys and the app ---

bool ChallengeMainManager::OnKey(SDL_Keycode key) {
    // Under a dialog the key is reported as unhandled, so the board cannot be played by keyboard
    // while the round is held.
    if (!m_started || PlayCovered()) return false;
    if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
        // The back key closes the enlarged picture first, then pauses: the settings open,
        // and the same key goes on playing.
        if (m_showImagePanel->Visible()) m_showImagePanel->OnClickCloseButton();
        else m_gameHead->OnClickBtSetting();
        return true;
    }
    if (m_showImagePanel->Visible()) return false;
    int number = 0;
    // Both rows of digits map to 1 to 4: for the 3 key the difference is 2, and adding 1 gives 3.
    // Zero means that no digit was pressed.
    if (key >= SDLK_1 && key <= SDLK_4) number = static_cast<int>(key - SDLK_1) + 1;
    if (key >= SDLK_KP_1 && key <= SDLK_KP_4) number = static_cast<int>(key - SDLK_KP_1) + 1;
    if (number > 0) {
        m_answerBoard->PressByKey(number);
        return true;
    }
    if (key == SDLK_h) {
        m_answerBoard->RefreshKeyNumbers();
        // The key goes through the button itself, so a hidden or disabled prompt stays out of
        // reach here as well.
        if (BtnPrompt->EffectivelyVisible() && BtnPrompt->Interactable()) BtnPrompt->Click();
        return true;
    }
    // The focus helper is made on the first key that gets this far, so OnFrame() has to check for
    // null.
    if (!m_focus) m_focus = std::make_unique<ButtonFocus>(*this);
    return m_focus->OnKey(key);
}

void ChallengeMainManager::OnAppPause() { SdkManager::Instance().OnApplicationPause(true); }

void ChallengeMainManager::OnAppResume() { SdkManager::Instance().OnApplicationPause(false); }

}  // namespace reel
