#pragma once

#include <string>

#include "core/GameTypes.h"

namespace reel {

// What paying for an aid touches: the player's items and diamonds, and the spending
// report. The game's own is PlayerWallet; tests give a plain one.
class AidWallet {
public:
    virtual ~AidWallet() = default;
    virtual int Diamonds() const = 0;
    virtual int Props(PropType item) const = 0;
    virtual void TakeProp(PropType item) = 0;
    // Lowers the balance by `price` without counting it as a task's spending.
    virtual void SpendDiamonds(int price) = 0;
    // "asset:cost" with the item id as the field.
    virtual void LogCost(const std::string& item, int amount) = 0;
};

}  // namespace reel
