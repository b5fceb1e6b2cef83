#pragma once

#include "engine/ui/Label.h"
#include "engine/ui/Node.h"

namespace engine {
class Button;
class Label;
class Panel;
}  // namespace engine

namespace reel {

struct Task;

// One row of the task list: a tier (or the extra task), its progress bar, its reward
// and the collect or go button.
class TaskView : public engine::Node {
public:
    explicit TaskView(std::string name);
    const char* TypeName() const override { return "TaskView"; }

    void SetOwnID(int ownID, bool isExtra, int idx);
    void Refresh();
    void OnClickBtCollect();
    void OnClickBtGO();

    int OwnID() const { return m_OwnID; }
    bool Collected() const { return m_collect; }
    engine::Node* DiamondIcon() const { return Image2001; }
    engine::Node* StarIcon() const { return Image4001; }
    engine::Button* CollectButtonNode() const { return CollectButton; }
    engine::Button* GoButtonNode() const { return GoButton; }

private:
    Task* CurrentTask() const;
    void ShowCollected(const Task& task);

    int m_OwnID = 0;
    bool m_isExtra = false;
    bool m_collect = false;
    int m_idx = 0;
    engine::Label* DescText;
    engine::Panel* FillImage;
    engine::Label* FillText;
    engine::Label* Text2001;
    engine::Label* Image2001;
    engine::Label* Text4001;
    engine::Label* Image4001;
    engine::Label* XzImage;
    engine::Button* CollectButton;
    engine::Button* GoButton;
};

}  // namespace reel
