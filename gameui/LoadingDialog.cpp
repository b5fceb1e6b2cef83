#include "gameui/LoadingDialog.h"

#include <cmath>

#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/UiLook.h"

namespace reel {

using namespace engine;

namespace {
constexpr Vec2 kCanvas{720, 1280};
constexpr float kTile = 200;
constexpr float kRing = 120;
constexpr float kThickness = 16;
}  // namespace

LoadingDialog::LoadingDialog() : Node("LoadingDialog") {
    SetSize(kCanvas);
    SetOrder(80);
    auto* shade = Add<Panel>("PanelImage", kCanvas, look::kBackdrop.WithAlpha(0.5f));
    shade->SetBlocksInput(true);
    auto* tile = Add<Panel>("BackImage", Vec2{kTile, kTile}, look::kNavyTop, 40);
    tile->SetGradient(look::kNavyTop, look::kNavyBottom);
    tile->SetBorder(Color::Rgb(0xFFFFFF, 0.12f), 3);
    tile->SetShadow(Panel::Shadow{Color::Rgb(0x000000, 0.5f), 22, {0, -10}});
    tile->Add<Ring>("Track", kRing, kThickness, Color::Rgb(0xFFFFFF, 0.14f));
    // A three-quarter arc fading towards its tail reads as motion even in a still.
    m_imgLoad = tile->Add<Ring>("ImgLoad", kRing, kThickness, look::kGold);
    m_imgLoad->SetGradient(look::kGold, Color::Rgb(0xF5A623));
    m_imgLoad->Fill().amount = 0.75f;
    auto* mark = tile->Add<Label>("ImgReel", "🎬", look::Text(44));
    mark->SetSize({70, 60});
    SetVisible(false);
}

void LoadingDialog::Show() { SetVisible(true); }

void LoadingDialog::Hide() { SetVisible(false); }

void LoadingDialog::OnFrame(double dt) {
    // Frame callbacks come only while visible, so the ring stands still when hidden.
    const float turned = std::fmod(m_imgLoad->Rotation() + kTurnSpeed * static_cast<float>(dt), 360.0f);
    m_imgLoad->SetRotation(turned);
}

}  // namespace reel
