/*
 * Zooms a picture from a given point to the centre over a shaded full-screen button, and back
 * again. Show stores the start point that OnClickCloseButton later returns to, and isClick lets a
 * press close the view only once the opening tween has ended.
 */
#include "level/ShowImagePanel.h"

#include "engine/scene/NodeTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Panel.h"

namespace reel {

using namespace engine;

ShowImagePanel::ShowImagePanel() : Node("ShowImagePanel") {
    SetSize({720, 1280});
    // The backdrop is the close button: a press anywhere closes the view.
    m_panelImage = Add<Button>("PanelImage", Vec2{720, 1280});
    m_panelImage->Add<Panel>("Shade", Vec2{720, 1280}, Color::Rgb(0x05080F, 0.82f));
    m_panelImage->SetOnClick([this] { OnClickCloseButton(); });
    m_showImage = Add<Image>("ShowImage");
    m_showImage->SetSize({560, 385});
    SetVisible(false);
}

void ShowImagePanel::Show(const std::string& picture, Vec2 from) {
    // Stays false until the opening tween ends, so a press during the growth can't start a closing
    // tween that competes for scale and position.
    isClick = false;
    m_showImage->SetPicture(picture);
    m_showImage->SetScale(1.0f);
    SetVisible(true);
    StartPoint = from;
    m_showImage->SetPosition(from);
    Play(Tween::Sequence()
             .Append(ScaleTo(*m_showImage, 1.25f, time))
             .Join(MoveTo(*m_showImage, {0, 0}, time))
             .AppendCallback([this] { isClick = true; })
             .SetGuard(LifeToken()));
}

void ShowImagePanel::OnClickCloseButton() {
    if (!isClick) return;
    // Cleared at once so that a second press doesn't restart the closing tween.
    isClick = false;
    Play(Tween::Sequence()
             .Append(ScaleTo(*m_showImage, 1.0f, time))
             .Join(MoveTo(*m_showImage, StartPoint, time))
             .AppendCallback([this] { SetVisible(false); })
             .SetGuard(LifeToken()));
}

void ShowImagePanel::Hide() {
    isClick = false;
    SetVisible(false);
}

}  // namespace reel
