#pragma once

#include "gameui/DialogBase.h"

namespace engine {
class Button;
class Label;
class Particles;
}  // namespace engine

namespace reel {

class GoldFly;

// When a chapter's last level is left, played or skipped: a chapter's worth of
// diamonds, 20, or 80 after a video. The offer is stored with the move to the next
// chapter ("ChapterRewardPending", the chapter's number) and cleared with the payment,
// so a reward left open when the game ends is offered again at the next start and
// never paid twice.
class ChapterRewardDialog : public DialogBase {
public:
    static constexpr int kPlain = 20;
    static constexpr int kWithVideo = 80;
    static constexpr const char* kPendingKey = "ChapterRewardPending";
    // The last chapter whose reward was offered; a chapter played again pays no more.
    static constexpr const char* kOfferedKey = "ChapterRewardOffered";

    static ChapterRewardDialog* instance;

    ChapterRewardDialog();
    ~ChapterRewardDialog() override;
    const char* TypeName() const override { return "ChapterRewardDialog"; }

    // After the last level of a chapter was played: moves the position on, then the
    // level-complete dialog follows the payment.
    void Show();
    // After the last level of a chapter was skipped: moves the position on, then the
    // next level loads after the payment.
    void ShowForSkip();
    // The offer of an earlier run that was not taken; the position has moved already.
    void ShowPending();
    // The chapter whose reward waits to be taken, 0 when none.
    static int PendingChapter();
    // Leaving the current chapter brings its reward: it was never offered before (a
    // store from before this key counts every chapter below the current one as offered).
    static bool IsDue();
    void OnClickBtVideo();
    void OnClickBtNoThanks();
    void SetButtonEnable(bool enable);
    void OnFrame(double dt) override;

private:
    enum class After { LevelComplete, NextLevel, Stay };
    void Open(After after);
    void FlyDiamonds(int n);
    After m_after = After::LevelComplete;
    bool m_paid = false;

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
