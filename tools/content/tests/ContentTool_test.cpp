/*
 * Runs the content command line in process by calling RunContentTool with string streams, then
 * checks the exit code, the printed text and any files written. Code 0 stands for success, 1 for a
 * well-formed request whose content is refused, and 2 for a command line that cannot be
 * understood. The tests that write files begin with a directory from FreshDir, and the
 * font-dependent runs are pointed at kFontDir.
 */
#include "tools/content/ContentTool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "core/EDTCommon.h"
#include "engine/base/Paths.h"
#include "engine/render/Image.h"
#include "tools/content/PictureRenderer.h"
#include "tools/content/tests/ContentFixture.h"

namespace reel {
namespace {

constexpr const char* kFontDir = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF";

struct ToolRun {
    int code;
    std::string out;
    std::string err;
};

// The first argument is the command itself, not a program name. Both streams are read only after
// RunContentTool returns, so the result holds the complete output even when the run fails.
ToolRun Tool(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = RunContentTool(args, out, err);
    return {code, out.str(), err.str()};
}

TEST(ContentTool, GenKeyWritesATableTheGameParses) {
    for (const auto& args : {std::vector<std::string>{"genkey"}, std::vector<std::string>{"genkey", "--seed", "42"}}) {
        const ToolRun run = Tool(args);
        ASSERT_EQ(run.code, 0) << run.err;
        const auto key = EDTCommon::ParseKey(run.out);
        ASSERT_TRUE(key.has_value()) << run.out;
        EXPECT_LE(*std::max_element(key->begin(), key->end()), 254);
        // A table of one repeated byte would scramble nothing.
        EXPECT_LT(std::count(key->begin(), key->end(), (*key)[0]), 32);
    }
    // The same seed must give identical text, so a key can be made again from its seed. A seed
    // that is no number counts as a bad command line, hence 2 and not 1.
    EXPECT_EQ(Tool({"genkey", "--seed", "42"}).out, Tool({"genkey", "--seed", "42"}).out);
    EXPECT_NE(Tool({"genkey", "--seed", "42"}).out, Tool({"genkey", "--seed", "43"}).out);
    EXPECT_EQ(Tool({"genkey", "--seed", "x"}).code, 2);
}

TEST(ContentTool, ValidatePrintsOneLinePerProblemAndFails) {
    const auto root = testing::FreshDir("tool_validate");
    const auto dir = root / "content";
    testing::FixtureContent content;
    // The list holds three questions per level: index 5 is level 5 / 3 + 1 = 2, order 5 % 3 + 1 =
    // 3, and index 6 opens level 3. Those positions appear in the expected text.
    content.chapters[0].json["LevelList"][5]["Answer"] = testing::Json::array({"Film 5"});
    content.chapters[0].json["LevelList"][6]["Tips"] = " ";
    (*content.infinite)["LevelDifficultList"][1]["LevelList"][0]["Answer"] = "Yes";
    content.Write(dir);
    // A game source asking for a text the table lacks.
    engine::WriteFileAtomic(root / "sources" / "home" / "Screen.cpp", std::string("TextByKey(\"home_42\");\n"));
    const ToolRun bad = Tool({"validate", "--content", dir.string(), "--fonts", kFontDir, "--sources",
                              (root / "sources").string()});
    EXPECT_EQ(bad.code, 1);
    // The four problems are matched as one unbroken block, so their order, their line ends and the
    // closing count are all checked.
    EXPECT_THAT(bad.err, ::testing::HasSubstr(
                             "content/main/chapter01.json: record ID 5 (chapter 1 level 2 order 3): has 1 answer; a "
                             "question takes 2 to 4\n"
                             "content/main/chapter01.json: record ID 6 (chapter 1 level 3 order 1): Tips is empty\n"
                             "content/infinite/infinite.json: statement ID 2001 (difficulty 2): Answer \"Yes\" must be "
                             "\"TRUE\" or \"FALSE\"\n"
                             "content/config/texts.json: set EN: has no text for key \"home_42\", which "
                             "home/Screen.cpp:1 asks for\n"
                             "reelquiz-content: 4 content problem(s)\n"));

    // Good files replace the broken ones in the same directory. Screen.cpp is still on disk, but
    // this run passes no --sources, so its request for home_42 must not be reported.
    testing::FixtureContent().Write(dir);
    const ToolRun good = Tool({"validate", "--content", dir.string(), "--fonts", kFontDir});
    EXPECT_EQ(good.code, 0) << good.err;
    EXPECT_THAT(good.out, ::testing::HasSubstr("12 questions, 8 challenge questions, 150 statements, 2 name lists, 2 avatars"));
}

TEST(ContentTool, BadCommandLinesExitWithUsage) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {}, {"bake"}, {"build", "--content", "x"}, {"validate", "--content"}, {"render", "only-text"},
             {"render", "\xF0\x9F\x8E\xAC", "out.png", "--card", "blue"}, {"genkey", "--colour", "1"}}) {
        const ToolRun run = Tool(args);
        // The arguments are printed on failure because the exit code alone would not tell which
        // entry of the loop went wrong.
        EXPECT_EQ(run.code, 2) << ::testing::PrintToString(args);
        EXPECT_THAT(run.err, ::testing::HasSubstr("reelquiz-content")) << ::testing::PrintToString(args);
    }
}

TEST(ContentTool, RenderWritesOnePicture) {
    const auto file = testing::FreshDir("tool_render") / "try.png";
    const ToolRun run = Tool({"render", "\xF0\x9F\xA6\x88\xF0\x9F\x8F\x96\xEF\xB8\x8F\xF0\x9F\x8E\xA3", file.string(),
                          "--card", "#1E6FA8", "--fonts", kFontDir});
    ASSERT_EQ(run.code, 0) << run.err;
    // Loading the file back proves that a readable picture was written, which the exit code by
    // itself does not.
    engine::SurfacePtr picture = engine::LoadImageFile(file);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->w, PictureRenderer::kWidth);
    EXPECT_EQ(picture->h, PictureRenderer::kHeight);
    // This command line is well formed, so the refused text gives 1 instead of the usage code 2.
    EXPECT_EQ(Tool({"render", "A", file.string()}).code, 1) << "letters are no rebus";
}

}  // namespace
}  // namespace reel
