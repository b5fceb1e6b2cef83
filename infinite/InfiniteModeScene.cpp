/*
 * Runs the timed true-or-false game on one screen. The constructor builds the nodes and dialogs,
 * and the first frame that finds a DataManager starts the run. From then on each answer, hint or
 * skip closes the AnswerIsClick gate and calls NextQuestion, which draws a statement, turns the
 * card and opens the gate again. InfiniteManager chooses statements and takes payment for the
 * aids, while InfiniteTime holds the bar. GameIsOver shuts out play when time is up; the first
 * time-out of a run offers a heart, the next one shows the result.
 */
#include "infinite/InfiniteModeScene.h"

#include "gameui/ButtonFocus.h"

#include "core/AudioManager.h"
#include "core/DataManager.h"
#include "core/LanguageManager.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/NodeTweens.h"
#include "engine/tween/Routines.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/GameHead.h"
#include "gameui/UiLook.h"
#include "infinite/InfiniteAccountPanel.h"
#include "infinite/InfiniteAddLifePanel.h"
#include "infinite/InfiniteAnswerLook.h"
#include "infinite/InfiniteManager.h"
#include "infinite/InfinitePauseDialog.h"
#include "gameui/SettingDialog.h"
#include "gameui/ThemeDialog.h"
#include "gameui/ThemedBackground.h"
#include "infinite/InfiniteScoring.h"
#include "infinite/InfiniteTime.h"
#include "services/SdkManager.h"
#include "shop/RewardVideoDialog.h"
#include "shop/ShopDialog.h"

namespace reel {

using namespace engine;

InfiniteModeScene* InfiniteModeScene::instance = nullptr;

namespace {

constexpr Vec2 kAnswerSize{310, 150};
constexpr Vec2 kDropSize{200, 128};
constexpr float kSlotGap = 66;
constexpr Color kWrongFace = Color::Rgb(0xC62F43);

// Silent when no AudioManager exists, so the scene can run without sound.
void PlayEffect(AudioEffect effect) {
    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(effect);
}

// The difficulty of a statement, one star per step.
std::string Stars(int difficulty) {
    std::string stars;
    // Capped at the top difficulty of 5; a difficulty of 0 or less gives an empty string.
    for (int i = 0; i < difficulty && i < InfiniteManager::kTopDifficulty; ++i) stars += "⭐";
    return stars;
}

// A small key cap in a corner of a button: what to press on a keyboard.
void AddKeyCap(Node& button, const std::string& keys, Vec2 at, Color ink) {
    // The node name TextKey is how SetAnswerLook finds this label again to recolour it, so the two
    // must stay the same.
    TextStyle style = look::Text(22, ink, FontWeight::Bold);
    auto* cap = button.Add<Label>("TextKey", keys, style);
    cap->SetSize({140, 30});
    cap->SetPosition(at);
    cap->SetOrder(5);
}

// The verdict after an answer: icon and word on a pill, never the colour alone.
Node* AddMark(Node& parent, const std::string& name, const std::string& text, Color face, Color ink) {
    auto* mark = parent.Add<Panel>(name, Vec2{300, 78}, face, 39);
    mark->SetBorder(Color::White(), 4);
    mark->SetShadow(Panel::Shadow{look::kShadow, 10, {0, -5}});
    auto* label = mark->Add<Label>("Text", text, look::Text(40, ink, FontWeight::Black));
    label->SetSize({280, 70});
    label->SetBestFit(20);
    // Starts hidden; PlayMark shows it and the end of NextQuestion's sequence hides it again.
    mark->SetVisible(false);
    return mark;
}

}  // namespace

InfiniteModeScene::InfiniteModeScene() : Node("Infinite") {
    instance = this;
    SetSize({720, 1280});
    auto* background = Add<Panel>("Background", Vec2{720, 1280}, look::kNavyTop);
    background->SetGradient(Color::Rgb(0x3A2F7A), Color::Rgb(0x111833));
    background->SetOrder(-10);
    // A background look the player picked wins over the screen's own.
    int back = 0, button = 0, font = 1;
    if (DataManager::instance) DataManager::instance->GetGameThemeType(back, button, font);
    // A back value of 0 leaves the gradient set above in place.
    if (back != 0) PaintThemedBackground(*background);
    for (const auto& [emoji, at] : {std::pair{"♾️", Vec2{-270, -60}}, std::pair{"🎬", Vec2{270, 120}},
                                    std::pair{"🍿", Vec2{280, -380}}}) {
        auto* deco = background->Add<Label>("Deco", emoji, look::Text(120));
        deco->SetSize({170, 170});
        deco->SetPosition(at);
        deco->SetOpacity(0.10f);
    }

    BuildPlayArea();

    m_gameHead = Add<GameHead>();
    m_gameHead->SetOnShop([this] { OpenShop(); });
    m_gameHead->SetOrder(8);
    m_gameHead->ShowLevelLabel(false);

    m_InfiniteAddLifePanel = Add<InfiniteAddLifePanel>();
    m_InfiniteAccountPanel = Add<InfiniteAccountPanel>();
    m_PauseDialog = Add<InfinitePauseDialog>();
    // The head bar's gear and the back key: the bar stands still while it is open.
    m_ThemeDialog = Add<ThemeDialog>([this, background] {
        PaintThemedBackground(*background);
        RefreshAnswerTheme();
    });
    SettingDialog::Hooks settings;
    settings.openTheme = [this] { m_ThemeDialog->InitThemeDialogShow(); };
    m_SettingDialog = Add<SettingDialog>(SettingPlace::Infinite, std::move(settings));
    // The gear does nothing once time is up or while a dialog is open, so settings cannot be
    // stacked on the heart offer or the result.
    m_gameHead->SetOnSetting([this] {
        if (!GameIsOver && !CoveredByDialog()) m_SettingDialog->Show();
    });
    m_ShopDialog = Add<ShopDialog>();
    m_RewardVideoDialog = Add<RewardVideoDialog>();
    // 55 puts these above the head bar (8) and the flying diamonds (40).
    for (Node* dialog : {static_cast<Node*>(m_InfiniteAddLifePanel), static_cast<Node*>(m_InfiniteAccountPanel),
                         static_cast<Node*>(m_PauseDialog), static_cast<Node*>(m_ShopDialog),
                         static_cast<Node*>(m_RewardVideoDialog)})
        dialog->SetOrder(55);
}

InfiniteModeScene::~InfiniteModeScene() {
    // Another scene may have taken the pointer over already; only the one it still names may clear
    // it.
    if (instance == this) instance = nullptr;
}

// Creates the nodes only; the statement, the stars, the diamond amount and the aid counts are
// filled in by StartRun. The scene keeps pointers to the nodes that change later.
void InfiniteModeScene::BuildPlayArea() {
    // Score.
    auto* scorePart = Add<Node>("ScorePart");
    scorePart->SetPosition({0, 478});
    TextStyle caption = look::Text(26, Color::Rgb(0xC9D3F0), FontWeight::Bold);
    auto* scoreTitle = scorePart->Add<Label>("TextScoreTitle", "⭐ " + TextByKey("infinite_score"), caption);
    scoreTitle->SetSize({300, 36});
    scoreTitle->SetPosition({0, 42});
    TextStyle score = look::Text(76, look::kGold, FontWeight::Black);
    score.outline = look::kInk;
    score.outlineWidth = 4;
    ScoreText = scorePart->Add<Label>("ScoreText", "0", score);
    ScoreText->SetSize({400, 90});
    ScoreText->SetPosition({0, -14});

    m_InfiniteTime = Add<InfiniteTime>();
    m_InfiniteTime->SetPosition({0, 350});

    // What the statement on screen pays.
    auto* diamondPart = Add<Node>("DiamondPart");
    diamondPart->SetPosition({0, 232});
    for (std::size_t i = 0; i < DiamondImages.size(); ++i) {
        auto* slot = diamondPart->Add<Label>("Diamond" + std::to_string(i), "💎", look::Text(44));
        slot->SetSize({60, 60});
        // With a gap of 66, slot 0 sits at x = -182 and slot 2 at -50. The shift of 50 to the left
        // makes room for the digits, centred at 2 * 66 + 48 = 180.
        slot->SetPosition({(static_cast<float>(i) - 2.0f) * kSlotGap - 50, 0});
        DiamondImages[i] = slot;
    }
    TextStyle pays = look::Text(34, Color::White(), FontWeight::Black);
    pays.shadow = look::kShadow;
    pays.align = TextAlign::Left;
    m_textPays = diamondPart->Add<Label>("TextPays", "+2", pays);
    m_textPays->SetSize({110, 50});
    m_textPays->SetPosition({2 * kSlotGap + 48, 0});

    // The statement.
    QuestionPart = Add<Node>("QuestionPart");
    QuestionPart->SetPosition({0, 20});
    auto* card = QuestionPart->Add<Panel>("Card", Vec2{650, 340}, look::kCream, 40);
    card->SetGradient(look::kCreamTop, look::kCreamBottom);
    card->SetBorder(Color::Rgb(0xFFFFFF, 0.9f), 4);
    card->SetShadow(Panel::Shadow{Color::Rgb(0x000000, 0.45f), 22, {0, -10}});
    m_textDifficulty = card->Add<Label>("TextDifficulty", "", look::Text(26, look::kInk));
    m_textDifficulty->SetSize({300, 40});
    m_textDifficulty->SetPosition({0, 132});
    TextStyle question = look::Text(40, look::kInk, FontWeight::Bold);
    QuestionText = card->Add<Label>("QuestionText", "", question);
    QuestionText->SetSize({580, 230});
    QuestionText->SetPosition({0, -10});
    QuestionText->SetBestFit(24);
    AnswerTrueObject = AddMark(*QuestionPart, "AnswerTrueObject", "✅ " + TextByKey("infinite_right"), look::kMint,
                               look::kInk);
    AnswerTrueObject->SetPosition({0, -172});
    AnswerFalseObject = AddMark(*QuestionPart, "AnswerFalseObject", "❌ " + TextByKey("infinite_wrong"), kWrongFace,
                                Color::White());
    AnswerFalseObject->SetPosition({0, -172});

    // True and false.
    AnswerPart = Add<Node>("AnswerPart");
    AnswerPart->SetPosition({0, -282});
    // Painted in the chosen answer-button look below (SetAnswerLook).
    const struct {
        const char* name;
        std::string text;
        const char* keys;
        float x;
    } answers[] = {{"BtTrue", "✅ " + TextByKey("infinite_true"), "T · Left", -168},
                   {"BtFalse", "❌ " + TextByKey("infinite_false"), "F · Right", 168}};
    // Index 0 is true and 1 is false here, in Answer, in SetAnswerLook and in PaintInfiniteAnswer;
    // the order of the table must not change alone.
    for (std::size_t i = 0; i < 2; ++i) {
        auto* button = AnswerPart->Add<Button>(answers[i].name, kAnswerSize);
        button->SetPosition({answers[i].x, 0});
        auto* rim = button->Add<Panel>("Rim", kAnswerSize, Color::Rgb(0x000000, 0.35f), 36);
        rim->SetPosition({0, -8});
        auto* face = button->Add<Panel>("Face", kAnswerSize, look::kCream, 36);
        auto* text = button->Add<Label>("Text", answers[i].text, look::Text(50, look::kInk, FontWeight::Black));
        text->SetSize({kAnswerSize.x - 30, 80});
        text->SetPosition({0, 12});
        text->SetBestFit(24);
        AddKeyCap(*button, answers[i].keys, {0, -46}, look::kInk);
        button->SetOnClick(i == 0 ? std::function<void()>([this] { OnAnswerTrueButtonClick(); })
                                  : std::function<void()>([this] { OnAnswerFalseButtonClick(); }));
        // The button, face and text must be stored before SetAnswerLook runs, because it reaches
        // all three by index.
        AnswerImages[i] = button;
        m_answerFaces[i] = face;
        m_answerTexts[i] = text;
        SetAnswerLook(static_cast<int>(i), AnswerLook::Normal);
    }

    // The aids: time, hint, skip.
    DropPart = Add<Node>("DropPart");
    DropPart->SetPosition({0, -470});
    const struct {
        const char* name;
        const char* icon;
        std::string text;
        const char* key;
        int kind;
        float x;
    } drops[] = {{"BtAddTime", "⏱️", "+5s", "1", 1001, -222},
                 {"BtHint", "💡", TextByKey("infinite_hint"), "2", 1002, 0},
                 {"BtSkip", "⏭️", TextByKey("skip"), "3", 1003, 222}};
    // The row order (time, hint, skip) is also the index order of the click handlers below and of
    // the counts in RefreshDrops.
    for (std::size_t i = 0; i < 3; ++i) {
        auto* button = DropPart->Add<Button>(drops[i].name, kDropSize);
        button->SetPosition({drops[i].x, 0});
        auto* face = button->Add<Panel>("Face", kDropSize, Color::Rgb(0x24305A), 30);
        face->SetGradient(Color::Rgb(0x34457E), Color::Rgb(0x1A2344));
        face->SetBorder(Color::Rgb(0xFFFFFF, 0.35f), 3);
        face->SetShadow(Panel::Shadow{look::kShadow, 10, {0, -6}});
        auto* icon = button->Add<Label>("TextIcon", drops[i].icon, look::Text(46));
        icon->SetSize({70, 64});
        icon->SetPosition({0, 22});
        auto* name = button->Add<Label>("TextName", drops[i].text, look::Text(28, Color::White(), FontWeight::Black));
        name->SetSize({180, 36});
        name->SetPosition({0, -30});
        name->SetBestFit(16);
        AddKeyCap(*button, drops[i].key, {-78, 44}, Color::Rgb(0xC9D3F0));
        // The count badge and the price tag are both built for each aid; RefreshDrops shows one
        // and hides the other.
        auto* countPart = button->Add<Panel>("CountPart", Vec2{68, 40}, look::kGold, 20);
        countPart->SetPosition({76, 52});
        countPart->SetOrder(6);
        auto* count = countPart->Add<Label>("TextCount", "", look::Text(28, look::kInk, FontWeight::Black));
        count->SetSize({64, 38});
        auto* price = button->Add<Panel>("PricePart", Vec2{120, 40}, look::kGold, 20);
        price->SetPosition({0, -74});
        price->SetOrder(6);
        // Asks the same function that MinusDrop charges by, so the tag and the diamonds taken
        // agree.
        price->Add<Label>("TextPrice", "💎 " + std::to_string(InfiniteManager::GetDropPrice(drops[i].kind)),
                          look::Text(26, look::kInk, FontWeight::Black))
            ->SetSize({116, 38});
        m_dropButtons[i] = button;
        DropCounts[i] = count;
        DropPrices[i] = price;
    }
    m_dropButtons[0]->SetOnClick([this] { OnDropAddTimeButtonCilck(); });
    m_dropButtons[1]->SetOnClick([this] { OnDropHintButtonCilck(); });
    m_dropButtons[2]->SetOnClick([this] { OnDropPassLevelButtonCilck(); });

    // Built once and reused for each payment, so a right answer creates no nodes.
    for (std::size_t i = 0; i < FlyDiamonds.size(); ++i) {
        auto* fly = Add<Label>("FlyDiamond" + std::to_string(i), "💎", look::Text(44));
        fly->SetSize({60, 60});
        fly->SetOrder(40);
        fly->SetVisible(false);
        FlyDiamonds[i] = fly;
    }
}

void InfiniteModeScene::OnCreated() { instance = this; }

void InfiniteModeScene::OnShown() {
    // Paired with OnHidden, which must name the same object and method to take the listener away
    // again.
    EnumEventSystem::RegisterEvent(EnumEvent::PlayPause, OnEvent(this, &InfiniteModeScene::OnPausePlay));
}

void InfiniteModeScene::OnHidden() {
    EnumEventSystem::UnRegisterEvent(EnumEvent::PlayPause, OnEvent(this, &InfiniteModeScene::OnPausePlay));
}

// Starts the run once. It waits for the DataManager because StartRun uses it without a null check;
// until then OnKey leaves all keys alone.
void InfiniteModeScene::OnFrame(double) {
    if (m_started || !DataManager::instance) return;
    m_started = true;
    StartRun();
}

// Resets the visible state, draws the first statement and plays the entry. Input stays closed
// until the entry has finished, so the player loses no time to the animation.
void InfiniteModeScene::StartRun() {
    Engine& engine = Engine::Instance();
    const std::string bank =
        LanguageManager::instance ? LanguageManager::instance->GetCountryData().InfiniteConfigData : "";
    m_manager = std::make_unique<InfiniteManager>(
        LoadInfiniteLevelConfig(DataManager::instance->Places().assetsDir, bank), engine.GetRandom(),
        engine.Clock(), &engine.Store());

    m_gameHead->Init();
    ScoreText->SetText("0");
    // The extra heart is offered once per run; TimeOverEvent sets this flag when it makes the
    // offer.
    isAddLife = false;
    GameIsOver = false;
    AnswerTrueObject->SetVisible(false);
    AnswerFalseObject->SetVisible(false);
    DrawDiamonds();
    // Passing true restarts the manager at difficulty 1 with full pools. CurrentAnswer is filled
    // through the reference and belongs to the returned statement.
    currentLevelItem = m_manager->GetCurrentInfiniteLevel(true, CurrentAnswer);
    RefreshDrops();
    m_gameHead->Show();
    if (!currentLevelItem) {
        // Nothing to ask: say so; the back key leads home.
        QuestionText->SetText(TextByKey("infinite_empty"));
        // The return below also skips the entry sequence, and with it the callback that opens the
        // gate and starts the bar.
        for (Button* button : AnswerImages) button->SetEnabled(false);
        return;
    }
    QuestionText->SetText(currentLevelItem->Tips);
    m_textDifficulty->SetText(Stars(currentLevelItem->Difficult));

    // Reduced motion: the parts fade in at their size over the same time instead of popping.
    const bool still = Engine::Instance().Tweens().ReducedMotion();
    for (Node* part : {QuestionPart, AnswerPart, DropPart}) {
        part->SetScale(still ? 1.0f : 0.0f);
        part->SetOpacity(still ? 0.0f : 1.0f);
    }
    // Both forms last equally long: 0.3 + 0.18 = 0.48 seconds of scaling, or one fade of 0.48.
    // What follows therefore starts at the same moment with or without reduced motion.
    auto pop = [still](Node& part) {
        if (still) return Tween::Sequence().Append(FadeTo(part, 1.0f, 0.48));
        return Tween::Sequence().Append(ScaleTo(part, 1.1f, 0.3)).Append(ScaleTo(part, 1.0f, 0.18));
    };
    // The three parts enter together. The extra ScaleTo on DropPart goes from 1 to 1 and so acts
    // as a 0.1 second wait, which puts the callback at 0.58 seconds. The guard ties the sequence
    // to the scene's life token, since the callback uses the scene.
    Play(Tween::Sequence()
             .Append(pop(*QuestionPart))
             .Join(pop(*AnswerPart))
             .Join(pop(*DropPart))
             .Append(ScaleTo(*DropPart, 1.0f, 0.1))
             .AppendCallback([this] {
                 // AnswerIsClick lets the statement be answered; m_running lets the time aid and
                 // the pause calls reach the bar.
                 AnswerIsClick = true;
                 m_running = true;
                 // The bar is started before it may be paused just below; pausing first would
                 // leave TimeStart to run behind an open dialog.
                 m_InfiniteTime->TimeStart();
                 // A dialog opened during the entry keeps the bar still until it closes.
                 if (CoveredByDialog()) m_InfiniteTime->TimePauseEvent(true);
             })
             .SetGuard(LifeToken()));
}

void InfiniteModeScene::OnAnswerTrueButtonClick() { Answer(true); }

void InfiniteModeScene::OnAnswerFalseButtonClick() { Answer(false); }

// Judges one press. A right one pays through GainRight; a wrong one ends the streak and costs
// time. Either way the next statement follows.
void InfiniteModeScene::Answer(bool pressedTrue) {
    if (!AnswerIsClick || GameIsOver || !currentLevelItem) return;
    // Closed before anything else happens, so a second press while the card turns cannot score the
    // same statement twice.
    AnswerIsClick = false;
    const int index = pressedTrue ? 0 : 1;
    const std::string id = std::to_string(currentLevelItem->ID);
    if (pressedTrue == CurrentAnswer) {
        SdkManager::Instance().LogEvent("limit:click:level_" + id + "_true");
        PlayEffect(AudioEffect::InfiniteRight);
        GainRight(index);
        PlayMark(*AnswerTrueObject);
    } else {
        SdkManager::Instance().LogEvent("limit:click:level_" + id + "_false");
        // The next right answer counts as a streak of 1 again.
        ScoreAddNumber = 0;
        PlayEffect(AudioEffect::InfiniteWrong);
        // The pressed button turns wrong and the other one right, so the player also sees what the
        // answer was.
        SetAnswerLook(index, AnswerLook::Wrong);
        SetAnswerLook(1 - index, AnswerLook::Right);
        m_InfiniteTime->MinusTime(infinite::kWrongSeconds);
        PlayMark(*AnswerFalseObject);
    }
    // Must come last: it overwrites CurrentAnswer and currentLevelItem, which the code above still
    // reads.
    NextQuestion();
}

// Everything a right answer earns, shared by the answer buttons and the hint: points for the
// streak, the button's look, the diamonds and the time bar's reward. The streak is raised first,
// so the first right answer passes 1 to both StreakPoints and the bar.
void InfiniteModeScene::GainRight(int buttonIndex) {
    const int streak = ScoreAddNumber + 1;
    ScoreAddNumber = streak;
    CurrentScoreCount += infinite::StreakPoints(streak);
    ScoreText->SetText(std::to_string(CurrentScoreCount));
    // Jumps to 1.25 and eases back to 1, which makes the score pop.
    ScoreText->SetScale(1.25f);
    Play(ScaleTo(*ScoreText, 1.0f, 0.3).SetEase(Ease::OutBack));
    SetAnswerLook(buttonIndex, AnswerLook::Right);
    PayDiamonds();
    m_InfiniteTime->GameRightEvent(streak);
}

// Pays the amount DrawDiamonds chose for this statement. The balance is credited before the flight
// begins, so the flying diamonds are only show and leaving halfway costs the player nothing.
void InfiniteModeScene::PayDiamonds() {
    PlayEffect(AudioEffect::Diamond);
    const int pay = CurrentDiamond;
    // A separate tally of this run for the result panel; it does not follow what the player spends
    // on aids.
    CurrentDiamondCount += pay;
    if (DataManager::instance) DataManager::instance->AddDiamond(pay);
    // The slots go dim as the diamonds leave them, and the digits disappear.
    ShowDiamondSlots(0);
    if (Engine::Instance().Tweens().ReducedMotion()) {
        // Reduced motion: the diamonds land at once, no flight.
        m_gameHead->Init();
        return;
    }
    const Vec2 end = m_gameHead->DiamondIconPosition();
    // A pay of 3 sends flyers 0 to 2, each from the slot with its own number; the second bound
    // keeps the index inside the prepared flyers.
    for (int i = 0; i < pay && i < static_cast<int>(FlyDiamonds.size()); ++i) {
        Label& fly = *FlyDiamonds[static_cast<std::size_t>(i)];
        fly.SetPosition(DiamondImages[static_cast<std::size_t>(i)]->WorldCenter());
        fly.SetVisible(true);
        Play(MoveTo(fly, end, 0.5).SetEase(Ease::Linear));
    }
    // The delay equals the flight time of 0.5 seconds, so the flyers vanish on arrival and the
    // head bar is refreshed at that moment. Change both together.
    GetRoutines().After(0.5, [this] {
        for (Label* fly : FlyDiamonds) fly->SetVisible(false);
        m_gameHead->SetParticleState(true);
        m_gameHead->Init();
    });
}

// Callers must have closed the gate first. The new answer is stored at once, while the old
// statement stays on screen for another 0.75 seconds; a press accepted in between would be judged
// against the wrong statement.
void InfiniteModeScene::NextQuestion() {
    if (GameIsOver || !m_manager) return;
    const InfiniteLevelItem* next = m_manager->GetCurrentInfiniteLevel(false, CurrentAnswer);
    if (next) currentLevelItem = next;
    // The statement flips over to the next one, or under reduced motion fades across.
    const bool still = Engine::Instance().Tweens().ReducedMotion();
    // Scaling only y to 0 folds the text flat and keeps its width; 1 unfolds it again.
    const auto turn = [this, still](float to) {
        return still ? FadeTo(*QuestionText, to, 0.2) : ScaleTo(*QuestionText, Vec2{1, to}, 0.2);
    };
    // The times add up so: the verdict stands for 0.55 seconds, the text is folded away at 0.75,
    // unfolding starts at 0.83 and the gate opens at 1.03.
    Play(Tween::Sequence()
             .AppendInterval(0.55)
             .Append(turn(0))
             .AppendCallback([this] {
                 // Swapped while the text is at zero height or fully faded, so the change itself
                 // is not seen.
                 QuestionText->SetText(currentLevelItem->Tips);
                 m_textDifficulty->SetText(Stars(currentLevelItem->Difficult));
                 // Runs at about 0.85 seconds, well before the gate opens at 1.03, so the new
                 // statement is never open for answers with the old colours still showing.
                 GetRoutines().After(0.1, [this] {
                     SetAnswerLook(0, AnswerLook::Normal);
                     SetAnswerLook(1, AnswerLook::Normal);
                 });
             })
             .AppendInterval(0.08)
             .Append(turn(1))
             .AppendCallback([this] {
                 AnswerTrueObject->SetVisible(false);
                 AnswerFalseObject->SetVisible(false);
                 // The new amount is drawn only now, after the last payment, so the player is paid
                 // what the slots showed while answering.
                 DrawDiamonds();
                 // Last step on purpose: the marks are gone and the amount is set before a press
                 // counts.
                 AnswerIsClick = true;
             })
             .SetGuard(LifeToken()));
}

void InfiniteModeScene::DrawDiamonds() {
    // Range leaves out its upper end, hence the + 1 to make kMaxDiamonds possible.
    CurrentDiamond = Engine::Instance().GetRandom().Range(infinite::kMinDiamonds, infinite::kMaxDiamonds + 1);
    ShowDiamondSlots(CurrentDiamond);
}

// Lights the first `full` slots and dims the rest: 3 lights slots 0 to 2 and writes +3, while 0
// dims the whole row and clears the digits.
void InfiniteModeScene::ShowDiamondSlots(int full) {
    for (std::size_t i = 0; i < DiamondImages.size(); ++i)
        DiamondImages[i]->SetOpacity(static_cast<int>(i) < full ? 1.0f : 0.22f);
    // The amount in digits too: a dim diamond is easy to miss.
    m_textPays->SetText(full > 0 ? "+" + std::to_string(full) : "");
}

void InfiniteModeScene::SetAnswerLook(int index, AnswerLook look) {
    const auto i = static_cast<std::size_t>(index);
    // Remembered so that RefreshAnswerTheme can repaint the same look after a theme change.
    m_answerLooks[i] = look;
    int back = 0, button = 0, font = 1;
    // The theme is read afresh on each call, so no copy here can go stale. Without a DataManager
    // the button theme stays 0.
    if (DataManager::instance) DataManager::instance->GetGameThemeType(back, button, font);
    const InfiniteAnswerPaint paint = PaintInfiniteAnswer(button, index, look);
    m_answerFaces[i]->SetGradient(paint.faceTop, paint.faceBottom);
    m_answerFaces[i]->SetBorder(paint.border, paint.borderWidth);
    m_answerTexts[i]->SetColor(paint.ink);
    if (Label* keys = AnswerImages[i]->FindAs<Label>("TextKey")) keys->SetColor(paint.keyInk);
}

void InfiniteModeScene::RefreshAnswerTheme() {
    for (int i = 0; i < 2; ++i) SetAnswerLook(i, m_answerLooks[static_cast<std::size_t>(i)]);
}

// Made visible at 0.3 of its size and grown with a slight overshoot. Hiding it again is left to
// NextQuestion.
void InfiniteModeScene::PlayMark(Node& mark) {
    mark.SetVisible(true);
    mark.SetScale(0.3f);
    Play(ScaleTo(mark, 1.0f, 0.3).SetEase(Ease::OutBack));
}

void InfiniteModeScene::RefreshDrops() {
    // Skip counts as 0 because MinusDrop takes only diamonds for it, so its price tag stays on
    // show.
    const int owned[] = {m_wallet.Props(PropType::Time), m_wallet.Props(PropType::Hint), 0};
    for (std::size_t i = 0; i < 3; ++i) {
        const bool hasItems = owned[i] > 0;
        DropCounts[i]->SetText("x" + std::to_string(owned[i]));
        // Hides the badge panel around the label, not just the digits in it.
        DropCounts[i]->Parent()->SetVisible(hasItems);
        DropPrices[i]->SetVisible(!hasItems);
    }
}

void InfiniteModeScene::OpenShop() {
    if (m_ShopDialog) m_ShopDialog->Show();
}

// Asks for m_running rather than the open gate, because time does not touch the statement: it can
// be bought while the card is turning too.
void InfiniteModeScene::OnDropAddTimeButtonCilck() {
    if (!m_running || GameIsOver) return;
    SdkManager::Instance().LogEvent("limit:click:time");
    PlayEffect(AudioEffect::Click);
    // MinusDrop uses up an owned item first and diamonds after that; when the player has neither,
    // nothing is taken and the shop opens.
    if (m_manager->MinusDrop(static_cast<int>(PropType::Time), m_wallet)) m_InfiniteTime->DropAddTime();
    else OpenShop();
    RefreshDrops();
}

// Answers for the player: the right button lights up and the statement pays points, streak and
// diamonds as if it had been pressed.
void InfiniteModeScene::OnDropHintButtonCilck() {
    if (!AnswerIsClick || GameIsOver || !currentLevelItem) return;
    SdkManager::Instance().LogEvent("limit:click:hint");
    PlayEffect(AudioEffect::Click);
    // Payment comes before the gate is closed, so a player who cannot pay can still answer this
    // statement after the shop.
    if (!m_manager->MinusDrop(static_cast<int>(PropType::Hint), m_wallet)) {
        OpenShop();
        return;
    }
    RefreshDrops();
    AnswerIsClick = false;
    PlayMark(*AnswerTrueObject);
    // Turns the answer into a button index: 0 for true, 1 for false. This has to happen before
    // NextQuestion replaces CurrentAnswer.
    GainRight(CurrentAnswer ? 0 : 1);
    NextQuestion();
}

// Moves on without a verdict: no points, no diamonds and no lost time. ScoreAddNumber is left
// alone, so a streak of 4 is still 4 at the next statement.
void InfiniteModeScene::OnDropPassLevelButtonCilck() {
    if (!AnswerIsClick || GameIsOver || !currentLevelItem) return;
    SdkManager::Instance().LogEvent("limit:click:skip");
    PlayEffect(AudioEffect::Click);
    if (!m_manager->MinusDrop(static_cast<int>(PropType::PassLevel), m_wallet)) {
        OpenShop();
        return;
    }
    RefreshDrops();
    AnswerIsClick = false;
    NextQuestion();
}

void InfiniteModeScene::TimeOverEvent() {
    // Set before either panel opens, so the answers, the aids and the pause calls are refused from
    // here on.
    GameIsOver = true;
    if (isAddLife) {
        ShowAccount();
        return;
    }
    // Stays set after the heart is granted, which sends the next time-out straight to the result.
    isAddLife = true;
    m_InfiniteAddLifePanel->ShowAddLifePanel();
}

// Takes the run up again after the heart offer. Score and diamonds are kept, while the streak
// starts over. If a dialog still covers the screen, the bar is refilled but held.
void InfiniteModeScene::AddLifeGranted() {
    GameIsOver = false;
    ScoreAddNumber = 0;
    m_InfiniteTime->GameAddLifeEvent();
    if (CoveredByDialog()) m_InfiniteTime->TimePauseEvent(true);
}

void InfiniteModeScene::ShowAccount() {
    m_InfiniteAccountPanel->ShowAccountPanel(CurrentScoreCount, CurrentDiamondCount);
}

// Ignored before the bar has started and after time is up, when there is nothing to hold or let
// go.
void InfiniteModeScene::SetPaused(bool paused) {
    if (!m_running || GameIsOver) return;
    m_InfiniteTime->TimePauseEvent(paused);
}

void InfiniteModeScene::OnPausePlay(int, const EventArgs& param) {
    if (!m_running || GameIsOver) return;
    // A first argument of 1 pauses; another value, or an event without arguments, resumes.
    const bool pause = !param.empty() && ArgInt(param, 0, 0) == 1;
    // The pause dialog holds the bar until the player goes on.
    if (!pause && (m_PauseDialog->Visible() || m_SettingDialog->Visible())) return;
    m_InfiniteTime->TimePauseEvent(pause);
}

// The list is kept by hand. A new dialog has to be added here, or game keys would act beneath it
// and the entry would start the bar behind it.
bool InfiniteModeScene::CoveredByDialog() const {
    for (const Node* dialog : {static_cast<const Node*>(m_InfiniteAddLifePanel),
                               static_cast<const Node*>(m_InfiniteAccountPanel), static_cast<const Node*>(m_PauseDialog),
                               static_cast<const Node*>(m_SettingDialog), static_cast<const Node*>(m_ThemeDialog),
                               static_cast<const Node*>(m_ShopDialog), static_cast<const Node*>(m_RewardVideoDialog)})
        if (dialog->Visible()) return true;
    return false;
}

// The order of the checks matters: the shop and the video dialog come first, because the general
// test for dialogs would swallow their back key.
bool InfiniteModeScene::OnKey(SDL_Keycode key) {
    if (!m_started) return false;
    const bool back = key == SDLK_ESCAPE || key == SDLK_AC_BACK;
    // The shop screens know no keys of their own: the back key closes them.
    if (m_ShopDialog->Visible()) {
        if (back) m_ShopDialog->OnClickBtClose();
        return true;
    }
    if (m_RewardVideoDialog->Visible()) {
        if (back) m_RewardVideoDialog->OnClickBtClose();
        return true;
    }
    // Swallows the key, so that T or 1 cannot answer or spend behind a dialog.
    if (CoveredByDialog()) return true;
    switch (key) {
        case SDLK_t:
        case SDLK_LEFT:
            OnAnswerTrueButtonClick();
            return true;
        case SDLK_f:
        case SDLK_RIGHT:
            OnAnswerFalseButtonClick();
            return true;
        case SDLK_1:
        case SDLK_KP_1:
            OnDropAddTimeButtonCilck();
            return true;
        case SDLK_2:
        case SDLK_KP_2:
            OnDropHintButtonCilck();
            return true;
        case SDLK_3:
        case SDLK_KP_3:
            OnDropPassLevelButtonCilck();
            return true;
        default: break;
    }
    // Takes the same path as a click on the gear.
    if (back && !GameIsOver) {
        m_gameHead->OnClickBtSetting();
        return true;
    }
    // Created on the first key that nothing above has used. The left and right arrows never reach
    // it, as they already answer.
    if (!m_focus) m_focus = std::make_unique<ButtonFocus>(*this);
    return m_focus->OnKey(key);
}

void InfiniteModeScene::OnAppPause() {
    SdkManager::Instance().OnApplicationPause(true);
    // A timed run does not go on behind the player's back.
    if (m_running && !GameIsOver && !CoveredByDialog()) m_PauseDialog->Show();
}

// Only the SDK is told; the pause dialog stays open, so the run waits for the player and not for
// the window.
void InfiniteModeScene::OnAppResume() { SdkManager::Instance().OnApplicationPause(false); }

}  // namespace reel
