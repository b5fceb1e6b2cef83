/*
 * Runs a timed full-screen test advert. The constructor builds the hidden nodes, Present stores
 * the callback and restarts the clock, and OnFrame moves the bar and countdown. Running out of
 * time, the close button, Escape and a newer Present all end in Finish, which hides the advert and
 * reports back. m_showing marks the time between Present and Finish.
 */
#include "services/TestInterstitialOverlay.h"

#include <algorithm>
#include <cmath>

#include "services/SdkManager.h"
#include "services/TestAdLook.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"

namespace reel {

using namespace engine;

TestInterstitialOverlay::TestInterstitialOverlay() : Node("TestInterstitial") {
    CoverWithAdShade(*this, 0.9f);

    auto* card = Add<Panel>("Card", Vec2{600, 640}, Color::Rgb(0x12355B), 32);
    card->SetGradient(Color::Rgb(0x1D8A8A), Color::Rgb(0x12355B));
    card->SetPosition({0, 60});
    card->Add<Label>("TextIcon", "📣", AdTextStyle(150, Color::White()))->SetSize({560, 220});
    auto* tag = card->Add<Panel>("TestTag", Vec2{280, 60}, Color::Rgb(0xFFD54A), 30);
    tag->SetPosition({0, 230});
    tag->Add<Label>("TextTag", SdkManager::Instance().Text("video_1"), AdTextStyle(32, Color::Rgb(0x1B2440), FontWeight::Black))->SetSize({270, 54});

    m_textPlacement = card->Add<Label>("TextPlacement", "", AdTextStyle(26, Color::Rgb(0xDFF4FF), FontWeight::Regular));
    m_textPlacement->SetSize({540, 44});
    m_textPlacement->SetPosition({0, -170});

    m_bar = AddAdProgress(*card, 480, 14, {0, -230});

    m_textCountdown = Add<Label>("TextCountdown", "", AdTextStyle(32, Color::White()));
    m_textCountdown->SetSize({640, 60});
    m_textCountdown->SetPosition({0, -340});

    AddAdCloseButton(*this, [this] { OnClickBtClose(); });

    SetVisible(false);
}

void TestInterstitialOverlay::Present(std::string placement, std::function<void()> closed) {
    // Must come before m_closed is replaced, or the earlier caller would never hear that its
    // advert ended.
    if (m_showing) Finish();
    m_closed = std::move(closed);
    m_elapsed = 0;
    m_showing = true;
    m_textPlacement->SetText(placement);
    m_bar->SetFillAmount(0);
    m_textCountdown->SetText(SdkManager::Instance().Text("video_5") + " " + std::to_string(static_cast<int>(kLength)));
    SetVisible(true);
}

void TestInterstitialOverlay::OnFrame(double dt) {
    if (!m_showing) return;
    m_elapsed += dt;
    m_bar->SetFillAmount(static_cast<float>(std::min(1.0, m_elapsed / kLength)));
    // Rounds up, so 0.4 s in, the remaining 2.6 s reads 3. The lower bound of 0 covers a long
    // frame that overshoots the end.
    const int left = static_cast<int>(std::ceil(std::max(0.0, kLength - m_elapsed)));
    m_textCountdown->SetText(SdkManager::Instance().Text("video_5") + " " + std::to_string(left));
    if (m_elapsed >= kLength) Finish();
}

bool TestInterstitialOverlay::OnKey(SDL_Keycode key) {
    if (!Visible()) return false;
    if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) OnClickBtClose();
    // Swallows the key even when it did nothing here, which keeps it from the screen beneath.
    return true;
}

void TestInterstitialOverlay::OnClickBtClose() {
    // A press after the end is ignored, so the callback cannot run a second time.
    if (m_showing) Finish();
}

void TestInterstitialOverlay::Finish() {
    m_showing = false;
    SetVisible(false);
    // The callback leaves the member and the state is reset before it runs, so it may call Present
    // again without the new callback being wiped on return.
    auto closed = std::move(m_closed);
    m_closed = nullptr;
    if (closed) closed();
}

}  // namespace reel
