#pragma once

#include <vector>

#include "gameui/DialogBase.h"

namespace engine {
class Button;
}

namespace reel {

struct SpreaderData;

// The cross-promotion list: one picture button per promotion whose picture has
// arrived, in the list's order; a tap opens its page in the player's browser. An
// empty list shows an empty card with a word saying so.
class SpreadDialog : public DialogBase {
public:
    static constexpr int kColumns = 2;
    static constexpr std::size_t kMaxItems = 6;  // what the card holds

    SpreadDialog();
    const char* TypeName() const override { return "SpreadDialog"; }

    // Opens with the dialog animation over DataManager's list.
    void ShowDialog();
    // The same over a given list (tests, and ShowDialog).
    void ShowDialog(const std::vector<SpreaderData>& entries);
    void OnClickBtClose();

    const std::vector<engine::Button*>& ItemList() const { return m_itemList; }

private:
    engine::Button* NewItem();

    engine::Node* m_grid;
    engine::Button* BtItem;  // the template the items copy; never shown
    engine::Node* m_emptyText;
    std::vector<engine::Button*> m_itemList;
};

}  // namespace reel
