#pragma once

#include <string>
#include <string_view>

namespace reel {

// Item ids, shared by every reward, cost and counter in the game. 4001 names task
// stars in task rewards only and is not an item here.
enum class PropType : int {
    Time = 1001,
    Hint = 1002,
    PassLevel = 1003,
    Delete = 1004,
    Diamond = 2001,
};

// "Time", "Hint", "PassLevel", "Delete", "Diamond"; empty for any other value.
std::string_view PropTypeName(int type);
inline std::string_view PropTypeName(PropType type) { return PropTypeName(static_cast<int>(type)); }

// The first argument of TaskEvent::TaskDone: what countable play just happened.
enum class TaskKind : int {
    NormalStart = 101,
    NormalFinishLevel = 102,
    NormalContinueRight = 103,
    NormalCollectDiamond = 104,
    NormalUseProp = 105,
    NormalEnd = 106,
    ExtraStart = 201,
    ExtraSpendDiamond = 202,
    ExtraWatchVideo = 203,
    ExtraShareFacebook = 204,
    ExtraEnd = 205,
};

// Rewarded-video placements; the number is what screens pass to
// DataManager::ShowRewardVideo.
enum class VideoType : int {
    Shop = 0,
    Prop = 1,
    Changzhu = 2,
    Level = 3,
    Dialy = 4,
    PassLevel = 5,
    Life = 6,
    DownPicture = 7,
    Challenge = 8,
    GetLife = 9,
    Wheel = 10,
    NoDrop = 11,
};

// The placement name the ad service gets for a VideoType value ("shopback", "props",
// ...); empty for any number outside the table.
std::string VideoPlacement(int type);
inline std::string VideoPlacement(VideoType type) { return VideoPlacement(static_cast<int>(type)); }

// An item and its amount, as reward screens list them.
struct GoodsInfo {
    int GoodsId = 0;  // a PropType value
    int GoodsNum = 0;
    int GoodsExtraNum = 0;
    std::string ProductID;
};

// A reward of tasks, the gift track and the challenge boxes: a fixed Count, or when
// not Fixed a random amount from Count to MaxCount.
struct TaskRewardItem {
    int ID = 0;  // a PropType value (4001: task stars)
    int Count = 0;
    int MaxCount = 0;
    bool Fixed = true;

    friend bool operator==(const TaskRewardItem&, const TaskRewardItem&) = default;
};

}  // namespace reel
