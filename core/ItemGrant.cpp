/*
 * Turns an item id and an amount into a change of the player's counters in DataManager: it reads
 * the current count, adds the amount and writes the sum back.
 */
#include "core/ItemGrant.h"

#include <string>

#include "core/DataManager.h"
#include "core/LanguageManager.h"
#include "engine/base/Log.h"
#include "services/SdkManager.h"

namespace reel {

namespace {
void LogGain(int goodsId, int amount) {
    SdkManager::Instance().LogEvent("asset:add", std::to_string(goodsId), amount);
}
}  // namespace

bool GrantRewardItem(int goodsId, int amount) {
    DataManager* dm = DataManager::instance;
    if (!dm) return false;
    switch (static_cast<PropType>(goodsId)) {
        case PropType::Time:
            // Time props only exist where the infinite mode does; elsewhere the same
            // reward becomes removals.
            if (LanguageInfiniteEnabled()) dm->SetPropTime(dm->GetPropTime() + amount);
            else dm->SetPropDeleteAnswer(dm->GetPropDeleteAnswer() + amount);
            // The id logged is the one asked for, so a Time reward paid out as deletes still
            // appears under 1001.
            LogGain(goodsId, amount);
            return true;
        case PropType::Hint:
            dm->SetPropHint(dm->GetPropHint() + amount);
            LogGain(goodsId, amount);
            return true;
        case PropType::Delete:
            dm->SetPropDeleteAnswer(dm->GetPropDeleteAnswer() + amount);
            LogGain(goodsId, amount);
            return true;
        case PropType::Diamond:
            dm->AddDiamond(amount);
            return true;
        // PassLevel has no grant rule; the break leads to the same warning and false result as an
        // unlisted id.
        case PropType::PassLevel:
            break;
    }
    engine::LogWarning("ItemGrant", "no reward rule for item " + std::to_string(goodsId) + "; nothing granted");
    return false;
}

}  // namespace reel
