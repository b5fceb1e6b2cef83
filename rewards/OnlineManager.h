#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "core/GameTypes.h"
#include "engine/base/Clock.h"
#include "engine/ui/Node.h"

namespace reel {

// One gift of the day's play-time ladder.
struct OnlineInfo {
    int OnlineTime = 0;  // seconds of play today
    std::vector<GoodsInfo> RewardGoods;
};

// The ladder ("config/online.json"), thresholds strictly rising.
struct OnlineConfig {
    std::vector<OnlineInfo> OnlineRewards;
    // Nothing (logged) when the file is missing or not such a ladder.
    static std::optional<OnlineConfig> Load(const std::filesystem::path& file);
};

// Play seconds of the day and the ladder of gifts they earn: the count stops at the
// next gift until it is collected. Counting starts with the first level screen of the
// run and goes on while a level is on screen; the count and the collected gifts start
// again on a later calendar day.
class OnlineManager : public engine::Node {
public:
    static OnlineManager* instance;

    // The long-lived instance with the packaged ladder, or null when it is missing.
    static OnlineManager* Create();

    explicit OnlineManager(OnlineConfig config);
    ~OnlineManager() override;
    const char* TypeName() const override { return "OnlineManager"; }

    // Called when a level screen starts; later calls in the same run only resume.
    void StartAddOnlineTime(engine::TimePoint now);
    void StartAddOnlineTime();

    const OnlineInfo* GetOnlineRewardInfo(int index) const;
    bool GetOnlineRewardCollectState(int index) const;
    // Collects the gift that is due (once) and returns what it granted; empty when
    // none is due.
    std::vector<GoodsInfo> SetOnlineRewardCollected();

    int OnlineTime = 0;
    int currentLevel = 0;
    bool CurrentCanReward = false;
    // Every gift of the day collected: the level button goes away.
    bool AllCollected() const;
    // Seconds until the gift being counted toward; 0 when one is due or none is left.
    int SecondsToNext() const;
    int GiftCount() const { return static_cast<int>(m_config.OnlineRewards.size()); }

    // Frame time: counts whole seconds while a level is on screen.
    void Advance(double dt);
    void OnFrame(double dt) override { Advance(dt); }

private:
    void Tick();

    OnlineConfig m_config;
    bool m_counting = false;  // the count runs (started in this run and no gift due)
    bool isAddTime = false;
    double m_pending = 0;
};

}  // namespace reel
