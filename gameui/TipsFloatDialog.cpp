/*
 * Shows one tip panel, slides it up and hides it again. The isFloating flag is set at the start
 * and cleared when the tween completes, so tips do not overlap.
 */
#include "gameui/TipsFloatDialog.h"

#include "engine/scene/NodeTweens.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/UiLook.h"

namespace reel {

using namespace engine;

namespace {
constexpr Vec2 kTipSize{600, 96};
}

TipsFloatDialog::TipsFloatDialog() : Node("TipsFloatDialog") {
    SetOrder(90);
    m_tipImage = Add<Panel>("TipImage", kTipSize, look::kNavyTop, kTipSize.y * 0.5f);
    m_tipImage->SetGradient(look::kNavyTop.WithAlpha(0.96f), look::kNavyBottom.WithAlpha(0.96f));
    m_tipImage->SetBorder(look::kGold, 3);
    m_tipImage->SetShadow(Panel::Shadow{Color::Rgb(0x000000, 0.45f), 18, {0, -8}});
    m_tipImage->SetPosition({0, -120});
    TextStyle style = look::Text(34, Color::White(), FontWeight::Bold);
    style.shadow = look::kShadow;
    m_tipText = m_tipImage->Add<Label>("TipText", "", style);
    m_tipText->SetSize({kTipSize.x - 56, kTipSize.y - 16});
    m_tipText->SetBestFit(20);
    // Recorded after SetPosition, as the place each float starts from and returns to.
    m_tipImagePos = m_tipImage->Position();
    SetVisible(false);
}

void TipsFloatDialog::FloatTip(std::string desc) {
    if (isFloating) return;
    isFloating = true;
    m_tipText->SetText(std::move(desc));
    SetVisible(true);
    Panel* tip = m_tipImage;
    const Vec2 rest = m_tipImagePos;
    // The tip rests for 0.3 seconds, then rises from y -120 to -40 in 0.5.
    Play(MoveTo(*tip, {rest.x, rest.y + kRise}, kFloatSeconds)
             .SetDelay(kDelaySeconds)
             .OnComplete([this, tip, rest] {
                 SetVisible(false);
                 // Put back while hidden, so the next tip starts from the resting place.
                 tip->SetPosition(rest);
                 isFloating = false;
             }));
}

}  // namespace reel
