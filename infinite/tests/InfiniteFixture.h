#pragma once

// A headless game with a small statement bank written by the test, played from the home
// screen through the automation driver, as a player would.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "core/EDTCommon.h"
#include "core/GameObjects.h"
#include "engine/app/AutomationDriver.h"
#include "engine/base/Paths.h"
#include "engine/base/Random.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "home/StartManager.h"
#include "infinite/InfiniteModeScene.h"
#include "infinite/InfiniteTime.h"
#include "services/SdkManager.h"

namespace reel::testing {

namespace fs = std::filesystem;
using nlohmann::json;

// Ten statements of each difficulty, "Statement <ID>", true and false in turn.
inline json MakeInfiniteBank() {
    json list = json::array();
    for (int d = 1; d <= 5; ++d) {
        json statements = json::array();
        for (int i = 1; i <= 10; ++i)
            statements.push_back({{"ID", d * 1000 + i},
                                  {"Tips", "Statement " + std::to_string(d * 1000 + i)},
                                  {"Answer", i % 2 ? "TRUE" : "FALSE"},
                                  {"Difficult", d}});
        list.push_back({{"Difficult", d}, {"LevelList", statements}});
    }
    return {{"LevelDifficultList", list}};
}

// One chapter of the main ladder, so the home screen has a level to show.
inline json MakeLevelCatalogue() {
    json list = json::array();
    for (int id = 0; id < 12; ++id)
        list.push_back({{"ID", id},
                        {"Chapter", 1},
                        {"Level", id / 3 + 1},
                        {"Order", id % 3 + 1},
                        {"Tips", "Question " + std::to_string(id)},
                        {"Answer", {"Film " + std::to_string(id), "Wrong A", "Wrong B", "Wrong C"}},
                        {"Diamond", 2},
                        {"ImageTips", ""}});
    return {{"EnglishLevel", {{"LevelList", list}}}};
}

class InfiniteRunTest : public ::testing::Test {
protected:
    static constexpr const char* kTrue = "Infinite/AnswerPart/BtTrue";
    static constexpr const char* kFalse = "Infinite/AnswerPart/BtFalse";
    static constexpr const char* kOffer = "Infinite/InfiniteAddLifePanel";
    static constexpr const char* kResult = "Infinite/InfiniteAccountPanel";

    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("rq-infinite-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        const fs::path assets = m_dir / "assets";
        fs::create_directories(assets / "LvAssets");
        fs::create_directories(assets / "config");
        fs::create_directory_symlink(fs::path(REEL_ASSETS_DIR) / "fonts", assets / "fonts");
        for (const char* config : {"texts.json", "countries.json", "sdk_config.json"})
            fs::copy_file(fs::path(REEL_SOURCE_DIR) / "content" / "config" / config, assets / "config" / config);
        std::ofstream(assets / "config" / "EnglishInfinite.json") << BankText();
        const std::string text = MakeLevelCatalogue().dump();
        engine::Random random(3);
        const auto bundle = EDTCommon::EncryptionFile(
            EDTCommon::KEY(), std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), 9, random);
        ASSERT_TRUE(engine::WriteFileAtomic(assets / "LvAssets" / "englishlevel", bundle));
        PrepareAssets(assets);
        {
            // Today's sign-in is claimed, so the home screen opens straight on its panel.
            auto store = engine::KeyValueStore::Open(m_dir / "data" / "prefs.db");
            store->SetInt("DialyRewarded", 1);
            store->SetString("DialyRewardedTime", "2026-12-23T00:00:00");
            ASSERT_TRUE(store->Commit());
        }
        SeedStore();
        StartGame();
    }

    // Changes to the packaged files before the first start.
    virtual void PrepareAssets(const fs::path& /*assets*/) {}
    // What the player owns before the first start (the store's defaults otherwise).
    virtual void SeedStore() {}
    // The packaged bank as the game will read it.
    virtual std::string BankText() const { return MakeInfiniteBank().dump(); }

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
        m_engine->Scenes().Register("Start", [] { return std::make_unique<StartManager>(LaunchOptions{}); });
        m_engine->Scenes().Register("Infinite", [] { return std::make_unique<InfiniteModeScene>(); });
        m_engine->Scenes().Load("Start");
        engine::Engine* e = m_engine.get();
        m_driver = std::make_unique<engine::AutomationDriver>(*e, [e](double s) {
            for (long i = 0; i < static_cast<long>(std::ceil(s * 60 - 1e-9)); ++i) e->Step(1.0 / 60);
        });
        Run("wait 3");  // past the first visit's loading animation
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
    bool Shown(const std::string& path) { return Run("find " + path)["node"]["visible"].get<bool>(); }

    // From the home screen into a run whose first statement can be answered.
    void EnterRun() {
        Run("tap Start/HomePart/BtInfiniteMode");
        Run("wait 0.8");
        ASSERT_EQ(Run("dump")["scene"], "Infinite");
    }

    InfiniteModeScene& Scene() { return *InfiniteModeScene::instance; }
    InfiniteTime& Time() { return *InfiniteTime::instance; }

    // Answers the statement on screen, right or wrong, by mouse or by key, and waits for
    // the next one to take answers.
    void Answer(bool right, bool byKey = false) {
        const bool pressTrue = Scene().CurrentAnswer == right;
        if (byKey) Run(std::string("key ") + (pressTrue ? "T" : "F"));
        else Run(std::string("tap ") + (pressTrue ? kTrue : kFalse));
        Run("wait 1.1");
    }

    // Lets the bar take every heart left.
    void LoseAllHearts() {
        while (!Scene().GameIsOver) Run("wait 1");
        Run("wait 0.7");  // the offer or the result opens
    }

    int Pref(const char* key, int fallback) { return m_engine->Store().GetInt(key, fallback); }

    std::string Analytics() {
        std::ifstream in(m_dir / "data" / "analytics-second.jsonl");
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path m_dir;
    std::unique_ptr<engine::Engine> m_engine;
    std::unique_ptr<engine::AutomationDriver> m_driver;
};

}  // namespace reel::testing
