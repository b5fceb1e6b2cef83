/*
 * Grants a list of items while opening and shows one tile for each kind, then closes with a
 * diamond flight if diamonds were among them. Show does the granting, so the items belong to the
 * player before any button is pressed. The OK button resumes play and either finishes at once or
 * waits for the flight to land. Both ways end in Finish, which hides the card and runs the
 * caller's follow-up. m_bCoinAdd carries the choice between them from Show to the closing step.
 */
#include "shop/RewardDialog.h"

#include "core/DataManager.h"
#include "core/EnumEventSystem.h"
#include "core/LanguageManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/DialogWidgets.h"
#include "gameui/UiLook.h"
#include "gameui/GameHead.h"
#include "gameui/GoldFly.h"
#include "core/ItemGrant.h"
#include "shop/ScreenWidgets.h"

namespace reel {

using namespace engine;

namespace {
constexpr Vec2 kCard{620, 660};
constexpr float kTileGap = 140;
}  // namespace

RewardDialog::RewardDialog() : DialogBase("RewardDialog") {
    BuildCard(kCard, TextByKey("reward_1"));
    Panel& card = *BackImage();
    const BalancePill balance = AddBalancePill(card, {0, 200});
    m_textCurDiamond = balance.count;
    // The icon in the balance pill is where the diamond flight ends.
    m_flyEnd = balance.icon;

    m_rows = card.Add<Node>("Rows");
    m_rows->SetPosition({0, 10});
    // Fixed order on the card: diamonds, time, hints, removals.
    const ItemTile diamond = AddItemTile(*m_rows, "DiamondObject", "💎", "TextDiamondCount");
    m_diamondObject = diamond.tile;
    m_textDiamondCount = diamond.count;
    const ItemTile time = AddItemTile(*m_rows, "AddTimeObject", "⏰", "AddTimeText");
    m_addTimeObject = time.tile;
    m_addTimeText = time.count;
    const ItemTile hint = AddItemTile(*m_rows, "HintObject", "💡", "HintText");
    m_hintObject = hint.tile;
    m_hintText = hint.count;
    const ItemTile del = AddItemTile(*m_rows, "DeleteObject", "🧹", "DeleteText");
    m_deleteObject = del.tile;
    m_deleteText = del.count;

    m_btOK = AddDialogButton(card, "BtOK", TextByKey("reward_2"), ButtonLook::Mint, {320, 100}, {0, -220},
                             [this] { OnClickBtClose(); });
    SetMainButton(m_btOK);
    m_coinFly = card.Add<GoldFly>();
    m_coinFly->SetName("CoinFly");
    m_coinFly->SetOrder(10);
}

// Must not be called merely to redisplay a reward, since each call grants the list again. List an
// id once: a tile shows the count of the last entry with its id.
void RewardDialog::Show(std::string sPlace, const std::vector<GoodsInfo>& goodsList, bool bAdded,
                        std::function<void()> closeAction) {
    m_btOK->SetEnabled(true);
    // The dialog is reused, so tiles from the previous reward are cleared before the new list
    // turns on its own.
    for (Node* row : {m_addTimeObject, m_hintObject, m_deleteObject, m_diamondObject}) row->SetVisible(false);
    ShowPanelEvent();
    m_actionClose = std::move(closeAction);
    m_place = std::move(sPlace);
    // Reset on each opening; otherwise a reward without diamonds would replay the flight of an
    // earlier one.
    m_bCoinAdd = false;
    DataManager* dm = DataManager::instance;
    // Sets the pill even when the list holds no diamonds.
    if (dm) ShowBalance(*m_textCurDiamond, dm->GetDiamond());

    for (const GoodsInfo& goods : goodsList) {
        const int n = goods.GoodsNum;
        const std::string count = "x" + std::to_string(n);
        // An id outside these cases is neither granted nor shown.
        switch (static_cast<PropType>(goods.GoodsId)) {
            case PropType::Time:
                m_addTimeObject->SetVisible(true);
                GrantRewardItem(goods.GoodsId, n);
                m_addTimeText->SetText(count);
                break;
            case PropType::Hint:
                m_hintObject->SetVisible(true);
                GrantRewardItem(goods.GoodsId, n);
                m_hintText->SetText(count);
                break;
            case PropType::Delete:
                m_deleteObject->SetVisible(true);
                GrantRewardItem(goods.GoodsId, n);
                m_deleteText->SetText(count);
                break;
            case PropType::Diamond:
                // The card shows the balance before this grant; the flight brings it up.
                if (dm) ShowBalance(*m_textCurDiamond, dm->GetDiamond());
                // With bAdded the caller has already paid, and granting again would double the
                // diamonds. The flag affects this case alone: time, hints and removals are granted
                // either way.
                if (!bAdded) GrantRewardItem(goods.GoodsId, n);
                m_bCoinAdd = true;
                m_diamondObject->SetVisible(true);
                m_textDiamondCount->SetText(count);
                break;
            // Gets no tile and no grant here.
            case PropType::PassLevel:
                break;
        }
    }
    LayOutRows();
}

// Places the visible tiles in one centred row, in the order of the list below and not that of the
// goods. Tiles stand 140 apart: two land at -70 and 70, three at -140, 0 and 140.
void RewardDialog::LayOutRows() {
    std::vector<Node*> shown;
    for (Node* row : {m_diamondObject, m_addTimeObject, m_hintObject, m_deleteObject})
        if (row->Visible()) shown.push_back(row);
    const float left = -kTileGap * static_cast<float>(shown.size() - 1) * 0.5f;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        shown[i]->SetPosition({left + kTileGap * static_cast<float>(i), 0});
        // The value grows by 0.08 per tile, giving 0.35, 0.43 and 0.51 for the first three, so
        // they appear one after another.
        ScaleIn(*shown[i], 0.35 + 0.08 * static_cast<double>(i));
    }
}

void RewardDialog::OnClickBtClose() {
    PlayClick();
    // Stays disabled until the next Show, so a second press during the flight cannot start another
    // flight or finish twice.
    m_btOK->SetEnabled(false);
    // Play resumes at once; the flight is only the picture of the payment.
    EnumEventSystem::SendEvent(EnumEvent::PlayPause, 0);
    // Without diamonds there is nothing to fly, so the head bar is refreshed and the dialog closes
    // at once.
    if (!m_bCoinAdd) {
        if (GameHead::instance) GameHead::instance->Init();
        Finish();
        return;
    }
    // The pill still shows the balance from before the grant until the flight lands; the callback
    // then brings it up to date and closes.
    m_coinFly->InitFlyGoldShow(m_diamondObject->WorldCenter(), m_flyEnd->WorldCenter(), [this] {
        if (GameHead::instance) GameHead::instance->Init();
        if (DataManager::instance) ShowBalance(*m_textCurDiamond, DataManager::instance->GetDiamond());
        if (GameHead::instance) GameHead::instance->Init();
        Finish();
    });
}

void RewardDialog::Finish() {
    Hide();
    // Taken first: the action may open this dialog again with a new one.
    auto action = std::move(m_actionClose);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
    // This must come before the call, or it would erase an action set by a reopening.
    m_actionClose = nullptr;
    // Runs after Hide, so the follow-up starts with the card already closed.
    if (action) action();
}

}  // namespace reel
