#pragma once

#include <array>

#include "gameui/DialogBase.h"
#include "rewards/DialyReward.h"

namespace engine {
class Button;
class Image;
class Label;
class Panel;
}  // namespace engine

namespace reel {

class GoldFly;

// The seven-day sign-in calendar the home screen offers once a calendar day: an
// ordinary day pays diamonds (doubled by a video), days 4 and 7 a box, and day 2 of
// the very first week an avatar. It fades itself in and out; closing it hands over to
// the task list check.
class DialyRewardDialog : public DialogBase {
public:
    explicit DialyRewardDialog(DialyRewardConfig config = {});
    const char* TypeName() const override { return "DialyRewardDialog"; }

    void Show();
    // Fades out, then asks the task manager whether to open the task list.
    void Hide() override;

    void OnClickBtClose();
    void OnClickBtVideo();
    void OnClickBtNoThanks();
    void OnClickBtCollect();
    void OnClickBtGiftVideo();
    void OnClickBtGiftNoThanks();
    void OnClickBtGiftCollect();

    bool OnKey(SDL_Keycode key) override;

private:
    struct DayItem {
        engine::Panel* tile = nullptr;
        engine::Label* TextDiamondCount = nullptr;
        engine::Panel* ImgShadow = nullptr;
        engine::Label* ImgCheck = nullptr;
        engine::Node* ImgDiamond = nullptr;
        engine::Panel* ImgKuang = nullptr;
        engine::Node* ImgSurprise = nullptr;
        engine::Node* ImgHeadIcon = nullptr;
    };

    void Layout();
    void Entrance();
    void SetButtonsEnabled(bool enabled);
    // Pays `amount` for today's claim and flies diamonds from `from`.
    void Claim(int amount, bool isGift, engine::Vec2 from);
    void ClaimStepDone();
    void GiftBox(bool day7);
    void GiftAvatar();
    void GiftClaim(int multiplier);
    int Today() const { return m_n; }

    DialyRewardConfig m_config;
    int m_n = 0;
    bool m_claiming = false;
    int m_claimStepsLeft = 0;  // tick and landing still to come before the card fades
    std::array<DayItem, 7> DayItemArray{};
    engine::Node* TopFlag;
    engine::Node* DayContainer;
    engine::Label* TextCurDiamond;
    engine::Node* FlyEnd;
    engine::Node* VideoPart;
    engine::Button* BtVideo;
    engine::Button* BtNoThanks;
    engine::Node* CollectPart;
    engine::Button* BtCollect;
    engine::Node* GiftPanel;
    engine::Label* Box4;
    engine::Label* Box7;
    engine::Node* ItemRow;
    engine::Node* GiftDiamond;
    engine::Label* GiftDiamondText;
    engine::Node* GiftHint;
    engine::Label* GiftHintText;
    engine::Node* GiftDelete;
    engine::Label* GiftDeleteText;
    engine::Image* ImgAvatar;
    engine::Button* BtGiftVideo;
    engine::Button* BtGiftNoThanks;
    engine::Button* BtGiftCollect;
    engine::Button* BtClose;
    GoldFly* m_goldFly;
};

}  // namespace reel
