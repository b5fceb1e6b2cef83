/*
 * Keeps the wheel's prize table, counts the day's spins in the key-value store and draws the
 * contents of a spin. Create loads the table and sets up the shared instance, or returns null when
 * the file is unusable. The store holds the last counted day and the spins used, from which
 * GetWheelState works out the state on each call. Drawing prizes does not touch that count; a spin
 * is recorded through SetWheelState.
 */
#include "rewards/LuckyWheelManager.h"

#include <algorithm>
#include <numeric>

#include <nlohmann/json.hpp>

#include "core/CalendarDay.h"
#include "engine/base/Log.h"
#include "engine/base/Paths.h"
#include "engine/base/Random.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"

namespace reel {

namespace {
constexpr const char* kTag = "LuckyWheelManager";
constexpr const char* kDay = "lunckywheelday";
constexpr const char* kState = "lunckywheelstate";
engine::KeyValueStore& Store() { return engine::Engine::Instance().Store(); }
}  // namespace

LuckyWheelManager* LuckyWheelManager::instance = nullptr;

std::optional<WheelConfig> WheelConfig::Load(const std::filesystem::path& file) {
    const auto text = engine::ReadFileText(file);
    const nlohmann::json json = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    const auto prizes = json.is_object() ? json.find("LuckyWheelRewards") : json.end();
    // An unreadable file and broken JSON both arrive here as a non-object. The size must be
    // exactly six because GetWheelGoodsInfos indexes the table without checking.
    if (!json.is_object() || prizes == json.end() || !prizes->is_array() || prizes->size() != 6) {
        engine::LogWarning(kTag, file.string() + " does not hold six wheel prizes; the wheel is off");
        return std::nullopt;
    }
    WheelConfig out;
    for (const auto& p : *prizes) {
        WheelGoods g;
        // A missing key gives null, which is not an integer, so absent and mistyped values are
        // refused alike.
        if (!p.is_object() || !p.value("GoodsId", nlohmann::json()).is_number_integer() ||
            !p.value("GoodsCount", nlohmann::json()).is_number_integer()) {
            engine::LogWarning(kTag, file.string() + ": a wheel prize is malformed; the wheel is off");
            return std::nullopt;
        }
        g.GoodsId = p["GoodsId"].get<int>();
        g.GoodsCount = p["GoodsCount"].get<int>();
        // Optional: when absent or of the wrong type it stays 0, which makes the amount fixed.
        if (p.contains("GoodsMaxCount") && p["GoodsMaxCount"].is_number_integer()) g.GoodsMaxCount = p["GoodsMaxCount"].get<int>();
        if (p.contains("Is10Values") && p["Is10Values"].is_boolean()) g.Is10Values = p["Is10Values"].get<bool>();
        out.LuckyWheelRewards.push_back(g);
    }
    return out;
}

LuckyWheelManager* LuckyWheelManager::Create() {
    if (instance) return instance;
    engine::Engine& e = engine::Engine::Instance();
    auto config = WheelConfig::Load(e.AssetsDir() / "config" / "wheel.json");
    if (!config) return nullptr;
    auto* manager = e.Scenes().AddPersistent<LuckyWheelManager>(std::move(*config));
    manager->CheckDay(e.Clock().Now());
    return manager;
}

LuckyWheelManager::LuckyWheelManager(WheelConfig config) : engine::Node("LuckyWheelManager"), m_config(std::move(config)) {
    instance = this;
}

LuckyWheelManager::~LuckyWheelManager() {
    if (instance == this) instance = nullptr;
}

void LuckyWheelManager::CheckDay(engine::TimePoint now) {
    const CalendarDay today = CalendarDay::Of(now);
    // A missing or unreadable day counts as a new one. With the 5th stored, the 6th resets the
    // count, while the 5th and the 4th leave it alone.
    const auto stored = CalendarDay::Parse(Store().GetString(kDay, ""));
    // Only a later day gives spins back: a clock set back and forward again must not.
    if (stored && !(today > *stored)) return;
    Store().SetString(kDay, today.Text());
    Store().SetInt(kState, 0);
    Store().Commit();
}

WheelState LuckyWheelManager::GetWheelState() {
    // Comes before the count is read, so three spins used yesterday give Free today, not Over.
    CheckDay(engine::Engine::Instance().Clock().Now());
    const int used = Store().GetInt(kState, 0);
    if (used <= 0) return WheelState::Free;
    return used <= 2 ? WheelState::Video : WheelState::Over;
}

// state is the kind of spin being used up, not the state to move to. Free, Video, Video takes the
// count from 0 to 1, 2 and 3, and from 3 on GetWheelState answers Over.
void LuckyWheelManager::SetWheelState(WheelState state) {
    const int used = Store().GetInt(kState, 0);
    if (state == WheelState::Free) Store().SetInt(kState, 1);
    else if (state == WheelState::Video) Store().SetInt(kState, used + 1);
    else return;
    Store().Commit();
}

// The thresholds must ascend. With the default table, r = 300 gives prize 1 and r = 301 gives
// prize 2; an r above every threshold falls to the last prize.
int LuckyWheelManager::PrizeIndex(int r, const std::array<int, 6>& chances) {
    for (std::size_t i = 0; i < chances.size(); ++i)
        if (chances[i] >= r) return static_cast<int>(i);
    return static_cast<int>(chances.size()) - 1;
}

int LuckyWheelManager::Amount(const WheelGoods& goods, engine::Random& random) {
    if (goods.GoodsMaxCount == 0) return goods.GoodsCount;
    // A range without room pays its minimum.
    const int b = goods.GoodsMaxCount > goods.GoodsCount ? random.Range(goods.GoodsCount, goods.GoodsMaxCount) : goods.GoodsCount;
    return goods.Is10Values ? b * 10 : b;
}

std::vector<GoodsInfo> LuckyWheelManager::GetWheelGoodsInfos(engine::Random& random, int& chooseIndex) const {
    chooseIndex = random.Range(0, kSlots);
    // The prize is drawn apart from its slot, so the place on the wheel has no effect on the odds.
    const int prize = PrizeIndex(random.Range(0, 600), m_config.RewardsChance);
    std::vector<int> rest;
    for (int i = 0; i < kSlots; ++i)
        if (i != prize) rest.push_back(i);
    std::vector<GoodsInfo> slots(kSlots);
    for (int slot = 0; slot < kSlots; ++slot) {
        int index = prize;
        if (slot != chooseIndex) {
            // Deals the other five prizes without repeats. With prize 2 in slot 4, rest starts as
            // {0, 1, 3, 4, 5}; a pick of 3 takes prize 4 and leaves {0, 1, 3, 5}. Five slots share
            // five entries, so rest is not empty here.
            const int pick = random.Range(0, static_cast<int>(rest.size()));
            index = rest[static_cast<std::size_t>(pick)];
            rest.erase(rest.begin() + pick);
        }
        const WheelGoods& goods = m_config.LuckyWheelRewards[static_cast<std::size_t>(index)];
        slots[static_cast<std::size_t>(slot)].GoodsId = goods.GoodsId;
        slots[static_cast<std::size_t>(slot)].GoodsNum = Amount(goods, random);
    }
    return slots;
}

}  // namespace reel
