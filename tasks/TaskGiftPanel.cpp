/*
 * Plays the opening of a gift box. InitData settles which level is opened and credits its whole
 * content, then one tap starts a chain that shows the items in turn. MinusGiftCount is the step of
 * that chain: it takes the front entry of GoodsMap and runs again when that entry's show ends,
 * through the diamond flight's callback or a tween callback. Once nothing is left, NoGoodsEvent
 * releases the manager's IsGetting flag and hands over to the finished callback. SetActions has to
 * come before the first tap for both callbacks to take part, and InitData before each opening.
 */
#include "tasks/TaskGiftPanel.h"

#include <cmath>

#include "core/AudioManager.h"
#include "core/EnumEventSystem.h"
#include "core/ItemGrant.h"
#include "core/LanguageManager.h"
#include "engine/scene/Engine.h"
#include "engine/scene/NodeTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "gameui/UiLook.h"
#include "tasks/TaskManager.h"

namespace reel {

using namespace engine;

namespace {
constexpr Vec2 kPanel{660, 1060};
// The box pictures: 0 diamonds, 1 time prop, 2 hint prop.
constexpr const char* kGoodsSpriteArr[] = {"💎", "⏰", "💡"};

void Sound(AudioEffect effect) {
    if (AudioManager::instance) AudioManager::instance->PlayAudioEffect(effect);
}
}  // namespace

TaskGiftPanel::TaskGiftPanel() : Node("GiftPanel") {
    SetSize(kPanel);
    auto* shade = Add<Panel>("Shade", kPanel, Color::Rgb(0x121A30, 0.94f), 34);
    shade->SetBlocksInput(true);
    auto* glow = Add<Ring>("Glow", 360, 0, Color::Rgb(0xFFD54A, 0.16f));
    glow->SetPosition({0, 60});
    GiftEffects = Add<Node>("GiftEffects");
    for (int i = 0; i < 6; ++i) {
        auto* spark = GiftEffects->Add<Label>("Spark", "✨", look::Text(40));
        spark->SetSize({50, 50});
        // 1.047 is about a sixth of a full turn in radians, so the six sparks stand evenly on a
        // circle of radius 170 around the box at y = 60; spark 3 has the angle 3.141 and lands
        // near (-170, 60).
        const float a = static_cast<float>(i) * 1.047f;
        spark->SetPosition({std::cos(a) * 170, 60 + std::sin(a) * 170});
    }
    m_btOpen = Add<Button>("BtOpen", Vec2{300, 300});
    m_btOpen->SetPosition({0, 60});
    m_btOpen->SetOnClick([this] { OnClickGiftBtn(); });
    GiftObject = m_btOpen->Add<Label>("GiftObject", "🎁", look::Text(220));
    GiftObject->SetSize({280, 280});
    GiftTopPart = Add<Label>("GiftTopPart", "🎀", look::Text(90));
    GiftTopPart->SetSize({120, 120});
    GiftTopPart->SetPosition({0, 250});
    GoodsImage = Add<Label>("GoodsImage", "", look::Text(110));
    GoodsImage->SetSize({150, 150});
    GoodsImage->SetPosition({0, -170});
    GoodsNumText = Add<Label>("GoodsNumText", "", look::Text(48, look::kGold, FontWeight::Black));
    GoodsNumText->SetSize({220, 60});
    GoodsNumText->SetPosition({0, -260});
    TipsGoodsImage = Add<Panel>("TipsGoodsImage", Vec2{260, 220}, look::kCream, 30);
    TipsGoodsImage->SetPosition({0, 60});
    TipsGoodsImage->SetOrder(5);
    TipsGoodsIcon = TipsGoodsImage->Add<Label>("Icon", "", look::Text(100));
    TipsGoodsIcon->SetSize({140, 130});
    TipsGoodsIcon->SetPosition({0, 25});
    TipsGoodsNumText = TipsGoodsImage->Add<Label>("TipsGoodsNumText", "", look::Text(44, look::kInk, FontWeight::Black));
    TipsGoodsNumText->SetSize({220, 56});
    TipsGoodsNumText->SetPosition({0, -70});
    TextStyle remain = look::Text(36, Color::White(), FontWeight::Black);
    RemainText = Add<Label>("RemainText", "", remain);
    RemainText->SetSize({560, 56});
    RemainText->SetPosition({0, -360});
    TapText = Add<Label>("TapText", "👆", look::Text(60));
    TapText->SetSize({80, 80});
    TapText->SetPosition({120, -60});
    // Starts hidden, and no method of this class shows the panel itself; the owner does that.
    SetVisible(false);
}

void TaskGiftPanel::SetActions(std::function<void(Vec2, int, std::function<void()>)> flyDiamond,
                               std::function<void(bool)> finished) {
    m_flyDiamond = std::move(flyDiamond);
    m_finished = std::move(finished);
}

// Swaps the first " X" of the text for a space and the count, so with 3 items left " X" turns into
// " 3". A text without that marker is shown unchanged, without a number.
void TaskGiftPanel::ShowRemaining() {
    std::string text = TextById(55);
    if (const auto at = text.find(" X"); at != std::string::npos) text.replace(at, 2, " " + std::to_string(remainingnum));
    RemainText->SetText(text);
}

void TaskGiftPanel::InitData() {
    TaskManager* tm = TaskManager::Instance();
    if (!tm) return;
    isClicked = false;
    int level = 0;
    // A waiting level above 0 is a box carried over from an earlier day; otherwise today's box is
    // the one being opened.
    if (tm->GetWillGotGiftLevel() <= 0) {
        isNewDay = false;
        level = tm->GetCurrentGiftLevel();
        // Status 2 marks the box as opened. CanGotGift then no longer reports it, and AddStar does
        // not put the status back to 1.
        tm->SetCurrentGiftStatus(2);
        tm->SetWillGotGiftLevel(0);
        tm->IsGot = true;
    } else {
        isNewDay = true;
        // The level has to be read before ResetAll, which sets the waiting level back to 0.
        level = tm->GetWillGotGiftLevel();
        // The carried-over box opens now and the new day starts with it.
        tm->ResetAll(Engine::Instance().Clock().Now());
        // ResetAll leaves the task id at 0 and the old tiers in memory; LoadData picks the first
        // task and builds its tiers.
        tm->LoadData();
    }
    // Points into the manager's configuration, or is null when the level has no entry. A null
    // leaves the box with 0 items, and the first tap then goes straight to NoGoodsEvent.
    CurrentGiftInfo = tm->GetGiftInfo(level);
    goodsindex = 0;
    remainingnum = CurrentGiftInfo ? static_cast<int>(CurrentGiftInfo->taskRewardItemList.size()) : 0;
    ShowRemaining();
    GoodsMap.clear();
    if (CurrentGiftInfo) GotReward(CurrentGiftInfo->taskRewardItemList, Engine::Instance().GetRandom());
    GiftEffects->SetVisible(false);
    GiftTopPart->SetVisible(true);
    GoodsImage->SetVisible(false);
    GoodsNumText->SetVisible(false);
    TipsGoodsImage->SetVisible(false);
    TapText->SetVisible(true);
    GiftObject->SetScale(1.0f);
}

// The amount is drawn once per item and used for both the list and the grant, so the show displays
// exactly what was credited.
void TaskGiftPanel::GotReward(const std::vector<TaskRewardItem>& rewardList, Random& random) {
    GoodsMap.clear();
    for (const TaskRewardItem& item : rewardList) {
        const int amount = DrawAmount(item, random);
        GoodsMap.emplace_back(item.ID, amount);
        // Credited before the show, so leaving mid-way loses nothing.
        GrantRewardItem(item.ID, amount);
    }
}

void TaskGiftPanel::OnClickGiftBtn() {
    // One tap plays the whole box. A second tap would start another chain on the same GoodsMap, so
    // the flag stays set until the next InitData.
    if (isClicked) return;
    isClicked = true;
    TapText->SetVisible(false);
    MinusGiftCount();
}

void TaskGiftPanel::MinusGiftCount() {
    if (remainingnum <= 0 || GoodsMap.empty()) {
        NoGoodsEvent();
        return;
    }
    // Named copies: clang 14 cannot capture structured bindings in the lambdas below.
    const int id = GoodsMap.front().first;
    const int n = GoodsMap.front().second;
    // The entry leaves the list before its show begins, so the next call finds the following item
    // at the front. The lambdas work on the copies above.
    GoodsMap.erase(GoodsMap.begin());
    // Id 1001 takes picture 1 and 1002 picture 2; any other id falls back to the diamonds.
    const int picture = id == 1001 ? 1 : id == 1002 ? 2 : 0;
    // Tested before goodsindex is raised, so the top part stays for the first item and is hidden
    // from the second on.
    GiftTopPart->SetVisible(goodsindex == 0);
    GoodsImage->SetText(kGoodsSpriteArr[picture]);
    TipsGoodsIcon->SetText(kGoodsSpriteArr[picture]);
    GoodsNumText->SetText("x" + std::to_string(n));
    TipsGoodsNumText->SetText("x" + std::to_string(n));
    TipsGoodsImage->SetVisible(false);
    ++goodsindex;
    --remainingnum;
    GiftEffects->SetVisible(true);
    // Runs beside the sequence below. One pass takes 0.3 + 0.3 + 0.2 = 0.8 s, so both passes end
    // at 1.6 s, before the callback at 2.01 s sets the scale to 1.
    Play(Tween::Sequence()
             .Append(ScaleTo(*GiftObject, 1.15f, 0.3))
             .Append(ScaleTo(*GiftObject, 0.95f, 0.3))
             .Append(ScaleTo(*GiftObject, 1.0f, 0.2))
             .SetLoops(2, LoopType::Restart)
             .SetGuard(LifeToken()));
    Play(Tween::Sequence()
             .InsertCallback(1.37,
                             [this] {
                                 Sound(AudioEffect::CardOpen);
                                 // The count was lowered when the step began, but the text changes
                                 // only here, together with the item's appearance.
                                 ShowRemaining();
                                 GoodsImage->SetVisible(true);
                                 GoodsNumText->SetVisible(true);
                             })
             .InsertCallback(1.75, [] { Sound(AudioEffect::CardClose); })
             .InsertCallback(2.01,
                             [this, id, n] {
                                 GiftEffects->SetVisible(false);
                                 GiftObject->SetScale(1.0f);
                                 // Diamonds fly to the balance, and the chain goes on only when
                                 // the flight calls back. Without a flight action, id 2001 uses
                                 // the card below like the other items, which moves on after 0.24
                                 // + 0.12 + 0.5 = 0.86 s.
                                 if (id == 2001 && m_flyDiamond) {
                                     m_flyDiamond(GoodsImage->WorldCenter(), n, [this] { MinusGiftCount(); });
                                     return;
                                 }
                                 TipsGoodsImage->SetVisible(true);
                                 TipsGoodsImage->SetScale(0.2f);
                                 Play(Tween::Sequence()
                                          .Append(ScaleTo(*TipsGoodsImage, 1.2f, 0.24))
                                          .Append(ScaleTo(*TipsGoodsImage, 1.0f, 0.12))
                                          .AppendInterval(0.5)
                                          .AppendCallback([this] {
                                              TipsGoodsImage->SetVisible(false);
                                              MinusGiftCount();
                                          })
                                          .SetGuard(LifeToken()));
                             })
             .SetGuard(LifeToken()));
}

void TaskGiftPanel::NoGoodsEvent() {
    TaskManager* tm = TaskManager::Instance();
    // Cleared before the events go out: TaskIcon ignores refreshes while IsGetting is set, so the
    // one sent at the end would be lost.
    if (tm) tm->IsGetting = false;
    EnumEventSystem::SendEvent(EnumEvent::Prop);
    if (m_finished) m_finished(isNewDay);
    EnumEventSystem::SendEvent(TaskEvent::TaskIconRefresh, EventArgs{Arg(0)});
}

}  // namespace reel
