#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/GameTypes.h"
#include "engine/base/Clock.h"
#include "engine/ui/Node.h"

namespace engine {
class Random;
}

namespace reel {

// A prize of the wheel: a fixed amount, or a range (Is10Values: in tens).
struct WheelGoods {
    int GoodsId = 0;
    int GoodsCount = 0;
    int GoodsMaxCount = 0;  // 0: the amount is fixed
    bool Is10Values = false;
};

// The six prizes and their cumulative chances out of 600 ("config/wheel.json").
struct WheelConfig {
    std::vector<WheelGoods> LuckyWheelRewards;
    std::array<int, 6> RewardsChance{100, 300, 350, 400, 500, 600};

    // Nothing (logged) unless the file holds exactly six well-formed prizes.
    static std::optional<WheelConfig> Load(const std::filesystem::path& file);
};

enum class WheelState : int { Free = 0, Video = 1, Over = 2 };

// The day's spins of the lucky wheel: one free, then two after videos; and the draw.
class LuckyWheelManager : public engine::Node {
public:
    static LuckyWheelManager* instance;
    static constexpr int kSlots = 6;

    // The long-lived instance with the packaged prizes, or null when they are missing.
    static LuckyWheelManager* Create();

    explicit LuckyWheelManager(WheelConfig config);
    ~LuckyWheelManager() override;
    const char* TypeName() const override { return "LuckyWheelManager"; }

    // A later calendar day gives the spins back; the same day or a clock set back
    // does not.
    void CheckDay(engine::TimePoint now);
    WheelState GetWheelState();
    void SetWheelState(WheelState state);

    // The six slots of a spin (each prize once, amounts drawn) and, in chooseIndex,
    // the slot of the prize.
    std::vector<GoodsInfo> GetWheelGoodsInfos(engine::Random& random, int& chooseIndex) const;
    // The prize a draw of r (0..599) gives: the first whose threshold is at least r.
    static int PrizeIndex(int r, const std::array<int, 6>& chances);
    static int Amount(const WheelGoods& goods, engine::Random& random);

    const WheelConfig& Config() const { return m_config; }

private:
    WheelConfig m_config;
};

}  // namespace reel
