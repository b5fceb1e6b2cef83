#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/GameTypes.h"
#include "gameui/DialogBase.h"

namespace engine {
class Button;
class Label;
}  // namespace engine

namespace reel {

class GoldFly;

// The items a reward path has just granted. Showing it grants them (by id, see
// GrantRewardItem) and lists them; diamonds fly to the balance when it is dismissed.
class RewardDialog : public DialogBase {
public:
    RewardDialog();
    const char* TypeName() const override { return "RewardDialog"; }

    // sPlace names where the reward came from ("facebook", "freecoins"); it changes
    // nothing here. bAdded: the diamonds are already on the balance, so they are only
    // shown and flown. closeAction (may be empty) runs once the dialog has gone.
    void Show(std::string sPlace, const std::vector<GoodsInfo>& goodsList, bool bAdded,
              std::function<void()> closeAction);
    void OnClickBtClose();

    const std::string& Place() const { return m_place; }

private:
    void LayOutRows();
    void Finish();

    engine::Label* m_textCurDiamond;
    engine::Node* m_flyEnd;
    GoldFly* m_coinFly;
    engine::Node* m_rows;
    engine::Node* m_diamondObject;
    engine::Label* m_textDiamondCount;
    engine::Node* m_addTimeObject;
    engine::Label* m_addTimeText;
    engine::Node* m_hintObject;
    engine::Label* m_hintText;
    engine::Node* m_deleteObject;
    engine::Label* m_deleteText;
    engine::Button* m_btOK;
    bool m_bCoinAdd = false;
    std::function<void()> m_actionClose;
    std::string m_place;
};

}  // namespace reel
