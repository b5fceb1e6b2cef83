#pragma once

#include "challenge/ChallengeTypes.h"
#include "core/EnumEventSystem.h"
#include "engine/ui/Node.h"

namespace engine {
class Button;
class Image;
class Label;
class Panel;
}  // namespace engine

namespace reel {

// One row of a ranking: medal or rank, avatar, name, score, and the reward of that
// rank (diamonds, or a box for the week's top three). The player's own row is
// highlighted and, while the reward can be claimed, its reward is a claim button.
class ChallengeRankItem : public engine::Node {
public:
    static constexpr engine::Vec2 kSize{600, 64};

    explicit ChallengeRankItem(std::string name);
    const char* TypeName() const override { return "ChallengeRankItem"; }

    void SetData(const ChallengeRankPlayer& player, bool isDay);
    void OnClickGift();
    void OnClickHead();

    const ChallengeRankPlayer& Player() const { return m_player; }
    // Where flying diamonds of this row's reward start.
    engine::Vec2 DiamondPosition() const;

    void OnShown() override;
    void OnHidden() override;

private:
    void OnChangePlayerInfo(int key, const EventArgs& args);

    engine::Panel* m_imageMine;
    engine::Label* m_imageMedal;
    engine::Label* m_textRank;
    engine::Label* m_imageBox;
    engine::Label* m_imageBoxOpen;
    engine::Label* m_imageDiamond;
    engine::Label* m_textDiamond;
    engine::Label* m_textNick;
    engine::Label* m_textScore;
    engine::Button* m_giftButton;
    engine::Label* m_giftText;
    engine::Panel* m_claimFrame;
    engine::Button* m_headButton;
    engine::Image* m_headIcon;
    ChallengeRankPlayer m_player;
    bool m_isDay = true;
};

}  // namespace reel
