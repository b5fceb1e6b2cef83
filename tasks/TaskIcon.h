#pragma once

#include "core/EnumEventSystem.h"
#include "engine/ui/Node.h"

namespace engine {
class Button;
class Label;
class Panel;
class Ring;
}  // namespace engine

namespace reel {

// The task button of the home screen and of level play: a ring that fills with the
// current tier's progress, a badge counting the tiers ready to collect, and a bubble
// that pops when a tier is done.
class TaskIcon : public engine::Node {
public:
    TaskIcon();
    const char* TypeName() const override { return "TaskIcon"; }

    void OnShown() override;
    void OnHidden() override;

    void OnTaskIconInit(int key, const EventArgs& param);
    void OnTaskIconRefresh(int key, const EventArgs& param);
    void OnClickIconButton();
    void TaskButtonScale();

    float RingAmount() const;

private:
    void ShowBadge();
    void AnimateRing(float to, double seconds);
    void PopBubble();

    engine::Button* BtIconGO;
    engine::Ring* FillImage;
    engine::Node* CountImageGO;
    engine::Label* CountText;
    engine::Panel* TipImageGO;
    engine::Label* TipText;
    bool isShowTaskScale = false;
};

}  // namespace reel
