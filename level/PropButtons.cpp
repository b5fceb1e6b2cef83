#include "level/PropButtons.h"

#include "core/DataManager.h"
#include "engine/scene/NodeTweens.h"
#include "level/BtProp.h"
#include "level/GuideManager.h"
#include "level/MainManager.h"

namespace reel {

using namespace engine;

PropButtons* PropButtons::instance = nullptr;

namespace {
constexpr float kColumnX = 290;
constexpr float kSlide = 100;
constexpr float kTimeY = -135;
constexpr float kHintY = -255;
constexpr float kDeleteY = -405;
}  // namespace

PropButtons::PropButtons() : Node("PropButtons") {
    instance = this;
    SetOrder(6);
    BtPropTime = Add<BtProp>("BtPropTime", PropType::Time, "⏱️");
    BtPropTime->SetPosition({kColumnX, kTimeY});
    BtPropHint = Add<BtProp>("BtPropHint", PropType::Hint, "💡");
    BtPropHint->SetPosition({kColumnX, kHintY});
    BtPropDelete = Add<BtProp>("BtPropDelete", PropType::Delete, "🧹");
    BtPropDelete->SetPosition({kColumnX, kDeleteY});
    // The time prop is not offered on the level screen.
    BtPropTime->SetVisible(false);
}

PropButtons::~PropButtons() {
    if (instance == this) instance = nullptr;
}

void PropButtons::Show(float fDelay) {
    MainManager* main = MainManager::instance;
    DataManager* dm = DataManager::instance;
    if (main && main->IsGuide && dm) {
        const int step = dm->GetGuideNormalStep();
        if (step < 5) BtPropHint->SetVisible(false);
        if (step <= 5) BtPropTime->SetVisible(false);
    }
    const std::pair<BtProp*, float> column[] = {{BtPropHint, kHintY}, {BtPropDelete, kDeleteY}};
    for (const auto& [bt, y] : column) {
        bt->SetPosition({kColumnX + kSlide, y});
        Play(MoveTo(*bt, {kColumnX, y}, 0.25).SetDelay(fDelay).SetEase(Ease::OutCubic));
    }
}

void PropButtons::SetHitInGuide(bool on) {
    BtPropHint->SetVisible(true);
    RaiseAboveGuide(*BtPropHint, on, 1);
    if (!GuideManager::Instance) return;
    if (on) {
        const Vec2 c = BtPropHint->WorldCenter();
        GuideManager::Instance->ShowHand(c.x - 20, c.y - 10, 0, true);
    } else {
        GuideManager::Instance->HideHand();
    }
}

}  // namespace reel
