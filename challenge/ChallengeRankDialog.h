#pragma once

#include <array>

#include "core/EnumEventSystem.h"
#include "gameui/DialogBase.h"

namespace engine {
class Button;
class Label;
class Panel;
}  // namespace engine

namespace reel {

class ChallengeBoxDialog;
class ChallengeRankItem;
class GoldFly;

// Today's and the week's rankings: ten rows and, when the player is not among them,
// the player's own row below; the daily and weekly rewards are claimed here.
class ChallengeRankDialog : public DialogBase {
public:
    static constexpr int kRows = 10;

    ChallengeRankDialog();
    const char* TypeName() const override { return "ChallengeRankDialog"; }

    void Show();
    // 0 today, 1 the week.
    void OnSelectTag(int idx);
    void OnClickToday();
    void OnClickWeek();
    void OnClickBack();
    void HideSelf();

    void OnShown() override;
    void OnHidden() override;

    ChallengeBoxDialog* BoxDialog = nullptr;
    const std::array<ChallengeRankItem*, kRows>& RankItems() const { return m_rankItems; }

private:
    void OnClickChallengeItem(int key, const EventArgs& args);
    void ShowTip(const std::string& text);

    engine::Label* m_textDay;
    engine::Label* m_textCurDiamond;
    engine::Label* m_diamondIcon;
    std::array<engine::Button*, 2> m_tabs{};
    std::array<engine::Label*, 2> m_tabTexts{};
    std::array<engine::Label*, 2> m_tabMarks{};
    engine::Label* m_textTip;
    engine::Panel* m_scrollView;
    std::array<ChallengeRankItem*, kRows> m_rankItems{};
    ChallengeRankItem* m_mineRankItem;
    GoldFly* m_goldFly;
    int m_tagIdx = 0;
};

}  // namespace reel
