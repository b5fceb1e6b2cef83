#pragma once

// A headless game on a small catalogue written by the test, driven as a player would
// through the automation driver.
#include <gtest/gtest.h>

#include <cmath>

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
#include "core/GameObjects.h"
#include "level/MainManager.h"
#include "services/SdkManager.h"
#include "services/TestVideoOverlay.h"

namespace reel::testing {

namespace fs = std::filesystem;
using nlohmann::json;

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

class LevelPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("rq-level-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        m_data = m_dir / "data";
        PrepareFiles();
        if (!HasFatalFailure()) StartGame();
    }

    void PrepareFiles() {
        const fs::path assets = m_dir / "assets";
        fs::create_directories(assets / "LvAssets");
        fs::create_directories(assets / "config");
        fs::create_directory_symlink(fs::path(REEL_ASSETS_DIR) / "fonts", assets / "fonts");
        for (const char* config : {"texts.json", "countries.json", "sdk_config.json"})
            fs::copy_file(fs::path(REEL_SOURCE_DIR) / "content" / "config" / config, assets / "config" / config);
        const std::string text = Catalogue().dump();
        engine::Random random(3);
        const auto bundle = EDTCommon::EncryptionFile(
            EDTCommon::KEY(), std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), 9, random);
        ASSERT_TRUE(engine::WriteFileAtomic(assets / "LvAssets" / "englishlevel", bundle));
        // Most tests play a player who has been through the tutorial.
        if (!WithTutorial()) SkipTutorial();
        if (SignInClaimed()) {
            // Today's sign-in is claimed, so the home screen opens straight on its panel.
            auto store = engine::KeyValueStore::Open(m_data / "prefs.db");
            store->SetInt("DialyRewarded", 1);
            store->SetString("DialyRewardedTime", "2026-12-23T00:00:00");
            ASSERT_TRUE(store->Commit());
        }
    }

    void SkipTutorial() {
        auto store = engine::KeyValueStore::Open(m_data / "prefs.db");
        store->SetInt("SP_GuideNormal", 1);
        ASSERT_TRUE(store->Commit());
    }

    virtual bool WithTutorial() const { return false; }
    virtual bool SignInClaimed() const { return true; }
    virtual json Catalogue() const { return MakeCatalogue(); }
    // Web requests fail at once (the content network is a local folder either way).
    virtual bool Offline() const { return true; }
    virtual std::string FirstScene() const { return "Main"; }
    virtual void RegisterMoreScenes(engine::Engine&) {}

    void StartGame() {
        engine::EngineOptions options;
        options.headless = true;
        options.assetsDir = m_dir / "assets";
        options.dataDir = m_data;
        options.seed = 5;
        options.offline = Offline();
        options.now = engine::ParseLocalIso("2026-12-23T10:00:00");
        m_engine = engine::Engine::Create(options);
        ASSERT_TRUE(m_engine);
        SdkManager::Instance().ResetForTesting();
        SdkManager::Instance().SetAdsMode(AdsMode::Fill);
        CreateLongLivedObjects({"file://" + (m_dir / "no-content").string(), false});
        m_engine->Scenes().Register("Main", [] { return std::make_unique<MainManager>(); });
        RegisterMoreScenes(*m_engine);
        m_engine->Scenes().Load(FirstScene());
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

    fs::path m_dir;
    fs::path m_data;  // the data folder of the game
    std::unique_ptr<engine::Engine> m_engine;
    std::unique_ptr<engine::AutomationDriver> m_driver;
};

}  // namespace reel::testing
