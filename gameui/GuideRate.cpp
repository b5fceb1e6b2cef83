/*
 * Runs the rating prompt around one number, the star count. Clicks, keys and resets all go through
 * OnStarButtonClick, which checks the range and redraws the stars and the written count. The rate
 * button reads that number to choose between the mail and the store page. Show pauses the
 * countdowns, and Hide resumes them and puts the count back to five.
 */
#include "gameui/GuideRate.h"

#include <string>

#include "core/LanguageManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/CountdownPause.h"
#include "gameui/DialogWidgets.h"
#include "gameui/FeedbackLinks.h"
#include "gameui/UiLook.h"
#include "services/SdkManager.h"

namespace reel {

using namespace engine;

GuideRate* GuideRate::instance = nullptr;

namespace {
constexpr Vec2 kCard{620, 560};
constexpr float kStarPitch = 104;
// Dark stars are faded; the count is also written under them, so it reads without
// telling bright from dim.
constexpr float kDarkOpacity = 0.25f;
}  // namespace

GuideRate::GuideRate() : DialogBase("GuideRate") {
    instance = this;
    SetOrder(58);
    BuildCard(kCard, TextByKey("review_1"));
    Panel& card = *BackImage();
    AddDialogCloseButton(card, CloseButtonPosition(kCard), [this] { OnCloseButtonClick(); });
    AddDialogText(card, "TipsText", TextByKey("review_2"), {520, 60}, {0, 150}, 32);
    for (int i = 0; i < kStars; ++i) {
        // A separate constant for each pass, so that every star's callback captures its own
        // number.
        const int count = i + 1;
        auto* star = card.Add<Button>("Star" + std::to_string(count), Vec2{96, 96});
        // Subtracting 2 centres the row of five: x runs -208, -104, 0, 104, 208.
        star->SetPosition({kStarPitch * static_cast<float>(i - 2), 40});
        StarImages[static_cast<std::size_t>(i)] = star->Add<Label>("Image", "⭐", look::Text(76));
        StarImages[static_cast<std::size_t>(i)]->SetSize({96, 96});
        star->SetOnClick([this, count] { OnStarButtonClick(count); });
    }
    m_textCount = AddDialogText(card, "TextCount", "", {300, 50}, {0, -40}, 30);
    AddDialogButton(card, "BtRate", TextByKey("review_3"), ButtonLook::Mint, {300, 96}, {0, -150},
                    [this] { OnRateButtonClick(); });
    // Has to come last, since it writes to the star images and the count label made above.
    InitRatePanelInfo();
}

GuideRate::~GuideRate() {
    if (instance == this) instance = nullptr;
}

void GuideRate::Show() {
    InitRatePanelInfo();
    ShowPanelEvent();
    PauseCountdowns(true);
}

void GuideRate::InitRatePanelInfo() { OnStarButtonClick(kStars); }

void GuideRate::OnStarButtonClick(int count) {
    // Numbers out of range are ignored, which lets the arrow keys ask blindly: Right at five stars
    // asks for 6 and nothing changes.
    if (count < 1 || count > kStars) return;
    m_starCount = count;
    for (int i = 0; i < kStars; ++i) {
        Label* star = StarImages[static_cast<std::size_t>(i)];
        const bool lit = i < count;
        star->SetOpacity(lit ? 1.0f : kDarkOpacity);
    }
    m_textCount->SetText(std::to_string(count) + " / " + std::to_string(kStars));
}

void GuideRate::OnRateButtonClick() {
    PlayClick();
    SdkManager::Instance().LogEvent("level:click:rate_open");
    if (m_starCount < 4) {
        OpenFeedbackMail();
        return;
    }
    OpenStorePage();
    Hide();
}

void GuideRate::OnCloseButtonClick() {
    PlayClick();
    Hide();
}

void GuideRate::Hide() {
    // Read before the base class hides the dialog. Hiding a prompt that is not open must not
    // resume countdowns that something else has paused.
    const bool wasShown = Visible();
    DialogBase::Hide();
    InitRatePanelInfo();
    if (wasShown) PauseCountdowns(false);
}

bool GuideRate::OnKey(SDL_Keycode key) {
    // A hidden prompt leaves the key unhandled.
    if (!Visible()) return false;
    if (key >= SDLK_1 && key <= SDLK_5) {
        // The digit key codes are consecutive, so key 3 gives 2 + 1 = 3 stars.
        OnStarButtonClick(static_cast<int>(key - SDLK_1) + 1);
        return true;
    }
    if (key == SDLK_LEFT || key == SDLK_RIGHT) {
        OnStarButtonClick(m_starCount + (key == SDLK_RIGHT ? 1 : -1));
        return true;
    }
    return DialogBase::OnKey(key);
}

}  // namespace reel
