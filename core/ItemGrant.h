#pragma once

namespace reel {

// Grants `amount` of the item `goodsId` by the rule every reward path shares:
// 1001 adds time props when the language in force has the infinite mode and delete
// props otherwise, 1002 adds hints, 1004 adds deletes (each logged as "asset:add"
// with the id as the field), 2001 goes through DataManager::AddDiamond, which logs
// itself. Returns false, granting nothing, for any other id or without a data store.
bool GrantRewardItem(int goodsId, int amount);

}  // namespace reel
