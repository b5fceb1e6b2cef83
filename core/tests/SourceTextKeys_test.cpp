/*
 * Checks the scanner that finds requests for game text in C++ source, first on strings held in
 * memory and then on a small folder tree written to disk. The three helpers build the expected
 * requests, and ElementsAre compares them in order, so a test fixes the sequence of the results as
 * well as their content. The last test goes through ScanSourceTree, whose optional result tells a
 * folder that cannot be scanned from one that was.
 */
#include "core/SourceTextKeys.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/base/Paths.h"
#include "tools/content/tests/ContentFixture.h"

namespace reel {
namespace {

using Kind = TextRequest::Kind;

// The fields a kind does not use get a fixed fill, -1 for the id and an empty string for key or
// family.
TextRequest Key(const std::string& key, int line, const std::string& file = "home/Screen.cpp") {
    return {Kind::Key, key, -1, file, line, ""};
}
TextRequest Id(int id, int line, const std::string& file = "home/Screen.cpp") { return {Kind::Id, "", id, file, line, ""}; }
TextRequest Family(const std::string& key, const std::string& family, int line,
                   const std::string& file = "home/Screen.cpp") {
    return {Kind::Family, key, -1, file, line, family};
}

TEST(SourceTextKeys, FindsLiteralKeysAndIdsWithTheirLines) {
    const std::string text =
        "label->SetText(lm.GetTextByKey(\"set_1\"));\n"
        "const auto t = TextByKey(pick ? \"quit_1\" : \"quit_2\");\n"
        "title->SetText(lm.GetTextById(14) + TextById(\n"
        "    86));\n"
        "TextById(id);  // held in a variable: not a request\n"
        "lm.GetTextById(Pick(\"x\", 3));  // a call with text in it is not a plain id\n"
        "MyTextByKeyHelper(\"nope_1\");\n";
    EXPECT_THAT(ScanTextRequests(text, "home/Screen.cpp"),
                ::testing::ElementsAre(Key("set_1", 1), Key("quit_1", 2), Key("quit_2", 2), Id(14, 3), Id(86, 4)));
}

TEST(SourceTextKeys, FamilyLiteralsCountOnlyWhereTheLanguageManagerIsUsed) {
    const std::string helper = "ShowTip(\"guide_3\");\nconst char* file = \"chapter_01\";\n";
    EXPECT_THAT(ScanTextRequests(helper, "level/Guide.cpp"), ::testing::IsEmpty());
    const std::string withManager = "#include \"core/LanguageManager.h\"\n" + helper;
    // The added include moves both literals down by one line, hence 2 and 3. The family is the
    // part before the underscore.
    EXPECT_THAT(ScanTextRequests(withManager, "level/Guide.cpp"),
                ::testing::ElementsAre(Family("guide_3", "guide", 2, "level/Guide.cpp"),
                                       Family("chapter_01", "chapter", 3, "level/Guide.cpp")));
}

TEST(SourceTextKeys, TreeScanSkipsTestsToolsBuildAndHiddenFolders) {
    const auto root = testing::FreshDir("source_tree");
    const auto write = [&](const std::string& path, const std::string& text) { engine::WriteFileAtomic(root / path, text); };
    write("home/Screen.cpp", "TextByKey(\"home_1\");\n");
    write("home/Screen.h", "\n\ninline auto T() { return TextById(3); }\n");
    write("home/notes.txt", "TextByKey(\"not_source\");\n");
    write("home/tests/Screen_test.cpp", "TextByKey(\"test_only\");\n");
    write("tools/content/Tool.cpp", "TextByKey(\"tool_only\");\n");
    write("build-x/Generated.cpp", "TextByKey(\"generated\");\n");
    write(".cache/Old.cpp", "TextByKey(\"hidden\");\n");
    write("level/tools/Picker.cpp", "TextByKey(\"level_9\");\n");  // only the top-level tools folder is skipped
    const auto found = ScanSourceTree(root);
    ASSERT_TRUE(found.has_value());
    EXPECT_THAT(*found, ::testing::ElementsAre(Key("home_1", 1), Id(3, 3, "home/Screen.h"),
                                               Key("level_9", 1, "level/tools/Picker.cpp")));
    // A missing root gives an empty optional, not an empty list.
    EXPECT_FALSE(ScanSourceTree(root / "no-such-folder").has_value());
}

}  // namespace
}  // namespace reel
