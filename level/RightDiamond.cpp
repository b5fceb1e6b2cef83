/*
 * Credits the diamond reward and plays its animation. Show changes the balance first, then runs a
 * rising, fading label and, on a separate timer, a GoldFly flight whose end callback calls Init on
 * the GameHead. The label and flight nodes are built once in the constructor and reused on each
 * Show.
 */
#include "level/RightDiamond.h"

#include "core/DataManager.h"
#include "engine/scene/NodeTweens.h"
#include "engine/tween/Routines.h"
#include "engine/ui/Label.h"
#include "gameui/GameHead.h"
#include "gameui/GoldFly.h"
#include "gameui/LevelLook.h"

namespace reel {

using namespace engine;

RightDiamond* RightDiamond::instance = nullptr;

RightDiamond::RightDiamond() : Node("RightDiamond") {
    instance = this;
    SetOrder(40);
    m_container = Add<Node>("Container");
    TextStyle gain = look::Text(52, look::kGold, FontWeight::Black);
    gain.outline = look::kInk;
    gain.outlineWidth = 3;
    auto* label = m_container->Add<Label>("TextReward", "+" + std::to_string(kReward) + " 💎", gain);
    label->SetSize({220, 70});
    m_container->SetOpacity(0);
    m_goldFly = Add<GoldFly>();
}

RightDiamond::~RightDiamond() {
    if (instance == this) instance = nullptr;
}

void RightDiamond::Show(float posBt_x, float posBt_y) {
    // Paid before anything animates, so the balance doesn't depend on a tween or timer finishing.
    if (DataManager::instance) DataManager::instance->AddDiamond(kReward);
    SetPosition(Parent() ? Parent()->WorldToLocal({posBt_x, posBt_y + 0.4f}) : Vec2{posBt_x, posBt_y});
    m_container->SetPosition({0, -50});
    m_container->SetOpacity(0);
    Play(Tween::Sequence()
             .Append(FadeTo(*m_container, 1.0f, 0.4))
             .Append(FadeTo(*m_container, 0.0f, 0.4))
             .Insert(0, MoveTo(*m_container, {0, 50}, 0.8))
             .SetGuard(LifeToken()));
    // The 0.4 s delay equals the label's fade-in, so the flight starts as the text begins to fade
    // out.
    GetRoutines().After(0.4, [this] {
        const Vec2 target = GameHead::instance ? GameHead::instance->DiamondIconPosition() : Vec2{-280, 588};
        m_goldFly->InitFlyGoldShow(WorldCenter(), target, [] {
            if (GameHead::instance) GameHead::instance->Init();
        });
    });
}

}  // namespace reel
