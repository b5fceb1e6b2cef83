/*
 * Keeps the ids of statements already met, stored as comma-separated text under one key. The
 * constructor loads them, and Mark adds an id and writes the whole set back. With a null store
 * they last only as long as the object.
 */
#include "infinite/SeenStatements.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "engine/base/Log.h"
#include "engine/store/KeyValueStore.h"

namespace reel {

SeenStatements::SeenStatements(engine::KeyValueStore* store) : m_store(store) {
    if (!m_store) return;
    const std::string text = m_store->GetString(kKey, "");
    bool damaged = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        int id = 0;
        const char* first = text.data() + start;
        const char* last = text.data() + end;
        const auto [ptr, ec] = std::from_chars(first, last, id);
        // The number must fill the whole piece: "12x" stops early and counts as damaged, as does
        // an empty piece between two commas.
        if (ec == std::errc() && ptr == last) m_ids.insert(id);
        else damaged = true;
        start = end + 1;
    }
    // A damaged entry only costs the order of a few statements; the rest is kept.
    if (damaged) engine::LogWarning("SeenStatements", std::string("damaged entries in \"") + kKey + "\" skipped");
}

void SeenStatements::Mark(int id, const std::vector<int>& difficulty, const std::vector<int>& thisRun) {
    m_ids.insert(id);
    // Once a whole difficulty is met it is forgotten, except for this run's statements. With
    // difficulty 1, 2, 3 and a run of 2, 3, marking 3 leaves 2 and 3.
    const bool allMet = std::all_of(difficulty.begin(), difficulty.end(), [this](int d) { return Contains(d); });
    if (allMet) {
        for (int d : difficulty) m_ids.erase(d);
        m_ids.insert(thisRun.begin(), thisRun.end());
    }
    Save();
}

void SeenStatements::Save() {
    if (!m_store) return;
    std::string text;
    for (int id : m_ids) {
        if (!text.empty()) text += ',';
        text += std::to_string(id);
    }
    m_store->SetString(kKey, text);
    m_store->Commit();
}

}  // namespace reel
