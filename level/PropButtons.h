#pragma once

#include "engine/ui/Node.h"

namespace engine {
class Button;
class Label;
class Panel;
class Particles;
}  // namespace engine

namespace reel {

class BtProp;

// The column of side buttons beside the answers.
class PropButtons : public engine::Node {
public:
    static PropButtons* instance;

    PropButtons();
    ~PropButtons() override;
    const char* TypeName() const override { return "PropButtons"; }

    void Show(float fDelay);
    void SetHitInGuide(bool on);
    // Free diamonds for a video.
    void OnClickBtAd();
    void OnCreated() override;
    void OnFrame(double dt) override;

    BtProp* BtPropTime;
    engine::Particles* AdParticle = nullptr;
    BtProp* BtPropHint;
    BtProp* BtPropDelete;
    engine::Button* BtAd;

private:
    engine::Panel* m_adTag;
    engine::Label* m_adFreeText = nullptr;
};

}  // namespace reel
