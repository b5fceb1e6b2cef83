/*
 * Shows one avatar as a tile with its selection and lock state. InitWithData asks
 * AchievementManager how the avatar stands and turns the answer into the flags the owner reads and
 * the lock parts ShowLock displays. Selection is separate from locking, so SetSelect can be called
 * alone when the choice moves to another tile. A tap only reports the avatar's number; unlocking
 * happens when someone calls UnLock, which updates the tile on success.
 */
#include "rewards/AvatarIcon.h"

#include "core/AudioManager.h"
#include "core/DataManager.h"
#include "core/EnumEventSystem.h"
#include "core/LanguageManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/UiLook.h"

namespace reel {

using namespace engine;

std::string AvatarPicture(int n) {
    const DataManager* dm = DataManager::instance;
    // Avatar numbers start at 1 and the array at 0, so n = 3 reads index 2. Outside the configured
    // range, or without a DataManager, the name is built from the number: 12 gives "avatar_12",
    // and 0 or less gives "avatar_1".
    if (dm && n >= 1 && n <= static_cast<int>(dm->Settings().AvatorSpriteArray.size()))
        return dm->Settings().AvatorSpriteArray[static_cast<std::size_t>(n - 1)];
    return "avatar_" + std::to_string(n < 1 ? 1 : n);
}

AvatarIcon::AvatarIcon(std::string name) : Button(std::move(name), kSize) {
    m_selectImage = Add<Panel>("SelectImage", kSize, Color::Rgb(0xFFF1C9), 20);
    m_selectImage->SetBorder(look::kGold, 5);
    m_avatarImage = Add<Image>("AvatarImage");
    m_avatarImage->SetSize({100, 100});
    m_avatarImage->SetPosition({0, 12});
    m_dkImage = Add<Panel>("DkImage", Vec2{104, 104}, Color::Rgb(0x05080F, 0.45f), 52);
    m_dkImage->SetPosition({0, 12});
    m_selectedImage = Add<Label>("SelectedImage", "✅", look::Text(30, look::kInk, FontWeight::Black));
    m_selectedImage->SetSize({40, 40});
    m_selectedImage->SetPosition({42, 52});
    m_lockPart = Add<Label>("LockPart", "🔒", look::Text(34));
    m_lockPart->SetSize({44, 44});
    m_lockPart->SetPosition({-38, 48});
    // White on a dark strip: the requirement stays legible over any picture.
    m_chapterPart = Add<Panel>("ChapterPart", Vec2{112, 28}, Color::Rgb(0x1B2440, 0.92f), 10);
    m_chapterPart->SetPosition({0, -28});
    m_chapterText = m_chapterPart->Add<Label>("ChapterText", "", look::Text(20, Color::White(), FontWeight::Black));
    m_chapterText->SetSize({108, 26});
    m_chapterText->SetBestFit(12);
    m_diamondPart = Add<Panel>("DiamondPart", Vec2{112, 28}, Color::Rgb(0x1B2440, 0.92f), 10);
    m_diamondPart->SetPosition({0, -56});
    m_diamondText = m_diamondPart->Add<Label>("DiamondText", "", look::Text(20, Color::White(), FontWeight::Black));
    m_diamondText->SetSize({108, 26});
    m_diamondText->SetBestFit(12);
    SetOnClick([this] { OnClickItem(); });
}

// Looks the requirements up by m_avatorId, which therefore has to be set before this is called. An
// avatar with no info, or a lock state that names neither a chapter nor a price, shows no lock at
// all.
void AvatarIcon::ShowLock(AvatarLock lock) {
    const PlayerIconInfo* info = AchievementManager::Instance().GetAvatorIconInfo(m_avatorId);
    const bool chapter = info && (lock == AvatarLock::NeedChapter || lock == AvatarLock::NeedBoth);
    const bool price = info && (lock == AvatarLock::NeedDiamonds || lock == AvatarLock::NeedBoth);
    m_lockPart->SetVisible(chapter || price);
    m_chapterPart->SetVisible(chapter);
    m_diamondPart->SetVisible(price);
    if (chapter) m_chapterText->SetText(TextById(71) + std::to_string(info->Chapter));
    if (price) m_diamondText->SetText("💎 " + std::to_string(info->Diamond));
    // The price strip moves up when it is alone.
    m_diamondPart->SetPosition({0, chapter ? -56.0f : -28.0f});
}

void AvatarIcon::InitWithData(int n, bool isSelected, bool clickEnable, bool isChallenge) {
    m_avatorId = n;
    m_clickEnable = clickEnable;
    m_offered = true;
    m_avatarImage->SetPicture(AvatarPicture(n));
    // Clears the lock parts left from an earlier use of the tile, which the challenge branch below
    // relies on because it returns without describing the avatar.
    ShowLock(AvatarLock::Open);
    SetSelect(isSelected);
    // In a challenge the avatar counts as unlocked and offered, whatever the player owns.
    if (isChallenge) {
        m_isUnLock = true;
        return;
    }
    const AvatarLock lock = AchievementManager::Instance().DescribeAvatar(n);
    // A hidden avatar is still filled in; leaving it out is up to the owner, through Offered().
    m_offered = lock != AvatarLock::Hidden;
    m_isUnLock = lock == AvatarLock::Open;
    ShowLock(lock);
}

void AvatarIcon::SetSelect(bool sel) {
    m_isSelected = sel;
    // The dimming disc and the check mark are opposites, so exactly one of them shows. The frame
    // stays in both states and only changes colour and width.
    m_dkImage->SetVisible(!sel);
    m_selectImage->SetBorder(sel ? look::kGold : Color::Rgb(0xC9B98F), sel ? 5.0f : 2.0f);
    m_selectedImage->SetVisible(sel);
}

AvatarUnlock AvatarIcon::UnLock() {
    const AvatarUnlock result = AchievementManager::Instance().UnLock(m_avatorId);
    // For any other result the tile keeps its lock and flags, and the caller learns the reason
    // from the returned value.
    if (result == AvatarUnlock::Unlocked) {
        m_isUnLock = true;
        ShowLock(AvatarLock::Open);
    }
    return result;
}

void AvatarIcon::OnClickItem() {
    // Being locked is not tested here, so a locked avatar posts its number too and the listener
    // can try to unlock it.
    if (!m_clickEnable || m_isSelected) return;
    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(AudioEffect::Click);
    EnumEventSystem::SendEvent(EnumEvent::AchievementAvator, m_avatorId);
}

}  // namespace reel
