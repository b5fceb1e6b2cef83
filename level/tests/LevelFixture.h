#pragma once

// A headless game on a small catalogue written by the test, driven as a player would
// through the automation driver.
#include <fstream>
#include <map>
#include <string>

#include "core/DataManager.h"
#include "core/LanguageManager.h"
#include "core/tests/HeadlessGameTest.h"
#include "level/MainManager.h"
#include "services/TestVideoOverlay.h"

namespace reel::testing {

// Two chapters of text-only questions whose right answer is "Film <id>".
inline json MakeCatalogue() {
    json list = json::array();
    int id = 0;
    for (int c = 1; c <= 2; ++c)
        for (int l = 1; l <= 4; ++l)
            for (int o = 1; o <= 3; ++o, ++id)
                list.push_back({{"ID", id},
                                {"Chapter", c},
                                {"Level", l},
                                {"Order", o},
                                {"Tips", "Question " + std::to_string(id)},
                                {"Answer", {"Film " + std::to_string(id), "Wrong A", "Wrong B", "Wrong C"}},
                                {"Diamond", 2},
                                {"ImageTips", ""}});
    return {{"EnglishLevel", {{"LevelList", list}}}};
}

class LevelPlayTest : public HeadlessGameTest {
protected:
    void SetUp() override {
        MakeFolders("level");
        PrepareFiles();
        if (!HasFatalFailure()) StartGame();
    }

    void PrepareFiles() {
        WritePackagedFiles(Catalogue());
        if (HasFatalFailure()) return;
        // Most tests play a player who has been through the tutorial.
        if (!WithTutorial()) SkipTutorial();
        if (SignInClaimed()) ClaimTodaysSignIn();
    }

    void SkipTutorial() {
        auto store = engine::KeyValueStore::Open(m_data / "prefs.db");
        store->SetInt("SP_GuideNormal", 1);
        ASSERT_TRUE(store->Commit());
    }

    virtual bool WithTutorial() const { return false; }
    virtual bool SignInClaimed() const { return true; }
    virtual json Catalogue() const { return MakeCatalogue(); }
    std::string FirstScene() const override { return "Main"; }
    virtual void RegisterMoreScenes(engine::Engine&) {}
    double SettleSeconds() const override { return 1.2; }

    void RegisterScenes(engine::Engine& engine) override {
        engine.Scenes().Register("Main", [] { return std::make_unique<MainManager>(); });
        RegisterMoreScenes(engine);
    }

    // The answer button showing `title`.
    std::string ButtonWith(const std::string& title) {
        for (int i = 1; i <= 4; ++i) {
            const std::string item = "Main/AnswerBoard/AnswerItem" + std::to_string(i);
            const json reply = m_driver->Execute("find " + item + "/BtSelf/TextAnswer");
            if (reply["ok"] && reply["node"]["visible"] && reply["node"]["text"] == title) return item + "/BtSelf";
        }
        ADD_FAILURE() << "no button shows " << title;
        return "Main/AnswerBoard/AnswerItem1/BtSelf";
    }

    // Answers the shown question of the stored position right, reading the catalogue.
    void AnswerRight(int order) {
        DataManager* dm = DataManager::instance;
        const LevelItem* item = dm->GetLevelData(dm->GetCurrentChapter(), dm->GetCurrentLevel(), order);
        ASSERT_NE(item, nullptr);
        Run("tap " + ButtonWith(item->Answer[0]));
        Run("wait 1.5");
    }

    // A stored number, with the store's own default when the game never wrote it.
    // After the last right answer of a level: through the result dialogs to the next level.
    void GoOnAfterLevel(bool chapterReward) {
        if (chapterReward) {
            Run("expect Main/LevelResults/ChapterRewardDialog visible true");
            Run("wait 1.1");  // "no thanks" shows after a second
            Run("tap Main/LevelResults/ChapterRewardDialog/BackImage/BtNo");
            Run("wait 1.2");  // the diamonds fly, then the level-complete dialog opens
        }
        Run("expect Main/LevelResults/LevelCompleteDialog visible true");
        Run("wait 1.3");  // the new piece lands, then "next" can be pressed
        if (chapterReward) {
            // The complete picture goes on to the share puzzle, whose close leads on.
            Run("wait 0.3");
            Run("expect Main/LevelResults/ShareDialog visible true");
            Run("wait 2.1");
            Run("tap Main/LevelResults/ShareDialog/BackImage/BtClose");
        } else {
            Run("tap Main/LevelResults/LevelCompleteDialog/BackImage/BtNext");
        }
        Run("wait 1");
        // After a chapter's second level the test interstitial may come up first.
        const json advert = m_driver->Execute("find TestInterstitial");
        if (advert["ok"] && advert["node"]["visible"]) {
            Run("tap TestInterstitial/BtClose");
            Run("wait 0.5");
        }
    }

    int Pref(const char* key) {
        static const std::map<std::string, int> defaults = {{"Diamond", 500},          {"EnglishCurrentChapter", 1},
                                                            {"EnglishCurrentLevel", 1}, {"EnglishCurrentOrder", 0},
                                                            {"PicPieces", 0},          {"PropHint", 1},
                                                            {"PropDeleteAnswer", 1}};
        return m_engine->Store().GetInt(key, defaults.at(key));
    }
};

}  // namespace reel::testing
