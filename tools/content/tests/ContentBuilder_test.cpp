/*
 * Runs the content builder on a small folder on disk and checks what it leaves behind: the files,
 * their bytes and the counters in its report. BuiltFixture lays out a content folder and a build
 * folder for one case, Build() runs the tool over them, and Prod(), Plain() and PlainJson() find
 * and unscramble the results. The first cases check the outputs themselves; the later ones edit,
 * damage or break something and look at what a build then does. An edit has to be on disk before
 * Build(), which is handed folders and not the fixture's JSON.
 */
#include "tools/content/ContentBuilder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "core/EDTCommon.h"
#include "engine/base/Paths.h"
#include "engine/base/Random.h"
#include "engine/render/Image.h"
#include "tools/content/PictureRenderer.h"
#include "tools/content/tests/ContentFixture.h"

namespace reel {
namespace {

namespace fs = std::filesystem;
using testing::FixtureCatalogue;
using testing::Json;

constexpr const char* kFontDir = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF";

// A small content folder: one chapter whose question 0 has a packaged picture and
// question 1 a downloadable one, a challenge of one question per class (two pictures),
// the other lists, and two avatars. Most cases start from a copy of one build of it made
// once, so only what a case changes is drawn.
struct BuiltFixture {
    // Fresh writes the content but builds nothing, so out does not exist yet; Built copies a
    // content folder together with its finished build.
    enum class Start { Fresh, Built };

    fs::path content;
    fs::path out;
    EDTCommon::Key key{};
    testing::FixtureContent files{1};

    explicit BuiltFixture(const std::string& name, Start start = Start::Built) {
        const fs::path root = testing::FreshDir(name);
        content = root / "content";
        out = root / "build";
        files.designer["PackageId"] = kDefaultPackageId;
        // The fixed seed gives every fixture the same key. A Built case relies on this: its
        // KEY.txt and scrambled files are copied from another fixture, yet its own key member has
        // to unscramble them.
        engine::Random random(7);
        const std::string keyText = EDTCommon::GenKey(random);
        key = *EDTCommon::ParseKey(keyText);
        if (start == Start::Built) {
            const fs::path& pristine = Pristine();
            // Both folders are copied, so the notes the tool keeps in the build folder come along
            // and fit the content. files needs no Write here, because the copied folder was
            // written from the same defaults.
            fs::copy(pristine / "content", content, fs::copy_options::recursive);
            fs::copy(pristine / "build", out, fs::copy_options::recursive);
            return;
        }
        files.Write(content);
        // files.Write() covers neither the key nor the notes file, so they are written here; it
        // does not delete them either, so a case may call it again later.
        engine::WriteFileAtomic(content / "KEY.txt", keyText + "\n");
        engine::WriteFileAtomic(content / "config" / "extra" / "notes.json", std::string("[1, 2]\n"));
    }

    // The folder of the one build the other cases copy, named after the case that made it:
    // run one case a process (as CTest does) and no two processes share it.
    static const fs::path& Pristine() {
        // Made on first use and kept for the rest of the process. Start::Fresh is essential: a
        // Built fixture would call Pristine() again from inside its own initialiser.
        // current_test_info() is null outside a running test, so Built fixtures have to be made
        // inside a case.
        static const fs::path root = [] {
            const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
            const BuiltFixture f("pristine_" + test, Start::Fresh);
            const BuildReport report = f.Build();
            // EXPECT rather than ASSERT, because ASSERT returns without a value and this lambda
            // has to return a path.
            EXPECT_TRUE(report.Ok());
            return f.content.parent_path();
        }();
        return root;
    }

    BuildReport Build() const { return BuildContent({content, out, kFontDir, std::nullopt}); }
    fs::path Prod() const { return out / "content" / "prod" / kDefaultPackageId; }
    std::vector<std::uint8_t> Plain(const fs::path& scrambled) const {
        // If unscrambling gives nothing, the result is an empty vector, so the failure shows up in
        // the check that uses the bytes instead of as a dereferenced empty optional.
        const auto bytes = EDTCommon::DecryptionFile(key, scrambled);
        return bytes.value_or(std::vector<std::uint8_t>{});
    }
    Json PlainJson(const fs::path& scrambled) const {
        const auto plain = Plain(scrambled);
        // With exceptions switched off, bad or empty input gives a discarded value, for which
        // contains() is false.
        return Json::parse(plain.begin(), plain.end(), nullptr, false);
    }
};

// Every file under dir with its bytes and modification time.
std::map<fs::path, std::pair<std::vector<std::uint8_t>, fs::file_time_type>> Snapshot(const fs::path& dir) {
    // Keyed by full path and sorted by it. The time is kept beside the bytes so that rewriting a
    // file with identical content still counts as a change.
    std::map<fs::path, std::pair<std::vector<std::uint8_t>, fs::file_time_type>> out;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file())
            out[entry.path()] = {*engine::ReadFileBytes(entry.path()), fs::last_write_time(entry.path())};
    return out;
}

std::uint8_t AlphaAt(SDL_Surface* s, int x, int y) {
    // Assumes four bytes a pixel with alpha last, and x and y inside the picture. Rows are found
    // by pitch, which may exceed the width in bytes. With 640 x 440 pixels and a pitch of 2560,
    // (639, 439) gives 439 * 2560 + 639 * 4 + 3 = 1126399, the last byte.
    return static_cast<const std::uint8_t*>(s->pixels)[y * s->pitch + x * 4 + 3];
}

TEST(ContentBuilder, WritesPicturesBundlesManifestAndConfig) {
    const BuiltFixture f("writes_outputs", BuiltFixture::Start::Fresh);
    const BuildReport report = f.Build();
    ASSERT_TRUE(report.Ok()) << (report.problems.empty() ? report.errors.at(0) : report.problems[0].Text());
    EXPECT_EQ(report.pictures, 4) << "two of the main ladder, two of the challenge";
    EXPECT_EQ(report.avatars, 2);
    EXPECT_EQ(report.drawn, 7) << "and the one share picture";

    // Packaged pictures are plain PNG; every other picture is scrambled under its bare name.
    engine::SurfacePtr native = engine::LoadImageFile(f.out / "assets" / "LevelImages" / "movie1.png");
    ASSERT_TRUE(native);
    EXPECT_EQ(native->w, 640);
    EXPECT_EQ(native->h, 440);
    EXPECT_FALSE(fs::exists(f.Prod() / "CpImages" / "English" / "movie1"));
    EXPECT_FALSE(fs::exists(f.out / "assets" / "LevelImages" / "pic-1.png"));
    const fs::path remote = f.Prod() / "CpImages" / "English" / "pic-1";
    ASSERT_TRUE(fs::exists(remote));
    const auto stored = *engine::ReadFileBytes(remote);
    const std::vector<std::uint8_t> pngSignature{0x89, 'P', 'N', 'G'};
    // The slices below read up to byte 5, so a shorter file has to stop the case here.
    ASSERT_GT(stored.size(), 5u);
    EXPECT_NE(std::vector<std::uint8_t>(stored.begin(), stored.begin() + 4), pngSignature) << "stored scrambled";
    EXPECT_NE(std::vector<std::uint8_t>(stored.begin() + 1, stored.begin() + 5), pngSignature);
    engine::SurfacePtr picture = engine::DecodeImage(f.Plain(remote));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->w, 640);
    EXPECT_EQ(picture->h, 440);
    EXPECT_EQ(AlphaAt(picture.get(), 0, 0), 0) << "corners outside the rounded card are transparent";
    EXPECT_EQ(AlphaAt(picture.get(), 639, 439), 0);
    EXPECT_EQ(AlphaAt(picture.get(), 320, 220), 255);

    // The same bundle is packaged and offered for download; Picture is the tool's alone.
    const fs::path packaged = f.out / "assets" / "LvAssets" / "englishlevel";
    EXPECT_EQ(engine::ReadFileBytes(packaged), engine::ReadFileBytes(f.Prod() / "LvAssets" / "englishlevel"));
    const Json bundle = f.PlainJson(packaged);
    const Json& list = bundle.at("EnglishLevel").at("LevelList");
    ASSERT_EQ(list.size(), 12u);
    // Question 1 is the second of chapter 1, level 1. The whole record is compared, so this also
    // shows that Difficulty is dropped along with Picture, and as ordered JSON compares keys in
    // sequence, their order matters too.
    EXPECT_EQ(list[1], (Json{{"ID", 1}, {"Chapter", 1}, {"Level", 1}, {"Order", 2}, {"Tips", "Tip for question 1"},
                             {"Answer", {"Film 1", "Decoy 1 a", "Decoy 1 b"}}, {"Diamond", 2}, {"ImageTips", "pic-1"}}));
    // The chapters' titles ship with it, and the game's loader reads them.
    EXPECT_EQ(bundle.at("EnglishLevel").at("ChapterList"), (Json::array({Json{{"Chapter", 1}, {"Title", "Chapter 1"}}})));
    const auto loaded = LevelConfig::FromBundle(f.Plain(packaged), "EnglishLevel", "test");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->TitleOf(1), "Chapter 1");
    EXPECT_EQ(loaded->TitleOf(2), "");

    const Json manifest = Json::parse(*engine::ReadFileText(f.Prod() / "manifest.json"));
    EXPECT_EQ(manifest.at("ResVer"), report.resVer);
    EXPECT_THAT(report.resVer, ::testing::MatchesRegex("[0-9a-f]{12}"));
    EXPECT_EQ(manifest.at("ResList"), Json::array());

    // The packaged settings keep their values and learn the packaged resource version.
    const Json designer = Json::parse(*engine::ReadFileText(f.out / "assets" / "config" / "designer.json"));
    EXPECT_EQ(designer.at("Deadline"), 20);
    EXPECT_EQ(designer.at("ResNativeVer"), report.resVer);
    EXPECT_EQ(engine::ReadFileText(f.out / "assets" / "config" / "extra" / "notes.json"), "[1, 2]\n");
}

TEST(ContentBuilder, WritesTheOtherModesAndAvatars) {
    const BuiltFixture f("writes_modes");
    const BuildReport report = f.Build();
    ASSERT_TRUE(report.Ok()) << (report.problems.empty() ? report.errors.at(0) : report.problems[0].Text());

    // Challenge pictures are served like the main ladder's downloadable ones.
    for (const char* name : {"c0001", "c0002"}) {
        const fs::path file = f.Prod() / "CpImages" / "English" / name;
        engine::SurfacePtr picture = engine::DecodeImage(f.Plain(file));
        ASSERT_TRUE(picture) << name;
        EXPECT_EQ(picture->w, 640);
        EXPECT_EQ(picture->h, 440);
    }
    // The challenge catalogue is a packaged bundle under the English record's name.
    const Json challenge = f.PlainJson(f.out / "assets" / "LvAssets" / "englishchallenge");
    ASSERT_TRUE(challenge.contains("EnglishChallenge")) << challenge.dump();
    const Json& list = challenge["EnglishChallenge"]["LevelList"];
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0], (Json{{"ID", 0}, {"Chapter", 1}, {"Level", 1}, {"Order", 1}, {"Tips", "Tip 0"},
                             {"Answer", {"Challenge 0", "Other 0 a"}}, {"Diamond", 0}, {"ImageTips", "c0001"}}));
    EXPECT_EQ(list[3].at("ImageTips"), "");

    // The infinite bank and the name lists, plain, under the names the records give.
    const Json infinite = Json::parse(*engine::ReadFileText(f.out / "assets" / "config" / "EnglishInfinite.json"));
    ASSERT_EQ(infinite.at("LevelDifficultList").size(), 5u);
    // Index 2 is difficulty 3, whose first statement has ID 3 * 1000 + 1 = 3001 and, being an odd
    // one, the answer TRUE.
    EXPECT_EQ(infinite["LevelDifficultList"][2]["LevelList"][0],
              (Json{{"ID", 3001}, {"Tips", "Statement 3-1"}, {"Answer", "TRUE"}, {"Difficult", 3}}));
    const Json names = Json::parse(*engine::ReadFileText(f.out / "assets" / "config" / "names_de.json"));
    EXPECT_EQ(names, (Json{{"BoyNameList", {"DeBoy1", "DeBoy2", "DeBoy3"}}, {"GirlNameList", {"DeGirl1", "DeGirl2", "DeGirl3"}}}));
    EXPECT_TRUE(fs::exists(f.out / "assets" / "config" / "names_en.json"));

    // Avatars are round pictures the texture cache finds by name.
    engine::SurfacePtr avatar = engine::LoadImageFile(f.out / "assets" / "images" / "avatar_2.png");
    ASSERT_TRUE(avatar);
    EXPECT_EQ(avatar->w, PictureRenderer::kAvatarSize);
    EXPECT_EQ(avatar->h, PictureRenderer::kAvatarSize);
    EXPECT_EQ(AlphaAt(avatar.get(), 0, 0), 0) << "outside the disc";
    // From (128, 128) this point lies 110 across and 110 down, about 156 away, while (128, 3)
    // below is 125 away. A disc around that centre passes both checks with a radius between the
    // two.
    EXPECT_EQ(AlphaAt(avatar.get(), 18, 18), 0) << "still outside the disc, near the corner";
    EXPECT_EQ(AlphaAt(avatar.get(), 128, 128), 255);
    EXPECT_EQ(AlphaAt(avatar.get(), 128, 3), 255) << "the disc reaches the edge";

    // The chapters' share pictures sit beside them, as plain cards of a question's size.
    engine::SurfacePtr share = engine::LoadImageFile(f.out / "assets" / "images" / "share_bg_1.png");
    ASSERT_TRUE(share);
    EXPECT_EQ(share->w, PictureRenderer::kWidth);
    EXPECT_EQ(share->h, PictureRenderer::kHeight);
}

TEST(ContentBuilder, EditedAvatarIsDrawnAgainAndARemovedOneGoes) {
    BuiltFixture f("edited_avatar");
    ASSERT_TRUE(f.Build().Ok());
    const fs::path images = f.out / "assets" / "images";
    engine::WriteFileAtomic(images / "logo_en.png", std::string("someone else's picture"));
    const auto first = engine::ReadFileBytes(images / "avatar_1.png");
    auto& icons = (*f.files.avatars)["PlayerIcons"];
    icons[0]["Picture"]["Card"] = "#2E7D5B";
    icons.erase(1);
    f.files.Write(f.content);

    const BuildReport report = f.Build();
    ASSERT_TRUE(report.Ok());
    EXPECT_EQ(report.drawn, 1);
    EXPECT_NE(engine::ReadFileBytes(images / "avatar_1.png"), first);
    EXPECT_FALSE(fs::exists(images / "avatar_2.png"));
    EXPECT_EQ(report.removed, 1);
    EXPECT_TRUE(fs::exists(images / "logo_en.png")) << "the folder is shared: only the tool's own pictures go";
}

TEST(ContentBuilder, RebuildLeavesEveryFileUntouched) {
    const BuiltFixture f("rebuild_untouched");
    // This build settles the copied folder, so the snapshot after it holds the files and times the
    // next build must leave alone.
    ASSERT_TRUE(f.Build().Ok());
    const auto before = Snapshot(f.out);
    const BuildReport again = f.Build();
    ASSERT_TRUE(again.Ok());
    EXPECT_EQ(again.drawn, 0) << "nothing changed, nothing is drawn";
    EXPECT_EQ(again.written, 0);
    EXPECT_EQ(again.removed, 0);
    EXPECT_EQ(Snapshot(f.out), before);
}

TEST(ContentBuilder, EditedQuestionRewritesItsPictureAndTheCatalogueOnly) {
    const BuiltFixture f("edited_question");
    ASSERT_TRUE(f.Build().Ok());
    const std::string oldVer = f.Build().resVer;
    // The same catalogue the folder was built from, so the one emoji changed below is the sole
    // difference.
    auto chapters = FixtureCatalogue(1, {{0, "movie1"}, {1, "pic-1"}});
    chapters[0].json["LevelList"][1]["Picture"]["Emoji"] = "\xF0\x9F\xA6\x88";  // a shark alone
    testing::WriteCatalogue(f.content, chapters);
    // A file left from an older catalogue is cleared away.
    engine::WriteFileAtomic(f.Prod() / "CpImages" / "English" / "gone", std::string("old"));
    const auto before = Snapshot(f.out);

    const BuildReport report = f.Build();
    ASSERT_TRUE(report.Ok());
    EXPECT_EQ(report.removed, 1);
    EXPECT_FALSE(fs::exists(f.Prod() / "CpImages" / "English" / "gone"));
    std::vector<fs::path> changed;
    // The cleared file is missing from the new snapshot and so is not looked up here. before.at()
    // throws on a file that was not there before, so an unexpected new output fails the case too.
    for (const auto& [file, state] : Snapshot(f.out))
        if (before.at(file) != state) changed.push_back(file.lexically_relative(f.out));
    // Only that picture is drawn and written (and noted); the bundle holds no emoji, so it
    // and the manifest stay.
    EXPECT_EQ(report.drawn, 1);
    EXPECT_THAT(changed, ::testing::ElementsAre(fs::path(".reelquiz-content/pictures.json"),
                                                fs::path("content/prod/com.reelquiz.game/CpImages/English/pic-1")));
    EXPECT_EQ(report.resVer, oldVer);
}

TEST(ContentBuilder, DamagedPictureIsDrawnAgain) {
    const BuiltFixture f("damaged_picture");
    ASSERT_TRUE(f.Build().Ok());
    const fs::path native = f.out / "assets" / "LevelImages" / "movie1.png";
    const auto good = engine::ReadFileBytes(native);
    // Picture and note are damaged together first: without a readable note all 7 pictures are
    // drawn, the broken one among them.
    engine::WriteFileAtomic(native, std::string("not a picture"));
    engine::WriteFileAtomic(f.out / ".reelquiz-content" / "pictures.json", std::string("{damaged"));
    const BuildReport report = f.Build();
    ASSERT_TRUE(report.Ok());
    EXPECT_EQ(report.drawn, 7) << "a damaged note redraws everything";
    EXPECT_EQ(engine::ReadFileBytes(native), good);
    // The build above has left a good note again, so this time the picture alone is damaged and a
    // single drawing mends it.
    engine::WriteFileAtomic(native, std::string("not a picture"));
    const BuildReport again = f.Build();
    EXPECT_EQ(again.drawn, 1) << "only the picture whose file no longer matches";
    EXPECT_EQ(engine::ReadFileBytes(native), good);
}

TEST(ContentBuilder, BrokenContentWritesNothing) {
    // Fresh, so that out does not exist beforehand and its absence at the end shows that nothing
    // was written.
    BuiltFixture f("broken_content", BuiltFixture::Start::Fresh);
    // Index 3 is the record with ID 3: IDs 0 to 2 fill level 1, so it opens level 2, as the
    // expected text says.
    f.files.chapters[0].json["LevelList"][3]["Tips"] = "";
    f.files.Write(f.content);
    const BuildReport report = f.Build();
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_EQ(report.problems[0].Text(),
              "content/main/chapter01.json: record ID 3 (chapter 1 level 2 order 1): Tips is empty");
    EXPECT_FALSE(fs::exists(f.out));
}

TEST(ContentBuilder, MalformedKeyIsAContentProblem) {
    const BuiltFixture f("bad_key", BuiltFixture::Start::Fresh);
    // Two values where the table needs 256. The bad key is listed as a problem, in the same form
    // as a bad question, and again no build folder is made.
    engine::WriteFileAtomic(f.content / "KEY.txt", std::string("0x01,0x02,"));
    const BuildReport report = f.Build();
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_EQ(report.problems[0].Text(), "content/KEY.txt: not a scramble table: 256 values written as 0x00, ...");
    EXPECT_FALSE(fs::exists(f.out));
}

}  // namespace
}  // namespace reel
