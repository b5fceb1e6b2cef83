/*
 * Arranges chapter tiles and gift boxes in one scrolling grid and connects them to the panels they
 * open. Show rebuilds the layout on each opening from the DataManager's chapters and gift states,
 * but reuses the tiles already made. A chapter tap arrives as an event, received between OnShown
 * and OnHidden, while gifts answer through callbacks set when they are created. Countdowns are
 * paused in Show and released in OnClickClose.
 */
#include "rewards/CollectDialog.h"

#include "core/DataManager.h"
#include "core/LanguageManager.h"
#include "engine/base/Random.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollList.h"
#include "gameui/CountdownPause.h"
#include "gameui/DialogWidgets.h"
#include "gameui/GameHead.h"
#include "gameui/TipsFloatDialog.h"
#include "rewards/CollectItem.h"
#include "rewards/CollectQuestionPanel.h"
#include "shop/RewardDialog.h"

namespace reel {

using namespace engine;

namespace {
constexpr Vec2 kCard{660, 1040};
constexpr Vec2 kList{620, 880};
}  // namespace

CollectDialog::CollectDialog() : DialogBase("CollectDialog") {
    BuildCard(kCard, TextById(70), "TitleText");
    Panel& card = *BackImage();
    m_list = card.Add<ScrollList>("CollectList", kList);
    m_list->SetPosition({0, -30});
    m_list->SetClipsChildren(true);
    AddDialogCloseButton(card, CloseButtonPosition(kCard), [this] { OnClickClose(); });
    m_questionPanel = Add<CollectQuestionPanel>();
    m_questionPanel->SetOrder(5);
    m_rewardDialog = Add<RewardDialog>();
    m_rewardDialog->SetOrder(6);
    m_tips = Add<TipsFloatDialog>();
    m_tips->SetOrder(7);
}

void CollectDialog::OnShown() {
    EnumEventSystem::RegisterEvent(EnumEvent::Collect, OnEvent(this, &CollectDialog::OnCollect));
}

void CollectDialog::OnHidden() {
    // Has to name the same event and method as OnShown, so that the registration made there is the
    // one removed.
    EnumEventSystem::UnRegisterEvent(EnumEvent::Collect, OnEvent(this, &CollectDialog::OnCollect));
}

void CollectDialog::Place(Node& tile, int position) {
    const int row = position / kColumns;
    const int column = position % kColumns;
    // Centres four columns at x -225, -75, 75 and 225. Position 5 is row 1, column 1, and lands at
    // x -75, y -250.
    const float x = (static_cast<float>(column) - (kColumns - 1) / 2.0f) * 150.0f;
    // The list's content measures y down from its top edge.
    tile.SetPosition({x, -85.0f - kRowStep * static_cast<float>(row)});
}

void CollectDialog::Show() {
    DataManager* dm = DataManager::instance;
    // Leaves before the pause is taken, so a dialog that cannot open does not hold the countdowns.
    if (!dm) return;
    PauseCountdowns(true);
    const int maxChapter = dm->GetMaxChapter();
    const int current = dm->GetCurrentChapter();
    Node& content = *m_list->Content();
    // Tiles are added only when there are too few, and their index is their chapter minus 1.
    // Creating them anew on each Show would pile up children in the list.
    while (static_cast<int>(m_items.size()) < maxChapter)
        m_items.push_back(content.Add<CollectItem>("Collect" + std::to_string(m_items.size())));
    const int gifts = maxChapter / 5 + 1;
    while (static_cast<int>(m_gifts.size()) < gifts) {
        auto* gift = content.Add<CollectGift>("Gift" + std::to_string(m_gifts.size()));
        gift->OnTip = [this](const std::string& tip) { m_tips->FloatTip(tip); };
        gift->OnOpen = [this](CollectGift& opened) {
            // The second prize is drawn when the box is opened, not when its tile is made.
            const bool removal = Engine::Instance().GetRandom().Range(0, 2) == 1;
            CollectGift* tile = &opened;
            m_rewardDialog->Show("collect", CollectGift::Contents(opened.GiftId, removal), false, [tile] {
                if (GameHead::instance) GameHead::instance->Init();
                // Hiding the tile leaves its cell empty for now. The next Show reads the stored
                // state, skips the opened gift and closes the gap.
                tile->SetVisible(false);
            });
        };
        m_gifts.push_back(gift);
    }

    // Chapters in order; each unopened gift right after the chapter that opens it.
    int position = 0;
    int currentPosition = 0;
    for (int c = 1; c <= maxChapter; ++c) {
        CollectItem* item = m_items[static_cast<std::size_t>(c - 1)];
        item->SetVisible(true);
        item->InitWithData(c, c < current, c > current);
        // Remembers the grid cell, not the chapter number, since unopened gifts before it push the
        // chapter further down.
        if (c == current) currentPosition = position;
        Place(*item, position++);
        for (std::size_t i = 0; i < m_gifts.size(); ++i) {
            if (CollectGift::UnlockChapter(static_cast<int>(i)) != c) continue;
            CollectGift* gift = m_gifts[i];
            const bool opened = dm->GetCollectGiftState(static_cast<int>(i));
            gift->SetVisible(!opened);
            // An opened gift takes no position, so the next tile moves into its place.
            if (opened) continue;
            gift->InitCollectGift(static_cast<int>(i), current);
            Place(*gift, position++);
        }
    }
    // The loop above never reaches gifts whose chapter lies beyond the last one, so they are
    // hidden here, as are spare chapter tiles below.
    for (std::size_t i = 0; i < m_gifts.size(); ++i)
        if (CollectGift::UnlockChapter(static_cast<int>(i)) > maxChapter) m_gifts[i]->SetVisible(false);
    for (std::size_t c = static_cast<std::size_t>(maxChapter); c < m_items.size(); ++c) m_items[c]->SetVisible(false);

    // Rounds up so a part-filled last row counts: 9 tiles give (9 + 3) / 4 = 3 rows and a height
    // of 505.
    const int rows = (position + kColumns - 1) / kColumns;
    m_list->SetContentHeight(kRowStep * static_cast<float>(rows) + 10);
    // The current chapter's row in view.
    const int row = currentPosition / kColumns;
    // Rows 0 and 1 are shown from the top of the list. From row 2 on the offset keeps earlier rows
    // in sight as well: row 2 scrolls by 85, row 3 by 250.
    m_list->SetScrollOffset(row < 2 ? 0.0f : kRowStep * static_cast<float>(row) - 330.0f + 85.0f);
    ShowPanelEvent();
}

void CollectDialog::OnCollect(int, const EventArgs& args) { m_questionPanel->InitWithData(ArgInt(args, 0, 1)); }

void CollectDialog::OnClickClose() {
    PlayClick();
    Hide();
    PauseCountdowns(false);
}

}  // namespace reel
