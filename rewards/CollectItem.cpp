/*
 * Provides the two kinds of tile in the collection grid, chapters and gift boxes, both refilled by
 * their owner on each opening. A chapter tile is done, current or locked, and shows its picture, a
 * progress ring or a lock; tapping it sends the chapter number as an event. A gift box is either
 * still closed, answering with a tip, or ready, in which case it stores itself as opened and calls
 * OnOpen. The box pays nothing itself: Contents lists the prizes and the owner hands them out.
 */
#include "rewards/CollectItem.h"

#include "core/AudioManager.h"
#include "core/DataManager.h"
#include "core/EnumEventSystem.h"
#include "core/GameTypes.h"
#include "core/LanguageManager.h"
#include "engine/scene/NodeTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/UiLook.h"

namespace reel {

using namespace engine;

CollectItem::CollectItem(std::string name) : Button(std::move(name), kSize) {
    m_bgImage = Add<Panel>("BgImage", kSize, Color::Rgb(0x1B2440), 20);
    m_bgImage->SetBorder(look::kGold, 3);
    m_doneImage = Add<Image>("DoneImage");
    m_doneImage->SetSize({112, 77});
    m_doneImage->SetPosition({0, 28});
    m_fillImage = Add<Ring>("FillImage", 80, 9, look::kMint);
    m_fillImage->SetPosition({0, 28});
    m_fillImage->Fill().mode = FillMode::Radial;
    m_doingImage = Add<Label>("DoingImage", "", look::Text(48));
    m_doingImage->SetSize({80, 80});
    m_doingImage->SetPosition({0, 28});
    m_descText = Add<Label>("DescText", "", look::Text(22, Color::White(), FontWeight::Black));
    m_descText->SetSize({132, 28});
    m_descText->SetPosition({0, -32});
    m_descText->SetBestFit(14);
    // The chapter's title from the catalogue, under its number.
    m_titleText = Add<Label>("TitleText", "", look::Text(18, Color::Rgb(0xFFE29A), FontWeight::Bold));
    m_titleText->SetSize({132, 26});
    m_titleText->SetPosition({0, -58});
    m_titleText->SetBestFit(11);
    SetOnClick([this] { OnClickItem(); });
}

void CollectItem::InitWithData(int chapterId, bool isDone, bool isLock) {
    m_chapterId = chapterId;
    m_descText->SetText(TextById(71) + std::to_string(chapterId));
    DataManager* dm = DataManager::instance;
    m_titleText->SetText(dm ? dm->GetChapterTitle(chapterId) : std::string());
    // One flag drives both the button's enabled state and the test in OnClickItem, which also
    // covers direct calls to that public method.
    isClick = !isLock;
    SetEnabled(isClick);
    m_doneImage->SetVisible(isDone);
    m_fillImage->SetVisible(!isDone && !isLock);
    m_doingImage->SetVisible(!isDone);
    m_bgImage->SetColor(isLock ? Color::Rgb(0x3A3F55) : Color::Rgb(0x1B2440));
    if (isDone) {
        // The chapter's first picture stands for it.
        const LevelItem* first = dm ? dm->GetLevelData(chapterId, 1, 1) : nullptr;
        // Without a DataManager, level data or a picture name nothing is loaded, and the tile
        // keeps its number and title.
        if (first && !first->ImageTips.empty()) dm->LoadLevelImage(first->ImageTips, m_doneImage, {}, {});
        return;
    }
    if (isLock) {
        m_doingImage->SetText("🔒");
        return;
    }
    // Counts three questions to a level: level 2, order 2 gives 2 + 6 - 3 = 5, so the ring fills
    // to 5/12. The numbers are those of the player's present level, not of chapterId, so this
    // branch is right only for the current chapter.
    const int done = dm ? dm->GetCurrentOrder() + 3 * dm->GetCurrentLevel() - 3 : 0;
    m_fillImage->SetFillAmount(static_cast<float>(done) / 12.0f);
    m_doingImage->SetText(std::to_string(done) + "/12");
    m_doingImage->SetFontSize(28);
}

void CollectItem::OnClickItem() {
    if (!isClick) return;
    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(AudioEffect::Click);
    EnumEventSystem::SendEvent(EnumEvent::Collect, m_chapterId);
}

CollectGift::CollectGift(std::string name) : Button(std::move(name), CollectItem::kSize) {
    auto* back = Add<Panel>("Back", CollectItem::kSize, Color::Rgb(0xFFF1C9), 20);
    back->SetBorder(look::kGold, 3);
    m_giftImage = Add<Label>("GiftImage", "🎁", look::Text(76));
    m_giftImage->SetSize({110, 110});
    m_openImage = Add<Label>("OpenImage", "🎁✨", look::Text(60));
    m_openImage->SetSize({130, 110});
    SetOnClick([this] { OnGiftButtonClick(); });
}

void CollectGift::InitCollectGift(int id, int currentChapter) {
    GiftId = id;
    unlockChapter = UnlockChapter(id);
    // The comparison is strict because the chapter has to be finished: a gift tied to chapter 5 is
    // ready once the player is in chapter 6.
    isClick = unlockChapter < currentChapter;
    m_giftImage->SetVisible(!isClick);
    m_openImage->SetVisible(isClick);
    if (isClick) {
        m_openImage->SetScale(1.0f);
        // The pulse repeats without end, so it is guarded by the tile's life token and cannot go
        // on scaling a label that is gone.
        Play(ScaleTo(*m_openImage, 1.12f, 0.5).SetLoops(-1, LoopType::Yoyo).SetGuard(LifeToken()));
    }
}

std::vector<GoodsInfo> CollectGift::Contents(int giftId, bool removal) {
    GoodsInfo diamonds;
    diamonds.GoodsId = static_cast<int>(PropType::Diamond);
    // Later gifts hold more: one tied to chapter 10 gives 110 diamonds, plus a single prop chosen
    // by `removal`.
    diamonds.GoodsNum = UnlockChapter(giftId) + 100;
    GoodsInfo item;
    item.GoodsId = static_cast<int>(removal ? PropType::Delete : PropType::Hint);
    item.GoodsNum = 1;
    return {diamonds, item};
}

void CollectGift::OnGiftButtonClick() {
    if (!isClick) {
        std::string tip = TextByKey("collect_6");
        // Puts the chapter in place of " X", keeping the space before it; a translation without
        // the placeholder is shown as it is.
        if (const auto at = tip.find(" X"); at != std::string::npos) tip.replace(at, 2, " " + std::to_string(unlockChapter));
        if (OnTip) OnTip(tip);
        return;
    }
    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(AudioEffect::TreasureBox);
    // Cleared first, so another press on the same box falls into the tip branch above instead of
    // opening it again.
    isClick = false;
    // Stored as opened before anything is paid, so a closed app never pays it twice.
    if (DataManager::instance) DataManager::instance->SetCollectGiftState(GiftId);
    m_giftImage->SetVisible(true);
    m_openImage->SetVisible(false);
    // Passes the tile itself, so the owner can read GiftId for the prizes and hide the box
    // afterwards.
    if (OnOpen) OnOpen(*this);
}

}  // namespace reel
