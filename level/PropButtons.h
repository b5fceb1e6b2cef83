#pragma once

#include "engine/ui/Node.h"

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

    BtProp* BtPropTime;
    BtProp* BtPropHint;
    BtProp* BtPropDelete;
};

}  // namespace reel
