#pragma once

#include <functional>

#include "engine/ui/Node.h"

namespace engine {
class Button;
class Label;
class Particles;
}  // namespace engine

namespace reel {

// The head bar: diamond balance and the level number, sliding in from the top.
class GameHead : public engine::Node {
public:
    static GameHead* instance;

    GameHead();
    ~GameHead() override;
    const char* TypeName() const override { return "GameHead"; }

    // Shows the balance and tells the prop buttons to refresh.
    void Init();
    void Show();
    void Hide();
    // "Chapter C · Level L": the current chapter and its level.
    void SetLevel();
    void SetParticleState(bool bPlay);
    // The level number belongs to level play; other screens show the balance only.
    void ShowLevelLabel(bool show);
    // Where flying diamonds land, in canvas units.
    engine::Vec2 DiamondIconPosition() const;
    // The balance opens the scene's shop; the scene says how, since the shop screens
    // sit above the head bar.
    void OnClickBtDiamond();
    void SetOnShop(std::function<void()> openShop) { m_openShop = std::move(openShop); }
    // The gear opens the scene's settings; shown once the scene says how.
    void OnClickBtSetting();
    void SetOnSetting(std::function<void()> openSetting);
    // Across the bar (x in canvas units), where the screen's own head-bar buttons leave room.
    void PlaceSettingButton(float x);

private:
    engine::Node* m_container;
    engine::Node* m_diamondImage;
    engine::Label* m_textDiamond;
    engine::Label* m_textLevel;
    engine::Node* m_levelPill;
    engine::Particles* m_particle;
    std::function<void()> m_openShop;
    engine::Button* m_btSetting;
    std::function<void()> m_openSetting;
};

}  // namespace reel
