#include "level/LevelResults.h"

#include "core/DataManager.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Routines.h"
#include "level/MainManager.h"

namespace reel {

using namespace engine;

LevelResults::LevelResults() : Node("LevelResults") {}

void LevelResults::AdvancePosition() {
    DataManager* dm = DataManager::instance;
    if (!dm) return;
    const int chapter = dm->GetCurrentChapter();
    const int level = dm->GetCurrentLevel() + 1;
    dm->SetCurrentLevel(level);
    if (!dm->GetLevelData(chapter, level, 1)) {
        dm->SetCurrentChapter(chapter + 1);
        dm->SetCurrentLevel(1);
        dm->SetWillEnterNext(true);
    } else {
        dm->SetWillEnterNext(false);
    }
}

void LevelResults::OnLevelFinished(bool) {
    AdvancePosition();
    // A short breath after the last reveal, then the next level.
    GetRoutines().After(0.5, [] { Engine::Instance().Scenes().Load("Main"); });
}

void LevelResults::OnQuestionFailed(bool firstQuestion) {
    MainManager* main = MainManager::instance;
    if (!main) return;
    main->ShowInterstitial();
    if (firstQuestion) {
        main->SetOrder(1);
        main->Replay();
    } else {
        main->Show(true);
    }
}

}  // namespace reel
