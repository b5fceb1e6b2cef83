#pragma once

#include <set>
#include <vector>

namespace engine {
class KeyValueStore;
}

namespace reel {

// The statements the player has met in earlier runs, kept in the store so that a new
// run offers unseen ones first. Once every statement of a difficulty has been met, that
// difficulty starts a new round holding only the statements of the current run.
class SeenStatements {
public:
    static constexpr const char* kKey = "infinitemodeseen";  // ids joined by ","

    // Reads the set; without a store it lives in memory only.
    explicit SeenStatements(engine::KeyValueStore* store);

    bool Contains(int id) const { return m_ids.count(id) > 0; }
    std::size_t Size() const { return m_ids.size(); }

    // Marks `id` met and commits. `difficulty` lists every statement of its difficulty and
    // `thisRun` those met in this run; when the whole difficulty has been met, only
    // `thisRun` stays marked.
    void Mark(int id, const std::vector<int>& difficulty, const std::vector<int>& thisRun);

private:
    void Save();

    engine::KeyValueStore* m_store;
    std::set<int> m_ids;
};

}  // namespace reel
