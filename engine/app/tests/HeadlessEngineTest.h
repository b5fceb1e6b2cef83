#pragma once

// A headless engine on folders of the test's own, with the real fonts and a few of the
// shipped settings files, and the automation driver stepping it at 60 frames a second.
// Fixtures that build a scene of their own start from here.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/app/AutomationDriver.h"
#include "engine/base/Clock.h"
#include "engine/scene/Engine.h"

namespace reel::testing {

namespace fs = std::filesystem;
using nlohmann::json;

class HeadlessEngineTest : public ::testing::Test {
protected:
    // A fresh folder for this test process: `m_dir`, with the data folder `m_data` in it.
    void MakeFolders(const std::string& name) {
        m_dir = fs::temp_directory_path() / ("rq-" + name + "-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        m_data = m_dir / "data";
    }

    // The fonts and the named files of content/config, as the build packages them.
    void WriteShippedAssets(std::initializer_list<const char*> configs) {
        fs::create_directories(Assets() / "config");
        fs::create_directory_symlink(fs::path(REEL_ASSETS_DIR) / "fonts", Assets() / "fonts");
        for (const char* config : configs)
            fs::copy_file(fs::path(REEL_SOURCE_DIR) / "content" / "config" / config, Assets() / "config" / config);
    }

    static constexpr const char* kMorning = "2026-12-23T10:00:00";

    // A headless engine on `m_data` and those assets (or the given folder), its clock at a
    // fixed morning unless a test pins another time.
    void CreateEngine(std::uint64_t seed, bool offline, const std::string& now = kMorning,
                      const fs::path& assets = {}) {
        engine::EngineOptions options;
        options.headless = true;
        options.assetsDir = assets.empty() ? Assets() : assets;
        options.dataDir = m_data;
        options.seed = seed;
        options.offline = offline;
        options.now = engine::ParseLocalIso(now);
        m_engine = engine::Engine::Create(options);
    }

    void CreateDriver() {
        engine::Engine* e = m_engine.get();
        m_driver = std::make_unique<engine::AutomationDriver>(*e, [e](double s) {
            for (long i = 0; i < static_cast<long>(std::ceil(s * 60 - 1e-9)); ++i) e->Step(1.0 / 60);
        });
    }

    void TearDown() override {
        m_driver.reset();
        m_engine.reset();
        if (!m_dir.empty()) fs::remove_all(m_dir);
    }

    json Run(const std::string& line) {
        json reply = m_driver->Execute(line);
        EXPECT_TRUE(reply.value("ok", false)) << line << " -> " << reply.dump();
        return reply;
    }

    std::string Text(const std::string& path) { return Run("find " + path)["node"]["text"].get<std::string>(); }
    bool Shown(const std::string& path) { return Run("find " + path)["node"]["visible"].get<bool>(); }

    fs::path Assets() const { return m_dir / "assets"; }

    fs::path m_dir;
    fs::path m_data;  // the data folder of the game
    std::unique_ptr<engine::Engine> m_engine;
    std::unique_ptr<engine::AutomationDriver> m_driver;
};

}  // namespace reel::testing
