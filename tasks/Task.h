#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/GameTypes.h"

namespace reel {

enum class TaskStatus : int { Begin = 0, Done = 1, Got = 2 };

// One tier of the day's task, or the extra task.
struct Task {
    int ID = 0;  // its TaskKind
    std::string Desc;
    TaskStatus Status = TaskStatus::Begin;
    int Cost = 0;
    std::vector<TaskRewardItem> RewardList;
    int SpecStatus = 0;  // the task icon's one-time marker for streaks; not stored

    // Identifies a tier within the day: ID * 1000 + Cost (200000 up: the extra task).
    int OwnID() const { return ID * 1000 + Cost; }
    static bool IsExtraOwnID(int ownId) { return ownId >= 200000 && ownId < 300000; }
    // The text id of the description: ID - 138 for extra kinds, else ID - 43.
    int GetTextId() const { return ID >= 200 && ID < 300 ? ID - 138 : ID - 43; }
    // The localized description with its " X" replaced by the target.
    std::string GetDesc() const;
    bool IsExtra() const { return ID >= 200 && ID <= 299; }
    bool IsDone() const { return Status == TaskStatus::Done; }
    bool IsGot() const { return Status == TaskStatus::Got; }

    // "ID_Cost_Status"; the status of this tier read back from a list of those.
    std::string ToCache() const;
    void LoadCache(std::string_view cacheVal);
};

}  // namespace reel
