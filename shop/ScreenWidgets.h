#pragma once

#include <string>

#include "engine/base/Math.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

namespace reel {

// The balance shown on a reward card: a dark pill with a diamond (where flying
// diamonds land) and the count.
struct BalancePill {
    engine::Node* pill = nullptr;
    engine::Label* icon = nullptr;   // "ImgDiamond"
    engine::Label* count = nullptr;  // "TextCurDiamond"
};
BalancePill AddBalancePill(engine::Node& parent, engine::Vec2 position);
// The count as the pill shows it.
void ShowBalance(engine::Label& count, int diamonds);

// One granted item on a card: a soft tile with a big icon and an "x N" count.
struct ItemTile {
    engine::Node* tile = nullptr;
    engine::Label* icon = nullptr;
    engine::Label* count = nullptr;
};
ItemTile AddItemTile(engine::Node& parent, std::string name, std::string icon, std::string countName);

}  // namespace reel
