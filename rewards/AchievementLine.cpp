/*
 * Lays out a fixed row of tiles and hands the player's standing on to each, with ids worked out
 * from the row number.
 */
#include "rewards/AchievementLine.h"

#include "rewards/AchievementItem.h"

namespace reel {

using namespace engine;

AchievementLine::AchievementLine(std::string name, int row) : Node(std::move(name)), m_row(row) {
    SetSize({600, AchievementItem::kSize.y});
    for (int i = 0; i < kPerLine; ++i) {
        auto* item = Add<AchievementItem>("AchievementItem" + std::to_string(i + 1));
        // Centres the row: x is -200, 0 and 200, which leaves 20 between tiles 180 wide.
        item->SetPosition({(static_cast<float>(i) - 1.0f) * 200.0f, 0});
        m_items[static_cast<std::size_t>(i)] = item;
    }
}

void AchievementLine::InitWithData(int currentId, int score) {
    for (int i = 0; i < kPerLine; ++i) m_items[static_cast<std::size_t>(i)]->InitWithData(kPerLine * m_row + i + 1, currentId, score);
}

}  // namespace reel
