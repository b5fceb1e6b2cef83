// Level play driven as a player would: through the automation driver on a headless
// engine, with a small catalogue written by the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "core/DataManager.h"
#include "core/EDTCommon.h"
#include "core/LanguageManager.h"
#include "engine/app/AutomationDriver.h"
#include "engine/base/Paths.h"
#include "engine/base/Random.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "home/GameObjects.h"
#include "level/MainManager.h"
#include "services/SdkManager.h"
#include "services/TestVideoOverlay.h"

namespace reel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Two chapters of text-only questions whose right answer is "Film <id>".
json MakeCatalogue() {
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

class LevelPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("rq-level-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        const fs::path assets = m_dir / "assets";
        fs::create_directories(assets / "LvAssets");
        fs::create_directories(assets / "config");
        fs::create_directory_symlink(fs::path(REEL_ASSETS_DIR) / "fonts", assets / "fonts");
        for (const char* config : {"texts.json", "countries.json", "sdk_config.json"})
            fs::copy_file(fs::path(REEL_SOURCE_DIR) / "content" / "config" / config, assets / "config" / config);
        const std::string text = MakeCatalogue().dump();
        engine::Random random(3);
        const auto bundle = EDTCommon::EncryptionFile(
            EDTCommon::KEY(), std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), 9, random);
        ASSERT_TRUE(engine::WriteFileAtomic(assets / "LvAssets" / "englishlevel", bundle));
        // Most tests play a player who has been through the tutorial.
        if (!WithTutorial()) {
            auto store = engine::KeyValueStore::Open(m_dir / "data" / "prefs.db");
            store->SetInt("SP_GuideNormal", 1);
            ASSERT_TRUE(store->Commit());
        }
        StartGame();
    }

    virtual bool WithTutorial() const { return false; }

    void StartGame() {
        engine::EngineOptions options;
        options.headless = true;
        options.assetsDir = m_dir / "assets";
        options.dataDir = m_dir / "data";
        options.seed = 5;
        options.offline = true;
        options.now = engine::ParseLocalIso("2026-12-23T10:00:00");
        m_engine = engine::Engine::Create(options);
        ASSERT_TRUE(m_engine);
        SdkManager::Instance().ResetForTesting();
        SdkManager::Instance().SetAdsMode(AdsMode::Fill);
        CreateLongLivedObjects({"file://" + (m_dir / "no-content").string(), false});
        m_engine->Scenes().Register("Main", [] { return std::make_unique<MainManager>(); });
        m_engine->Scenes().Load("Main");
        engine::Engine* e = m_engine.get();
        m_driver = std::make_unique<engine::AutomationDriver>(*e, [e](double s) {
            for (long i = 0; i < static_cast<long>(std::ceil(s * 60 - 1e-9)); ++i) e->Step(1.0 / 60);
        });
        Run("wait 1.2");
    }

    void Restart() {
        m_driver.reset();
        m_engine.reset();
        StartGame();
    }

    void TearDown() override {
        m_driver.reset();
        m_engine.reset();
        fs::remove_all(m_dir);
    }

    json Run(const std::string& line) {
        json reply = m_driver->Execute(line);
        EXPECT_TRUE(reply.value("ok", false)) << line << " -> " << reply.dump();
        return reply;
    }

    std::string Text(const std::string& path) { return Run("find " + path)["node"]["text"].get<std::string>(); }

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
        Run("tap Main/LevelResults/LevelCompleteDialog/BackImage/BtNext");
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

    fs::path m_dir;
    std::unique_ptr<engine::Engine> m_engine;
    std::unique_ptr<engine::AutomationDriver> m_driver;
};

TEST_F(LevelPlayTest, AnsweringALevelRightPaysAdvancesAndAddsAPiece) {
    EXPECT_EQ(Text("Main/GameHead/Container/LevelPill/TextLevel"), "Level 1");
    EXPECT_EQ(Text("Main/QuestionBoard/TextTips"), "Question 0");
    for (int order = 1; order <= 3; ++order) AnswerRight(order);
    Run("expect Main/LevelResults/LevelCompleteDialog/BackImage/ImgBoard/TextAnswer3 text ✅ Film 2");
    GoOnAfterLevel(false);

    EXPECT_EQ(Pref("Diamond"), 500 + 3 * 2);
    EXPECT_EQ(Pref("EnglishCurrentChapter"), 1);
    EXPECT_EQ(Pref("EnglishCurrentLevel"), 2);
    EXPECT_EQ(Pref("EnglishCurrentOrder"), 0);
    EXPECT_EQ(Pref("PicPieces"), 1);
    EXPECT_EQ(Text("Main/GameHead/Container/LevelPill/TextLevel"), "Level 2");
    EXPECT_EQ(Text("Main/QuestionBoard/TextTips"), "Question 3");

    // Progress survives a restart of the game.
    Restart();
    EXPECT_EQ(Text("Main/GameHead/Container/LevelPill/TextLevel"), "Level 2");
    EXPECT_EQ(Text("Main/GameHead/Container/DiamondPill/TextDiamond"), "506");
}

TEST_F(LevelPlayTest, FourthLevelMovesIntoTheNextChapter) {
    for (int level = 1; level <= 4; ++level) {
        for (int order = 1; order <= 3; ++order) AnswerRight(order);
        if (level == 4) {
            // The picture is complete: the chapter reward, then the answers of level 1-4.
            Run("expect Main/LevelResults/ChapterRewardDialog visible true");
            EXPECT_EQ(Pref("EnglishCurrentChapter"), 2) << "the reward moved the position on";
        }
        GoOnAfterLevel(level == 4);
    }
    EXPECT_EQ(Pref("EnglishCurrentChapter"), 2);
    EXPECT_EQ(Pref("EnglishCurrentLevel"), 1);
    EXPECT_EQ(Pref("PicPieces"), 4);
    EXPECT_EQ(Pref("Diamond"), 500 + 12 * 2 + 20);
    EXPECT_EQ(Text("Main/GameHead/Container/LevelPill/TextLevel"), "Level 5");
}

TEST_F(LevelPlayTest, ATimeOutIsAWrongAnswer) {
    AnswerRight(1);
    EXPECT_EQ(Text("Main/QuestionBoard/TextTips"), "Question 1");
    Run("wait 21");  // past the 20-second countdown (it starts after the board's entry)
    EXPECT_EQ(Pref("Diamond"), 502) << "a time-out pays nothing";
    EXPECT_EQ(Pref("EnglishCurrentOrder"), 1);
    // On question 2 the second-chance offer comes first; when it runs out, the fail dialog.
    Run("expect Main/LevelResults/RecoveryDialog visible true");
    Run("expect Main/LevelResults/RecoveryDialog/BackImage/Container/ImgOne text 6");
    Run("wait 6.1");
    Run("expect Main/LevelResults/RecoveryDialog visible false");
    Run("expect Main/LevelResults/FailDialog visible true");
    Run("expect Main/LevelResults/FailDialog/BackImage/BtSkip visible true");
    Run("wait 0.5");
    Run("tap Main/LevelResults/FailDialog/BackImage/BtRetry");
    Run("wait 1");
    EXPECT_EQ(Text("Main/QuestionBoard/TextTips"), "Question 0") << "a retry starts the level again";
    EXPECT_EQ(Text("Main/TimeCount/Container/ImgTen") + Text("Main/TimeCount/Container/ImgOne"), "20");
    std::ifstream analytics(m_dir / "data" / "analytics-second.jsonl");
    const std::string log((std::istreambuf_iterator<char>(analytics)), {});
    EXPECT_NE(log.find("\"level:word:1_1_2:wrong\""), std::string::npos);
}

TEST_F(LevelPlayTest, WrongOnTheFirstQuestionOffersRetryThenSkip) {
    Run("tap " + ButtonWith("Wrong A"));
    const json second = m_driver->Execute("tap " + ButtonWith("Film 0"));
    EXPECT_FALSE(second["ok"]) << "the board locks at the first press";
    Run("wait 1.5");
    EXPECT_EQ(Pref("Diamond"), 500);
    // The first failure on question 1 offers a retry only.
    Run("expect Main/LevelResults/FailDialog visible true");
    Run("expect Main/LevelResults/FailDialog/BackImage/BtSkip visible false");
    Run("wait 0.6");
    Run("tap Main/LevelResults/FailDialog/BackImage/BtRetry");
    Run("wait 1");
    Run("tap " + ButtonWith("Wrong B"));
    Run("wait 1.5");
    // The second offers the skip: a video moves on to the next level, without a piece.
    Run("expect Main/LevelResults/FailDialog/BackImage/BtSkip visible true");
    Run("wait 0.6");
    Run("tap Main/LevelResults/FailDialog/BackImage/BtSkip");
    Run("wait 5.5");
    Run("wait 0.5");
    EXPECT_EQ(Pref("EnglishCurrentLevel"), 2);
    EXPECT_EQ(Pref("PicPieces"), 0);
    EXPECT_EQ(Text("Main/QuestionBoard/TextTips"), "Question 3");
}

TEST_F(LevelPlayTest, SecondChanceVideoReplaysTheSameQuestion) {
    AnswerRight(1);
    Run("tap " + ButtonWith("Wrong C"));
    Run("wait 1.5");
    Run("expect Main/LevelResults/RecoveryDialog visible true");
    Run("tap Main/LevelResults/RecoveryDialog/BackImage/BtRecovery");
    Run("wait 5.5");  // the test video plays to the end; the offer's clock waits for it
    Run("expect Main/LevelResults/RecoveryDialog visible false");
    Run("expect Main/LevelResults/FailDialog visible false");
    Run("wait 1");
    EXPECT_EQ(Text("Main/QuestionBoard/TextTips"), "Question 1");
}

TEST_F(LevelPlayTest, PropsFromStockThenDiamondsThenVideo) {
    // Delete: the one in stock fades the first wrong answer in catalogue order.
    Run("tap Main/PropButtons/BtPropDelete");
    EXPECT_EQ(Pref("PropDeleteAnswer"), 0);
    // Hint: the one in stock answers right.
    Run("tap Main/PropButtons/BtPropHint");
    EXPECT_EQ(Pref("PropHint"), 0);
    Run("wait 1.5");
    EXPECT_EQ(Pref("Diamond"), 502);
    EXPECT_EQ(Text("Main/QuestionBoard/TextTips"), "Question 1");

    // With no stock, a hint costs diamonds.
    const int price = DataManager::instance->Settings().PropHintCost;
    Run("tap Main/PropButtons/BtPropHint");
    Run("wait 1.5");
    EXPECT_EQ(Pref("Diamond"), 502 - price + 2);

    // With no diamonds either, the no-prop offer plays a video and the hint applies.
    m_engine->Store().SetInt("Diamond", 0);
    Run("tap Main/PropButtons/BtPropHint");
    Run("expect Main/NoPropDialog visible true");
    Run("wait 0.7");  // the dialog pops up
    Run("tap Main/NoPropDialog/BackImage/BtVideo");
    Run("expect TestVideo visible true");
    Run("wait 5.2");
    Run("expect TestVideo visible false");
    Run("expect Main/NoPropDialog visible false");
    EXPECT_EQ(DataManager::instance->GetDropAdCount(PropType::Hint), 2);
    Run("wait 1.5");
    EXPECT_EQ(Pref("Diamond"), 2) << "the video hint answered right";
}

class TutorialTest : public LevelPlayTest {
protected:
    bool WithTutorial() const override { return true; }
    int Step() { return DataManager::instance->GetGuideNormalStep(); }
};

TEST_F(TutorialTest, FreshPlayerIsWalkedThroughTheScreenAndTheHint) {
    Run("expect Main/GuideManager/Normal visible true");
    Run("expect Main/GuideManager/Step1 visible true");
    Run("wait 3");
    // The countdown waits for the first steps.
    Run("expect Main/TimeCount/Container/ImgOne text 0");
    for (int step = 2; step <= 4; ++step) {
        Run("tap Main/GuideManager/Normal");
        Run("expect Main/GuideManager/Step" + std::to_string(step) + " visible true");
        EXPECT_EQ(Step(), step);
    }
    Run("tap Main/GuideManager/Normal");
    EXPECT_EQ(Step(), 4) << "at step 4 only the right answer moves on";
    Run("expect Main/GuideManager/Hand visible true");
    const json covered = m_driver->Execute("tap " + ButtonWith("Wrong A"));
    EXPECT_FALSE(covered["ok"]) << "wrong answers stay under the overlay";
    AnswerRight(1);
    EXPECT_EQ(Step(), 5);
    Run("expect Main/GuideManager/Normal visible false");
    AnswerRight(2);
    AnswerRight(3);
    GoOnAfterLevel(false);  // level 1-2 loads and the hint lesson begins

    Run("wait 2");
    Run("expect Main/GuideManager/Step8 visible true");
    EXPECT_EQ(Step(), 8);
    Run("tap Main/PropButtons/BtPropHint");
    Run("wait 1.5");
    EXPECT_EQ(Step(), 9);
    EXPECT_TRUE(DataManager::instance->GetGuideNormal());
    Run("expect Main/GuideManager/Normal visible false");
    EXPECT_EQ(Text("Main/QuestionBoard/TextTips"), "Question 4") << "the hint answered question 1 of level 1-2";

    Restart();
    Run("expect Main/GuideManager visible false");
}

}  // namespace
}  // namespace reel
