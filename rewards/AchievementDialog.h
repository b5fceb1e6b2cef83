#pragma once

#include <array>
#include <functional>

#include "core/EnumEventSystem.h"
#include "gameui/DialogBase.h"

namespace engine {
class Image;
class Label;
}  // namespace engine

namespace reel {

class AchievementLine;
class AchievementPanel;

// The nine achievements in three rows under the player's avatar, nickname and level;
// a tile opens its panel. "Edit profile" hands over to the profile editor.
class AchievementDialog : public DialogBase {
public:
    static constexpr int kLines = 3;

    AchievementDialog();
    const char* TypeName() const override { return "AchievementDialog"; }

    void Show();
    void OnClickClose();
    void OnClickBtModify();
    // Refreshes the nickname, avatar and balance.
    void InitPlayer();

    void OnShown() override;
    void OnHidden() override;

    AchievementPanel* Panel() const { return m_panel; }
    // Opens the profile editor (the owner's).
    std::function<void()> OnModify;

private:
    void OnAchievement(int key, const EventArgs& args);
    void OnPlayer(int key, const EventArgs& args);

    engine::Image* m_headImage;
    engine::Label* m_nickText;
    engine::Label* m_levelText;
    engine::Label* m_diamondText;
    std::array<AchievementLine*, kLines> m_lines{};
    AchievementPanel* m_panel;
};

}  // namespace reel
