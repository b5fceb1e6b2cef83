/*
 * Shows promotion pictures as a centred grid of buttons that open web pages. ShowDialog takes its
 * entries from the data manager or from the caller, fills the buttons in order and shows a message
 * when there are none. Buttons are made when first needed and kept in m_itemList for later
 * showings.
 */
#include "gameui/SpreadDialog.h"

#include <algorithm>

#include "core/DataManager.h"
#include "core/Spreader.h"
#include "engine/base/Log.h"
#include "engine/host/Host.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/DialogWidgets.h"
#include "gameui/UiLook.h"

namespace reel {

using namespace engine;

namespace {
constexpr Vec2 kCard{620, 820};
constexpr Vec2 kItem{240, 200};
constexpr float kGapX = 270, kGapY = 225;
}  // namespace

SpreadDialog::SpreadDialog() : DialogBase("SpreadDialog") {
    BuildCard(kCard, "More Games");
    Panel& card = *BackImage();
    m_grid = card.Add<Node>("Items");
    m_grid->SetPosition({0, 40});
    AddDialogText(card, "TextHint", "Tap a picture to visit its page.", {520, 60}, {0, 320}, 30);
    m_emptyText = AddDialogText(card, "TextEmpty", "Nothing to show just now.", {480, 100}, {0, 40}, 34);
    // Made while m_itemList is empty, so NewItem calls it "BtItem1". The new name leaves that one
    // free for the first real item. This button stays hidden and is not in the list.
    BtItem = NewItem();
    BtItem->SetName("BtItem");
    BtItem->SetVisible(false);
    AddDialogCloseButton(card, CloseButtonPosition(kCard), [this] { OnClickBtClose(); });
}

Button* SpreadDialog::NewItem() {
    auto* button = m_grid->Add<Button>("BtItem" + std::to_string(m_itemList.size() + 1), kItem);
    auto* frame = button->Add<Panel>("Frame", kItem, look::kNavyTop, 22);
    frame->SetBorder(look::kGold, 4);
    auto* picture = button->Add<Image>("ImgItem");
    picture->SetSize({kItem.x - 20, kItem.y - 20});
    picture->SetPreserveAspect(true);
    return button;
}

void SpreadDialog::ShowDialog() {
    // Used when there is no data manager, so that the dialog still opens and shows its empty
    // message.
    static const std::vector<SpreaderData> kNone;
    ShowDialog(DataManager::instance ? DataManager::instance->GetSpreaderDataList() : kNone);
}

void SpreadDialog::ShowDialog(const std::vector<SpreaderData>& entries) {
    ShowPanelEvent();
    // An earlier showing may have had more entries; its extra buttons would otherwise stay
    // visible.
    for (Button* item : m_itemList) item->SetVisible(false);
    const std::size_t count = std::min(entries.size(), kMaxItems);
    // Rounds up, so that a part-filled row counts. With two columns, five entries give (5 + 1) / 2
    // = 3 rows.
    const std::size_t rows = (count + kColumns - 1) / kColumns;
    for (std::size_t i = 0; i < count; ++i) {
        // i is never more than one past the last button, so adding one is enough.
        if (i >= m_itemList.size()) m_itemList.push_back(NewItem());
        Button* item = m_itemList[i];
        const int col = static_cast<int>(i % kColumns), row = static_cast<int>(i / kColumns);
        // A short last row sits in the middle.
        const std::size_t inRow = std::min<std::size_t>(kColumns, count - static_cast<std::size_t>(row) * kColumns);
        // Centres the row on x 0: two items stand at -135 and 135, a single one at 0.
        const float x = (static_cast<float>(col) - (static_cast<float>(inRow) - 1) * 0.5f) * kGapX;
        // Centres the rows in the same way, from the top down: three rows stand at 225, 0 and
        // -225.
        item->SetPosition({x, (static_cast<float>(rows) - 1) * 0.5f * kGapY - static_cast<float>(row) * kGapY});
        if (auto* picture = item->FindAs<Image>("ImgItem")) picture->SetPicture(entries[i].pngSprite);
        // Replaced on every showing, so a tap opens its page once however often this opened.
        item->SetOnClick([homepage = entries[i].spreader.homepage] {
            // The handler keeps its own copy of the address, as the entries may have changed or
            // gone by the time of the tap.
            PlayClick();
            if (!Engine::Instance().GetHost().OpenUrl(homepage))
                LogWarning("SpreadDialog", "the promotion's page could not be opened");
        });
        item->SetVisible(true);
    }
    m_emptyText->SetVisible(count == 0);
}

void SpreadDialog::OnClickBtClose() {
    PlayClick();
    Hide();
}

}  // namespace reel
