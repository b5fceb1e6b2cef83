/*
 * Shows one achievement in a dialog and runs the share that pays for it. InitWithData picks
 * between two layouts, progress towards the goal or reached with a share button, and resets the
 * state of any earlier share. A press then goes from OnClickBtShare through ShareLink to
 * OnShareDone, which pays first and lets the diamonds fly afterwards. Two flags block presses
 * during the share and the flight, and an attempt counter ties each answer to the opening that
 * asked for it.
 */
#include "rewards/AchievementPanel.h"

#include <algorithm>

#include "core/AchievementManager.h"
#include "core/LanguageManager.h"
#include "engine/base/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/DialogWidgets.h"
#include "gameui/GameHead.h"
#include "gameui/GoldFly.h"
#include "gameui/UiLook.h"
#include "rewards/AchievementItem.h"
#include "rewards/AchievementShare.h"
#include "services/SdkManager.h"

namespace reel {

using namespace engine;

namespace {
constexpr const char* kTag = "AchievementPanel";
constexpr Vec2 kCard{560, 640};
constexpr Vec2 kBar{360, 24};

// Puts n in place of the first " X" in a translated text: "Answer X questions" with 50 becomes
// "Answer 50 questions". A text without that placeholder gets the number at its end, so the number
// is shown either way.
std::string WithNumber(std::string text, int n) {
    const auto x = text.find(" X");
    if (x == std::string::npos) return text + " " + std::to_string(n);
    return text.replace(x, 2, " " + std::to_string(n));
}
}  // namespace

AchievementPanel::AchievementPanel() : DialogBase("AchievementPanel") {
    m_title = BuildCard(kCard, TextById(80));
    Panel& card = *BackImage();
    m_frontFrame = card.Add<Panel>("FrontFrame", Vec2{200, 200}, Color::Rgb(0xFFE9A8), 100);
    m_frontFrame->SetBorder(look::kGold, 6);
    m_frontFrame->SetPosition({0, 140});
    m_icon = card.Add<Label>("Icon", "", look::Text(120));
    m_icon->SetSize({180, 170});
    m_icon->SetPosition({0, 140});
    m_mark = card.Add<Label>("Mark", "", look::Text(44, look::kInk, FontWeight::Black));
    m_mark->SetSize({60, 60});
    m_mark->SetPosition({100, 215});
    m_tipBack = card.Add<Panel>("TipBack", Vec2{480, 80}, Color::Rgb(0xEADCC0), 18);
    m_tipBack->SetPosition({0, 0});
    m_tipText = AddDialogText(*m_tipBack, "TipText", "", {460, 70}, {0, 0}, 28);
    auto* track = card.Add<Panel>("Bar", kBar, Color::Rgb(0x1B2440), 12);
    track->SetPosition({0, -75});
    m_barFill = track->Add<Panel>("BarFill", kBar, look::kMintBottom, 12);
    m_barFill->Fill().mode = FillMode::Horizontal;
    m_scoreText = AddDialogText(card, "ScoreText", "", {400, 44}, {0, -115}, 30);
    m_btShare = AddDialogButton(card, "BtShare", TextByKey("achivement_11"), ButtonLook::Gold, {360, 96}, {0, -200},
                                [this] { OnClickBtShare(); });
    m_diamondIcon = m_btShare->Add<Label>("DiamondIcon", "💎", look::Text(40));
    m_diamondIcon->SetSize({50, 50});
    m_diamondIcon->SetPosition({-196, 0});
    m_status = AddDialogText(card, "StatusText", "", {500, 50}, {0, -272}, 26);
    AddDialogCloseButton(card, CloseButtonPosition(kCard), [this] { OnClickBtClose(); });
    m_goldFly = Add<GoldFly>();
    m_goldFly->SetName("GoldFly");
    m_goldFly->SetOrder(10);
    // The default goes in at construction, so a caller can replace ShareLink on the finished panel
    // before the first press.
    ShareLink = [](const std::string& url, std::function<void(bool)> done) { ShareAchievementLink(url, std::move(done)); };
    SetVisible(false);
}

void AchievementPanel::InitWithData(int id) {
    AchievementManager& am = AchievementManager::Instance();
    const Achievement* a = am.Get(id);
    // An unknown id leaves before anything changes, so the panel is not opened and keeps its
    // former id and state.
    if (!a) return;
    m_id = id;
    m_flying = false;
    m_sharing = false;
    // Makes callbacks from earlier openings stale, even when the same achievement is opened again
    // and the id alone could not tell them apart.
    ++m_attempt;
    const int score = am.GetCurrentScore();
    const int currentId = am.GetCurrentID(score);
    const bool reached = currentId >= id;
    // Hidden first and shown again only in the reached branch, and there only while the share is
    // still unpaid.
    m_btShare->SetVisible(false);
    m_status->SetText("");
    m_icon->SetText(AchievementEmoji(id));
    m_icon->SetOpacity(reached ? 1.0f : 0.45f);
    m_mark->SetText(reached ? "✅" : "🔒");
    m_frontFrame->SetVisible(reached);
    if (!reached) {
        m_title->SetText(TextById(80));
        m_tipText->SetText(WithNumber(TextById(81), a->Score));
        m_tipBack->SetVisible(true);
        const bool next = id == currentId + 1;
        // Partial progress belongs to the next achievement alone: a score of 45 towards 60 fills
        // 0.75 and reads "45/60". Later ones show an empty bar and just their target.
        m_barFill->SetFillAmount(next ? std::clamp(static_cast<float>(score) / static_cast<float>(a->Score), 0.0f, 1.0f)
                                      : 0.0f);
        m_scoreText->SetText(next ? std::to_string(std::max(score, 0)) + "/" + std::to_string(a->Score)
                                  : std::to_string(a->Score));
    } else {
        m_title->SetText(TextById(82));
        m_tipBack->SetVisible(false);
        m_barFill->SetFillAmount(1.0f);
        m_scoreText->SetText(std::to_string(a->Score));
        const bool shared = am.IsShared(id);
        m_btShare->SetVisible(!shared);
        if (shared) m_status->SetText(TextByKey("profile_8"));
    }
    ShowPanelEvent();
}

void AchievementPanel::OnClickBtShare() {
    if (m_flying || m_sharing) return;
    PlayClick();
    // Checked again at the press, because the stored state may have changed since InitWithData set
    // the button's visibility.
    if (AchievementManager::Instance().IsShared(m_id)) return;
    SdkManager::Instance().LogEvent("achievement:click:share", "id", m_id);
    if (!ShareLink) return;
    // Must be set before ShareLink runs, as the answer may come at once, inside the call. Set
    // afterwards, it would overwrite the reset in OnShareDone and block all further presses of
    // this opening.
    m_sharing = true;
    m_status->SetText("");
    const int id = m_id;
    const int attempt = m_attempt;
    ShareLink(AchievementShareLink(), [this, life = LifeToken(), id, attempt](bool ok) {
        // The life token is tested first because `this` may be gone by the time the answer
        // arrives; only then may m_attempt be read. A late answer for an earlier opening ends here
        // without paying.
        if (life.expired() || attempt != m_attempt) return;
        OnShareDone(id, ok);
    });
}

void AchievementPanel::OnShareDone(int id, bool ok) {
    m_sharing = false;
    if (!ok) {
        // Nothing went out: nothing is paid, and the button stays for another try.
        LogWarning(kTag, "share of achievement " + std::to_string(id) + " did not go out");
        m_status->SetText(TextByKey("profile_7"));
        return;
    }
    // The payment is made before the animation, so the reward does not depend on the flight
    // finishing. When PayShare refuses, no success text or flight follows.
    if (!AchievementManager::Instance().PayShare(id)) return;
    m_btShare->SetVisible(false);
    m_status->SetText(TextByKey("profile_6"));
    m_flying = true;
    // Without a GameHead the diamonds fly to a fixed point instead of its diamond icon.
    const Vec2 to = GameHead::instance ? GameHead::instance->DiamondIconPosition() : Vec2{-240, 585};
    m_goldFly->InitFlyGoldShow(m_diamondIcon->WorldCenter(), to, [this] {
        // Runs on landing: the head and the listener refresh their balance before the panel hides.
        m_flying = false;
        if (GameHead::instance) GameHead::instance->Init();
        if (OnShared) OnShared();
        Hide();
    });
}

void AchievementPanel::OnClickBtClose() {
    PlayClick();
    Hide();
}

}  // namespace reel
