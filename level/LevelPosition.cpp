/*
 * Checks the stored chapter and level against the catalogue and moves them when they point at
 * nothing playable. MainManager::StartScreen runs the repair before it looks the level up. A level
 * counts as existing when its question 1 does, and maxChapter + 1 with level 1 stands for
 * everything cleared.
 */
#include "level/LevelPosition.h"

#include <string>

#include "core/DataManager.h"
#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "engine/store/KeyValueStore.h"

namespace reel {

namespace {

bool IsValid(const DataManager& dm, int chapter, int level, int maxChapter) {
    if (chapter == maxChapter + 1) return level == 1;
    return dm.GetLevelData(chapter, level, 1) != nullptr;
}

// The first chapter at or after `chapter` that has a level 1, or the all-cleared place.
int FirstPlayableChapterFrom(const DataManager& dm, int chapter, int maxChapter) {
    for (; chapter <= maxChapter; ++chapter)
        if (dm.GetLevelData(chapter, 1, 1)) return chapter;
    return maxChapter + 1;
}

}  // namespace

bool RepairPosition() {
    DataManager* dm = DataManager::instance;
    if (!dm || !dm->GetLevelAsset() || dm->GetLevelAsset()->LevelList.empty()) return false;
    const int maxChapter = dm->GetMaxChapter();
    const int chapter = dm->GetCurrentChapter(), level = dm->GetCurrentLevel();
    if (IsValid(*dm, chapter, level, maxChapter)) return false;

    int c = chapter, l = level;
    if (c < 1) {
        c = FirstPlayableChapterFrom(*dm, 1, maxChapter);
        l = 1;
    } else if (c > maxChapter) {
        c = maxChapter + 1;
        l = 1;
    } else if (l < 1 || !dm->GetLevelData(c, 1, 1)) {
        c = FirstPlayableChapterFrom(*dm, c, maxChapter);
        l = 1;
    } else {
        // Past the chapter's last level, or a gap: the nearest level below it that
        // exists when there is one before a gap, otherwise the next chapter.
        int below = l - 1;
        while (below >= 1 && !dm->GetLevelData(c, below, 1)) --below;
        bool pastLast = true;
        for (int next = l + 1; next <= l + 64 && pastLast; ++next)
            if (dm->GetLevelData(c, next, 1)) pastLast = false;
        // With levels 1, 2 and 4 present, position 3 goes back to 2, while position 5 finds
        // nothing in the next 64 numbers and goes on to a later chapter. Level 1 exists in this
        // branch and l is at least 2, so below ends at 1 or higher.
        if (pastLast) {
            c = FirstPlayableChapterFrom(*dm, c + 1, maxChapter);
            l = 1;
        } else {
            l = below >= 1 ? below : 1;
        }
    }
    engine::LogWarning("LevelPosition", "stored position chapter " + std::to_string(chapter) + " level " +
                                            std::to_string(level) + " is outside the catalogue; moved to chapter " +
                                            std::to_string(c) + " level " + std::to_string(l));
    // One transaction holds all three writes, since they describe one place; order 0 drops the
    // question progress of the old level.
    engine::KeyValueStore::Transaction transaction(engine::Engine::Instance().Store());
    dm->SetCurrentChapter(c);
    dm->SetCurrentLevel(l);
    dm->SetCurrentOrder(0);
    return true;
}

// Reads the live position, so call it before AdvancePosition changes it. A gap right after the
// level also counts as the end.
bool IsLastLevelOfChapter() {
    DataManager* dm = DataManager::instance;
    return dm && !dm->GetLevelData(dm->GetCurrentChapter(), dm->GetCurrentLevel() + 1, 1);
}

}  // namespace reel
