#pragma once

#include <functional>
#include <string>

#include "gameui/DialogBase.h"

namespace engine {
class Button;
class Label;
class Panel;
}  // namespace engine

namespace reel {

class GoldFly;

// One achievement up close: what it needs and how far the player is, or, once reached,
// the share button that pays its diamonds the first time.
class AchievementPanel : public DialogBase {
public:
    AchievementPanel();
    const char* TypeName() const override { return "AchievementPanel"; }

    void InitWithData(int id);
    void OnClickBtShare();
    void OnClickBtClose();
    int Id() const { return m_id; }

    // Shares an address and says whether it went out (at once or later). Tests put a
    // stand-in here.
    std::function<void(const std::string&, std::function<void(bool)>)> ShareLink;
    // Runs after a paid share has landed (the dialog refreshes its balance).
    std::function<void()> OnShared;

private:
    void OnShareDone(int id, bool ok);

    int m_id = 0;
    bool m_flying = false;
    bool m_sharing = false;  // a share is under way: further presses wait for its answer
    int m_attempt = 0;       // answers meant for an earlier opening are dropped
    engine::Label* m_title;
    engine::Label* m_icon;
    engine::Label* m_mark;
    engine::Panel* m_tipBack;
    engine::Label* m_tipText;
    engine::Panel* m_frontFrame;
    engine::Panel* m_barFill;
    engine::Label* m_scoreText;
    engine::Button* m_btShare;
    engine::Label* m_status;
    engine::Label* m_diamondIcon;
    GoldFly* m_goldFly;
};

}  // namespace reel
