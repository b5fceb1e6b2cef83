#pragma once

#include "core/EnumEventSystem.h"
#include "engine/ui/Button.h"

namespace engine {
class Label;
class Panel;
class Particles;
}  // namespace engine

namespace reel {

// A prop button (time, hint or delete) with its price, stock and video badges.
class BtProp : public engine::Button {
public:
    BtProp(std::string name, PropType type, std::string icon);
    const char* TypeName() const override { return "BtProp"; }

    void InitUI();
    void OnPropRefresh(int key, const EventArgs& param);
    void OnClickBtProp();
    void OnFrame(double dt) override;

    void OnCreated() override;
    void OnShown() override;
    void OnHidden() override;

    PropType m_type;

private:
    void RefreshVideoBadge();

    bool m_wantsVideoBadge = false;  // the allowance offers a video for this prop
    engine::Panel* m_imgCost;
    engine::Label* m_textCost;
    engine::Panel* m_imgCount;
    engine::Label* m_textCount;
    engine::Panel* m_adTipsPart;
    engine::Label* m_dropAdText;
    engine::Particles* m_particle;
};

}  // namespace reel
