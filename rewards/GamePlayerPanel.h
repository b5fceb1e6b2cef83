#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/EnumEventSystem.h"
#include "gameui/DialogBase.h"

namespace engine {
class InputField;
class Label;
}  // namespace engine

namespace reel {

class AvatarIcon;

// The profile editor: the nickname typed in (or drawn with the dice) and the avatar
// picked from the grid. Confirm keeps a valid name and an avatar the player may have
// (paying for it when it is for sale); a refused name or avatar says why and leaves the
// panel open.
class GamePlayerPanel : public DialogBase {
public:
    static constexpr int kColumns = 5;

    GamePlayerPanel();
    const char* TypeName() const override { return "GamePlayerPanel"; }

    void Show();
    void OnClickConfirm();
    void OnClickBtClose();
    void OnClickRandomName();

    void OnShown() override;
    void OnHidden() override;

    engine::InputField* NameField() const { return m_nameField; }
    engine::Label* StatusText() const { return m_status; }
    int CurrentSelectId() const { return m_currentSelectId; }

    // The owner's links to the screens above this layer. NickAllowed says whether a name
    // is free (not a rival's); OnProfileChanged(oldNick) runs after the nickname or the
    // avatar changed (the rankings follow); OpenShop opens the shop; OnClosed runs when
    // the panel closes (the home screen refreshes its profile).
    std::function<bool(const std::string&)> NickAllowed;
    std::function<void(const std::string&)> OnProfileChanged;
    std::function<void()> OpenShop;
    std::function<void()> OnClosed;

private:
    void OnAvatar(int key, const EventArgs& args);
    // The reason a choice was refused, in words under the name field.
    void Say(const std::string& message);
    void ProfileChanged(const std::string& oldNick);
    void Close();
    AvatarIcon* Tile(int n) const;

    engine::InputField* m_nameField;
    engine::Label* m_status;
    engine::Label* m_randomImage;
    engine::Node* m_grid;
    std::vector<AvatarIcon*> avatarIcons;
    int m_currentSelectId = 1;
    int randomIndex = 0;
    bool isBoyName = true;
};

}  // namespace reel
