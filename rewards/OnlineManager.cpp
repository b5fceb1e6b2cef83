/*
 * Counts seconds spent on the level screen and turns them into a ladder of gifts, one due at a
 * time. Create loads the ladder, StartAddOnlineTime restores or resets the day's progress, and
 * Advance feeds whole seconds to Tick until the next threshold is reached. Counting then stops
 * with CurrentCanReward set, and SetOnlineRewardCollected pays the gift and moves currentLevel on.
 * The day, the count and a collected mark for each gift live in the key-value store, so progress
 * survives a restart.
 */
#include "rewards/OnlineManager.h"

#include <nlohmann/json.hpp>

#include "core/CalendarDay.h"
#include "core/ItemGrant.h"
#include "engine/base/Log.h"
#include "engine/base/Paths.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"

namespace reel {

namespace {
constexpr const char* kTag = "OnlineManager";
constexpr const char* kDay = "onlinetimeday";
constexpr const char* kCount = "onlinetimecount";
// The key is built from the gift's index, as in onlinereward0collectstate, so the marks belong to
// positions in the ladder and not to the gifts' contents.
std::string CollectKey(int i) { return "onlinereward" + std::to_string(i) + "collectstate"; }
engine::KeyValueStore& Store() { return engine::Engine::Instance().Store(); }
}  // namespace

OnlineManager* OnlineManager::instance = nullptr;

std::optional<OnlineConfig> OnlineConfig::Load(const std::filesystem::path& file) {
    const auto text = engine::ReadFileText(file);
    // Parsing runs with exceptions off: bad text gives a discarded value, which is not an object
    // and so ends in the same warning as a missing file.
    const nlohmann::json json = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    const auto list = json.is_object() ? json.find("OnlineRewards") : json.end();
    if (!json.is_object() || list == json.end() || !list->is_array()) {
        engine::LogWarning(kTag, file.string() + " holds no online gift ladder; online gifts are off");
        return std::nullopt;
    }
    OnlineConfig out;
    // Starting at 0 means the first gift needs at least 1 second. With thresholds 60, 60, 120 the
    // second entry is skipped and the ladder becomes 60, 120.
    int last = 0;
    for (const auto& g : *list) {
        OnlineInfo info;
        if (!g.is_object() || !g.value("OnlineTime", nlohmann::json()).is_number_integer()) continue;
        info.OnlineTime = g["OnlineTime"].get<int>();
        // The ladder must rise: a gift at or below the one before could never be counted to.
        if (info.OnlineTime <= last) {
            engine::LogWarning(kTag, file.string() + ": a gift at " + std::to_string(info.OnlineTime) +
                                         " s does not rise above the one before; skipped");
            continue;
        }
        for (const auto& r : g.value("RewardGoods", nlohmann::json::array())) {
            // The object test must come first, because value() throws on anything that is not an
            // object. A malformed entry is dropped alone and the gift keeps its other goods.
            if (!r.is_object() || !r.value("GoodsId", nlohmann::json()).is_number_integer() ||
                !r.value("GoodsNum", nlohmann::json()).is_number_integer())
                continue;
            GoodsInfo goods;
            goods.GoodsId = r["GoodsId"].get<int>();
            goods.GoodsNum = r["GoodsNum"].get<int>();
            info.RewardGoods.push_back(goods);
        }
        // Updated for accepted gifts only, so a skipped entry does not raise the bar for the next
        // one.
        last = info.OnlineTime;
        out.OnlineRewards.push_back(std::move(info));
    }
    if (out.OnlineRewards.empty()) return std::nullopt;
    return out;
}

OnlineManager* OnlineManager::Create() {
    // A second call returns the existing manager, which keeps its running count.
    if (instance) return instance;
    engine::Engine& e = engine::Engine::Instance();
    auto config = OnlineConfig::Load(e.AssetsDir() / "config" / "online.json");
    if (!config) return nullptr;
    return e.Scenes().AddPersistent<OnlineManager>(std::move(*config));
}

OnlineManager::OnlineManager(OnlineConfig config) : engine::Node("OnlineManager"), m_config(std::move(config)) {
    instance = this;
}

OnlineManager::~OnlineManager() {
    if (instance == this) instance = nullptr;
}

// Restores the stored progress when the saved day is today or later, and otherwise begins a new
// day from zero. It runs once per run: isAddTime turns later calls away, so the day is not checked
// again while the game stays open.
void OnlineManager::StartAddOnlineTime(engine::TimePoint now) {
    if (isAddTime) return;
    isAddTime = true;
    CurrentCanReward = false;
    const CalendarDay today = CalendarDay::Of(now);
    const auto stored = CalendarDay::Parse(Store().GetString(kDay, ""));
    if (stored && !(today > *stored)) {
        // The same day (or a clock set back): go on from the stored count. The gift
        // counted toward is the first one not yet collected.
        OnlineTime = Store().GetInt(kCount, 0);
        // The level is not stored; it is found again from the collected marks. With gifts 0 and 1
        // marked, the loop stops at 2.
        currentLevel = 0;
        while (currentLevel < GiftCount() && GetOnlineRewardCollectState(currentLevel)) ++currentLevel;
        if (currentLevel < GiftCount() && OnlineTime >= m_config.OnlineRewards[static_cast<std::size_t>(currentLevel)].OnlineTime) {
            CurrentCanReward = true;
            // Returning here leaves m_counting false, so the count stays put until the waiting
            // gift is collected.
            return;
        }
    } else {
        Store().SetString(kDay, today.Text());
        // The old marks must be cleared along with the count, or the new day would start with
        // yesterday's gifts already collected. One commit covers the whole reset.
        for (int i = 0; i < GiftCount(); ++i) Store().SetInt(CollectKey(i), 0);
        Store().SetInt(kCount, 0);
        Store().Commit();
        OnlineTime = 0;
        currentLevel = 0;
    }
    m_counting = currentLevel < GiftCount();
}

void OnlineManager::StartAddOnlineTime() { StartAddOnlineTime(engine::Engine::Instance().Clock().Now()); }

void OnlineManager::Advance(double dt) {
    // Play time is time on a level screen.
    if (!m_counting || engine::Engine::Instance().Scenes().Current() != "Main") return;
    // Fractions of a second carry over: 0.3 pending plus a frame of 1.9 gives 2.2, which is two
    // ticks with 0.2 kept.
    m_pending += dt;
    // m_counting is tested on every pass because Tick can clear it, so a long frame does not count
    // past a gift that has just come due.
    while (m_pending >= 1.0 && m_counting) {
        m_pending -= 1.0;
        Tick();
    }
}

void OnlineManager::Tick() {
    OnlineTime += 1;
    // Saved on every counted second, so a run that ends suddenly loses very little play time.
    Store().SetInt(kCount, OnlineTime);
    Store().Commit();
    if (currentLevel >= GiftCount()) {
        m_counting = false;
        return;
    }
    if (OnlineTime >= m_config.OnlineRewards[static_cast<std::size_t>(currentLevel)].OnlineTime) {
        CurrentCanReward = true;
        m_counting = false;
    }
}

const OnlineInfo* OnlineManager::GetOnlineRewardInfo(int index) const {
    if (index < 0 || index >= GiftCount()) return nullptr;
    return &m_config.OnlineRewards[static_cast<std::size_t>(index)];
}

bool OnlineManager::GetOnlineRewardCollectState(int index) const { return Store().GetInt(CollectKey(index), 0) == 1; }

std::vector<GoodsInfo> OnlineManager::SetOnlineRewardCollected() {
    // Guards the index below and makes a repeated call harmless: with no gift due, nothing is
    // marked or granted.
    if (!CurrentCanReward || currentLevel >= GiftCount()) return {};
    const OnlineInfo& info = m_config.OnlineRewards[static_cast<std::size_t>(currentLevel)];
    // The mark is committed before the goods are granted, so a run that ends between the two steps
    // cannot pay the same gift twice.
    Store().SetInt(CollectKey(currentLevel), 1);
    Store().Commit();
    for (const GoodsInfo& goods : info.RewardGoods) GrantRewardItem(goods.GoodsId, goods.GoodsNum);
    CurrentCanReward = false;
    currentLevel += 1;
    // Drops the unused part of a second, so counting toward the next gift starts on a whole one.
    m_pending = 0;
    if (currentLevel < GiftCount()) {
        // The count may already be past the next gift (collected late): due at once.
        if (OnlineTime >= m_config.OnlineRewards[static_cast<std::size_t>(currentLevel)].OnlineTime) CurrentCanReward = true;
        else m_counting = true;
    }
    return info.RewardGoods;
}

// Before StartAddOnlineTime has run, currentLevel is 0, so a loaded ladder reads as not yet
// collected.
bool OnlineManager::AllCollected() const { return currentLevel >= GiftCount() && !CurrentCanReward; }

int OnlineManager::SecondsToNext() const {
    if (CurrentCanReward || currentLevel >= GiftCount()) return 0;
    // With a threshold of 300 and 240 seconds played this gives 60. The clamp keeps the result
    // from going negative.
    return std::max(0, m_config.OnlineRewards[static_cast<std::size_t>(currentLevel)].OnlineTime - OnlineTime);
}

}  // namespace reel
