/*
 * Turns JSON text into task tiers and gift levels, and draws and prints reward amounts. Loading
 * reads a file and hands its text to the parser, which builds each record in a local value and
 * adds it to the result only once its required fields have been read. One bad record therefore
 * costs that record alone, while text that is not a JSON object yields no configuration at all.
 */
#include "tasks/TaskConfig.h"

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/base/Paths.h"
#include "engine/base/Random.h"

namespace reel {

namespace {

using nlohmann::json;
constexpr const char* kTag = "TaskConfig";

// Leaves out untouched on failure, so a caller can preset a default. Numbers written as 5.0 are
// refused, because the JSON library types them as floating point.
bool ReadInt(const json& j, const char* name, int& out) {
    const auto it = j.find(name);
    if (it == j.end() || !it->is_number_integer()) return false;
    out = it->get<int>();
    return true;
}

std::optional<std::vector<TaskRewardItem>> ReadItems(const json& j) {
    const auto it = j.find("taskRewardItemList");
    if (it == j.end() || !it->is_array()) return std::nullopt;
    std::vector<TaskRewardItem> items;
    for (const json& r : *it) {
        TaskRewardItem item;
        if (!r.is_object() || !ReadInt(r, "ID", item.ID) || !ReadInt(r, "Count", item.Count)) return std::nullopt;
        // The top of the range defaults to Count, and an absent or non-integer MaxCount keeps that
        // default because the result of ReadInt is ignored here.
        item.MaxCount = item.Count;
        ReadInt(r, "MaxCount", item.MaxCount);
        const auto fixed = r.find("Fixed");
        // An item is fixed unless the field is the boolean false; a missing field or a number such
        // as 0 counts as fixed.
        item.Fixed = fixed == r.end() || !fixed->is_boolean() || fixed->get<bool>();
        items.push_back(item);
    }
    return items;
}

}  // namespace

std::optional<TaskConfig> TaskConfig::Parse(std::string_view text, std::string_view source) {
    // The false argument turns off exceptions: broken text gives a discarded value, which then
    // fails the object test below.
    const json in = json::parse(text, nullptr, false);
    if (!in.is_object()) {
        engine::LogWarning(kTag, std::string(source) + " is not a JSON object");
        return std::nullopt;
    }
    TaskConfig out;
    const auto skip = [source](const std::string& what) {
        engine::LogWarning(kTag, std::string(source) + ": " + what + " is malformed and skipped");
    };
    if (const auto tasks = in.find("taskInfoList"); tasks != in.end() && tasks->is_array()) {
        for (std::size_t i = 0; i < tasks->size(); ++i) {
            const json& t = (*tasks)[i];
            TaskInfo info;
            const auto tiers = t.is_object() ? t.find("taskRewardList") : t.end();
            if (!t.is_object() || !ReadInt(t, "ID", info.ID) || tiers == t.end() || !tiers->is_array()) {
                skip("task " + std::to_string(i));
                continue;
            }
            if (const auto desc = t.find("Desc"); desc != t.end() && desc->is_string()) info.Desc = desc->get<std::string>();
            bool ok = true;
            for (const json& tier : *tiers) {
                TaskReward reward;
                auto items = tier.is_object() ? ReadItems(tier) : std::nullopt;
                // A single bad tier drops the whole task, so no task is kept with only part of its
                // tiers. A target below 1 counts as bad.
                if (!items || !ReadInt(tier, "Cost", reward.Cost) || reward.Cost < 1) {
                    ok = false;
                    break;
                }
                reward.taskRewardItemList = std::move(*items);
                info.taskRewardList.push_back(std::move(reward));
            }
            if (ok) out.taskInfoList.push_back(std::move(info));
            else skip("task " + std::to_string(info.ID));
        }
    }
    if (const auto gifts = in.find("taskGiftList"); gifts != in.end() && gifts->is_array()) {
        for (std::size_t i = 0; i < gifts->size(); ++i) {
            const json& g = (*gifts)[i];
            TaskGiftInfo gift;
            auto items = g.is_object() ? ReadItems(g) : std::nullopt;
            if (!items || !ReadInt(g, "Level", gift.Level) || !ReadInt(g, "Star", gift.Star)) {
                skip("gift level " + std::to_string(i));
                continue;
            }
            gift.taskRewardItemList = std::move(*items);
            out.taskGiftList.push_back(std::move(gift));
        }
    }
    return out;
}

std::optional<TaskConfig> TaskConfig::Load(const std::filesystem::path& file) {
    const auto text = engine::ReadFileText(file);
    if (!text) {
        engine::LogWarning(kTag, "no task configuration at " + file.string());
        return std::nullopt;
    }
    return Parse(*text, file.string());
}

int DrawAmount(const TaskRewardItem& item, engine::Random& random) {
    // With Count 5 and MaxCount 6 only 5 could come out, so no random number is drawn. Count 5 and
    // MaxCount 10 draws from 5 to 9.
    if (item.Fixed || item.MaxCount <= item.Count + 1) return item.Count;
    return random.Range(item.Count, item.MaxCount);
}

std::string GetCountString(const TaskRewardItem& item) {
    if (item.Fixed) return std::to_string(item.Count);
    return std::to_string(item.Count) + "-" + std::to_string(item.MaxCount);
}

}  // namespace reel
