#pragma once

#include "gameui/DialogBase.h"

namespace engine {
class Button;
class Label;
}  // namespace engine

namespace reel {

class GoldFly;

// The shop: the balance, a video pack of free diamonds, and the diamond packs, which
// stay locked because this build has no store to pay through. Closing it offers a
// video for diamonds in the scenes that have that offer. The question clock stands
// still while it is open.
class ShopDialog : public DialogBase {
public:
    static constexpr int kVideoDiamonds = 50;

    // The shop of the current scene, or null.
    static ShopDialog* instance;

    ShopDialog();
    ~ShopDialog() override;
    const char* TypeName() const override { return "ShopDialog"; }

    void Show();
    void OnClickBtClose();
    // The video pack: kVideoDiamonds for a watched video.
    void OnClickBtVideo();

    void OnShown() override;
    void OnHidden() override;

private:
    engine::Label* m_textCurDiamond;
    engine::Node* m_targetDiamond;
    engine::Node* m_videoDiamond;
    engine::Button* m_btVideo;
    GoldFly* m_goldFly;
};

}  // namespace reel
