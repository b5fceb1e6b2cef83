/*
 * Routes the outcome of a level or question to the dialog that follows, and holds the shared step
 * to the next level. MainManager calls in once an answer is judged. On the plain level-complete
 * path the position advances inside LevelCompleteDialog::Show, while a failed question leaves it
 * untouched here.
 */
#include "level/LevelResults.h"

#include "core/DataManager.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "engine/tween/Routines.h"
#include "level/ChapterRewardDialog.h"
#include "level/FailDialog.h"
#include "level/LevelCompleteDialog.h"
#include "level/MainManager.h"
#include "level/RecoveryDialog.h"
#include "rewards/ShareDialog.h"

namespace reel {

using namespace engine;

LevelResults::LevelResults() : Node("LevelResults") {
    SetSize({720, 1280});
    m_levelComplete = Add<LevelCompleteDialog>();
    m_chapterReward = Add<ChapterRewardDialog>();
    m_fail = Add<FailDialog>();
    m_recovery = Add<RecoveryDialog>();
    m_share = Add<ShareDialog>();
}

void LevelResults::AdvancePosition() {
    DataManager* dm = DataManager::instance;
    if (!dm) return;
    // The level and the chapter move together on disk.
    KeyValueStore::Transaction transaction(Engine::Instance().Store());
    const int chapter = dm->GetCurrentChapter();
    const int level = dm->GetCurrentLevel() + 1;
    dm->SetCurrentLevel(level);
    // From chapter 2 level 4 with no level 5, this writes chapter 3 level 1 and sets the flag.
    // After the last chapter it lands on the all-cleared place that RepairPosition accepts.
    if (!dm->GetLevelData(chapter, level, 1)) {
        dm->SetCurrentChapter(chapter + 1);
        dm->SetCurrentLevel(1);
        dm->SetWillEnterNext(true);
    } else {
        dm->SetWillEnterNext(false);
    }
}

void LevelResults::OnLevelFinished(bool chapterComplete) {
    // Recorded before either dialog opens, since Show(true) moves the position on.
    if (DataManager* dm = DataManager::instance; dm && m_levelComplete)
        m_levelComplete->SetFinishedLevel(dm->GetCurrentChapter(), dm->GetCurrentLevel());
    if (chapterComplete) {
        if (m_chapterReward) m_chapterReward->Show();
    } else if (m_levelComplete) {
        m_levelComplete->Show(true);
    }
}

void LevelResults::OnQuestionFailed(bool firstQuestion, bool firstFailure) {
    if (firstQuestion) {
        if (m_fail) m_fail->Show(firstFailure ? 1 : 2);
    } else if (m_recovery) {
        m_recovery->Show();
    }
}

}  // namespace reel
