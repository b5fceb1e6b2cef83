/*
 * Adds a 720 by 1280 panel to a screen and paints it with the stored background look; painting
 * stands alone so the panel can be recoloured in place.
 */
#include "gameui/ThemedBackground.h"

#include "core/DataManager.h"
#include "engine/ui/Panel.h"
#include "gameui/LevelLook.h"

namespace reel {

void PaintThemedBackground(engine::Panel& background) {
    // Look 0 is painted when there is no DataManager.
    int back = 0, button = 0, font = 1;
    if (DataManager::instance) DataManager::instance->GetGameThemeType(back, button, font);
    const Gradient bg = SceneBackground(back);
    background.SetGradient(bg.top, bg.bottom);
}

engine::Panel* AddThemedBackground(engine::Node& screen) {
    auto* background = screen.Add<engine::Panel>("Background", engine::Vec2{720, 1280}, engine::Color{});
    PaintThemedBackground(*background);
    background->SetOrder(-10);
    return background;
}

}  // namespace reel
