/*
 * Plays a test video that reports whether it was watched to the end. The overlay registers itself
 * with SdkManager as the presenter while it lives. Present starts a run, OnFrame advances it, and
 * Finish ends it with true after the full length or false when cut short. m_playing guards these
 * paths, so a finished run is not reported twice.
 */
#include "services/TestVideoOverlay.h"

#include <cmath>

#include "services/SdkManager.h"
#include "services/TestAdLook.h"
#include "engine/scene/Engine.h"
#include "engine/scene/NodeTweens.h"
#include "engine/tween/Routines.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"

namespace reel {

using namespace engine;

TestVideoOverlay::TestVideoOverlay() : Node("TestVideo") {
    CoverWithAdShade(*this, 0.92f);

    auto* screen = Add<Panel>("Screen", Vec2{660, 420}, Color::Rgb(0x1B2A4A), 28);
    screen->SetGradient(Color::Rgb(0x3A1C71), Color::Rgb(0xD76D77));
    screen->SetPosition({0, 80});
    m_reel = screen->Add<Label>("TextReel", "🎞️🍿", AdTextStyle(130, Color::White()));
    m_reel->SetSize({600, 200});
    m_reel->SetPosition({0, 40});
    auto* tag = screen->Add<Panel>("TestTag", Vec2{250, 56}, Color::Rgb(0xFFD54A), 28);
    tag->SetPosition({0, -140});
    tag->Add<Label>("TextTag", SdkManager::Instance().Text("video_1"), AdTextStyle(30, Color::Rgb(0x1B2440), FontWeight::Black))
        ->SetSize({240, 50});

    m_textPlacement = Add<Label>("TextPlacement", "", AdTextStyle(24, Color::Rgb(0x8D97B5), FontWeight::Regular));
    m_textPlacement->SetSize({600, 40});
    m_textPlacement->SetPosition({0, -170});

    m_bar = AddAdProgress(*this, 560, 16, {0, -230});

    m_textCountdown = Add<Label>("TextCountdown", "", AdTextStyle(34, Color::White()));
    m_textCountdown->SetSize({640, 60});
    m_textCountdown->SetPosition({0, -300});

    AddAdCloseButton(*this, [this] { OnClickBtClose(); });

    SetVisible(false);
    // Registers last, when the nodes that Present writes to exist.
    SdkManager::Instance().SetVideoPresenter(this);
}

// The registered pointer is not owned, so it has to be withdrawn before this object is gone.
TestVideoOverlay::~TestVideoOverlay() { SdkManager::Instance().ClearVideoPresenter(this); }

void TestVideoOverlay::Present(std::string placement, std::function<void(bool watched)> done) {
    // A second request while one plays ends the first as closed early.
    if (m_playing) Finish(false);
    m_done = std::move(done);
    m_elapsed = 0;
    m_playing = true;
    m_textPlacement->SetText(placement);
    m_bar->SetFillAmount(0);
    SetVisible(true);
    // The previous run may have stopped in the middle of a pulse, so the scale goes back to 1
    // before the new tween starts from it.
    m_reel->SetScale(1.0f);
    // Loops without end between 1 and 1.1; the id is how Finish finds it to stop it.
    Play(ScaleTo(*m_reel, 1.1f, 0.6).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine).SetId("TestVideo.reel"));
}

void TestVideoOverlay::OnFrame(double dt) {
    if (!m_playing) return;
    m_elapsed += dt;
    m_bar->SetFillAmount(static_cast<float>(std::min(1.0, m_elapsed / kLength)));
    // Rounds up: 4.2 s left reads 5, and 0 is reached no sooner than the full length.
    const int left = static_cast<int>(std::ceil(std::max(0.0, kLength - m_elapsed)));
    m_textCountdown->SetText(left > 0 ? SdkManager::Instance().Text("video_2") + " " + std::to_string(left) : SdkManager::Instance().Text("video_3"));
    // Comes last because Finish runs the caller's code, which may already start another video.
    if (m_elapsed >= kLength) Finish(true);
}

bool TestVideoOverlay::OnKey(SDL_Keycode key) {
    if (!Visible()) return false;
    if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) OnClickBtClose();
    return true;
}

void TestVideoOverlay::OnClickBtClose() {
    // Judged by the clock, not by the button: closing at 4.9 s of 5 gives false.
    if (m_playing) Finish(m_elapsed >= kLength);
}

void TestVideoOverlay::Finish(bool watched) {
    m_playing = false;
    // The pulse never ends by itself and would go on running on a hidden label.
    KillTweens("TestVideo.reel");
    SetVisible(false);
    // Emptied before the call, so a callback that presents the next video keeps the new m_done
    // intact.
    auto done = std::move(m_done);
    m_done = nullptr;
    if (done) done(watched);
}

}  // namespace reel
