#pragma once

#include <string>

#include "core/AchievementManager.h"
#include "engine/ui/Button.h"

namespace engine {
class Image;
class Label;
class Node;
class Panel;
}  // namespace engine

namespace reel {

// The picture name of avatar number n.
std::string AvatarPicture(int n);

// One avatar of the profile editor: its picture, dimmed unless selected, with the lock
// and what opens it (a chapter, a price or both). A tap on a tile that is not selected
// posts EnumEvent::AchievementAvator with its number.
class AvatarIcon : public engine::Button {
public:
    static constexpr engine::Vec2 kSize{118, 140};

    explicit AvatarIcon(std::string name);
    const char* TypeName() const override { return "AvatarIcon"; }

    void InitWithData(int n, bool isSelected, bool clickEnable, bool isChallenge);
    void SetSelect(bool sel);
    // Makes the avatar the player's to choose; false (with a tip or the shop) when not.
    AvatarUnlock UnLock();
    int AvatorId() const { return m_avatorId; }
    bool IsUnlocked() const { return m_isUnLock; }
    // Hidden avatars are left out of the grid.
    bool Offered() const { return m_offered; }
    void OnClickItem();

private:
    void ShowLock(AvatarLock lock);

    int m_avatorId = 0;
    bool m_isUnLock = false;
    bool m_isSelected = false;
    bool m_clickEnable = true;
    bool m_offered = true;
    engine::Image* m_avatarImage;
    engine::Panel* m_dkImage;
    engine::Panel* m_selectImage;
    engine::Label* m_selectedImage;
    engine::Node* m_lockPart;
    engine::Node* m_chapterPart;
    engine::Label* m_chapterText;
    engine::Node* m_diamondPart;
    engine::Label* m_diamondText;
};

}  // namespace reel
