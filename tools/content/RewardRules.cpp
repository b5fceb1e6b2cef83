/*
 * Checks the reward, task and avatar JSON files for shape, allowed items and limits on what they
 * pay out. CheckRewardStyle goes through the extra files, picks a checker by the end of the path
 * and hands it a FileReport that appends to the caller's problem list. A checker tests the members
 * first, then single values, then totals over the file. Entries too broken to use are skipped
 * after a report, so the totals cover only what could be read. Indexing a const JSON object needs
 * the key to exist, so Members or a contains test must come before it.
 */
#include "tools/content/RewardRules.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>
#include <regex>
#include <set>

#include "tools/content/CheckHelpers.h"
#include "tools/content/EmojiText.h"
#include "tools/content/LadderRules.h"

namespace reel::rules {
namespace {

using checks::Quoted;

// Item IDs as the files write them. Each list pays only some of them: stars are accepted only in
// task tiers, deletes only in a collection gift's OneOfGoods.
constexpr int kTime = 1001, kHint = 1002, kDelete = 1004, kDiamond = 2001, kStar = 4001;
constexpr int kMaxItems = 3;  // hints, deletes and time are precious
// A normal task has three tiers and all of them count towards the day's totals; an extra task has
// one tier, and only the best paying extra task counts.
const std::vector<int> kNormalKinds = {101, 102, 103, 104, 105};
const std::vector<int> kExtraKinds = {201, 202, 203, 204};

// Reports for one file; `where` names the record.
class FileReport {
public:
    FileReport(const NamedFile& f, std::vector<Problem>& problems) : m_file(f.file), m_problems(problems) {}
    // Can be const although it adds a problem, because the vector is held by reference.
    void operator()(const std::string& where, const std::string& rule) const { m_problems.push_back({m_file, where, rule}); }

private:
    std::string m_file;
    // Not owned: the vector must outlive this object.
    std::vector<Problem>& m_problems;
};

bool IsInt(const OrderedJson& j) { return j.is_number_integer(); }
// Returns the fallback for a missing member and for a non-integer alike. Callers pass -1 where 0
// is a valid value, so that a mistyped member still fails their range test.
int Int(const OrderedJson& j, const char* name, int fallback = 0) {
    const auto it = j.find(name);
    return it != j.end() && it->is_number_integer() ? it->get<int>() : fallback;
}
std::string ItemName(int id) {
    switch (id) {
        case kTime: return "time";
        case kHint: return "hint";
        case kDelete: return "delete";
        case kDiamond: return "diamonds";
        case kStar: return "stars";
        default: return std::to_string(id);
    }
}

// Exactly these members in this order; false (reported) otherwise.
bool Members(const OrderedJson& j, const std::vector<std::string>& keys, const std::string& where, const FileReport& report) {
    if (!j.is_object()) {
        report(where, "must be an object");
        return false;
    }
    // The keys are compared as a list in file order, so an extra, missing or swapped member fails
    // alike. Passing says nothing of the value types, which callers must still test.
    std::vector<std::string> present;
    for (const auto& [key, value] : j.items()) present.push_back(key);
    if (present == keys) return true;
    std::string list;
    for (const std::string& k : keys) list += (list.empty() ? "" : ", ") + k;
    report(where, "must have the members " + list + " in this order");
    return false;
}

struct Amount {
    int id = 0;
    std::optional<int> fixed;  // the amount when Fixed
    int most = 0;              // the most it can pay
};

// A TaskRewardItem {ID, Count, MaxCount, Fixed}; nothing (reported) when unsound.
std::optional<Amount> RewardItem(const OrderedJson& j, const std::string& where, const std::set<int>& allowed,
                                 const FileReport& report) {
    if (!Members(j, {"ID", "Count", "MaxCount", "Fixed"}, where, report)) return std::nullopt;
    // The type test must come first: get<int> throws on a string, for example.
    if (!IsInt(j["ID"]) || !allowed.contains(j["ID"].get<int>())) {
        report(where, "ID " + j["ID"].dump() + " is not an item this list pays");
        return std::nullopt;
    }
    // These faults give no usable amount, so the item is dropped. The MaxCount and generosity
    // problems below are reported too, but the amount is still returned and goes into the totals.
    if (!IsInt(j["Count"]) || j["Count"].get<int>() <= 0 || !IsInt(j["MaxCount"]) || !j["Fixed"].is_boolean()) {
        report(where, "Count must be a positive whole number, MaxCount a whole number and Fixed true or false");
        return std::nullopt;
    }
    Amount a{j["ID"].get<int>(), std::nullopt, 0};
    const int count = j["Count"].get<int>(), max = j["MaxCount"].get<int>();
    if (j["Fixed"].get<bool>()) {
        if (max != count) report(where, "a fixed amount keeps MaxCount equal to Count");
        a.fixed = count;
        a.most = count;
    } else {
        // Count 1 with MaxCount 3 draws 1 or 2. With MaxCount 2 it could draw only 1, which is no
        // draw, hence the + 2.
        if (max < count + 2) report(where, "a drawn amount needs MaxCount at least Count + 2 (it draws Count to MaxCount - 1)");
        // std::max covers a MaxCount that was just reported as too small: Count 5 with MaxCount 3
        // gives 5, not 2.
        a.most = std::max(count, max - 1);
    }
    // Diamonds and stars have no limit per item; the totals of each file limit diamonds instead.
    if ((a.id == kTime || a.id == kHint || a.id == kDelete) && a.most > kMaxItems)
        report(where, std::to_string(a.most) + " " + ItemName(a.id) + " items is too generous (at most " +
                          std::to_string(kMaxItems) + ")");
    return a;
}

// Checks the tasks, then the gift track, and last the two against each other: whether the stars
// paid can open the top box and how many diamonds a full day brings.
void CheckTasks(const NamedFile& f, const FileReport& report) {
    if (!Members(f.json, {"taskInfoList", "taskGiftList"}, "", report)) return;
    // Task kind to the amount each accepted tier pays, in tier order. A tier without the item adds
    // 0.
    std::map<int, std::vector<int>> stars, diamonds;
    const auto& infos = f.json["taskInfoList"];
    std::set<int> seen;
    // When taskInfoList is not an array, seen stays empty and the loops after this one report
    // every kind as missing.
    if (infos.is_array())
        for (std::size_t n = 0; n < infos.size(); ++n) {
            const auto& info = infos[n];
            if (!Members(info, {"ID", "Desc", "taskRewardList"}, "taskInfoList[" + std::to_string(n) + "]", report)) continue;
            const int kind = Int(info, "ID");
            const std::string where = "task " + std::to_string(kind);
            const bool normal = std::find(kNormalKinds.begin(), kNormalKinds.end(), kind) != kNormalKinds.end();
            const bool extra = std::find(kExtraKinds.begin(), kExtraKinds.end(), kind) != kExtraKinds.end();
            if (!normal && !extra) {
                report(where, "ID must be a task kind: 101 to 105 or 201 to 204");
                continue;
            }
            // The second listing is skipped whole, so its tiers do not inflate the star and
            // diamond totals.
            if (!seen.insert(kind).second) {
                report(where, "is listed twice");
                continue;
            }
            if (!info["Desc"].is_string() || info["Desc"].get<std::string>().empty()) report(where, "Desc is empty");
            const auto& tiers = info["taskRewardList"];
            if (!tiers.is_array() || tiers.empty()) {
                report(where, "taskRewardList must list the tiers");
                continue;
            }
            if (normal && tiers.size() != 3) report(where, "a normal task has exactly 3 tiers");
            if (extra && tiers.size() != 1) report(where, "an extra task uses only its first tier; give it exactly one");
            // Starts at 0 so the first tier passes. A tier skipped for a bad Cost leaves it alone,
            // and the next is measured against the last usable tier.
            int lastCost = 0;
            for (std::size_t t = 0; t < tiers.size(); ++t) {
                const std::string tier = where + " tier " + std::to_string(t + 1);
                if (!Members(tiers[t], {"Cost", "taskRewardItemList"}, tier, report)) continue;
                const int cost = Int(tiers[t], "Cost", -1);
                if (cost < 1 || cost > 999) {
                    report(tier, "Cost must be 1 to 999");
                    continue;
                }
                if (cost <= lastCost) report(tier, "Cost " + std::to_string(cost) + " must be above the tier before's");
                lastCost = cost;
                std::map<int, int> paid;
                const auto& items = tiers[t]["taskRewardItemList"];
                // A list that is not an array acts as an empty one, and the tier is then reported
                // for lacking diamonds and stars.
                for (std::size_t i = 0; items.is_array() && i < items.size(); ++i) {
                    const auto a = RewardItem(items[i], tier + " item " + std::to_string(i + 1), {kDiamond, kStar}, report);
                    if (!a) continue;
                    // A drawn amount stays out of paid, so a tier whose only star item is drawn is
                    // also told that it needs one.
                    if (!a->fixed) {
                        report(tier + " item " + std::to_string(i + 1), "tier rewards are paid as Count; make them Fixed");
                        continue;
                    }
                    // On a duplicate the first amount stays and is the one counted.
                    if (!paid.emplace(a->id, *a->fixed).second) report(tier, ItemName(a->id) + " listed twice");
                }
                if (!paid.contains(kDiamond)) report(tier, "needs one diamond item: the task row shows a diamond label");
                if (!paid.contains(kStar)) report(tier, "needs one star item: a tier counts as collected when its stars land");
                stars[kind].push_back(paid.contains(kStar) ? paid[kStar] : 0);
                diamonds[kind].push_back(paid.contains(kDiamond) ? paid[kDiamond] : 0);
            }
        }
    for (int kind : kNormalKinds) if (!seen.contains(kind)) report("", "task " + std::to_string(kind) + " is missing");
    for (int kind : kExtraKinds) if (!seen.contains(kind)) report("", "task " + std::to_string(kind) + " is missing");

    const auto& gifts = f.json["taskGiftList"];
    if (!gifts.is_array()) return;
    if (gifts.size() != 5) report("", "taskGiftList has " + std::to_string(gifts.size()) + " levels; the track has 5");
    // Both grow together, one entry for each accepted gift level, so the same index means the same
    // level in both.
    std::vector<int> need, boxDiamonds;
    for (std::size_t n = 0; n < gifts.size(); ++n) {
        const std::string where = "gift level " + std::to_string(n + 1);
        if (!Members(gifts[n], {"Level", "Star", "taskRewardItemList"}, where, report)) continue;
        if (Int(gifts[n], "Level") != static_cast<int>(n + 1)) report(where, "Level must count from 1 in order");
        const int star = Int(gifts[n], "Star", 0);
        if (star <= 0) {
            report(where, "Star must be a positive whole number");
            continue;
        }
        need.push_back(star);
        std::set<int> ids;
        int box = 0;
        const auto& items = gifts[n]["taskRewardItemList"];
        for (std::size_t i = 0; items.is_array() && i < items.size(); ++i) {
            const auto a = RewardItem(items[i], where + " item " + std::to_string(i + 1), {kDiamond, kTime, kHint}, report);
            if (!a) continue;
            if (!ids.insert(a->id).second) report(where, ItemName(a->id) + " listed twice in one box");
            // Takes the most the box can pay, so a drawn amount counts at its upper end in the
            // daily limit.
            if (a->id == kDiamond) box = a->most;
        }
        boxDiamonds.push_back(box);
    }
    // The totals make sense only for a full track. This also keeps the min_element and max_element
    // calls below from being dereferenced on an empty list.
    if (need.size() != 5) return;
    for (std::size_t i = 1; i < boxDiamonds.size(); ++i)
        if (boxDiamonds[i] < boxDiamonds[i - 1])
            report("gift level " + std::to_string(i + 1), "pays fewer diamonds than the level below");
    int mostOneTier = 0, normalStars = 0, tierDiamonds = 0, extraDiamonds = 0;
    // Looks at the extra tasks' tiers too, since any collected tier can move the track up a level.
    for (const auto& [kind, list] : stars) for (int s : list) mostOneTier = std::max(mostOneTier, s);
    for (int kind : kNormalKinds) {
        for (int s : stars[kind]) normalStars += s;
        for (int d : diamonds[kind]) tierDiamonds += d;
    }
    // Only the best extra task is added to the day, not the sum of all four.
    for (int kind : kExtraKinds)
        if (!diamonds[kind].empty()) extraDiamonds = std::max(extraDiamonds, diamonds[kind][0]);
    if (*std::min_element(need.begin(), need.end()) < mostOneTier)
        report("", "every gift level needs at least " + std::to_string(mostOneTier) +
                       " stars (the most one tier pays): one level is gained per collected tier");
    // Star is what one level costs, not a running total. Levels of 10, 20, 30, 40 and 50 need 150
    // stars for the top box.
    const int top = std::accumulate(need.begin(), need.end(), 0);
    if (normalStars < top)
        report("", "the normal tasks pay " + std::to_string(normalStars) + " stars but the top box needs " +
                       std::to_string(top) + "; it could never open on the day");
    // Adds up all normal tiers, the best extra task and the single richest box. With 120 + 20 + 60
    // the day pays 200 and passes; 201 is reported.
    const int day = tierDiamonds + extraDiamonds + *std::max_element(boxDiamonds.begin(), boxDiamonds.end());
    if (day > 200) report("", "a full day of tasks pays " + std::to_string(day) + " diamonds, more than 200");
}

void CheckSignIn(const NamedFile& f, const FileReport& report) {
    if (!Members(f.json, {"DiamondArray", "GiftDay"}, "", report)) return;
    const auto& days = f.json["DiamondArray"];
    // Seven positive integers are assured here, and the fixed indexes and get<int> calls below
    // rely on it.
    if (!days.is_array() || days.size() != 7 ||
        !std::all_of(days.begin(), days.end(), [](const OrderedJson& d) { return d.is_number_integer() && d.get<int>() > 0; })) {
        report("", "DiamondArray must hold seven positive whole amounts, one per day");
        return;
    }
    if (f.json["GiftDay"] != OrderedJson::array({2, 4, 7})) report("", "GiftDay must be [2, 4, 7] (fixed in the dialog)");
    // Pairs of day and box amount. Days count from 1 and the array from 0, so day 4 is read at
    // index 3 and must show 150.
    for (const auto& [day, box] : std::vector<std::pair<int, int>>{{4, 150}, {7, 250}})
        if (days[static_cast<std::size_t>(day - 1)].get<int>() != box)
            report("day " + std::to_string(day), "shows " + days[static_cast<std::size_t>(day - 1)].dump() +
                                                     " but its box pays " + std::to_string(box) + " diamonds");
    std::vector<int> ordinary;
    // Leaves out indexes 3 and 6, which are days 4 and 7. Day 2 is a gift day as well but stays
    // among the ordinary ones, so its amount must fit the rising order.
    for (std::size_t i = 0; i < 7; ++i)
        if (i != 3 && i != 6) ordinary.push_back(days[i].get<int>());
    // Equal neighbours pass; only a drop is reported.
    if (!std::is_sorted(ordinary.begin(), ordinary.end())) report("", "ordinary days must not pay less as the week goes on");
    if (*std::max_element(ordinary.begin(), ordinary.end()) > 100) report("", "an ordinary day pays more than 100 diamonds");
}

// Works out what a spin pays on average from the chance of each prize, so the prize order in the
// file matters. The thresholds are checked first because the chances hold for those values only.
void CheckWheel(const NamedFile& f, const FileReport& report) {
    if (!Members(f.json, {"LuckyWheelRewards", "RewardsChance"}, "", report)) return;
    const std::vector<int> thresholds = {100, 300, 350, 400, 500, 600};
    if (f.json["RewardsChance"] != OrderedJson(thresholds)) {
        report("", "RewardsChance must be the fixed thresholds [100, 300, 350, 400, 500, 600]");
        return;
    }
    const auto& prizes = f.json["LuckyWheelRewards"];
    if (!prizes.is_array() || prizes.size() != 6) {
        report("", "LuckyWheelRewards must hold exactly 6 prizes");
        return;
    }
    // The first threshold at or above a draw of 0..599 wins.
    const std::vector<int> weights = {101, 200, 50, 50, 100, 99};
    double diamondsPerSpin = 0;
    int itemChance = 0;
    for (std::size_t i = 0; i < 6; ++i) {
        const std::string where = "prize " + std::to_string(i);
        const auto& p = prizes[i];
        if (!Members(p, {"GoodsId", "GoodsCount", "GoodsMaxCount", "Is10Values"}, where, report)) continue;
        // GoodsMaxCount falls back to -1 because 0 is valid and means a fixed amount.
        const int id = Int(p, "GoodsId"), count = Int(p, "GoodsCount"), max = Int(p, "GoodsMaxCount", -1);
        if (id != kDiamond && id != kTime && id != kHint) {
            report(where, "GoodsId must be 2001, 1001 or 1002 (the wheel has pictures for these only)");
            continue;
        }
        if (count <= 0 || max < 0 || !p["Is10Values"].is_boolean()) {
            report(where, "GoodsCount must be positive, GoodsMaxCount a whole number, Is10Values true or false");
            continue;
        }
        const bool tens = p["Is10Values"].get<bool>();
        double mean = count;
        int most = count;
        // A fixed amount is counted as it stands: a wrongly set Is10Values is reported but does
        // not multiply it.
        if (max == 0) {
            if (tens) report(where, "Is10Values applies only to a drawn amount (GoodsMaxCount above 0)");
        } else if (max < count + 2) {
            report(where, "a drawn amount needs GoodsMaxCount at least GoodsCount + 2");
            continue;
        } else {
            // The draw runs from GoodsCount to GoodsMaxCount - 1. Count 2 with maximum 5 gives 2,
            // 3 or 4, a mean of (2 + 5 - 1) / 2 = 3, or 30 with Is10Values; the most is then 4 or
            // 40.
            mean = (count + max - 1) / 2.0 * (tens ? 10 : 1);
            most = (max - 1) * (tens ? 10 : 1);
        }
        if (id != kDiamond && most > kMaxItems)
            report(where, "up to " + std::to_string(most) + " " + ItemName(id) + " items is too generous");
        // Each diamond prize adds its mean times its chance. A mean of 20 on prize 1 adds 20 * 200
        // / 600, about 6.7 diamonds a spin.
        if (id == kDiamond)
            diamondsPerSpin += mean * weights[i] / 600.0;
        else
            itemChance += weights[i];
    }
    if (diamondsPerSpin > 30) report("", "a spin pays more than 30 diamonds on average");
    if (itemChance * 3 > 600) report("", "item prizes come up a third of the time or more; keep them rarer");
}

// GoodsInfo records {GoodsId, GoodsNum}; id -> amount, or nothing (reported).
std::optional<std::map<int, int>> Goods(const OrderedJson& list, const std::string& where, const std::set<int>& allowed,
                                        const FileReport& report) {
    if (!list.is_array() || list.empty()) {
        report(where, "must list at least one item");
        return std::nullopt;
    }
    std::map<int, int> out;
    for (std::size_t k = 0; k < list.size(); ++k) {
        const std::string at = where + "[" + std::to_string(k) + "]";
        // An unsound entry drops the whole list, while a duplicate or too large an amount is only
        // reported. A returned map therefore has at least one entry, and each ID in it is an
        // allowed one.
        if (!Members(list[k], {"GoodsId", "GoodsNum"}, at, report)) return std::nullopt;
        const int id = Int(list[k], "GoodsId"), num = Int(list[k], "GoodsNum");
        if (!allowed.contains(id)) {
            report(at, "GoodsId " + list[k]["GoodsId"].dump() + " is not an item this list pays");
            return std::nullopt;
        }
        if (num <= 0) {
            report(at, "GoodsNum must be a positive whole number");
            return std::nullopt;
        }
        if (!out.emplace(id, num).second) report(at, ItemName(id) + " listed twice");
        if (id != kDiamond && num > kMaxItems) report(at, std::to_string(num) + " " + ItemName(id) + " items is too generous");
    }
    return out;
}

// Checks the gifts in order, each against the last accepted one, and adds up the diamonds of the
// whole ladder for the daily limit.
void CheckOnline(const NamedFile& f, const FileReport& report) {
    if (!Members(f.json, {"OnlineRewards"}, "", report)) return;
    const auto& ladder = f.json["OnlineRewards"];
    if (!ladder.is_array() || ladder.empty()) {
        report("", "OnlineRewards must list the gifts");
        return;
    }
    int last = 0, diamonds = 0;
    for (std::size_t i = 0; i < ladder.size(); ++i) {
        const std::string where = "gift " + std::to_string(i);
        if (!Members(ladder[i], {"OnlineTime", "RewardGoods"}, where, report)) continue;
        const int t = Int(ladder[i], "OnlineTime", -1);
        // last starts at 0, so the first gift needs a time above 0. A mistyped time reads as -1
        // and fails here as well.
        if (t <= last) {
            report(where, "OnlineTime must rise above the gift before's");
            continue;
        }
        // The time is in seconds: 120 is shown as 2 minutes, while 90 is reported.
        if (t % 60) report(where, "OnlineTime is not whole minutes (the card says \"Play N min\")");
        last = t;
        const auto goods = Goods(ladder[i]["RewardGoods"], where + " RewardGoods", {kDiamond, kTime, kHint}, report);
        if (!goods) continue;
        if (ladder[i]["RewardGoods"].size() > 3) report(where, "a card has 3 item slots");
        // Index 0 exists because Goods returns nothing for an empty list.
        if (goods->contains(kDiamond) && Int(ladder[i]["RewardGoods"][0], "GoodsId") != kDiamond)
            report(where, "list the diamonds first (their flight starts at the first slot)");
        diamonds += goods->contains(kDiamond) ? goods->at(kDiamond) : 0;
    }
    if (diamonds > 120) report("", "the ladder pays " + std::to_string(diamonds) + " diamonds a day, more than 120");
}

// A chapters value of 0 means that no chapters are known; the checks that depend on the number of
// chapters are then left out.
void CheckCollection(const NamedFile& f, int chapters, const FileReport& report) {
    if (!Members(f.json, {"CollectGifts"}, "", report)) return;
    const auto& gifts = f.json["CollectGifts"];
    if (!gifts.is_array() || gifts.empty()) {
        report("", "CollectGifts must list the gifts");
        return;
    }
    // Integer division counts the full fives, and the 1 is gift 0. With 23 chapters that is 4 + 1
    // = 5 gifts, opening after chapters 3, 5, 10, 15 and 20.
    if (chapters > 0 && static_cast<int>(gifts.size()) != chapters / 5 + 1)
        report("", std::to_string(chapters) + " chapters give " + std::to_string(chapters / 5 + 1) +
                       " collection gifts; the file lists " + std::to_string(gifts.size()));
    for (std::size_t i = 0; i < gifts.size(); ++i) {
        const std::string where = "gift " + std::to_string(i);
        if (!Members(gifts[i], {"GiftId", "unlockChapter", "GoodsList", "OneOfGoods"}, where, report)) continue;
        if (Int(gifts[i], "GiftId", -1) != static_cast<int>(i)) {
            report(where, "GiftId must count from 0 in order");
            continue;
        }
        // Worked out from the position, and the later checks use this value rather than the
        // file's, so one wrong unlockChapter does not cause further reports.
        const int unlock = i == 0 ? 3 : 5 * static_cast<int>(i);
        if (Int(gifts[i], "unlockChapter") != unlock)
            report(where, "unlockChapter must be " + std::to_string(unlock) + " (gift 0 after chapter 3, gift i after 5 i)");
        if (chapters > 0 && unlock > chapters)
            report(where, "opens after chapter " + std::to_string(unlock) + ", beyond the last chapter " +
                              std::to_string(chapters));
        const auto paid = Goods(gifts[i]["GoodsList"], where + " GoodsList", {kDiamond}, report);
        // at cannot throw: the list allows diamonds only, and a returned map is not empty. Gift 0
        // must pay 103 and gift 2 must pay 110.
        if (paid && paid->at(kDiamond) != unlock + 100)
            report(where, "GoodsList must pay " + std::to_string(unlock + 100) + " diamonds (unlockChapter + 100)");
        // Goods runs first for its more exact messages, and && drops the general one if it
        // returned nothing. The comparison then settles count, order and amounts.
        if (Goods(gifts[i]["OneOfGoods"], where + " OneOfGoods", {kHint, kDelete}, report) &&
            gifts[i]["OneOfGoods"] != OrderedJson::parse(R"([{"GoodsId":1002,"GoodsNum":1},{"GoodsId":1004,"GoodsNum":1}])"))
            report(where, "OneOfGoods must be one hint or one delete, in that order");
    }
}

void CheckAchievements(const NamedFile& f, const FileReport& report) {
    if (!Members(f.json, {"AchievementList"}, "", report)) return;
    const auto& items = f.json["AchievementList"];
    if (!items.is_array()) return;
    std::vector<int> scores;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Ends the check instead of skipping the entry, since a gap would make the comparison of
        // scores below fail as well.
        if (!Members(items[i], {"ID", "Score"}, "achievement " + std::to_string(i + 1), report)) return;
        if (Int(items[i], "ID") != static_cast<int>(i + 1))
            report("achievement " + std::to_string(i + 1), "ID must count from 1 in order");
        scores.push_back(Int(items[i], "Score"));
    }
    // Comparing whole lists covers number, order and values at once. A mistyped Score reads as 0
    // and so fails here.
    if (scores != std::vector<int>{50, 100, 200, 350, 500, 800, 1000, 1500, 2000})
        report("", "the scores must be the game's 50, 100, 200, 350, 500, 800, 1000, 1500, 2000");
}

// Checks each avatar's numbering, lock and picture, and counts the kinds of lock for the checks at
// the end. Without floors the minimum number is not tested, and with chapters at 0 a Chapter has
// no upper limit.
void CheckAvatars(const NamedFile& f, int chapters, const std::optional<ContentFloors>& floors, const FileReport& report) {
    if (!f.json.is_object() || !f.json.contains("PlayerIcons") || !f.json["PlayerIcons"].is_array()) return;
    const auto& icons = f.json["PlayerIcons"];
    if (floors && static_cast<int>(icons.size()) < floors->avatars)
        report("", std::to_string(icons.size()) + " avatars; at least " + std::to_string(floors->avatars));
    // Maps to the number of the first avatar that uses the emoji or card, so a clash can name it.
    std::map<std::string, int> emoji, cards;
    int byChapter = 0, byPrice = 0, byBoth = 0;
    for (std::size_t i = 0; i < icons.size(); ++i) {
        // Avatar numbers start at 1 but Id starts at 0: the entry at index 4 is avatar 5, with Id
        // 4 and Sprite "avatar_5".
        const int number = static_cast<int>(i + 1);
        const std::string where = "avatar " + std::to_string(number);
        if (!Members(icons[i], {"Id", "Chapter", "Diamond", "Sprite", "Picture"}, where, report)) continue;
        const auto& a = icons[i];
        if (Int(a, "Id", -1) != number - 1) report(where, "Id must be the avatar number - 1 (" + std::to_string(number - 1) + ")");
        if (a["Sprite"] != "avatar_" + std::to_string(number))
            report(where, "Sprite must be \"avatar_" + std::to_string(number) + "\"");
        const int chapter = Int(a, "Chapter", -1), price = Int(a, "Diamond", -1);
        if (chapter < 0 || (chapters > 0 && chapter > chapters)) {
            report(where, "Chapter must be 0 (none) to the last chapter");
            continue;
        }
        if (price < 0) {
            report(where, "Diamond must be 0 (free) or a price");
            continue;
        }
        if (i < 2 && (chapter || price)) report(where, "must be free with no chapter: everyone has avatar 1, and 2 is a sign-in gift");
        if (i >= 2) {
            // The test for both comes first, so each avatar counts for just one kind of lock.
            if (chapter && price) ++byBoth;
            else if (chapter) ++byChapter;
            else if (price) ++byPrice;
            else report(where, "is free with no chapter; only avatars 1 and 2 are given away");
        }
        const auto& picture = a["Picture"];
        if (!picture.is_object() || !picture.contains("Emoji") || !picture["Emoji"].is_string() ||
            !picture.contains("Card") || !picture["Card"].is_string())
            continue;  // the picture check reports it
        const std::string e = picture["Emoji"].get<std::string>(), card = picture["Card"].get<std::string>();
        if (SplitEmoji(e).clusters.size() != 1) report(where, "Picture Emoji must be exactly one emoji");
        // Compares by RebusKey rather than by the raw text, while the message shows the emoji as
        // written.
        if (const auto [it, fresh] = emoji.emplace(RebusKey(e), number); !fresh)
            report(where, "Picture Emoji " + e + " is also avatar " + std::to_string(it->second) + "'s");
        if (auto problem = CardProblem(card)) report(where, *problem);
        if (const auto [it, fresh] = cards.emplace(card, number); !fresh)
            report(where, "Picture Card " + card + " is also avatar " + std::to_string(it->second) + "'s");
    }
    // The first two avatars must be free and are not counted, so a list of only those has no locks
    // to show.
    if (icons.size() > 2) {
        if (!byChapter) report("", "no avatar is unlocked by a chapter alone; the profile shows every kind of lock");
        if (!byPrice) report("", "no avatar is unlocked by a price alone; the profile shows every kind of lock");
        if (!byBoth) report("", "no avatar needs both a chapter and a price; the profile shows every kind of lock");
    }
}

}  // namespace

// Files whose path matches none of the endings are passed over without a report. At most one
// checker runs for a file.
void CheckRewardStyle(const RuleContent& content, std::vector<Problem>& problems) {
    // Takes the number of the last entry as the last chapter, so the chapters must be in rising
    // order. 0 stands for no chapters.
    const int chapters = content.chapters.empty() ? 0 : content.chapters.back().number;
    for (const NamedFile& f : content.extras) {
        const FileReport report(f, problems);
        // The endings begin with a slash, so a whole folder name must match:
        // "content/tasks/tasks.json" does, "content/subtasks/tasks.json" does not.
        const auto is = [&](const char* path) { return f.file.ends_with(path); };
        if (is("/tasks/tasks.json")) CheckTasks(f, report);
        else if (is("/rewards/signin.json")) CheckSignIn(f, report);
        else if (is("/rewards/wheel.json")) CheckWheel(f, report);
        else if (is("/rewards/online.json")) CheckOnline(f, report);
        else if (is("/rewards/collection.json")) CheckCollection(f, chapters, report);
        else if (is("/rewards/achievements.json")) CheckAchievements(f, report);
        else if (is("/avatars/avatars.json")) CheckAvatars(f, chapters, content.floors, report);
        else if (is("/config/spread.json")) {
            // Counts the array members and how many of them hold anything. Members that are not
            // arrays are ignored.
            int lists = 0, filled = 0;
            for (const auto& [key, value] : f.json.items())
                if (value.is_array()) {
                    ++lists;
                    filled += !value.empty();
                }
            // At least one list must be there and all of them must be empty; a file without any
            // array is reported too.
            if (!lists || filled) report("", "must stay an empty promotion list");
        }
    }
}

}  // namespace reel::rules
