#pragma once

#include <string>

#include "engine/ui/Button.h"

namespace engine {
class Label;
class Panel;
}  // namespace engine

namespace reel {

// The picture shown for achievement `id` (1-based): one medal emoji each.
std::string AchievementEmoji(int id);

// One achievement tile: its medal (bright with a ✓ when reached, faded with a 🔒 when
// not), a bar of the progress towards it and the questions it needs. A tap posts
// EnumEvent::Achievement with its id.
class AchievementItem : public engine::Button {
public:
    static constexpr engine::Vec2 kSize{180, 200};

    explicit AchievementItem(std::string name);
    const char* TypeName() const override { return "AchievementItem"; }

    // `currentId` is the last achievement reached, `score` the questions answered.
    void InitWithData(int id, int currentId, int score);
    int Id() const { return m_id; }
    void OnClickItem();

private:
    int m_id = 0;
    engine::Panel* m_back;
    engine::Label* m_icon;
    engine::Label* m_mark;
    engine::Panel* m_barFill;
    engine::Label* m_scoreText;
};

}  // namespace reel
