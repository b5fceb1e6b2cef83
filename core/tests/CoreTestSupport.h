#pragma once

// Shared pieces of the core tests: a headless engine on temporary folders, a loopback
// content server, and small content builders.

#include <gtest/gtest.h>

#include <SDL.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/EDTCommon.h"
#include "core/EnumEventSystem.h"
#include "engine/base/Clock.h"
#include "engine/base/Paths.h"
#include "engine/base/Random.h"
#include "engine/net/WebClient.h"
#include "engine/render/Image.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "services/SdkManager.h"

namespace reel::testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Long enough to prove "does not hang", far above what a healthy run needs.
constexpr auto kGenerous = 5s;

inline std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// A PNG of a plain colour; its size tells the tests which source a picture came from.
inline std::vector<std::uint8_t> MakePng(int size, std::uint32_t rgba = 0xff3366ff) {
    engine::SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32));
    SDL_FillRect(surface.get(), nullptr, rgba);
    std::vector<std::uint8_t> png;
    EXPECT_TRUE(engine::EncodePng(surface.get(), png));
    return png;
}

inline std::vector<std::uint8_t> Scramble(std::span<const std::uint8_t> plain, int seed = 77) {
    engine::Random random(1);
    return EDTCommon::EncryptionFile(EDTCommon::KEY(), plain, seed, random);
}

// A catalogue of `chapters` chapters, 4 levels of 3 questions each.
inline nlohmann::json Catalogue(int chapters, const std::string& picturePrefix = "pic-") {
    nlohmann::json list = nlohmann::json::array();
    int id = 0;
    for (int c = 1; c <= chapters; ++c)
        for (int l = 1; l <= 4; ++l)
            for (int o = 1; o <= 3; ++o, ++id)
                list.push_back({{"ID", id},
                                {"Chapter", c},
                                {"Level", l},
                                {"Order", o},
                                {"Tips", "tip " + std::to_string(id)},
                                {"Answer", {"right " + std::to_string(id), "wrong"}},
                                {"Diamond", 2},
                                {"ImageTips", picturePrefix + std::to_string(id)}});
    return {{"LevelList", list}};
}

// The scrambled bundle file content: {"EnglishLevel": catalogue}.
inline std::vector<std::uint8_t> BundleBytes(const nlohmann::json& catalogue) {
    return Scramble(Bytes(nlohmann::json{{"EnglishLevel", catalogue}}.dump()));
}

// A loopback HTTP server answering from a table of path -> (status, body); anything
// else is 404. It records every path asked for.
class ContentServer {
public:
    ContentServer() {
        m_server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(req.path);
            const auto it = m_routes.find(req.path);
            if (it == m_routes.end()) {
                res.status = 404;
                res.set_content("not here", "text/plain");
                return;
            }
            res.status = it->second.first;
            res.set_content(std::string(it->second.second.begin(), it->second.second.end()),
                            "application/octet-stream");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // stop() before the accept loop runs would be lost, so wait for it.
        const auto deadline = std::chrono::steady_clock::now() + kGenerous;
        while (!m_server.is_running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
    }
    ~ContentServer() {
        m_server.stop();
        m_thread.join();
    }
    // The content base URL (what --content-url takes).
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    // Serves body at "/prod/com.reelquiz.game/<path>".
    void Serve(const std::string& path, std::vector<std::uint8_t> body, int status = 200) {
        std::lock_guard lock(m_mutex);
        m_routes["/prod/com.reelquiz.game/" + path] = {status, std::move(body)};
    }
    std::vector<std::string> Requests() const {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    bool WasAsked(const std::string& path) const {
        const auto all = Requests();
        return std::find(all.begin(), all.end(), "/prod/com.reelquiz.game/" + path) != all.end();
    }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::map<std::string, std::pair<int, std::vector<std::uint8_t>>> m_routes;
    std::vector<std::string> m_requests;
};

// A headless engine on fresh data and assets folders, with the bus and the services
// hub reset around each test.
class EngineFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ::setenv("no_proxy", "*", 1); }

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "reel-core-XXXXXX").string();
        m_root = ::mkdtemp(pattern.data());
        m_data = m_root / "data";
        m_assets = m_root / "assets";
        fs::create_directories(m_data);
        fs::create_directories(m_assets / "config");
        fs::copy_file(fs::path(REEL_SOURCE_DIR) / "content" / "config" / "sdk_config.json",
                      m_assets / "config" / "sdk_config.json");
        engine::EngineOptions options;
        options.headless = true;
        options.audio = false;
        options.dataDir = m_data;
        options.assetsDir = m_assets;
        options.now = engine::ParseLocalIso("2026-12-23T08:30:00");
        options.seed = 7;
        m_engine = engine::Engine::Create(options);
        ASSERT_TRUE(m_engine);
        EnumEventSystem::Instance().OnRecycled();
        SdkManager::Instance().ResetForTesting();
        SdkManager::Instance().SetAdsMode(AdsMode::Fill);
        SdkManager::Instance().SetVideoPresenter(nullptr);
        SdkManager::Instance().InitSdk();
    }
    void TearDown() override {
        m_engine.reset();
        EnumEventSystem::Instance().OnRecycled();
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }

    engine::Engine& Engine() { return *m_engine; }

    // Steps frames until done() holds; false on timeout.
    template <class Done>
    bool PumpUntil(Done done, std::chrono::milliseconds limit = kGenerous) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            m_engine->Step(1.0 / 60);
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    // Steps a few frames with the web client idle, so anything still owed has landed.
    void Settle() {
        PumpUntil([this] { return m_engine->Web().InFlight() == 0; });
        for (int i = 0; i < 3; ++i) m_engine->Step(1.0 / 60);
    }

    void WriteFile(const fs::path& file, std::span<const std::uint8_t> bytes) {
        ASSERT_TRUE(engine::WriteFileAtomic(file, bytes));
    }
    void LoadScene(const std::string& name) {
        m_engine->Scenes().Register(name, [name] { return std::make_unique<engine::Node>(name); });
        m_engine->Scenes().Load(name);
        m_engine->Scenes().ApplyPending();
    }
    // Every analytics line the game raised that the second analytics service got so far
    // (it records at once, with parameter values as text), without the signed-in user's id.
    std::vector<nlohmann::json> AnalyticsLines() const {
        std::vector<nlohmann::json> lines;
        std::ifstream in(m_data / "analytics-second.jsonl");
        for (std::string line; std::getline(in, line);) {
            nlohmann::json j = nlohmann::json::parse(line);
            // The services' own sign-in report arrives whenever the sign-in completes.
            if (j.value("event", "") == "login") continue;
            if (j.contains("params")) j["params"].erase("uid");
            lines.push_back(std::move(j));
        }
        return lines;
    }

    fs::path m_root, m_data, m_assets;
    std::unique_ptr<engine::Engine> m_engine;
};

// Records every post of the keys it is registered for.
class EventRecorder {
public:
    struct Post {
        int key;
        EventArgs args;
    };
    void Listen(EventKey key) { EnumEventSystem::RegisterEvent(key, OnEvent(this, &EventRecorder::OnPost)); }
    void OnPost(int key, const EventArgs& args) { posts.push_back({key, args}); }
    std::size_t Count(int key) const {
        return static_cast<std::size_t>(
            std::count_if(posts.begin(), posts.end(), [key](const Post& p) { return p.key == key; }));
    }
    std::vector<Post> posts;
};

}  // namespace reel::testing
