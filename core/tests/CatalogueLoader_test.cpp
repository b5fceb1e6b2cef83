/*
 * Runs the loader against real encrypted bundles in a temporary folder. Tests place bundles where
 * the packaged and the downloaded catalogue belong, start a load, then take the outcome by polling
 * or with one waiting call. Each bundle holds a single question, so its ID tells which file the
 * result came from.
 */
#include "core/CatalogueLoader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "core/EDTCommon.h"
#include "engine/base/Paths.h"
#include "engine/base/Random.h"

namespace reel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class CatalogueLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process ID keeps test runs going on at the same time out of each other's folders.
        // Deleting first clears what an earlier run with the same ID may have left.
        m_dir = fs::temp_directory_path() / ("rq-catalogue-loader-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        m_places.dataDir = m_dir / "data";
        m_places.assetsDir = m_dir / "assets";
        m_places.country = "English";
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // A scrambled bundle whose one question has that ID.
    void WriteBundle(const fs::path& file, int id) {
        const std::string text =
            json{{"EnglishLevel",
                  {{"LevelList", {{{"ID", id}, {"Chapter", 1}, {"Level", 1}, {"Order", 1}, {"Answer", {"A"}}}}}}}}
                .dump();
        // The fixed seed makes the scrambled bytes the same on each run.
        engine::Random random(2);
        const auto bytes = EDTCommon::EncryptionFile(
            EDTCommon::KEY(), std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), 3, random);
        fs::create_directories(file.parent_path());
        ASSERT_TRUE(engine::WriteFileAtomic(file, bytes));
    }

    // Polls as the frames do until the worker is done.
    std::optional<std::shared_ptr<const LevelConfig>> Poll(CatalogueLoader& loader) {
        // At most 2000 tries with a sleep of 1 ms or more between them, so a stuck worker fails
        // the test after some seconds instead of hanging it.
        for (int i = 0; i < 2000; ++i) {
            // The optional only says that the load has ended. The pointer inside may still be
            // null, so callers check both.
            if (auto loaded = loader.TakeLoaded(false)) return loaded;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return std::nullopt;
    }

    fs::path m_dir;
    ContentPlaces m_places;
};

TEST_F(CatalogueLoaderTest, LoadsOnAWorkerAndHandsTheOutcomeOverOnce) {
    WriteBundle(m_places.PackagedBundle(), 7);
    WriteBundle(m_places.DownloadedBundle(), 8);
    CatalogueLoader loader(m_places);
    EXPECT_FALSE(loader.TakeLoaded(true));  // nothing started
    loader.StartLoadLevelAsset();
    EXPECT_TRUE(loader.Loading());
    const auto loaded = Poll(loader);
    ASSERT_TRUE(loaded && *loaded);
    EXPECT_EQ((*loaded)->LevelList.at(0).ID, 8);  // the download wins
    EXPECT_FALSE(loader.Loading());
    EXPECT_FALSE(loader.TakeLoaded(true));  // handed over once
}

TEST_F(CatalogueLoaderTest, ADamagedDownloadIsDeletedOnTheWorkerAndThePackagedOneUsed) {
    WriteBundle(m_places.PackagedBundle(), 7);
    fs::create_directories(m_places.DownloadedBundle().parent_path());
    // The hex escape ends before the g, which is no hex digit, so the file holds byte 5 followed
    // by the word.
    ASSERT_TRUE(engine::WriteFileAtomic(m_places.DownloadedBundle(), std::string_view("\x05garbage")));
    CatalogueLoader loader(m_places);
    loader.StartLoadLevelAsset();
    const auto loaded = loader.TakeLoaded(true);
    ASSERT_TRUE(loaded && *loaded);
    EXPECT_EQ((*loaded)->LevelList.at(0).ID, 7);
    EXPECT_FALSE(fs::exists(m_places.DownloadedBundle()));
}

TEST_F(CatalogueLoaderTest, NoCatalogueAnywhereGivesANullOutcomeAndARestartReplacesARunningLoad) {
    CatalogueLoader loader(m_places);
    loader.StartLoadLevelAsset();
    const auto none = loader.TakeLoaded(true);
    ASSERT_TRUE(none);
    EXPECT_EQ(*none, nullptr);

    WriteBundle(m_places.PackagedBundle(), 7);
    loader.StartLoadLevelAsset();
    // The first load may read 7 or 9 depending on timing, but its outcome is dropped. The second
    // starts after this write, so 9 is certain.
    WriteBundle(m_places.PackagedBundle(), 9);
    loader.StartLoadLevelAsset();  // waits for the first and drops it
    const auto loaded = loader.TakeLoaded(true);
    ASSERT_TRUE(loaded && *loaded);
    EXPECT_EQ((*loaded)->LevelList.at(0).ID, 9);
}

}  // namespace
}  // namespace reel
