#pragma once

// A headless game on packaged files written by the test (a catalogue of its own, the shipped
// texts and settings, the real fonts), with every long-lived object, driven through the
// automation driver as a player would. The screens' fixtures add the scenes they play.
#include <cstdint>
#include <span>
#include <string>

#include "core/EDTCommon.h"
#include "core/GameObjects.h"
#include "engine/app/tests/HeadlessEngineTest.h"
#include "engine/base/Paths.h"
#include "engine/base/Random.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "services/SdkManager.h"

namespace reel::testing {

class HeadlessGameTest : public HeadlessEngineTest {
protected:
    // The shipped texts and settings, and `catalogue` scrambled into the level bundle as
    // the content tool ships it.
    void WritePackagedFiles(const json& catalogue) {
        WriteShippedAssets({"texts.json", "countries.json", "sdk_config.json"});
        fs::create_directories(Assets() / "LvAssets");
        const std::string text = catalogue.dump();
        engine::Random random(3);
        const auto bundle = EDTCommon::EncryptionFile(
            EDTCommon::KEY(), std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), 9, random);
        ASSERT_TRUE(engine::WriteFileAtomic(Assets() / "LvAssets" / "englishlevel", bundle));
    }

    // Today's sign-in is claimed, so the home screen opens straight on its panel.
    void ClaimTodaysSignIn() {
        auto store = engine::KeyValueStore::Open(m_data / "prefs.db");
        ASSERT_TRUE(store);
        store->SetInt("DialyRewarded", 1);
        store->SetString("DialyRewardedTime", "2026-12-23T00:00:00");
        ASSERT_TRUE(store->Commit());
    }

    // Web requests fail at once (the content network is a local folder either way).
    virtual bool Offline() const { return true; }
    virtual std::uint64_t Seed() const { return 5; }
    // The local time the game starts at.
    virtual std::string StartTime() const { return kMorning; }
    // The packaged files: the test's own (WritePackagedFiles), or empty for `Assets()`; a
    // fixture may play on the build's packaged content instead.
    virtual fs::path PackagedAssets() const { return {}; }
    // Long-lived objects of a fixture's own, made after the shared ones and before the
    // first scene loads.
    virtual void CreateMoreObjects() {}
    virtual void RegisterScenes(engine::Engine& engine) = 0;
    virtual std::string FirstScene() const = 0;
    // Seconds of frames after the first scene loads, before the test takes over.
    virtual double SettleSeconds() const = 0;
    // The online services of the run: the local stand-ins unless a test records one.
    virtual SdkManager::ServiceFactory Services() const { return MakeLocalServices; }

    void StartGame() {
        CreateEngine(Seed(), Offline(), StartTime(), PackagedAssets());
        ASSERT_TRUE(m_engine);
        SdkManager::Instance().ResetForTesting(Services());
        SdkManager::Instance().SetAdsMode(AdsMode::Fill);
        CreateLongLivedObjects({"file://" + (m_dir / "no-content").string(), false});
        CreateMoreObjects();
        RegisterScenes(*m_engine);
        m_engine->Scenes().Load(FirstScene());
        CreateDriver();
        Run("wait " + std::to_string(SettleSeconds()));
    }

    void Restart() {
        m_driver.reset();
        m_engine.reset();
        StartGame();
    }
};

}  // namespace reel::testing
