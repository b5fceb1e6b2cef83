/*
 * Reads and changes the player's items and diamonds through DataManager. While no DataManager
 * exists, reads give 0 and changes do nothing; cost logging does not depend on it.
 */
#include "infinite/PlayerWallet.h"

#include "core/DataManager.h"
#include "gameui/GameHead.h"
#include "services/SdkManager.h"

namespace reel {

int PlayerWallet::Diamonds() const { return DataManager::instance ? DataManager::instance->GetDiamond() : 0; }

int PlayerWallet::Props(PropType item) const {
    DataManager* dm = DataManager::instance;
    if (!dm) return 0;
    switch (item) {
        case PropType::Time: return dm->GetPropTime();
        case PropType::Hint: return dm->GetPropHint();
        // Other kinds count as none held, and TakeProp likewise leaves them untouched.
        default: return 0;
    }
}

void PlayerWallet::TakeProp(PropType item) {
    DataManager* dm = DataManager::instance;
    if (!dm) return;
    if (item == PropType::Time) dm->SetPropTime(dm->GetPropTime() - 1);
    else if (item == PropType::Hint) dm->SetPropHint(dm->GetPropHint() - 1);
}

void PlayerWallet::SpendDiamonds(int price) {
    DataManager* dm = DataManager::instance;
    if (!dm) return;
    // The price is subtracted unchecked, so callers compare it with Diamonds() beforehand. The
    // store changes first, so the head bar refreshes from the new balance.
    dm->SetDiamond(dm->GetDiamond() - price);
    if (GameHead::instance) GameHead::instance->Init();
}

void PlayerWallet::LogCost(const std::string& item, int amount) {
    SdkManager::Instance().LogEvent("asset:cost", item, amount);
}

}  // namespace reel
