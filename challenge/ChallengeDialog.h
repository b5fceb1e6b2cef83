#pragma once

#include <array>

#include "core/EnumEventSystem.h"
#include "gameui/DialogBase.h"

namespace engine {
class Button;
class Label;
}  // namespace engine

namespace reel {

class ChallengeInfoDialog;
class ChallengeRankDialog;
class TipsFloatDialog;

// The challenge lobby on the home screen: hearts, the state of the day's two rounds
// (a countdown before each, a play button while it is open), a video for a heart, the
// rules and the rankings. Its refresh, once a second while open, is what moves the
// challenge's day on.
class ChallengeDialog : public DialogBase {
public:
    static ChallengeDialog* instance;

    ChallengeDialog();
    ~ChallengeDialog() override;
    const char* TypeName() const override { return "ChallengeDialog"; }

    // isBack: a round has just ended; the lobby appears at once with the rankings on top.
    void Show(bool isBack);
    void RefreshUI();
    void ShowRank();

    void OnClickClose();
    void OnClickInfo();
    void OnClickRank();
    void OnClickSoon();
    void OnClickPlay1();
    void OnClickPlay2();
    void OnClickMore();

    void OnShown() override;
    void OnHidden() override;
    void OnFrame(double dt) override;
    void OnAppResume() override;

    ChallengeInfoDialog* InfoDialog = nullptr;
    ChallengeRankDialog* RankDialog = nullptr;

private:
    void OnHeart(int key, const EventArgs& args);
    void OnDialogEffect(int key, const EventArgs& args);
    void Play(int round);
    void FloatTip(const std::string& text);

    engine::Label* m_textTitle;
    engine::Label* m_heartText;
    engine::Label* m_heartAddText;
    engine::Vec2 m_heartAddTextLocalPos;
    std::array<engine::Label*, 2> m_remainText{};
    std::array<engine::Button*, 2> m_playButton{};
    std::array<engine::Button*, 2> m_soonButton{};
    std::array<engine::Node*, 3> m_effects{};
    TipsFloatDialog* m_floatTips;
    double m_cdTime = 0;
};

}  // namespace reel
