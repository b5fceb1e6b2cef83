#include "core/DataManager.h"

#include "core/tests/CoreTestSupport.h"

#include <set>

namespace reel {
namespace {

using namespace reel::testing;
using nlohmann::json;

// The packaged catalogue has one chapter; the one on the content network has two.
class ResourceUpdateTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        WriteFile(m_assets / "LvAssets" / "englishlevel", BundleBytes(Catalogue(1)));
        levelAssets.Listen(EnumEvent::LevelAsset);
    }
    void Manifest(const json& manifest) { server.Serve("manifest.json", Bytes(manifest.dump())); }
    void Start() {
        dm = DataManager::Create(server.Base());
        ASSERT_TRUE(dm);
        dm->InitGameInfo();
    }
    fs::path Downloaded() const { return m_data / "upd" / "LvAssets" / "englishlevel"; }

    ContentServer server;
    EventRecorder levelAssets;
    DataManager* dm = nullptr;
};

TEST_F(ResourceUpdateTest, AnUnchangedVersionDownloadsNothing) {
    // The device holds the packaged version "1"; a number compares as its text.
    for (const json& ver : {json("1"), json(1)}) {
        SCOPED_TRACE(ver.dump());
        Manifest({{"ResVer", ver}, {"ResList", {"LvAssets/englishlevel"}}});
        server.Serve("LvAssets/englishlevel", BundleBytes(Catalogue(2)));
        Start();
        Settle();
        EXPECT_TRUE(server.WasAsked("manifest.json"));
        EXPECT_FALSE(server.WasAsked("LvAssets/englishlevel"));
        EXPECT_FALSE(fs::exists(Downloaded()));
        EXPECT_EQ(dm->GetNativeResVer(), "1");
        EXPECT_EQ(levelAssets.Count(600), 1u);  // the packaged catalogue
        EXPECT_EQ(dm->GetMaxChapter(), 1);
        dm->Destroy();
        Engine().Step(1.0 / 60);
        ASSERT_EQ(DataManager::instance, nullptr);
        levelAssets.posts.clear();
    }
}

TEST_F(ResourceUpdateTest, ANewVersionDownloadsTheBundleAndReloadsTheCatalogue) {
    const auto remoteBundle = BundleBytes(Catalogue(2));
    Manifest({{"ResVer", "2"}, {"ResList", {"LvAssets/englishlevel", "extra/deeper/notes.txt"}}});
    server.Serve("LvAssets/englishlevel", remoteBundle);
    server.Serve("extra/deeper/notes.txt", Bytes("notes"));
    Start();
    ASSERT_TRUE(PumpUntil([&] { return levelAssets.Count(600) == 2; }));
    Settle();
    // Stored unchanged (still scrambled) at its manifest path under the update folder.
    EXPECT_EQ(engine::ReadFileBytes(Downloaded()), remoteBundle);
    EXPECT_EQ(engine::ReadFileText(m_data / "upd" / "extra" / "deeper" / "notes.txt"), "notes");
    EXPECT_EQ(dm->GetNativeResVer(), "2");
    EXPECT_FALSE(Engine().Store().HasPendingChanges());
    EXPECT_EQ(dm->GetMaxChapter(), 2);
    EXPECT_EQ(levelAssets.Count(600), 2u);
    EXPECT_TRUE(dm->Updates().RemoteResList().empty());
}

TEST_F(ResourceUpdateTest, AFailedDownloadKeepsTheOldVersion) {
    Manifest({{"ResVer", "3"}, {"ResList", {"LvAssets/englishlevel", "missing.bin"}}});
    server.Serve("LvAssets/englishlevel", BundleBytes(Catalogue(2)));
    Start();
    Settle();
    EXPECT_TRUE(fs::exists(Downloaded()));
    EXPECT_EQ(dm->GetNativeResVer(), "1");  // so the next start fetches the list again
    EXPECT_EQ(dm->Updates().RemoteResList(), (std::vector<std::string>{"missing.bin"}));
    // The services log their own events (a sign-in) at moments of their own; find ours.
    const auto lines = AnalyticsLines();
    const auto failed = std::find_if(lines.rbegin(), lines.rend(),
                                     [](const json& line) { return line["event"] == "upd:level:loadfail"; });
    ASSERT_NE(failed, lines.rend());
    EXPECT_EQ((*failed)["params"], (json{{"level", "missing.bin"}}));
}

TEST_F(ResourceUpdateTest, PathsThatLeaveTheUpdateFolderAreRefused) {
    const std::string absolute = (m_root / "absolute-target").string();
    const std::vector<std::string> hostile = {"../x", "/etc/passwd", "a/../../b", absolute, "..", "c\\..\\..\\d"};
    json list = json::array({"ok/file.txt"});
    for (const auto& p : hostile) {
        list.push_back(p);
        // Served only where a refused path would not harm this machine.
        if (p != "/etc/passwd") server.Serve(p, Bytes("pwned"));
    }
    Manifest({{"ResVer", "4"}, {"ResList", list}});
    server.Serve("ok/file.txt", Bytes("fine"));
    auto filesOutsideTheUpdateFolder = [&] {
        // The services write their files (and atomic-write temporaries of them) from
        // worker threads at any moment; only the game's own files count here.
        const char* serviceFiles[] = {"data/analytics-", "data/cloud-account.json", "data/.cloud-account.json"};
        std::set<std::string> files;
        std::error_code ec;
        for (fs::recursive_directory_iterator it(m_root, ec), end; !ec && it != end; it.increment(ec)) {
            const auto rel = fs::relative(it->path(), m_root).generic_string();
            if (!it->is_regular_file(ec) || rel.rfind("data/upd/", 0) == 0 || rel.rfind("data/prefs.db", 0) == 0) continue;
            if (std::any_of(std::begin(serviceFiles), std::end(serviceFiles),
                            [&](const char* prefix) { return rel.rfind(prefix, 0) == 0; }))
                continue;
            files.insert(rel);
        }
        return files;
    };
    const auto before = filesOutsideTheUpdateFolder();
    Start();
    ASSERT_TRUE(PumpUntil([&] { return fs::exists(m_data / "upd" / "ok" / "file.txt"); }));
    Settle();
    for (const auto& p : hostile) {
        SCOPED_TRACE(p);
        EXPECT_FALSE(server.WasAsked(p));
    }
    EXPECT_EQ(filesOutsideTheUpdateFolder(), before);
    EXPECT_FALSE(fs::exists(m_data / "x"));
    EXPECT_FALSE(fs::exists(m_data / "b"));
    EXPECT_FALSE(fs::exists(absolute));
    EXPECT_EQ(dm->GetNativeResVer(), "1");  // a manifest with refused paths never completes
}

TEST_F(ResourceUpdateTest, ADamagedDownloadedBundleFallsBackToThePackagedOne) {
    struct Case {
        const char* label;
        std::vector<std::uint8_t> bytes;
    };
    const std::vector<Case> cases = {
        {"scrambled noise", Scramble(Bytes("\x01\x02 not json at all"))},
        {"a bundle without the catalogue", Scramble(Bytes(json{{"FrenchLevel", Catalogue(2)}}.dump()))},
        {"a catalogue without its list", Scramble(Bytes(json{{"EnglishLevel", {{"Levels", 1}}}}.dump()))},
        {"an empty file", {}},
    };
    Engine().Web().SetOffline(true);
    Start();
    Settle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        levelAssets.posts.clear();
        dm->SetLevelAsset(nullptr);
        WriteFile(Downloaded(), c.bytes);
        dm->InitGameInfo();
        ASSERT_TRUE(PumpUntil([&] { return levelAssets.Count(600) == 1; }));
        ASSERT_NE(dm->GetLevelAsset(), nullptr);
        EXPECT_EQ(dm->GetMaxChapter(), 1);  // the packaged one
        EXPECT_FALSE(fs::exists(Downloaded()));
    }
    // A good downloaded bundle wins over the packaged one.
    levelAssets.posts.clear();
    WriteFile(Downloaded(), BundleBytes(Catalogue(3)));
    dm->InitGameInfo();
    ASSERT_TRUE(PumpUntil([&] { return levelAssets.Count(600) == 1; }));
    EXPECT_EQ(dm->GetMaxChapter(), 3);
}

TEST_F(ResourceUpdateTest, APackagedOnlyBuildTakesThePackagedCatalogueAtOnce) {
    WriteFile(m_assets / "config" / "designer.json", Bytes(R"({"ResIsNative": true, "PropHintCost": 55})"));
    WriteFile(Downloaded(), BundleBytes(Catalogue(3)));
    Engine().Web().SetOffline(true);
    Start();
    EXPECT_EQ(dm->Settings().PropHintCost, 55);
    EXPECT_EQ(dm->GetMaxChapter(), 1);  // at once, and never the downloaded one
    Settle();
    EXPECT_EQ(levelAssets.Count(600), 0u);
}

}  // namespace
}  // namespace reel
