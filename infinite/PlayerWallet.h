#pragma once

#include "infinite/AidWallet.h"

namespace reel {

// The player's own items and diamonds, from the player data store; a spending also
// refreshes the head bar's balance.
class PlayerWallet : public AidWallet {
public:
    int Diamonds() const override;
    int Props(PropType item) const override;
    void TakeProp(PropType item) override;
    void SpendDiamonds(int price) override;
    void LogCost(const std::string& item, int amount) override;
};

}  // namespace reel
