#pragma once

#include "engine/ui/Button.h"

namespace engine {
class Image;
class Label;
class Panel;
class Ring;
}  // namespace engine

namespace reel {

// One chapter on the collection: its finished picture, the current chapter with its
// progress, or a lock.
class CollectItem : public engine::Button {
public:
    static constexpr engine::Vec2 kSize{140, 150};

    explicit CollectItem(std::string name);
    const char* TypeName() const override { return "CollectItem"; }

    void InitWithData(int chapterId, bool isDone, bool isLock);
    void OnClickItem();
    int ChapterId() const { return m_chapterId; }

private:
    int m_chapterId = 0;
    bool isClick = false;
    engine::Label* m_descText;
    engine::Label* m_titleText;
    engine::Image* m_doneImage;
    engine::Label* m_doingImage;
    engine::Panel* m_bgImage;
    engine::Ring* m_fillImage;
};

// A gift box between the chapters: it opens once its chapter is finished.
class CollectGift : public engine::Button {
public:
    explicit CollectGift(std::string name);
    const char* TypeName() const override { return "CollectGift"; }

    void InitCollectGift(int id, int currentChapter);
    void OnGiftButtonClick();
    static int UnlockChapter(int giftId) { return giftId == 0 ? 3 : 5 * giftId; }
    // What opening the gift pays: diamonds for its chapter and one hint, or (half the
    // time) one removal instead of the hint.
    static std::vector<struct GoodsInfo> Contents(int giftId, bool removal);

    int GiftId = 0;
    int unlockChapter = 3;
    // Opening hands the items to the owner's reward dialog; a tip otherwise.
    std::function<void(CollectGift&)> OnOpen;
    std::function<void(const std::string&)> OnTip;

private:
    bool isClick = false;
    engine::Label* m_giftImage;
    engine::Label* m_openImage;
};

}  // namespace reel
