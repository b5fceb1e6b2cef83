#include "infinite/InfiniteManager.h"

#include <algorithm>

#include "core/GameTypes.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/store/KeyValueStore.h"
#include "infinite/AidWallet.h"

namespace reel {

InfiniteManager* InfiniteManager::instance = nullptr;

namespace {
constexpr int kTimePrice = 20;
constexpr int kHintPrice = 120;
constexpr int kSkipPrice = 20;
}  // namespace

InfiniteManager::InfiniteManager(InfiniteLevelConfig bank, engine::Random& random, const engine::WallClock& clock,
                                 engine::KeyValueStore* store)
    : m_levelAsset(std::move(bank)), m_random(random), m_clock(clock), m_store(store), m_seen(store) {
    instance = this;
}

InfiniteManager::~InfiniteManager() {
    if (instance == this) instance = nullptr;
}

const InfiniteLevelDifficult* InfiniteManager::Entry(int dif) const {
    for (const InfiniteLevelDifficult& entry : m_levelAsset.LevelDifficultList)
        if (entry.Difficult == dif) return &entry;
    return nullptr;
}

std::vector<int> InfiniteManager::GetDiffcultLevels(int dif) const {
    // Built from the statements themselves rather than the span of their IDs, so a gap
    // in the numbering can never put an id without a statement into a pool.
    std::vector<int> pool;
    if (const InfiniteLevelDifficult* entry = Entry(dif))
        for (const InfiniteLevelItem& item : entry->LevelList) pool.push_back(item.ID);
    return pool;
}

const InfiniteLevelItem* InfiniteManager::GetInfiniteLevelData(int diffcult, int levelID) const {
    const InfiniteLevelDifficult* entry = Entry(diffcult);
    if (!entry) return nullptr;
    for (const InfiniteLevelItem& item : entry->LevelList)
        if (item.ID == levelID) return &item;
    return nullptr;
}

void InfiniteManager::StepDifficulty() {
    if (isRound) return;
    if (AddLevelNum > 4) {
        if (CurrentDiffcult >= kTopDifficulty) {
            isRound = true;
            isMinusDiffcult = true;
        } else {
            ++CurrentDiffcult;
            AddLevelNum = 0;
        }
    } else {
        ++AddLevelNum;
    }
}

void InfiniteManager::RefillAndMove() {
    CanUseLevel[CurrentDiffcult] = GetDiffcultLevels(CurrentDiffcult);
    if (isMinusDiffcult) {
        if (CurrentDiffcult <= 1) {
            isMinusDiffcult = false;
            CurrentDiffcult = 2;
        } else {
            --CurrentDiffcult;
        }
    } else {
        if (CurrentDiffcult >= kTopDifficulty) {
            isMinusDiffcult = true;
            CurrentDiffcult = kTopDifficulty - 1;
        } else {
            ++CurrentDiffcult;
        }
    }
}

int InfiniteManager::DrawFromPool(std::vector<int>& pool) {
    // Unseen statements first; once all of the pool has been met, any of it.
    std::vector<std::size_t> unseen;
    for (std::size_t i = 0; i < pool.size(); ++i)
        if (!m_seen.Contains(pool[i])) unseen.push_back(i);
    std::size_t at;
    if (!unseen.empty()) at = unseen[static_cast<std::size_t>(m_random.Range(0, static_cast<int>(unseen.size())))];
    else at = static_cast<std::size_t>(m_random.Range(0, static_cast<int>(pool.size())));
    const int id = pool[at];
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
    return id;
}

const InfiniteLevelItem* InfiniteManager::GetCurrentInfiniteLevel(bool isFirst, bool& AnswerTrue) {
    AnswerTrue = false;
    if (isFirst || CanUseLevel.empty()) {
        isRound = false;
        isMinusDiffcult = false;
        CurrentDiffcult = 1;
        AddLevelNum = 0;
        CanUseLevel.clear();
        for (const InfiniteLevelDifficult& entry : m_levelAsset.LevelDifficultList)
            CanUseLevel[entry.Difficult] = GetDiffcultLevels(entry.Difficult);
    }
    const bool climbing = !isRound;  // the step below may end the climb with this question
    StepDifficulty();

    // The climb may meet a difficulty with fewer statements than it asks: it starts that
    // one again. The sweep uses a difficulty up and moves on; the difficulty it moves to
    // may be used up too (the climb took it), so it refills and moves on until it finds
    // a statement. Two whole sweeps visit every difficulty, so an empty bank ends here.
    if (CanUseLevel[CurrentDiffcult].empty() && climbing) CanUseLevel[CurrentDiffcult] = GetDiffcultLevels(CurrentDiffcult);
    for (int step = 0; CanUseLevel[CurrentDiffcult].empty() && step < 4 * kTopDifficulty; ++step) RefillAndMove();
    std::vector<int>& pool = CanUseLevel[CurrentDiffcult];
    if (pool.empty()) {
        engine::LogError("InfiniteManager", "the infinite bank holds no statement");
        return nullptr;
    }

    const int id = DrawFromPool(pool);
    const std::vector<int> all = GetDiffcultLevels(CurrentDiffcult);
    std::vector<int> thisRun;
    for (int d : all)
        if (std::find(pool.begin(), pool.end(), d) == pool.end()) thisRun.push_back(d);
    m_seen.Mark(id, all, thisRun);

    const InfiniteLevelItem* item = GetInfiniteLevelData(CurrentDiffcult, id);
    if (item) AnswerTrue = item->IsTrue();
    return item;
}

int InfiniteManager::GetDropPrice(int kind) {
    switch (static_cast<PropType>(kind)) {
        case PropType::Time: return kTimePrice;
        case PropType::Hint: return kHintPrice;
        case PropType::PassLevel: return kSkipPrice;
        default: return 0;
    }
}

bool InfiniteManager::MinusDrop(int kind, AidWallet& wallet) const {
    const PropType type = static_cast<PropType>(kind);
    if (type != PropType::Time && type != PropType::Hint && type != PropType::PassLevel) {
        // Not an aid of this mode: a price of 0 must not make it free.
        engine::LogWarning("InfiniteManager", "no aid " + std::to_string(kind) + "; nothing paid");
        return false;
    }
    if (type != PropType::PassLevel && wallet.Props(type) > 0) {
        wallet.TakeProp(type);
        wallet.LogCost(std::to_string(kind), 1);
        return true;
    }
    const int price = GetDropPrice(kind);
    if (wallet.Diamonds() < price) return false;
    wallet.LogCost(std::to_string(static_cast<int>(PropType::Diamond)), price);
    wallet.SpendDiamonds(price);
    return true;
}

int InfiniteManager::GetInfiniteHighScore(int currentScore, bool& isNewHingh) {
    isNewHingh = false;
    const int best = m_store ? m_store->GetInt(kHighScoreKey, 0) : 0;
    if (best < currentScore) {
        isNewHingh = true;
        if (m_store) {
            m_store->SetInt(kHighScoreKey, currentScore);
            m_store->Commit();
        }
    }
    return best;
}

bool InfiniteManager::LifeInterstitialDue(std::string_view lastHomeInterstitialTime, bool levelCD) const {
    if (levelCD) return false;
    if (lastHomeInterstitialTime.empty()) return true;
    const auto last = engine::ParseLocalIso(lastHomeInterstitialTime);
    // An unreadable date blocks nothing: it is as if none were stored.
    if (!last) return true;
    return engine::LocalMidnight(m_clock.Now()) > engine::LocalMidnight(*last);
}

}  // namespace reel
