/*
 * Offers another try for a video, with six seconds to decide. Show starts the clock and OnFrame
 * runs it, moving the ring and the digit together. The offer ends in one of two ways: a completed
 * video replays through MainManager, while a refusal or the clock running out leads to FailDialog.
 * m_bRunning gates the clock; it is cleared before the dialog hides and during the advert.
 */
#include "level/RecoveryDialog.h"

#include <cmath>

#include "core/DataManager.h"
#include "core/LanguageManager.h"
#include "engine/tween/Routines.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/ButtonFocus.h"
#include "gameui/DialogWidgets.h"
#include "gameui/UiLook.h"
#include "level/FailDialog.h"
#include "level/MainManager.h"
#include "level/SecondsCountdown.h"

namespace reel {

using namespace engine;

RecoveryDialog* RecoveryDialog::instance = nullptr;

namespace {
constexpr Vec2 kCard{600, 680};
constexpr float kRing = 190;
}  // namespace

RecoveryDialog::RecoveryDialog() : DialogBase("RecoveryDialog") {
    // The name must match that of the refusal button added at the end of this constructor.
    SetBackButton("BtNo");
    instance = this;
    BuildCard(kCard, TextByKey("extra_life"), "ImgTitle");
    Panel& card = *BackImage();
    auto* container = card.Add<Node>("Container");
    container->SetPosition({0, 130});
    auto* face = container->Add<Ring>("Face", kRing, 0, look::kInk);
    face->Fill().mode = FillMode::Full;
    auto* track = container->Add<Ring>("Track", kRing - 16, 16, Color::Rgb(0xFFFFFF, 0.18f));
    track->Fill().mode = FillMode::Full;
    m_imgLoading = container->Add<Ring>("ImgLoading", kRing - 16, 16, look::kGold);
    TextStyle digit = look::Text(96, Color::White(), FontWeight::Black);
    m_imgOne = container->Add<Label>("ImgOne", "6", digit);
    m_imgOne->SetSize({120, 120});
    AddDialogText(card, "TipsText", TextByKey("recovery_1"), {520, 90}, {0, -40}, 32);
    AddDialogButton(card, "BtRecovery", "▶ " + TextByKey("recovery_2"), ButtonLook::Gold, {420, 104}, {0, -160},
                    [this] { OnClickBtRecovery(); });
    m_btNo = AddDialogButton(card, "BtNo", TextByKey("complete_7"), ButtonLook::Coral, {280, 80}, {0, -275},
                             [this] { OnClickBtNothanks(); });
}

RecoveryDialog::~RecoveryDialog() {
    if (instance == this) instance = nullptr;
}

// The ring has room for one digit, so just the last is shown: 6 stays 6, 10 would read 0.
void RecoveryDialog::ShowNumber(int value) { m_imgOne->SetText(std::to_string(value % 10)); }

void RecoveryDialog::Show() {
    ShowPanelEvent();
    m_btNo->SetVisible(false);
    // The offer counts down: the ring waits on it, so Return takes it at once.
    Focus().Reset();
    // The refusal appears after one second, leaving about five of the six to use it.
    GetRoutines().After(1.0, [this] { m_btNo->SetVisible(true); });
    FullTime = LeftTime = 6;
    ShowTime = 6;
    ShowNumber(ShowTime);
    m_imgLoading->SetFillAmount(1);
    m_bRunning = true;
}

void RecoveryDialog::OnFrame(double dt) {
    if (!m_bRunning) return;
    // StepCountdown takes dt off the time left and yields a number only when the digit has to
    // change, so the label is not rewritten on every frame.
    if (const auto shown = StepCountdown(LeftTime, ShowTime, dt)) ShowNumber(*shown);
    // With 3 s left of 6 the ring is half full. The last step can go below zero, hence the floor.
    m_imgLoading->SetFillAmount(std::max(0.0f, LeftTime / FullTime));
    if (LeftTime <= 0) {
        // Stopping first keeps later frames from reaching this branch again and opening FailDialog
        // twice.
        Stop();
        ShowNumber(ShowTime);
        Hide();
        if (FailDialog::instance) FailDialog::instance->Show(2);
    }
}

void RecoveryDialog::Stop() { m_bRunning = false; }

void RecoveryDialog::OnClickBtRecovery() {
    PlayClick();
    DataManager* dm = DataManager::instance;
    if (!dm) return;
    // The player can leave the scene before the advert reports back; both callbacks check this
    // token before using the dialog.
    std::weak_ptr<const void> alive = LifeToken();
    const bool started = dm->ShowRewardVideo(
        VideoType::Life,
        [this, alive] {
            if (alive.expired()) return;
            Stop();
            Hide();
            // The same call as MainManager::Replay.
            if (MainManager::instance) MainManager::instance->Show(true);
        },
        [this, alive] {
            // Closed early: the offer goes on where it stood.
            if (!alive.expired()) m_bRunning = true;
        });
    // The advert takes over the screen; the offer's clock waits for it, as it would
    // while a phone shows a full-screen video.
    if (started) m_bRunning = false;
    else SayNoVideo(*this);
}

void RecoveryDialog::OnClickBtNothanks() {
    PlayClick();
    // The clock stops before FailDialog opens; left running, it would reach zero and open it a
    // second time.
    Stop();
    Hide();
    if (FailDialog::instance) FailDialog::instance->Show(2);
}

}  // namespace reel
