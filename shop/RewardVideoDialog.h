#pragma once

#include <functional>

#include "core/GameTypes.h"
#include "gameui/DialogBase.h"

namespace engine {
class Button;
class Label;
}  // namespace engine

namespace reel {

class GoldFly;

// Diamonds for a video, offered when the shop closes. The question clock stands
// still while it is open. Each scene that has a shop makes one; the latest made is
// `instance` (the shop finds the offer of its scene there).
class RewardVideoDialog : public DialogBase {
public:
    static RewardVideoDialog* instance;

    RewardVideoDialog();
    ~RewardVideoDialog() override;
    const char* TypeName() const override { return "RewardVideoDialog"; }

    // nCount diamonds for a video of `type`. bDouble picks the explanation. closeEvent
    // is kept but never run: closing the offer needs no follow-up.
    void Show(VideoType type, int nCount, bool bDouble, std::function<void()> closeEvent);
    void OnClickBtWatch();
    void OnClickBtClose();

    int Count() const { return m_nCount; }
    VideoType Type() const { return m_typeVideo; }

    void OnCreated() override;
    void OnShown() override;
    void OnHidden() override;

private:
    engine::Label* m_textCurDiamond;
    engine::Label* m_textExplain;
    engine::Label* m_textCount;
    engine::Node* m_imgDiamond;
    engine::Node* m_targetDiamond;
    GoldFly* m_goldFly;
    engine::Button* m_btWatch;
    engine::Label* m_btWatchText;
    int m_nCount = 0;
    bool m_bDouble = false;
    VideoType m_typeVideo = VideoType::Shop;
    std::function<void()> m_actionClose;
};

}  // namespace reel
