/*
 * Builds the whole home scene in the constructor, with the loading view and the home panel both
 * hidden, and starts it on the first frame. Init fills in the logo and goes straight to ShowUI, or
 * on the first visit through DoLoading, whose finished bar calls ShowUI. ShowUI then reopens the
 * challenge lobby after a round, or else offers the sign-in calendar or the task list and checks
 * for an update. The flag that tells the first visit from later ones is kept in DataManager,
 * because this node is rebuilt with its scene.
 */
#include "home/StartManager.h"

#include "gameui/ButtonFocus.h"

#include "core/AudioManager.h"
#include "core/DataManager.h"
#include "core/LanguageManager.h"
#include "core/LevelImages.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/NodeTweens.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Routines.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/ButtonFocus.h"
#include "gameui/DialogWidgets.h"
#include "gameui/LoadingDialog.h"
#include "gameui/QuitDialog.h"
#include "gameui/SettingDialog.h"
#include "gameui/SpreadButton.h"
#include "gameui/TestDialog.h"
#include "gameui/TipsDialog.h"
#include "gameui/TipsFloatDialog.h"
#include "gameui/UiLook.h"
#include "gameui/UpdateDialog.h"
#include "home/ChallengeButton.h"
#include "home/CloudLoginButton.h"
#include "gameui/GameHead.h"
#include "level/LevelPosition.h"
#include "level/NoLevelDialog.h"
#include "challenge/ChallengeManager.h"
#include "rewards/AchievementButton.h"
#include "rewards/AchievementDialog.h"
#include "rewards/CollectButton.h"
#include "rewards/GamePlayerPanel.h"
#include "rewards/ProfileChip.h"
#include "rewards/OnlineGiftButton.h"
#include "rewards/DialyReward.h"
#include "rewards/DialyRewardDialog.h"
#include "rewards/WheelButton.h"
#include "services/SdkManager.h"
#include "shop/FacebookDialog.h"
#include "shop/RewardDialog.h"
#include "shop/RewardVideoDialog.h"
#include "shop/ShopDialog.h"
#include "tasks/TaskDialog.h"
#include "tasks/TaskIcon.h"
#include "tasks/TaskManager.h"

namespace reel {

using namespace engine;

StartManager* StartManager::instance = nullptr;

namespace {

// Shared by the bar and the two pictures moving along it, so that they arrive together.
constexpr double kLoadingSeconds = 2.5;
constexpr float kBarWidth = 490;

// Faint film things drifting behind the panels.
void AddBackdrop(Node& parent) {
    auto* bg = parent.Add<Panel>("Background", Vec2{720, 1280}, look::kNavyTop);
    bg->SetGradient(Color::Rgb(0x34508C), Color::Rgb(0x0E1526));
    // The low order keeps the backdrop behind the other parts of the screen.
    bg->SetOrder(-10);
    struct Deco {
        const char* emoji;
        Vec2 at;
        float size, turn;
    };
    const Deco decos[] = {{"🎬", {-250, 470}, 110, -14}, {"🍿", {255, 430}, 120, 12},   {"🎞️", {-270, -80}, 100, 18},
                          {"⭐", {270, -20}, 80, -10},   {"🎟️", {-230, -520}, 100, 8}, {"🎥", {250, -560}, 110, -8}};
    for (const Deco& d : decos) {
        auto* label = bg->Add<Label>("Deco", d.emoji, look::Text(d.size));
        // The box is larger than the letter size, 143 for a size of 110, to leave the picture
        // room.
        label->SetSize({d.size * 1.3f, d.size * 1.3f});
        label->SetPosition(d.at);
        label->SetRotation(d.turn);
        label->SetOpacity(0.16f);
    }
}

// The two labels stay empty here. Init finds them by the paths "ImgLogo/TextReel" and
// "ImgLogo/TextQuiz", so the names given here and by the callers have to match those.
Node* AddLogo(Node& parent, const char* name, float y) {
    auto* logo = parent.Add<Node>(name);
    logo->SetPosition({0, y});
    logo->SetSize({640, 260});
    TextStyle title = look::Text(116, Color::White(), FontWeight::Black);
    title.outline = look::kInk;
    title.outlineWidth = 5;
    title.shadow = Color::Rgb(0x000000, 0.5f);
    title.shadowOffset = {0, -8};
    auto* reel = logo->Add<Label>("TextReel", "", title);
    reel->SetSize({600, 140});
    reel->SetPosition({0, 60});
    auto* quiz = logo->Add<Label>("TextQuiz", "", title);
    quiz->SetSize({600, 140});
    quiz->SetPosition({0, -60});
    return logo;
}

}  // namespace

StartManager::StartManager(LaunchOptions options) : Node("Start"), m_options(std::move(options)) {
    // Set before any child is built, so that code run by the children can already find the home
    // screen.
    instance = this;
    SetSize({720, 1280});
    AddBackdrop(*this);

    // The loading view of the first visit.
    LoadingPart = Add<Node>("LoadingPart");
    LoadingPart->SetSize({720, 1280});
    AddLogo(*LoadingPart, "ImgLogo", 380);
    auto* card = LoadingPart->Add<Panel>("LoadingCard", Vec2{560, 395}, look::kCream, 34);
    card->SetGradient(look::kCreamTop, look::kCreamBottom);
    card->SetShadow(Panel::Shadow{Color::Rgb(0x000000, 0.45f), 22, {0, -10}});
    card->SetPosition({0, -40});
    LoadingImage = card->Add<Image>("LoadingImage");
    LoadingImage->SetSize({520, 357});
    // The track is 510 by 36 around a bar of 490 by 20, which leaves a rim of 10 at the ends and 8
    // above and below.
    auto* track = LoadingPart->Add<Panel>("LoadingTrack", Vec2{kBarWidth + 20, 36}, Color::Rgb(0x0D1424, 0.6f), 18);
    track->SetPosition({0, -330});
    LoadingFill = track->Add<Panel>("LoadingFill", Vec2{kBarWidth, 20}, look::kGold, 10);
    LoadingFill->SetGradient(Color::Rgb(0xFFE082), Color::Rgb(0xF5A623));
    // Horizontal filling is what lets DoLoading grow the bar through its fill amount while its
    // size stays the same.
    LoadingFill->Fill().mode = FillMode::Horizontal;
    QzEftGO = track->Add<Label>("QzEftGO", "✨", look::Text(44));
    QzEftGO->SetSize({60, 60});
    QzLoadGO = track->Add<Label>("QzLoadGO", "🎞️", look::Text(58));
    QzLoadGO->SetSize({70, 70});
    LoadingPart->SetVisible(false);

    // The home panel.
    HomePart = Add<Node>("HomePart");
    HomePart->SetSize({720, 1280});
    ImgLogo = AddLogo(*HomePart, "ImgLogo", 410);
    // A bucket of popcorn on a warm glow: the home panel's centrepiece.
    m_hero = HomePart->Add<Node>("Hero");
    m_hero->SetPosition({0, 60});
    auto* glow = m_hero->Add<Ring>("Glow", 250, 0, Color::Rgb(0xFFD54A, 0.18f));
    glow->Fill().mode = FillMode::Full;
    auto* glowInner = m_hero->Add<Ring>("GlowInner", 180, 0, Color::Rgb(0xFFD54A, 0.2f));
    glowInner->Fill().mode = FillMode::Full;
    m_hero->Add<Label>("TextHero", "🍿", look::Text(150))->SetSize({200, 200});
    auto* levelPill = HomePart->Add<Panel>("LevelPill", Vec2{300, 76}, Color::Rgb(0x0D1424, 0.55f), 38);
    levelPill->SetBorder(Color::Rgb(0xFFFFFF, 0.2f), 2);
    levelPill->SetPosition({0, -120});
    TextStyle level = look::Text(42, Color::White(), FontWeight::Black);
    level.shadow = look::kShadow;
    TextLevel = levelPill->Add<Label>("TextLevel", "", level);
    TextLevel->SetSize({280, 70});
    TextLevel->SetBestFit(22);
    // The button sits in a group of its own so that OnClickBtPlay can fade the group while it
    // scales the button.
    m_playGroup = HomePart->Add<Node>("PlayGroup");
    m_playGroup->SetPosition({0, -270});
    BtPlay = AddDialogButton(*m_playGroup, "BtPlay", "", ButtonLook::Gold, {440, 140}, {0, 0},
                             [this] { OnClickBtPlay(); });
    if (Label* text = ButtonText(*BtPlay)) text->SetFontSize(64);
    BtInfiniteMode = AddDialogButton(*HomePart, "BtInfiniteMode", "", ButtonLook::Mint, {380, 100}, {0, -420},
                                     [this] { OnClickBtInfiniteMode(); });
    TestButton = AddDialogButton(*HomePart, "TestButton", "🛠", ButtonLook::Coral, {90, 90}, {290, -380},
                                 [this] { OnClickBtTest(); });
    HomePart->SetVisible(false);

    // The lucky wheel, beside the popcorn.
    HomePart->Add<WheelButton>(Vec2{-265, 60}, *this)->FloatTip = [this](const std::string& tip) { FloatTips(tip); };
    // The picture collection, across from it.
    HomePart->Add<CollectButton>(Vec2{265, 60}, *this);
    // The day's play-time gifts, across from the task icon.
    HomePart->Add<OnlineGiftButton>(Vec2{265, -110}, this);
    // The achievements, above the wheel, and the player's profile at the top, right of
    // centre (the top-right corner stays free for the settings gear). The editor opens from
    // both; it checks names against the challenge's rivals and renames the player's ranking
    // entries after a change.
    auto* achievements = HomePart->Add<AchievementButton>(Vec2{-265, 230}, *this);
    m_profileChip = HomePart->Add<ProfileChip>(Vec2{150, 588}, *this);
    GamePlayerPanel* profile = m_profileChip->Panel();
    achievements->Dialog()->OnModify = [profile] { profile->Show(); };
    // Without a challenge manager there are no rivals to compare with, so every name passes.
    profile->NickAllowed = [](const std::string& nick) {
        return !ChallengeManager::instance || ChallengeManager::instance->CheckNick(nick);
    };
    profile->OnProfileChanged = [](const std::string& oldNick) {
        if (ChallengeManager::instance) ChallengeManager::instance->ResetMinePlayer(oldNick);
    };
    // The player's own head in the challenge rankings opens the editor too, over the
    // lobby; while it sits that high, the shop it may send the player to goes above it.
    const int dialogOrder = profile->Order();
    // dialogOrder is the editor's order at build time. If the rankings have raised the editor from
    // N to N+1, the shop goes to N+2; opened in the usual way the editor is still at N and the
    // shop's order is left alone.
    profile->OpenShop = [profile, dialogOrder] {
        if (!ShopDialog::instance) return;
        if (profile->Order() > dialogOrder) ShopDialog::instance->SetOrder(profile->Order() + 1);
        ShopDialog::instance->Show();
    };
    // The capture takes the handler that was there before the assignment replaces it, so that one
    // still runs first. Then the editor and the shop both go back down; without this the next
    // opening from the rankings would start one step higher.
    profile->OnClosed = [chipClosed = profile->OnClosed, profile, dialogOrder] {
        if (chipClosed) chipClosed();
        profile->SetOrder(dialogOrder);
        if (ShopDialog::instance) ShopDialog::instance->SetOrder(dialogOrder);
    };

    m_gameHead = Add<GameHead>();
    // The shop is looked up at the click, so it does not matter that it is added further down.
    m_gameHead->SetOnShop([] {
        if (ShopDialog::instance) ShopDialog::instance->Show();
    });
    m_gameHead->SetOrder(8);
    m_gameHead->ShowLevelLabel(false);

    m_dialogTips = Add<TipsDialog>();
    m_dialogLoading = Add<LoadingDialog>();
    m_dialogQuit = Add<QuitDialog>();
    m_dialogNoLevel = Add<NoLevelDialog>();
    m_testDialog = Add<TestDialog>();
    FloatDialog = Add<TipsFloatDialog>();
    m_dialogShop = Add<ShopDialog>();
    m_dialogRewardVideo = Add<RewardVideoDialog>();
    m_dialogReward = Add<RewardDialog>();

    // The daily task button and list, and the sign-in calendar.
    m_taskIcon = HomePart->Add<TaskIcon>();
    m_taskIcon->SetPosition({-265, -110});
    m_dialogTask = Add<TaskDialog>(false);
    // The list's play button takes the same way as the big one, with the same check for a next
    // level.
    m_dialogTask->SetOnGoPlay([this] { OnClickBtPlay(); });
    m_dialogDialyReward =
        Add<DialyRewardDialog>(DialyRewardConfig::Load(Engine::Instance().AssetsDir() / "config" / "signin.json"));
    // Cloud saves: the login, across from the developer tools.
    m_cloudLogin = HomePart->Add<CloudLoginButton>(*this, Vec2{-270, -515});

    // The settings behind the head bar's gear; its login runs the home screen's rules.
    SettingDialog::Hooks settings;
    settings.quitGame = [this] { m_dialogQuit->Show(); };
    // While the login gift has not been received the dialog is shown first; afterwards, or without
    // a data manager, the login starts directly.
    settings.openLogin = [this] {
        FacebookDialog* login = m_cloudLogin->Dialog();
        if (DataManager::instance && !DataManager::instance->GetFacebookGoldReceived()) login->Show(true);
        else login->OnClickBtLogin();
    };
    // Logging out in the settings bypasses the home screen's own login button, so its words have
    // to be brought up to date from here.
    settings.loggedOut = [this] {
        FloatTips(TextByKey("cloud_10"));
        m_cloudLogin->RefreshBtns();
    };
    m_dialogSetting = Add<SettingDialog>(SettingPlace::Home, std::move(settings));
    m_gameHead->PlaceSettingButton(312);  // right of the profile chip
    m_gameHead->SetOnSetting([this] {
        // The focus object is only made when a first key reaches OnKey, so it may still be null
        // here.
        if (m_focus) m_focus->Clear();  // the dialog's own ring takes over
        m_dialogSetting->Show();
    });
    // The daily challenge, across from the login.
    m_challengeButton = HomePart->Add<ChallengeButton>(*this, Vec2{270, -515});
    // Cross-promotion, beside the play button; the update notice over everything.
    HomePart->Add<SpreadButton>(*this, Vec2{-292, -280});
    m_dialogUpdate = Add<UpdateDialog>();
}

// If a newer home screen has already taken the pointer, it must stay; clearing it regardless would
// leave that screen out of reach.
StartManager::~StartManager() {
    if (instance == this) instance = nullptr;
}

void StartManager::OnCreated() {
    instance = this;
    LogDebug("StartManager", "start-up 1: home controller created");
}

// Each event registered here needs its match in OnHidden, with the same target and method, or the
// event could still call a screen that is no longer shown.
void StartManager::OnShown() {
    LogDebug("StartManager", "start-up 2: listening for the level catalogue");
    EnumEventSystem::RegisterEvent(EnumEvent::LevelAsset, OnEvent(this, &StartManager::OnLevelAssetLoaded));
    EnumEventSystem::RegisterEvent(EnumEvent::ChallengeHead, OnEvent(this, &StartManager::OnClickChallengeHead));
}

void StartManager::OnClickChallengeHead(int, const EventArgs&) {
    GamePlayerPanel* profile = m_profileChip->Panel();
    // Raised only while the editor is closed, so another tap on the head does not lift it again.
    // Closing it sets the order back, which keeps the raise at one step.
    if (!profile->Visible()) profile->SetOrder(profile->Order() + 1);
    profile->Show();
}

void StartManager::OnHidden() {
    EnumEventSystem::UnRegisterEvent(EnumEvent::LevelAsset, OnEvent(this, &StartManager::OnLevelAssetLoaded));
    EnumEventSystem::UnRegisterEvent(EnumEvent::ChallengeHead, OnEvent(this, &StartManager::OnClickChallengeHead));
}

// The start-up waits for the first frame, when the constructor is done and the scene is in place.
// m_started keeps it to one run however many frames follow.
void StartManager::OnFrame(double) {
    if (m_started) return;
    m_started = true;
    Init();
    ImgLogo->SetScale(1.0f);
    // Endless: the logo swells to 1.05 and back. Its scale is set to 1 just before so that the
    // swing has a known start.
    Play(ScaleTo(*ImgLogo, 1.05f, 1.2).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo));
    // The target is taken from the present position, so the popcorn swings between y 60 and 74 and
    // would follow if the constructor placed it elsewhere.
    Play(MoveTo(*m_hero, m_hero->Position() + Vec2{0, 14}, 1.6).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo));
    if (DataManager::instance) DataManager::instance->ShowBanner();
    TestButton->SetVisible(m_options.dev);
}

// Sets the logo in both parts, since each has one of its own, and hides everything before choosing
// the way in. The infinite button stays hidden until ShowUI has asked whether the language has
// that mode.
void StartManager::Init() {
    LogDebug("StartManager", "start-up 2: the home panel takes its words");
    // The logo's words come with the language.
    for (Node* part : {LoadingPart, HomePart}) {
        if (auto* reel = part->FindAs<Label>("ImgLogo/TextReel"))
            reel->SetText("<color=#FFD54A>" + TextByKey("logo_1") + "</color>");
        if (auto* quiz = part->FindAs<Label>("ImgLogo/TextQuiz")) quiz->SetText(TextByKey("logo_2") + " 🎬");
    }
    LoadingPart->SetVisible(false);
    HomePart->SetVisible(false);
    BtInfiniteMode->SetVisible(false);
    DataManager* dm = DataManager::instance;
    if (dm->GetMainToStart()) {
        LogDebug("StartManager", "start-up 3: back from play, the home panel at once");
        ShowUI();
    } else {
        // Set at once, so the next home screen of this run skips the loading view. m_firstVisit
        // keeps the answer for this screen, because ShowDialyReward needs it later, when the flag
        // already reads true.
        dm->SetMainToStart(true);
        m_firstVisit = true;
        LogDebug("StartManager", "start-up 3: first visit, loading animation");
        DoLoading();
    }
}

// The bar runs for a fixed time and does not follow any real progress; its end is what opens the
// home panel.
void StartManager::DoLoading() {
    SdkManager::Instance().LogEvent("login:open");
    LoadingPart->SetVisible(true);
    // One of the packaged question pictures while the game gets ready.
    const auto& pictures = LevelImages::NativeImages();
    // The index relies on Range leaving out its upper end: with five pictures it has to give 0 to
    // 4.
    const std::string picture = pictures[Engine::Instance().GetRandom().Range(0, static_cast<int>(pictures.size()))];
    LoadingImage->SetPicture("");
    if (DataManager::instance) DataManager::instance->LoadLevelImage(picture, LoadingImage, {}, {});
    LoadingFill->SetFillAmount(0);
    // Half the width to the left of the track's middle, -245. The film reel runs from there to
    // 245, the sparkle from -275 to 215, so it trails by 30 all the way.
    const float start = -kBarWidth * 0.5f;
    QzLoadGO->SetPosition({start, 0});
    QzEftGO->SetPosition({start - 30, 0});
    // One turn each half second, relative to the last, which makes five in the 2.5 seconds. It
    // would go on for ever, so it carries an id by which the end of the bar can stop it.
    Play(RotateTo(*QzLoadGO, -360, 0.5).SetRelative().SetLoops(-1, LoopType::Restart).SetId("Start.spin"));
    Play(MoveTo(*QzLoadGO, {start + kBarWidth, 0}, kLoadingSeconds));
    Play(MoveTo(*QzEftGO, {start + kBarWidth - 30, 0}, kLoadingSeconds));
    // The spin is stopped before ShowUI hides the view it belongs to.
    Play(FillTo(*LoadingFill, 1.0f, kLoadingSeconds).OnComplete([this] {
        KillTweens("Start.spin");
        ShowUI();
    }));
}

// Reached from Init or from the end of the loading bar. The words, level and avatar are filled in
// while the panel is still hidden, so it does not appear with empty labels.
void StartManager::ShowUI() {
    if (Label* play = ButtonText(*BtPlay)) play->SetText("▶  " + TextByKey("main_3"));
    if (AudioManager::instance) AudioManager::instance->PlayBackgroundMusic();
    m_gameHead->Init();
    SetLevelText();
    if (DataManager::instance) DataManager::instance->LoadSpreader();
    m_profileChip->InitAvatarInfo();
    LoadingPart->SetVisible(false);
    if (Label* infinite = ButtonText(*BtInfiniteMode)) infinite->SetText("♾️ " + TextByKey("infinite_title"));
    BtInfiniteMode->SetVisible(LanguageInfiniteEnabled());
    HomePart->SetVisible(true);
    m_gameHead->Show();
    // The constructor has asked this once already; asking again here takes in managers or a
    // language that have become ready since.
    m_challengeButton->Refresh();
    EnumEventSystem::SendEvent(TaskEvent::TaskIconInit, 0);
    LogDebug("StartManager", "start-up 3: home panel shown with music and banner");
    // Back from a round the lobby comes first, and nothing else opens on this visit.
    if (m_challengeButton->ReopenAfterRound()) return;
    // Both are left out when the lobby has just been reopened above.
    ShowDialyReward();
    CheckUpdate();
}

void StartManager::CheckUpdate() { m_dialogUpdate->ShowForStatus(SdkManager::Instance().AppUpdateStatus()); }

// Opens one thing at most: the sign-in calendar if it is due, otherwise the task list, and that
// only on the first visit. On the days the calendar comes up, the task list does not follow it.
void StartManager::ShowDialyReward() {
    DataManager* dm = DataManager::instance;
    if (!dm) return;
    if (DialyRewardOpen(*dm, Engine::Instance().Clock().Now())) {
        // The short delay lets the home panel appear before the calendar covers it.
        GetRoutines().After(0.25, [this] { m_dialogDialyReward->Show(); });
        return;
    }
    // The task list greets the player once a run; coming back from a level it would
    // stand in the way of the next one.
    if (!m_firstVisit) return;
    GetRoutines().After(0.0, [] {
        if (TaskManager* tm = TaskManager::Instance()) tm->CheckIfOpenAfterLogin();
    });
}

// Called when the panel is shown and again when the level catalogue arrives. Whichever comes
// first, the label is right once both have happened; until a level is found it keeps the text it
// has.
void StartManager::SetLevelText() {
    DataManager* dm = DataManager::instance;
    if (!dm) return;
    // Has to come before the lookup, which reads the current chapter and level.
    RepairPosition();
    const LevelItem* first = dm->GetLevelData(dm->GetCurrentChapter(), dm->GetCurrentLevel(), 1);
    // Whole-number division puts three IDs on one level number: 0, 1 and 2 give 1, 3 gives 2 and
    // 27 gives 10.
    if (first) TextLevel->SetText(TextById(0) + std::to_string(first->ID / 3 + 1));
    else if (dm->GetLevelAsset() && dm->GetCurrentChapter() > dm->GetMaxChapter())
        TextLevel->SetText(TextByKey("cleared_1"));
}

void StartManager::OnLevelAssetLoaded(int, const EventArgs&) {
    SetLevelText();
    if (DataManager::instance) DataManager::instance->PreLoadLevelImages();
}

// Past the last chapter the player gets the no-level dialog and the screen stays usable; otherwise
// the screen bows out and the play scene loads at the end.
void StartManager::OnClickBtPlay() {
    SdkManager::Instance().LogEvent("login:click:play");
    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(AudioEffect::Click);
    DataManager* dm = DataManager::instance;
    if (!dm) return;
    if (dm->GetCurrentChapter() > dm->GetMaxChapter()) {
        m_dialogNoLevel->Show();
        return;
    }
    m_gameHead->Hide();
    // Locked for the rest of this screen's life, since a second tap during the animation would
    // start another sequence and load the scene twice.
    BtPlay->SetInteractable(false);
    // The button grows for 0.2 seconds, then shrinks for 0.4 while its group fades, and "Main"
    // loads at 0.6. The life token ties the sequence to this node, in case the screen goes away
    // earlier.
    Play(Tween::Sequence()
             .Append(ScaleTo(*BtPlay, 1.2f, 0.2))
             .Append(ScaleTo(*BtPlay, 0.8f, 0.4))
             .Join(FadeTo(*m_playGroup, 0.0f, 0.4))
             .AppendCallback([] { Engine::Instance().Scenes().Load("Main"); })
             .SetGuard(LifeToken()));
}

void StartManager::OnClickBtInfiniteMode() {
    SdkManager::Instance().LogEvent("limit:click:icon");
    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(AudioEffect::Click);
    // Disabled before the load is asked for, so that a further tap cannot ask for it again.
    BtInfiniteMode->SetEnabled(false);
    Engine::Instance().Scenes().Load("Infinite");
}

void StartManager::OnClickBtTest() { m_testDialog->Show(); }

void StartManager::FloatTips(const std::string& content) { FloatDialog->FloatTip(content); }

bool StartManager::OnKey(SDL_Keycode key) {
    // Escape stands in for the phone's back key: the home screen asks before leaving.
    // An open dialog takes the key before this screen does (it closes first), so the
    // question comes only when nothing else is open.
    if (key != SDLK_ESCAPE && key != SDLK_AC_BACK) {
        // Tab and Return reach every button of the home panel, the gear among them.
        if (!m_focus) m_focus = std::make_unique<ButtonFocus>(*this);
        // The result is passed on, so a key the focus has no use for is not reported as handled.
        return m_focus->OnKey(key);
    }
    // A second Escape takes the question back, if the key gets here while the dialog is open.
    if (m_dialogQuit->Visible()) m_dialogQuit->Hide();
    else m_dialogQuit->Show();
    // Escape counts as handled whether the question was opened or closed, so nothing further acts
    // on it.
    return true;
}

void StartManager::OnAppPause() { SdkManager::Instance().OnApplicationPause(true); }

void StartManager::OnAppResume() {
    SdkManager::Instance().OnApplicationPause(false);
    // Sent after the SDK has left its paused state, so listeners find it running again.
    EnumEventSystem::SendEvent(EnumEvent::PlayPause);
}

}  // namespace reel
