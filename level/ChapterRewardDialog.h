#pragma once

#include "gameui/DialogBase.h"

namespace engine {
class Button;
class Label;
class Particles;
}  // namespace engine

namespace reel {

class GoldFly;

// Every fourth finished level: a chapter's worth of diamonds, 20, or 80 after a video.
class ChapterRewardDialog : public DialogBase {
public:
    static constexpr int kPlain = 20;
    static constexpr int kWithVideo = 80;

    ChapterRewardDialog();
    const char* TypeName() const override { return "ChapterRewardDialog"; }

    void Show();
    void OnClickBtVideo();
    void OnClickBtNoThanks();
    void SetButtonEnable(bool enable);
    void OnFrame(double dt) override;

private:
    void FlyDiamonds(int n);

    engine::Node* m_light;
    engine::Node* m_diamondGroup;
    engine::Label* m_imgDiamond;
    engine::Label* m_textChapter = nullptr;  // "Chapter 3 · Capes and Crowns", the chapter just finished
    engine::Label* m_textCurDiamond;
    engine::Button* m_btVideo;
    engine::Button* m_btNo;
    GoldFly* m_goldFly;
    engine::Particles* m_particle;
};

}  // namespace reel
