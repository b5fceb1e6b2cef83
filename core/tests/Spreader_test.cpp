/*
 * Runs the picture loader against a local content server and checks what ends up in its lists, on
 * disk and in the key-value store. Conf builds the configuration text, LoadSpreader takes it in,
 * and PumpUntil or Settle lets the downloads come back before the results are read. The server's
 * request log shows which pictures were really fetched and which came from the cache.
 */
#include "core/Spreader.h"

#include "core/tests/CoreTestSupport.h"

namespace reel {
namespace {

using namespace reel::testing;
using nlohmann::json;

// The server and the life token are fixture members, so they are still there when a loader local
// to a test body is destroyed.
class SpreaderTest : public EngineFixture {
protected:
    ContentPlaces Places() { return ContentPlaces{server.Base(), "com.reelquiz.game", m_data, m_assets, "English", {}}; }
    std::string Conf(int version) {
        json list = json::array();
        for (int id : {1, 2}) {
            list.push_back({{"ID", id},
                            {"pngAddress", server.Base() + "/prod/com.reelquiz.game/promo" + std::to_string(id) + ".png"},
                            {"homepage", "https://example.invalid/" + std::to_string(id)}});
        }
        list.push_back({{"ID", "three"}});  // malformed: skipped
        return json{{"version", version}, {"spreaders", list}}.dump();
    }
    // Sorted, so that a check does not depend on the order in which downloads finish.
    std::vector<int> LoadedIds(const SpreaderLoader& loader) {
        std::vector<int> ids;
        for (const auto& d : loader.SpreaderDataList()) ids.push_back(d.spreader.ID);
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    ContentServer server;
    std::shared_ptr<int> life = std::make_shared<int>(0);
};

TEST_F(SpreaderTest, ANewVersionDownloadsEveryPictureAndTheSameVersionUsesTheCache) {
    server.Serve("promo1.png", MakePng(5));
    server.Serve("promo2.png", MakePng(5));
    {
        SpreaderLoader loader(Places(), life);
        loader.LoadSpreader(Conf(3));
        // Conf lists three entries; the one whose ID is text is left out, which leaves two.
        EXPECT_EQ(loader.SpreaderList().size(), 2u);
        ASSERT_TRUE(PumpUntil([&] { return loader.SpreaderDataList().size() == 2; }));
        EXPECT_EQ(Engine().Store().GetInt("SpreaderCfgVer", 0), 3);
        EXPECT_TRUE(fs::exists(m_data / "spread" / "1.png"));
        // rfind with start position 0 can match at the very beginning only, so a result of 0 means
        // the name starts with "spread/".
        EXPECT_EQ(loader.SpreaderDataList()[0].pngSprite.rfind("spread/", 0), 0u);
    }
    // Next run, same version: picture 1 from the cache, only the missing 2 is fetched.
    fs::remove(m_data / "spread" / "2.png");
    const auto askedBefore = server.Requests().size();
    SpreaderLoader loader(Places(), life);
    loader.LoadSpreader(Conf(3));
    // No frames are pumped between the load and this check, so the cached picture has to be there
    // as soon as LoadSpreader returns.
    EXPECT_EQ(LoadedIds(loader), (std::vector<int>{1}));
    ASSERT_TRUE(PumpUntil([&] { return loader.SpreaderDataList().size() == 2; }));
    EXPECT_EQ(LoadedIds(loader), (std::vector<int>{1, 2}));
    const auto asked = server.Requests();
    // Compares just the requests made since askedBefore, leaving out the downloads of the first
    // run.
    EXPECT_EQ(std::vector<std::string>(asked.begin() + static_cast<long>(askedBefore), asked.end()),
              (std::vector<std::string>{"/prod/com.reelquiz.game/promo2.png"}));
    // Once loaded, a second call changes nothing.
    loader.LoadSpreader(Conf(4));
    EXPECT_EQ(Engine().Store().GetInt("SpreaderCfgVer", 0), 3);
}

TEST_F(SpreaderTest, AnEmptyOrBrokenListLoadsNothing) {
    SpreaderLoader loader(Places(), life);
    loader.LoadSpreader("");
    loader.LoadSpreader("{not json");
    Settle();
    EXPECT_TRUE(loader.SpreaderList().empty());
    EXPECT_TRUE(fs::is_directory(m_data / "spread"));
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(SpreaderTest, AnswersArrivingAfterTheOwnerIsGoneAreDropped) {
    server.Serve("promo1.png", MakePng(5));
    server.Serve("promo2.png", MakePng(5));
    auto loader = std::make_unique<SpreaderLoader>(Places(), life);
    loader->LoadSpreader(Conf(1));
    // Both the loader and the token go before any frames are pumped, so the answers find neither
    // of them.
    loader.reset();
    life.reset();
    Settle();  // would touch the deleted loader if unguarded
    EXPECT_FALSE(fs::exists(m_data / "spread" / "1.png"));
}

}  // namespace
}  // namespace reel
