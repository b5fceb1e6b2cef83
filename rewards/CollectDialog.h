#pragma once

#include <vector>

#include "core/EnumEventSystem.h"
#include "gameui/DialogBase.h"

namespace engine {
class ScrollList;
}

namespace reel {

class CollectGift;
class CollectItem;
class CollectQuestionPanel;
class RewardDialog;
class TipsFloatDialog;

// The picture collection: a tile for every chapter (done, current with its progress,
// locked), gift boxes between them that open once their chapter is finished, and the
// answered questions of a chapter on a tap. Play holds while it is open.
class CollectDialog : public DialogBase {
public:
    static constexpr int kColumns = 4;
    static constexpr float kRowStep = 165;

    CollectDialog();
    const char* TypeName() const override { return "CollectDialog"; }

    void Show();
    void OnClickClose();

    void OnShown() override;
    void OnHidden() override;

private:
    void OnCollect(int key, const EventArgs& args);
    void Place(engine::Node& tile, int position);

    engine::ScrollList* m_list;
    std::vector<CollectItem*> m_items;
    std::vector<CollectGift*> m_gifts;
    CollectQuestionPanel* m_questionPanel;
    RewardDialog* m_rewardDialog;
    TipsFloatDialog* m_tips;
};

}  // namespace reel
