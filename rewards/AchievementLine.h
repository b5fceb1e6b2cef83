#pragma once

#include <array>
#include <string>

#include "engine/ui/Node.h"

namespace reel {

class AchievementItem;

// A row of three achievement tiles: row k holds achievements 3k + 1 to 3k + 3.
class AchievementLine : public engine::Node {
public:
    static constexpr int kPerLine = 3;

    AchievementLine(std::string name, int row);
    const char* TypeName() const override { return "AchievementLine"; }

    void InitWithData(int currentId, int score);
    AchievementItem* Item(int i) const { return m_items[static_cast<std::size_t>(i)]; }

private:
    int m_row;
    std::array<AchievementItem*, kPerLine> m_items{};
};

}  // namespace reel
