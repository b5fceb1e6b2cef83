/*
 * Drives picture loading and preloading through the three places a picture can come from: the
 * packaged LevelImages folder, the CpImages cache under the update folder, and a local content
 * server. The tests plant files or server answers, start a load, let the engine run, and then
 * check the shown size, the callbacks, the requests or the cached bytes. The fixture creates the
 * DataManager against the server and hangs one hidden Image under a holder node as the load
 * target. Scene and offline state have to be set before a load, since both steer its outcome.
 */
#include "core/DataManager.h"

#include "core/tests/CoreTestSupport.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Image.h"

namespace reel {
namespace {

using namespace reel::testing;

// Picture sizes tell the sources apart.
constexpr int kPackagedSize = 4;
constexpr int kCachedSize = 6;
constexpr int kServedSize = 8;

class LevelImagesTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        dm = DataManager::Create(server.Base());
        ASSERT_TRUE(dm);
        Settle();  // the start-up manifest check (404 here) is out of the way
        holder = std::make_unique<engine::Node>("Holder");
        target = holder->Add<engine::Image>("ImgQuestion");
        // Starts hidden, so a visible target afterwards proves that the load itself showed it.
        target->SetVisible(false);
    }
    void TearDown() override {
        // Fixture members are destroyed only after TearDown, so the nodes are released here,
        // before the base fixture shuts down.
        holder.reset();
        EngineFixture::TearDown();
    }
    void Package(const std::string& name) { WriteFile(m_assets / "LevelImages" / (name + ".png"), MakePng(kPackagedSize)); }
    // Writes the bytes as given, so a test can plant a scrambled picture, as a download leaves it,
    // or a damaged file. Unlike packaged pictures, cached ones have no .png suffix.
    void Cache(const std::string& name, std::span<const std::uint8_t> bytes) {
        WriteFile(m_data / "upd" / "CpImages" / name, bytes);
    }
    // Has to give the same bytes at every call, because tests compare a cached file with a fresh
    // Served().
    std::vector<std::uint8_t> Served() { return Scramble(MakePng(kServedSize, 0x00ff00ff)); }
    // The size of the picture target shows, or 0.
    int ShownSize() {
        if (target->Picture().empty()) return 0;
        SDL_Texture* texture = Engine().Textures().Picture(target->Picture());
        // The width alone is enough: 4 is packaged, 6 cached, 8 served.
        return texture ? static_cast<int>(engine::TextureCache::Size(texture).x) : 0;
    }
    int LoadFailLines(const std::string& name) {
        int n = 0;
        // The params must equal the one-entry object exactly, so a line for another picture or
        // with further fields does not count.
        for (const auto& line : AnalyticsLines())
            if (line["event"] == "upd:level:loadfail" && line["params"] == nlohmann::json{{"image", name}}) ++n;
        return n;
    }

    ContentServer server;
    DataManager* dm = nullptr;
    std::unique_ptr<engine::Node> holder;
    engine::Image* target = nullptr;
};

TEST_F(LevelImagesTest, PictureLookupOrder) {
    struct Case {
        const char* label;
        std::string name;
        bool packaged, cached, served, offline, onLevelScreen;
        int shown;  // 0: the failure callback instead
        bool panel, loadFailLine, requested;
    };
    // Each row has its own picture name, because files, requests and analytics lines pile up
    // across the loop. A row with shown at kCachedSize, for example, expects one success, no
    // failure and a visible picture 6 wide.
    const std::vector<Case> cases = {
        {"a native name comes from the package even when cached and served", "movie3", true, true, true, false, true,
         kPackagedSize, false, false, false},
        {"a cached picture serves offline on the level screen", "new-movie-100", false, true, false, true, true,
         kCachedSize, false, false, false},
        {"an uncached picture comes from the network", "new-movie-101", false, false, true, false, true, kServedSize,
         false, false, true},
        {"a 404 falls back to the package", "new-movie-102", true, false, false, false, true, kPackagedSize, false,
         true, true},
        {"offline and uncached on the level screen fails and offers a retry", "new-movie-103", false, false, true,
         true, true, 0, true, false, false},
        {"offline away from the level screen still tries, then the package", "new-movie-104", true, false, true,
         true, false, kPackagedSize, false, true, false},
        {"nowhere to be had fails", "new-movie-105", false, false, false, false, true, 0, false, true, true},
    };
    LoadScene("Start");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LoadScene(c.onLevelScreen ? "Main" : "Start");
        Engine().Web().SetOffline(c.offline);
        if (c.packaged) Package(c.name);
        if (c.cached) Cache(c.name, Scramble(MakePng(kCachedSize)));
        if (c.served) server.Serve("CpImages/English/" + c.name, Served());
        // Clears what the previous row left, or a failing row would still see that row's picture.
        target->SetPicture("");
        target->SetVisible(false);
        int succ = 0, fail = 0, panels = 0;
        dm->SetNetworkPanel([&](LevelImages::Callback) { ++panels; });
        dm->LoadLevelImage(c.name, target, [&] { ++succ; }, [&] { ++fail; });
        // Either outcome ends the wait. The Settle after it gives a second, unwanted callback the
        // chance to show up in the counts.
        ASSERT_TRUE(PumpUntil([&] { return succ + fail > 0; }));
        Settle();
        EXPECT_EQ(succ, c.shown ? 1 : 0);
        EXPECT_EQ(fail, c.shown ? 0 : 1);
        EXPECT_EQ(ShownSize(), c.shown);
        EXPECT_EQ(target->Visible(), c.shown != 0);
        EXPECT_EQ(panels, c.panel ? 1 : 0);
        EXPECT_EQ(LoadFailLines(c.name), c.loadFailLine ? 1 : 0);
        EXPECT_EQ(server.WasAsked("CpImages/English/" + c.name), c.requested);
    }
    // The network answer is cached as received: still scrambled.
    EXPECT_EQ(engine::ReadFileBytes(m_data / "upd" / "CpImages" / "new-movie-101"), Served());
    // The last panel callback refers to a counter that ended with its loop round, so it must not
    // stay installed.
    dm->SetNetworkPanel({});
}

TEST_F(LevelImagesTest, TheNetworkPanelRetryLoadsOnceBackOnline) {
    LoadScene("Main");
    Engine().Web().SetOffline(true);
    server.Serve("CpImages/English/new-movie-140", Served());
    LevelImages::Callback retry;
    dm->SetNetworkPanel([&](LevelImages::Callback r) { retry = std::move(r); });
    int succ = 0, fail = 0;
    dm->LoadLevelImage("new-movie-140", target, [&] { ++succ; }, [&] { ++fail; });
    EXPECT_EQ(fail, 1);  // at once, before the panel shows
    // Stops the test if no panel handed over a callback, because it is called below.
    ASSERT_TRUE(retry);
    Engine().Web().SetOffline(false);
    retry();
    ASSERT_TRUE(PumpUntil([&] { return succ > 0; }));
    EXPECT_EQ(ShownSize(), kServedSize);
    // The retry reports through the callbacks of the first call: one success is added, and no
    // second failure.
    EXPECT_EQ(fail, 1);
}

TEST_F(LevelImagesTest, ADamagedCacheFileIsFetchedAgain) {
    // The file exists but does not decode, so presence alone must not count as a hit when a
    // picture is to be shown.
    Cache("new-movie-150", Bytes("\x05garbage that is no picture"));
    server.Serve("CpImages/English/new-movie-150", Served());
    int succ = 0;
    dm->LoadLevelImage("new-movie-150", target, [&] { ++succ; }, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return succ > 0; }));
    EXPECT_EQ(ShownSize(), kServedSize);
    EXPECT_EQ(engine::ReadFileBytes(m_data / "upd" / "CpImages" / "new-movie-150"), Served());
}

// A picture name from a downloaded catalogue reaches no file outside the packaged
// pictures, not even through the package fallback.
TEST_F(LevelImagesTest, APictureNameThatLeavesThePackageReadsNothing) {
    // Real pictures lie where a climbing name could land: from LevelImages, "../outside" leads to
    // outside.png in m_assets. A leak would show a picture instead of just finding nothing.
    WriteFile(m_root / "outside.png", MakePng(kPackagedSize));
    WriteFile(m_assets / "outside.png", MakePng(kPackagedSize));
    for (const char* name : {"../../outside", "../outside", "/tmp/outside", "sub/../../outside"}) {
        SCOPED_TRACE(name);
        target->SetPicture("");
        int succ = 0, fail = 0;
        dm->LoadLevelImage(name, target, [&] { ++succ; }, [&] { ++fail; });
        ASSERT_TRUE(PumpUntil([&] { return succ + fail > 0; }));
        EXPECT_EQ(succ, 0);
        EXPECT_EQ(ShownSize(), 0);
    }
    for (const std::string& path : server.Requests()) EXPECT_EQ(path.find("outside"), std::string::npos) << path;
}

TEST_F(LevelImagesTest, AnAnswerForAGoneScreenIsDropped) {
    server.Serve("CpImages/English/new-movie-160", Served());
    int calls = 0;
    dm->LoadLevelImage("new-movie-160", target, [&] { ++calls; }, [&] { ++calls; });
    holder.reset();  // the question board went away while the picture was on its way
    // The holder owned the Image, so the pointer is dangling by now.
    target = nullptr;
    Settle();
    // Neither success nor failure is reported once the target is destroyed.
    EXPECT_EQ(calls, 0);
}

TEST_F(LevelImagesTest, PreloadWarmsTheCacheForTheCurrentLevelOnly) {
    auto catalogue = LevelConfig::FromJson(Catalogue(3, "new-movie-"), "test");
    ASSERT_TRUE(catalogue);
    dm->SetLevelAsset(std::make_shared<const LevelConfig>(std::move(*catalogue)));
    // Three chapters of four levels with three questions make 36 pictures. All are served, so a
    // picture missing from the cache was not asked for.
    for (int id = 0; id < 36; ++id) server.Serve("CpImages/English/new-movie-" + std::to_string(id), Served());
    auto pictureRequests = [&] {
        // One copy of the list, so that begin and end belong to the same container.
        const auto all = server.Requests();
        return std::count_if(all.begin(), all.end(), [](const std::string& p) { return p.find("/CpImages/") != p.npos; });
    };
    auto cached = [&](int id) { return fs::exists(m_data / "upd" / "CpImages" / ("new-movie-" + std::to_string(id))); };

    // Chapter 2 levels 1-3 ship packaged: nothing is fetched.
    dm->SetCurrentChapter(2);
    dm->SetCurrentLevel(3);
    dm->PreLoadLevelImages();
    Settle();
    EXPECT_EQ(pictureRequests(), 0);

    // Chapter 2 level 4 is questions 21..23.
    dm->SetCurrentLevel(4);
    // These bytes are no picture. Preloading goes by the presence of the file, so it leaves them
    // alone and fetches just 21 and 23.
    Cache("new-movie-22", Bytes("kept"));
    dm->PreLoadLevelImages();
    Settle();
    EXPECT_TRUE(cached(21));
    EXPECT_TRUE(cached(23));
    EXPECT_EQ(engine::ReadFileBytes(m_data / "upd" / "CpImages" / "new-movie-22"), Bytes("kept"));
    EXPECT_EQ(pictureRequests(), 2);
    // 24 is the first question of chapter 3, beyond the current level.
    EXPECT_FALSE(cached(24));
}

}  // namespace
}  // namespace reel
