/*
 * Runs the resource update against a local content server: a manifest with a version (ResVer) and
 * a list of paths (ResList) decides which files are downloaded into the update folder and whether
 * the stored version advances. A test lays out the manifest and files first and then calls Start,
 * which creates the DataManager and begins loading. SettleUpdate waits for the update to finish;
 * the checks then look at files on disk, the version, the outstanding list, LevelAsset events and
 * the chapter count, which tells the catalogues apart. Loops that call Start for each case destroy
 * the DataManager at the end of the round.
 */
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
        // Listening begins before a DataManager exists, so the first catalogue event is recorded
        // too.
        levelAssets.Listen(EnumEvent::LevelAsset);
    }
    void Manifest(const json& manifest) { server.Serve("manifest.json", Bytes(manifest.dump())); }
    void Start() {
        dm = DataManager::Create(server.Base());
        ASSERT_TRUE(dm);
        dm->InitGameInfo();
    }
    fs::path Downloaded() const { return m_data / "upd" / "LvAssets" / "englishlevel"; }
    // Until the update has nothing in flight, on the network or on its worker.
    void SettleUpdate() {
        // Both must be quiet at the same moment: a finished download hands its file to the worker,
        // and a manifest read on the worker leads to new downloads.
        ASSERT_TRUE(PumpUntil([&] { return dm->Updates().Idle() && Engine().Web().InFlight() == 0; }));
        Settle();
    }
    bool AskedForAnythingBut(const std::string& path) const {
        const auto all = server.Requests();
        // Recorded requests carry the game's prefix, so path is given without it.
        return std::any_of(all.begin(), all.end(),
                           [&](const std::string& p) { return p != "/prod/com.reelquiz.game/" + path; });
    }
    bool LoggedRefusal(const std::string& what) const {
        // Searches the whole log written so far. A log that cannot be read counts as empty and
        // gives false.
        const auto log = engine::ReadFileText(m_data / "reelquiz.log").value_or("");
        return log.find(what) != std::string::npos;
    }

    ContentServer server;
    EventRecorder levelAssets;
    DataManager* dm = nullptr;
};

TEST_F(ResourceUpdateTest, AnUnchangedVersionDownloadsNothing) {
    // The device holds the packaged version "1".
    for (const json& ver : {json("1")}) {
        SCOPED_TRACE(ver.dump());
        Manifest({{"ResVer", ver}, {"ResList", {"LvAssets/englishlevel"}}});
        server.Serve("LvAssets/englishlevel", BundleBytes(Catalogue(2)));
        Start();
        Settle();
        EXPECT_TRUE(server.WasAsked("manifest.json"));
        // The bundle was there to be had, so the missing request comes from the equal versions.
        EXPECT_FALSE(server.WasAsked("LvAssets/englishlevel"));
        EXPECT_FALSE(fs::exists(Downloaded()));
        EXPECT_EQ(dm->GetNativeResVer(), "1");
        EXPECT_EQ(levelAssets.Count(600), 1u);  // the packaged catalogue
        EXPECT_EQ(dm->GetMaxChapter(), 1);
        dm->Destroy();
        // After Destroy the engine takes one step, and the singleton pointer must be null before
        // another Start.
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
    // Two events: the packaged catalogue first, then the reload after the download.
    ASSERT_TRUE(PumpUntil([&] { return levelAssets.Count(600) == 2; }));
    Settle();
    // Stored unchanged (still scrambled) at its manifest path under the update folder.
    EXPECT_EQ(engine::ReadFileBytes(Downloaded()), remoteBundle);
    EXPECT_EQ(engine::ReadFileText(m_data / "upd" / "extra" / "deeper" / "notes.txt"), "notes");
    EXPECT_EQ(dm->GetNativeResVer(), "2");
    // No change is left waiting to be saved, the new version included.
    EXPECT_FALSE(Engine().Store().HasPendingChanges());
    EXPECT_EQ(dm->GetMaxChapter(), 2);
    // Still two after settling, so the catalogue was reloaded just once.
    EXPECT_EQ(levelAssets.Count(600), 2u);
    EXPECT_TRUE(dm->Updates().RemoteResList().empty());
}

TEST_F(ResourceUpdateTest, AFailedDownloadKeepsTheOldVersion) {
    Manifest({{"ResVer", "3"}, {"ResList", {"LvAssets/englishlevel", "missing.bin"}}});
    server.Serve("LvAssets/englishlevel", BundleBytes(Catalogue(2)));
    Start();
    SettleUpdate();
    // A file that arrived stays on disk although another one failed. The version holds back, and
    // the outstanding list keeps just the missing path.
    EXPECT_TRUE(fs::exists(Downloaded()));
    EXPECT_EQ(dm->GetNativeResVer(), "1");  // so the next start fetches the list again
    EXPECT_EQ(dm->Updates().RemoteResList(), (std::vector<std::string>{"missing.bin"}));
    // The services log their own events (a sign-in) at moments of their own; find ours.
    const auto lines = AnalyticsLines();
    // The search runs from the end and finds the latest such line. The assertion after it guards
    // the dereference.
    const auto failed = std::find_if(lines.rbegin(), lines.rend(),
                                     [](const json& line) { return line["event"] == "upd:level:loadfail"; });
    ASSERT_NE(failed, lines.rend());
    EXPECT_EQ((*failed)["params"], (json{{"level", "missing.bin"}}));
}

TEST_F(ResourceUpdateTest, PathsThatLeaveTheUpdateFolderAreRefused) {
    const std::string absolute = (m_root / "absolute-target").string();
    // These climb out directly, after a folder, by an absolute path, by naming the parent itself,
    // and with backslashes as separators.
    const std::vector<std::string> hostile = {"../x", "/etc/passwd", "a/../../b", absolute, "..", "c\\..\\..\\d"};
    // A harmless path leads the list, to show that it is refused along with the others.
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
        // The error_code forms keep the iterator from throwing when files come and go during the
        // walk; an error while advancing ends the loop.
        for (fs::recursive_directory_iterator it(m_root, ec), end; !ec && it != end; it.increment(ec)) {
            const auto rel = fs::relative(it->path(), m_root).generic_string();
            // rfind(prefix, 0) == 0 tests whether the path starts with the prefix. The update
            // folder may change during an update, and the prefix form also covers names that
            // continue after prefs.db.
            if (!it->is_regular_file(ec) || rel.rfind("data/upd/", 0) == 0 || rel.rfind("data/prefs.db", 0) == 0) continue;
            if (std::any_of(std::begin(serviceFiles), std::end(serviceFiles),
                            [&](const char* prefix) { return rel.rfind(prefix, 0) == 0; }))
                continue;
            files.insert(rel);
        }
        return files;
    };
    // Taken before Start, so a file the update adds elsewhere shows up as a difference.
    const auto before = filesOutsideTheUpdateFolder();
    Start();
    SettleUpdate();
    // One path that could leave the folder makes the whole manifest suspect.
    EXPECT_FALSE(AskedForAnythingBut("manifest.json"));
    EXPECT_FALSE(fs::exists(m_data / "upd" / "ok" / "file.txt"));
    EXPECT_EQ(filesOutsideTheUpdateFolder(), before);
    // Seen from the upd folder, "../x" would land here, and "a/../../b" would land at b beside it.
    EXPECT_FALSE(fs::exists(m_data / "x"));
    EXPECT_FALSE(fs::exists(m_data / "b"));
    EXPECT_FALSE(fs::exists(absolute));
    EXPECT_EQ(dm->GetNativeResVer(), "1");
    // A refused manifest leaves no remote version behind.
    EXPECT_TRUE(dm->Updates().ResRemoteVer().empty());
}

// A manifest that is not what the game expects is refused whole, with a log line:
// nothing is fetched and nothing is announced.
TEST_F(ResourceUpdateTest, AMalformedManifestIsRefusedWhole) {
    json tooMany = json::array();
    // Counting up to and including kMaxFiles gives one entry more than the limit, the shortest
    // list that is too long.
    for (std::size_t i = 0; i <= ResourceManifest::kMaxFiles; ++i) tooMany.push_back("CpImages/p" + std::to_string(i));
    struct Case {
        const char* label;
        json manifest;
        const char* logged;
    };
    // Entry numbers in the messages count from 0: a bad value in second place is reported as entry
    // 1.
    const std::vector<Case> cases = {
        {"a number for the version", {{"ResVer", 2}, {"ResList", {"ok.txt"}}}, "\"ResVer\" is not a string"},
        {"an object for the version", {{"ResVer", {{"v", 2}}}, {"ResList", {"ok.txt"}}}, "\"ResVer\" is not a string"},
        {"a number among the paths", {{"ResVer", "2"}, {"ResList", {"ok.txt", 7}}}, "entry 1 is not a string"},
        {"a null among the paths", {{"ResVer", "2"}, {"ResList", {nullptr, "ok.txt"}}}, "entry 0 is not a string"},
        {"a list of lists", {{"ResVer", "2"}, {"ResList", json::array({json::array({"ok.txt"})})}},
         "entry 0 is not a string"},
        {"an empty path", {{"ResVer", "2"}, {"ResList", {"ok.txt", ""}}}, "entry 1 is empty"},
        {"paths that are no list", {{"ResVer", "2"}, {"ResList", "ok.txt"}}, "\"ResList\" is not a list"},
        {"too many paths", {{"ResVer", "2"}, {"ResList", tooMany}}, "at most 4096"},
        {"the download folder itself", {{"ResVer", "2"}, {"ResList", {"ok.txt", ".incoming/1"}}},
         "may not be written"},
        {"not an object", json::array({"ResVer", "2"}), "not a JSON object"},
    };
    // Served so that taking the good entry out of a bad manifest would succeed and be noticed.
    server.Serve("ok.txt", Bytes("fine"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Manifest(c.manifest);
        Start();
        SettleUpdate();
        EXPECT_FALSE(server.WasAsked("ok.txt"));
        EXPECT_TRUE(dm->Updates().ResRemoteVer().empty());
        EXPECT_TRUE(dm->Updates().RemoteResList().empty());
        EXPECT_EQ(dm->GetNativeResVer(), "1");
        EXPECT_TRUE(LoggedRefusal(std::string("manifest refused: ")));
        EXPECT_TRUE(LoggedRefusal(c.logged)) << c.logged;
        dm->Destroy();
        Engine().Step(1.0 / 60);
        ASSERT_EQ(DataManager::instance, nullptr);
    }
}

// A catalogue from the content network that the game could not play is never kept:
// the packaged one stays, also after a restart, and the version does not advance.
TEST_F(ResourceUpdateTest, ADownloadedCatalogueIsKeptOnlyWhenItIsSound) {
    // Starts from a sound two-chapter catalogue and lets change spoil its list, so such a row
    // differs from a playable catalogue in one respect.
    const auto withRecords = [](const std::function<void(json& list)>& change) {
        json catalogue = Catalogue(2);
        change(catalogue["LevelList"]);
        return catalogue;
    };
    struct Case {
        const char* label;
        json catalogue;
    };
    // The sound list has 24 records, twelve per chapter in groups of three. Erasing index 5 takes
    // the third question of level 2. Erasing from index 21 leaves 12 + 9 records, so chapter 2
    // ends after its third level.
    const std::vector<Case> cases = {
        {"an empty catalogue", {{"LevelList", json::array()}}},
        {"nothing but unreadable records", {{"LevelList", {{{"ID", "x"}}, {{"Chapter", 1}}, 5}}}},
        {"one unreadable record", withRecords([](json& l) { l[4]["Answer"] = "not a list"; })},
        {"a level without its third question", withRecords([](json& l) { l.erase(l.begin() + 5); })},
        {"a chapter with three levels", withRecords([](json& l) { l.erase(l.begin() + 21, l.end()); })},
        {"the second chapter first", withRecords([](json& l) {
             // Swapping 1 and 2 leaves each record readable; just the order of the chapters is
             // wrong.
             for (auto& r : l) r["Chapter"] = r["Chapter"].get<int>() == 1 ? 2 : 1;
         })},
        {"an answer alone", withRecords([](json& l) { l[7]["Answer"] = {"only"}; })},
        {"five answers", withRecords([](json& l) { l[7]["Answer"] = {"a", "b", "c", "d", "e"}; })},
        {"an empty answer", withRecords([](json& l) { l[7]["Answer"] = {"right 7", " "}; })},
        {"IDs out of sequence", withRecords([](json& l) { l[3]["ID"] = 40; })},
        {"a picture name with a path", withRecords([](json& l) { l[2]["ImageTips"] = "../../secret"; })},
    };
    // Rounds use 11, 12 and so on. Each differs from the stored "1", so the bundle is downloaded
    // in every round.
    int version = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string ver = std::to_string(++version);
        Manifest({{"ResVer", ver}, {"ResList", {"LvAssets/englishlevel"}}});
        server.Serve("LvAssets/englishlevel", BundleBytes(c.catalogue));
        Start();
        SettleUpdate();
        EXPECT_TRUE(server.WasAsked("LvAssets/englishlevel"));
        // Nothing may remain at this path, because the next start would prefer it to the packaged
        // bundle.
        EXPECT_FALSE(fs::exists(Downloaded()));
        EXPECT_EQ(dm->GetNativeResVer(), "1");
        // The refused file stays listed as outstanding, just like a download that failed.
        EXPECT_EQ(dm->Updates().RemoteResList(), (std::vector<std::string>{"LvAssets/englishlevel"}));
        EXPECT_EQ(dm->GetMaxChapter(), 1);
        EXPECT_TRUE(LoggedRefusal("resource LvAssets/englishlevel refused: "));
        dm->Destroy();
        Engine().Step(1.0 / 60);
        ASSERT_EQ(DataManager::instance, nullptr);
    }
    // A restart, offline, still plays the packaged catalogue.
    Engine().Web().SetOffline(true);
    // Earlier rounds posted events as well; the one counted below must come from this start.
    levelAssets.posts.clear();
    Start();
    ASSERT_TRUE(PumpUntil([&] { return levelAssets.Count(600) == 1; }));
    EXPECT_EQ(dm->GetMaxChapter(), 1);
    EXPECT_EQ(dm->GetLevelData(1, 1, 1)->Tips, "tip 0");
}

// However large or long the manifest, the frame only ever gets small results: the
// manifest is read and walked on the worker, a few downloads run at a time, and each
// downloaded file is checked on the worker too.
TEST_F(ResourceUpdateTest, ContentNetworkInputIsReadOffTheMainThread) {
    struct Case {
        const char* label;
        std::function<std::vector<std::uint8_t>()> manifest;
        std::size_t maxPaths;  // the most paths the main thread may be handed
    };
    // Two entries give {"ResVer":"9","ResList":["f/0","f/1"]}. None of these paths is served, so
    // even an accepted list ends in failed downloads and the version stays "1".
    const auto listOf = [](std::size_t n) {
        std::string text = "{\"ResVer\":\"9\",\"ResList\":[";
        for (std::size_t i = 0; i < n; ++i) text += (i ? ",\"f/" : "\"f/") + std::to_string(i) + "\"";
        return Bytes(text + "]}");
    };
    // The first two manifests are refused before a path reaches the main thread, hence 0. The last
    // one may hand over its 40.
    const std::vector<Case> cases = {
        {"200,000 entries", [&] { return listOf(200'000); }, 0},
        {"far larger than a manifest may be", [] {
             // 16u << 20 makes 16,777,216 padding characters inside well-formed JSON, so size is
             // what stands out here.
             return Bytes("{\"ResVer\":\"9\",\"pad\":\"" + std::string(16u << 20, 'x') + "\"}");
         }, 0},
        {"a list within the cap", [&] { return listOf(40); }, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        server.Serve("manifest.json", c.manifest());
        Start();
        SettleUpdate();
        const auto& work = dm->Updates().Work();
        // These counters leave out what the worker does: they also stay 0 in the successful update
        // at the end of this test.
        EXPECT_EQ(work.manifestsParsed, 0u);
        EXPECT_EQ(work.filesChecked, 0u);
        EXPECT_LE(work.largestPathList, c.maxPaths);
        // Even with 40 paths waiting, the downloads started stay within the parallel limit.
        EXPECT_LE(work.mostDownloadsStarted, ResourceUpdate::kParallelDownloads);
        EXPECT_EQ(dm->GetNativeResVer(), "1");
        dm->Destroy();
        Engine().Step(1.0 / 60);
        ASSERT_EQ(DataManager::instance, nullptr);
    }
    // Files that arrive are checked on the worker as well.
    Manifest({{"ResVer", "9"}, {"ResList", {"LvAssets/englishlevel", "CpImages/English/new-movie-7"}}});
    server.Serve("LvAssets/englishlevel", BundleBytes(Catalogue(2)));
    server.Serve("CpImages/English/new-movie-7", Scramble(MakePng(4)));
    Start();
    SettleUpdate();
    // The new version proves that the update went through, which gives the zero counts below their
    // meaning.
    EXPECT_EQ(dm->GetNativeResVer(), "9");
    EXPECT_EQ(dm->Updates().Work().filesChecked, 0u);
    EXPECT_EQ(dm->Updates().Work().manifestsParsed, 0u);
}

TEST_F(ResourceUpdateTest, ADamagedDownloadedBundleFallsBackToThePackagedOne) {
    struct Case {
        const char* label;
        std::vector<std::uint8_t> bytes;
    };
    // The rows break at different stages: text that is not JSON, no "EnglishLevel" entry, no
    // "LevelList", no bytes at all, and readable catalogues that cannot be played.
    const std::vector<Case> cases = {
        {"scrambled noise", Scramble(Bytes("\x01\x02 not json at all"))},
        {"a bundle without the catalogue", Scramble(Bytes(json{{"FrenchLevel", Catalogue(2)}}.dump()))},
        {"a catalogue without its list", Scramble(Bytes(json{{"EnglishLevel", {{"Levels", 1}}}}.dump()))},
        {"an empty file", {}},
        {"an empty catalogue", BundleBytes({{"LevelList", json::array()}})},
        {"a catalogue missing a question", BundleBytes([] {
             json c = Catalogue(2);
             // Index 13 is the second question of chapter 2, level 1, which holds 12 to 14.
             c["LevelList"].erase(c["LevelList"].begin() + 13);
             return c;
         }())},
    };
    // Offline, the update cannot fetch a replacement, so the planted file is the one that gets
    // read.
    Engine().Web().SetOffline(true);
    Start();
    Settle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        levelAssets.posts.clear();
        // Drops the catalogue of the previous round, so the non-null check below proves a new
        // load.
        dm->SetLevelAsset(nullptr);
        WriteFile(Downloaded(), c.bytes);
        // InitGameInfo can run again on the same DataManager; here each call loads a catalogue
        // anew and posts one event.
        dm->InitGameInfo();
        ASSERT_TRUE(PumpUntil([&] { return levelAssets.Count(600) == 1; }));
        ASSERT_NE(dm->GetLevelAsset(), nullptr);
        EXPECT_EQ(dm->GetMaxChapter(), 1);  // the packaged one
        // The damaged file is deleted, so a later start does not meet it again.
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
    // Has to be on disk before Start. PropHintCost is set as well to show that the file was read.
    WriteFile(m_assets / "config" / "designer.json", Bytes(R"({"ResIsNative": true, "PropHintCost": 55})"));
    WriteFile(Downloaded(), BundleBytes(Catalogue(3)));
    Engine().Web().SetOffline(true);
    Start();
    EXPECT_EQ(dm->Settings().PropHintCost, 55);
    EXPECT_EQ(dm->GetMaxChapter(), 1);  // at once, and never the downloaded one
    Settle();
    // The catalogue was in place when Start returned, and this path posts no LevelAsset event,
    // even after settling.
    EXPECT_EQ(levelAssets.Count(600), 0u);
}

}  // namespace
}  // namespace reel
