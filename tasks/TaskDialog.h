#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/EnumEventSystem.h"
#include "engine/base/Clock.h"
#include "gameui/DialogBase.h"
#include "tasks/Task.h"

namespace engine {
class Button;
class Label;
class Panel;
}  // namespace engine

namespace reel {

class GoldFly;
class TaskGiftPanel;
class TaskView;

// The daily task list: three tier rows, the extra row, the gift track with its box and
// the countdown to midnight. A collected tier becomes collected in the task manager
// only when its star has flown into the track.
//
// The home scene and the level scene each hold one; the live one is `instance`.
class TaskDialog : public DialogBase {
public:
    static TaskDialog* instance;

    // `inLevel`: the level screen's list (its go button returns to play).
    explicit TaskDialog(bool inLevel);
    ~TaskDialog() override;
    const char* TypeName() const override { return "TaskDialog"; }

    void Show();
    void InitAll();
    void Hide() override;
    void ShowGiftPanel();
    // Whole seconds to the next local midnight, plus one.
    static int GetTodayTime(engine::TimePoint now);
    // "MM:SS", or "HH:MM:SS" from an hour up.
    static std::string FormatToTime(int totalSeconds);
    void FlyDiamond(engine::Vec2 from, int n, std::function<void()> action);
    void OnClickBtGift();
    void HideGiftTipImage();
    void OnClickBtClose();
    // A row's go button: back to play, or (on the home screen) start play.
    void GoPlay();
    void SetOnGoPlay(std::function<void()> play) { m_onGoPlay = std::move(play); }
    bool InLevel() const { return m_inLevel; }

    void OnTaskRefresh(int key, const EventArgs& param);
    void OnGotTaskReward(int key, const EventArgs& param);
    void OnGiftCanGot(int key, const EventArgs& param);

    void OnShown() override;
    void OnHidden() override;
    void OnFrame(double dt) override;
    bool OnKey(SDL_Keycode key) override;

    TaskView* Row(int i) const { return taskViews[static_cast<std::size_t>(i)]; }
    TaskView* ExtraRow() const { return extraTaskView; }
    TaskGiftPanel* GiftPanel() const { return m_giftPanel; }

private:
    void ShowCountdown();
    void SetBoxLevel(int level);
    void UpdateExtraRow();
    void RebindRows();
    void FlyStar(int idx, engine::Vec2 from, std::function<void()> landed);
    void StarLanded(int ownId, int levelBefore);
    void GiftPanelFinished(bool isNewDay);
    void PostPlayPause(int value);
    // Marks a collected tier as collected in the manager once its star has landed.
    void FinishTier(const Task& task);

    bool m_inLevel;
    int CurrentTime = 0;
    double oneTime = 0;
    bool isAddGiftLevel = false;
    bool isShowGiftPanel = false;
    std::array<TaskView*, 3> taskViews{};
    TaskView* extraTaskView;
    engine::Label* ExtraTitle;
    engine::Label* TaskTimeText;
    engine::Label* GiftTimeText;
    engine::Label* TextCurDiamond;
    engine::Node* ShopDiamond;
    std::array<GoldFly*, 4> m_goldFly{};
    std::array<engine::Label*, 4> StarFlyImage{};
    engine::Node* GiftObject;
    engine::Label* GiftBox;
    engine::Label* GiftLvText;
    engine::Panel* GiftFillImage;
    engine::Label* GiftFillText;
    engine::Label* GiftFullImage;
    engine::Button* BtGift;
    engine::Panel* GiftTipImage;
    std::array<engine::Label*, 3> GiftRewardTextArr{};
    std::array<engine::Node*, 3> GiftRewardSlots{};
    engine::Button* m_btClose;
    TaskGiftPanel* m_giftPanel;
    std::function<void()> m_onGoPlay;
    // Tiers whose star is in the air; the scene ending mid-flight still finishes them.
    std::vector<Task> m_pending;
};

}  // namespace reel
