#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameTypes.h"

namespace engine {
class Random;
}

namespace reel {

// One tier of a task: its target and its reward.
struct TaskReward {
    int Cost = 0;
    std::vector<TaskRewardItem> taskRewardItemList;
};

// A task of the day: its kind and its tiers in display order (an extra task uses its
// first tier only).
struct TaskInfo {
    int ID = 0;  // a TaskKind value
    std::string Desc;  // an authoring note
    std::vector<TaskReward> taskRewardList;
};

// One level of the gift track: the stars to climb to it from the level below, and
// its box.
struct TaskGiftInfo {
    int Level = 0;
    int Star = 0;
    std::vector<TaskRewardItem> taskRewardItemList;
};

// The packaged task tiers and gift track ("config/tasks.json").
struct TaskConfig {
    std::vector<TaskInfo> taskInfoList;
    std::vector<TaskGiftInfo> taskGiftList;

    // Malformed records are skipped with a log line; nothing when the text is not a
    // JSON object. `source` names the input in log lines.
    static std::optional<TaskConfig> Parse(std::string_view text, std::string_view source);
    static std::optional<TaskConfig> Load(const std::filesystem::path& file);
};

// The amount an item pays: Count when fixed, else drawn from Count up to MaxCount - 1.
// A range whose top is not above Count pays Count.
int DrawAmount(const TaskRewardItem& item, engine::Random& random);
// "5" for a fixed amount, "5-10" for a range.
std::string GetCountString(const TaskRewardItem& item);

}  // namespace reel
