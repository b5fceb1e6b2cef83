#pragma once

// A headless game on the packaged content (the shipped challenge catalogue and rivals) with
// the clock pinned and the challenge manager among the long-lived objects, driven through
// the automation driver as a player would. Each fixture registers the scenes it plays.
#include <cstdlib>
#include <string>

#include "challenge/ChallengeManager.h"
#include "core/EnumEventSystem.h"
#include "core/tests/HeadlessGameTest.h"

namespace reel::testing {

class ChallengeTest : public HeadlessGameTest {
protected:
    // A fresh game in a fresh data folder, its wall clock at `now` (a local date-time).
    void Start(const std::string& now) {
        m_now = now;
        MakeFolders("challenge");
        EnumEventSystem::Instance().OnRecycled();
        StartGame();
    }

    void TearDown() override {
        HeadlessGameTest::TearDown();
        EnumEventSystem::Instance().OnRecycled();
    }

    std::string StartTime() const override { return m_now; }
    fs::path PackagedAssets() const override { return REEL_ASSETS_DIR; }
    void CreateMoreObjects() override { ASSERT_TRUE(ChallengeManager::Create()->Init()); }
    std::string FirstScene() const override { return "Start"; }
    double SettleSeconds() const override { return 0.5; }

    json Try(const std::string& line) { return m_driver->Execute(line); }
    ChallengeManager& M() { return *ChallengeManager::instance; }
    // Screenshots for looking at: REEL_CHALLENGE_SHOTS=<folder>.
    void Shot(const std::string& name) {
        if (const char* dir = std::getenv("REEL_CHALLENGE_SHOTS")) Run("screenshot " + std::string(dir) + "/" + name + ".png");
    }

    std::string m_now = kMorning;
};

}  // namespace reel::testing
