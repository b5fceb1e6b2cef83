#pragma once

// A headless game with a small statement bank written by the test, played from the home
// screen through the automation driver, as a player would.
#include <fstream>
#include <iterator>
#include <string>

#include "core/tests/HeadlessGameTest.h"
#include "home/StartManager.h"
#include "infinite/InfiniteModeScene.h"
#include "infinite/InfiniteTime.h"

namespace reel::testing {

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

class InfiniteRunTest : public HeadlessGameTest {
protected:
    static constexpr const char* kTrue = "Infinite/AnswerPart/BtTrue";
    static constexpr const char* kFalse = "Infinite/AnswerPart/BtFalse";
    static constexpr const char* kOffer = "Infinite/InfiniteAddLifePanel";
    static constexpr const char* kResult = "Infinite/InfiniteAccountPanel";

    void SetUp() override {
        MakeFolders("infinite");
        WritePackagedFiles(MakeLevelCatalogue());
        if (HasFatalFailure()) return;
        std::ofstream(Assets() / "config" / "EnglishInfinite.json") << BankText();
        PrepareAssets(Assets());
        ClaimTodaysSignIn();
        SeedStore();
        StartGame();
    }

    // Changes to the packaged files before the first start.
    virtual void PrepareAssets(const fs::path& /*assets*/) {}
    // What the player owns before the first start (the store's defaults otherwise).
    virtual void SeedStore() {}
    // The packaged bank as the game will read it.
    virtual std::string BankText() const { return MakeInfiniteBank().dump(); }

    void RegisterScenes(engine::Engine& engine) override {
        engine.Scenes().Register("Start", [] { return std::make_unique<StartManager>(LaunchOptions{}); });
        engine.Scenes().Register("Infinite", [] { return std::make_unique<InfiniteModeScene>(); });
    }
    std::string FirstScene() const override { return "Start"; }
    double SettleSeconds() const override { return 3; }  // past the first visit's loading animation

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
        std::ifstream in(m_data / "analytics-second.jsonl");
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

}  // namespace reel::testing
