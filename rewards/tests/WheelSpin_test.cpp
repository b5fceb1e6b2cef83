// A spin of the lucky wheel from the home screen, with and without reduced motion: the
// same prize on the same slot, granted once whatever is pressed and when.
#include <cmath>
#include <filesystem>

#include "core/DataManager.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Panel.h"
#include "gameui/AccessibilityOptions.h"
#include "home/StartManager.h"
#include "level/tests/LevelFixture.h"
#include "rewards/LuckyWheelDialog.h"
#include "rewards/LuckyWheelManager.h"

namespace reel {
namespace {

// Six prizes of one kind with amounts that tell the slots apart.
WheelConfig OneKind(int goodsId) {
    WheelConfig config;
    for (int i = 1; i <= LuckyWheelManager::kSlots; ++i) config.LuckyWheelRewards.push_back({goodsId, 10 * i, 0, false});
    return config;
}

class WheelSpinTest : public testing::LevelPlayTest {
protected:
    static constexpr const char* kDialog = "Start/LuckyWheelDialog";
    static constexpr const char* kCard = "Start/LuckyWheelDialog/BackImage/";

    std::string FirstScene() const override { return "Start"; }
    void RegisterMoreScenes(engine::Engine& engine) override {
        engine.Scenes().Register("Start", [] { return std::make_unique<StartManager>(LaunchOptions{}); });
        engine.Scenes().AddPersistent<LuckyWheelManager>(OneKind(m_goodsId))->CheckDay(engine.Clock().Now());
    }

    // A fresh install on the home panel, the comfort setting in force, a prize kind chosen.
    void FreshHome(bool reduced, int goodsId) {
        m_driver.reset();
        m_engine.reset();
        std::filesystem::remove_all(m_dir);
        m_goodsId = goodsId;
        PrepareFiles();
        StartGame();
        ApplyAccessibility(*m_engine, {0, false, reduced});
        Run("wait 2.5");  // the first visit's loading animation
    }

    LuckyWheelDialog& Dialog() { return *m_engine->Scenes().Find("Start")->FindAs<LuckyWheelDialog>("LuckyWheelDialog"); }
    int Owned() const {
        return m_goodsId == static_cast<int>(PropType::Diamond) ? DataManager::instance->GetDiamond()
                                                                : DataManager::instance->GetPropHint();
    }
    float WheelAngle() {
        const float a = std::fmod(Dialog().BackImage()->Find("WheeelPart")->Rotation(), 360.0f);
        return a < 0 ? a + 360.0f : a;
    }

    int m_goodsId = static_cast<int>(PropType::Diamond);
};

TEST_F(WheelSpinTest, TheSamePrizeGrantedOnceWithOrWithoutReducedMotion) {
    struct Case {
        const char* name;
        bool reduced;
        int goodsId;
        const char* end;  // how the player ends it: "collect", "close" or "Escape"
    };
    const Case cases[] = {
        {"spin, collect", false, 2001, "collect"},
        {"settle, collect", true, 2001, "collect"},
        {"spin, escape", false, 1002, "Escape"},
        {"settle, close", true, 1002, "close"},
        {"settle, escape", true, 2001, "Escape"},
    };
    struct Seen {
        int num = 0;
        float angle = 0;
    };
    Seen first[2];  // by prize kind: what the full-motion spin gave
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshHome(c.reduced, c.goodsId);
        const int before = Owned();
        Run("tap Start/HomePart/WheelButton/BtWheel");
        EXPECT_EQ(m_engine->Store().GetInt("lunckywheelstate"), 1) << "the spin is used as the dialog opens";
        // While it turns or settles nothing can be pressed: no button shows, Escape and
        // Return do nothing.
        Run(c.reduced ? "wait 0.9" : "wait 3");
        EXPECT_FALSE(Dialog().Opening());
        EXPECT_FALSE(Shown(std::string(kCard) + "CollectButton"));
        EXPECT_FALSE(m_driver->Execute(std::string("tap ") + kCard + "CloseButton")["ok"]);
        Run("key Escape");
        Run("key Return");
        EXPECT_TRUE(Shown(kDialog));
        EXPECT_EQ(Owned(), before);
        if (c.reduced) {
            EXPECT_EQ(m_engine->Tweens().EndlessCount(), 0u) << "no chasing lights";
        }

        Run(c.reduced ? "wait 1.1" : "wait 5.6");  // the prize display and its buttons show
        ASSERT_TRUE(Shown(std::string(kCard) + "CollectButton"));
        const GoodsInfo prize = Dialog().CurrentGoods();
        EXPECT_EQ(prize.GoodsId, c.goodsId);
        EXPECT_EQ(Text(std::string(kCard) + "WheelGiftPart/WheelCountText"), "x" + std::to_string(prize.GoodsNum));
        // The pointer reads the slot that shows the prize.
        int slot = -1;
        for (int i = 0; i < LuckyWheelManager::kSlots; ++i)
            if (Text(std::string(kCard) + "WheeelPart/Slot" + std::to_string(i) + "/CountText") ==
                "x" + std::to_string(prize.GoodsNum))
                slot = i;
        ASSERT_GE(slot, 0);
        EXPECT_NEAR(WheelAngle(), std::fmod(30.0f + 60.0f * static_cast<float>(slot), 360.0f), 0.05f);
        Seen& seen = first[c.goodsId == 2001 ? 0 : 1];
        if (!c.reduced) seen = {prize.GoodsNum, WheelAngle()};
        else if (seen.num) {
            EXPECT_EQ(prize.GoodsNum, seen.num) << "the motion setting changed the prize";
            EXPECT_NEAR(WheelAngle(), seen.angle, 0.05f);
        }

        // Every way out at once: the first grants, the rest do nothing.
        const std::string end = c.end;
        if (end == "Escape") Run("key Escape");
        else Run(std::string("tap ") + kCard + (end == "collect" ? "CollectButton" : "CloseButton"));
        m_driver->Execute(std::string("tap ") + kCard + "CloseButton");
        m_driver->Execute("key Escape");
        m_driver->Execute("key Return");
        Run("wait 2");
        EXPECT_EQ(Owned(), before + prize.GoodsNum);
        EXPECT_FALSE(Shown(kDialog));
        EXPECT_EQ(m_engine->Store().GetInt("lunckywheelstate"), 1);
    }
}

// Escape while the dialog opens takes the prize at once; the spin it cut short does not
// come back on the next spin.
TEST_F(WheelSpinTest, EscapeWhileItOpensGrantsThePrizeAndLeavesNoLateStep) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        FreshHome(reduced, 2001);
        const int before = Owned();
        Run("tap Start/HomePart/WheelButton/BtWheel");
        Run("key Escape");
        const int prize = Dialog().CurrentGoods().GoodsNum;
        Run("wait 2");
        EXPECT_FALSE(Shown(kDialog));
        EXPECT_EQ(Owned(), before + prize);
        // The next spin (after a video) runs whole, on its own prize.
        Run("tap Start/HomePart/WheelButton/BtWheel");
        for (int i = 0; i < 100 && !Shown(kDialog); ++i) Run("wait 0.1");  // the test video first
        ASSERT_TRUE(Shown(kDialog));
        EXPECT_EQ(m_engine->Store().GetInt("lunckywheelstate"), 2);
        Run(reduced ? "wait 0.9" : "wait 3");
        EXPECT_FALSE(Shown(std::string(kCard) + "CollectButton")) << "a late step of the first spin";
        Run(reduced ? "wait 1.1" : "wait 5.6");
        EXPECT_TRUE(Shown(std::string(kCard) + "CollectButton"));
    }
}

}  // namespace
}  // namespace reel
